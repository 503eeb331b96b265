#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include <QObject>
#include <QString>
#include <QUrl>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/Task.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ScopedFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/SecurityScopedFolderBookmarkError.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/SecurityScopedFolderBookmarkStatus.h"
#include "Plinth/CustomProtocols/Result.h"

namespace Platform {
struct OpenPanelResult;
}

// The grant of access to the user's Shortcuts folder ("Library/Shortcuts" in the home folder). The user
// grants it once by choosing the folder in an open panel; it is kept as a bookmark in the setting
// "folderBookmark" and restored when the object is created. Every use of the folder goes through
// withFolderAccess(). Main thread only; writes no log lines (its callers log).
//
// The grant is published late: status (and with it isGranted) changes only in a main-thread task
// scheduled after its cause, so a grant restored at creation or obtained by requestFolderAccess()
// shows one main-thread turn later.
// Success (true), or the error that stopped a request for access.
using FolderAccessRequestResult = Result<bool, SecurityScopedFolderBookmarkError>;

class ShortcutsFolderAccess : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isGranted READ isGranted NOTIFY isGrantedChanged)

public:
    static ShortcutsFolderAccess& shared();
    // Drops the shared instance; the next request creates a fresh one that restores the stored bookmark.
    static void resetSharedForTesting();
    // What happens each time access becomes granted, registered by those who use the folder so that this
    // class knows none of them: first they start anew (the tag database attaches the Shortcuts database
    // again), then the lists reload through them. Returns true, so a file can register once as the program
    // starts.
    enum class GrantReactionStage { startAnew, reload };
    static bool addGrantReaction(GrantReactionStage stage, std::function<void()> reaction);

    ~ShortcutsFolderAccess() override;

    bool isGranted() const { return m_isGranted.get(); }
    const SecurityScopedFolderBookmarkStatus& status() const { return m_status.get(); }
    const std::optional<QString>& bookmarkBase64() const { return m_bookmarkBase64.get(); }
    const std::optional<QUrl>& bookmarkURL() const { return m_bookmarkURL.get(); }

    // Revoking access: set the bookmark text to none, then the URL to none. Every assignment of the
    // text stores it (or "" when blank) and republishes the status.
    void setBookmarkBase64(const std::optional<QString>& bookmarkBase64);
    void setBookmarkURL(const std::optional<QUrl>& bookmarkURL);

    // The Shortcuts folder of the home folder this object was created for.
    QUrl shortcutsFolderURL() const { return m_shortcutsFolderURL; }

    // Whether the granted folder can be listed now (access is started and stopped around the listing).
    bool canReadGrantedFolder() const;

    // Asks the user for access unless the granted folder can already be read. Never throws.
    Concurrency::Task<FolderAccessRequestResult> requestFolderAccess();

    // Runs body while access to the granted folder is started and proven; returns its result and passes
    // on its exceptions. Throws ErrorException with unableToRead when access cannot be had.
    template <class Body>
    std::invoke_result_t<Body&> withFolderAccess(Body&& body) const {
        const ScopedFolderAccess access(provenFolderPath());
        requireActive(access);
        return body();
    }
    // The same for a body that runs as a task: access is stopped once the body's task has ended.
    Concurrency::Task<void> withFolderAccessAsync(std::function<Concurrency::Task<void>()> body) const;

signals:
    // isGranted, bookmarkBase64 and bookmarkURL tell their observers only when the value changes;
    // status tells them at every assignment.
    void isGrantedChanged();
    // After every assignment of isGranted, also of an unchanged value, before the grant reactions run.
    void isGrantedSet();
    void statusChanged();
    void bookmarkBase64Changed();
    void bookmarkURLChanged();

private:
    ShortcutsFolderAccess();

    void restoreStoredBookmark();
    void afterBookmarkBase64Set();
    void afterIsGrantedSet();
    void publishStatusInNextTurn(const SecurityScopedFolderBookmarkStatus& status);

    // What a chosen folder leads to: the answer and, for the Shortcuts folder, the grant to keep.
    struct Grant {
        QUrl folder;
        QString bookmarkBase64;
    };
    struct PanelOutcome {
        FolderAccessRequestResult result;
        std::optional<Grant> grant;
    };

    Concurrency::Task<FolderAccessRequestResult> performFolderAccessRequest();
    void showOpenPanel(std::function<void(const PanelOutcome&)> answer);
    PanelOutcome evaluatePanelResult(const Platform::OpenPanelResult& result);

    // The granted folder's path once the proof holds; throws unableToRead otherwise.
    QString provenFolderPath() const;
    static void requireActive(const ScopedFolderAccess& access);

    const QUrl m_shortcutsFolderURL;
    Concurrency::ObservedProperty<bool> m_isGranted{this, &ShortcutsFolderAccess::isGrantedChanged, false,
                                                    [this](bool) { afterIsGrantedSet(); }};
    Concurrency::ObservedProperty<SecurityScopedFolderBookmarkStatus, Concurrency::Notify::OnEveryAssignment>
        m_status{this, &ShortcutsFolderAccess::statusChanged, SecurityScopedFolderBookmarkStatus::none(),
                 [this](const SecurityScopedFolderBookmarkStatus&) {
                     m_isGranted.set(m_status.get().isGranted());
                 }};
    Concurrency::ObservedProperty<std::optional<QString>> m_bookmarkBase64{
        this, &ShortcutsFolderAccess::bookmarkBase64Changed, std::nullopt,
        [this](const std::optional<QString>&) { afterBookmarkBase64Set(); }};
    Concurrency::ObservedProperty<std::optional<QUrl>> m_bookmarkURL{
        this, &ShortcutsFolderAccess::bookmarkURLChanged};
};
