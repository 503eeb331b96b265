/*
 * Obtains, keeps and proves the grant to use the Shortcuts folder. Control runs along a chain:
 * assigning the bookmark text stores it and schedules a status, the status sets isGranted a turn
 * later, and a true isGranted runs the registered reactions. The text and URL come from the stored
 * setting at construction or from the open panel, whose answer returns to the waiting request
 * through a channel. Being granted means only that a bookmark text is held; whether the folder can
 * be read is proven by listing it before each use.
 */
#include "ShortcutsFolderAccess.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "Concurrency/AsyncChannel.h"
#include "Concurrency/MainThread.h"
#include "Platform/Bookmarks/Bookmarks.h"
#include "Platform/Panels/OpenPanel.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Localization/Localized.h"

using Concurrency::Task;

namespace {

const QString folderBookmarkKey = QStringLiteral("folderBookmark");

// In stage order, then in the order they were added.
std::multimap<ShortcutsFolderAccess::GrantReactionStage, std::function<void()>>& grantReactions() {
    // Built on first use, so files that register while the program is still initialising its
    // statics find it ready, whatever their order.
    static std::multimap<ShortcutsFolderAccess::GrantReactionStage, std::function<void()>> reactions;
    return reactions;
}

SharedInstance<ShortcutsFolderAccess>& sharedSlot() {
    static SharedInstance<ShortcutsFolderAccess> instance;
    return instance;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Folders are the same when their cleaned absolute paths are.
QString cleanedPath(const QUrl& url) {
    // Makes "/x/Library/../Library/Shortcuts/" into "/x/Library/Shortcuts". Symbolic links are not
    // resolved, so a link to the folder counts as a different one.
    return QDir::cleanPath(QDir(url.toLocalFile()).absolutePath());
}

bool canList(const QString& folder) {
    std::error_code error;
    // Constructing the iterator opens the folder, and the error_code form reports a missing or
    // forbidden folder without throwing. An empty folder counts as listable.
    const std::filesystem::directory_iterator listing(QFile::encodeName(folder).toStdString(), error);
    return !error;
}

// Start access, list the folder, stop access; the listing's own error does not matter.
bool canReadFolder(const QString& folder) {
    // Lives until the return expression has been evaluated, so access is stopped after the listing
    // and not before it.
    const ScopedFolderAccess access(folder);
    return access.isActive() && canList(folder);
}

// The folder a stored bookmark text names, unless the text is blank, no base64, no bookmark, or the
// bookmark is stale.
std::optional<QString> restoredFolder(const QString& stored) {
    if (isBlank(stored)) {
        return std::nullopt;
    }
    // Without the abort option Qt skips invalid characters and decodes the rest, so damaged text
    // would pass as a bookmark.
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const auto resolved = Platform::Bookmarks::resolve(decoded.decoded);
    if (!resolved.path || resolved.isStale) {
        return std::nullopt;
    }
    return resolved.path;
}

FolderAccessRequestResult failedWith(SecurityScopedFolderBookmarkError error) {
    return FolderAccessRequestResult::failure(error);
}

} // namespace

ShortcutsFolderAccess& ShortcutsFolderAccess::shared() {
    // The constructor is private, so make_unique could not call it.
    return *sharedSlot().get(
        [] { return std::unique_ptr<ShortcutsFolderAccess>(new ShortcutsFolderAccess); });
}

bool ShortcutsFolderAccess::addGrantReaction(GrantReactionStage stage, std::function<void()> reaction) {
    // The registry is separate from the shared instance, so reactions survive
    // resetSharedForTesting() and serve the next instance too.
    grantReactions().emplace(stage, std::move(reaction));
    return true;
}

void ShortcutsFolderAccess::resetSharedForTesting() {
    sharedSlot().reset();
}

ShortcutsFolderAccess::ShortcutsFolderAccess()
    : m_shortcutsFolderURL(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Library/Shortcuts"))) {
    // All member properties are built by now, which matters because the setters called here run
    // their callbacks at once.
    restoreStoredBookmark();
}

ShortcutsFolderAccess::~ShortcutsFolderAccess() = default;

void ShortcutsFolderAccess::restoreStoredBookmark() {
    const QString stored =
        Platform::UserDefaults::standard()->stringForKey(folderBookmarkKey).value_or(QString());
    if (const auto folder = restoredFolder(stored)) {
        // Writes the same text back to the setting and schedules "granted"; by the turn that
        // publishes it, the URL below is set as well.
        setBookmarkBase64(stored);
        setBookmarkURL(QUrl::fromLocalFile(*folder));
    } else {
        // Erases the stored text, so a bookmark that cannot be restored is asked for again.
        setBookmarkBase64(std::nullopt);
        setBookmarkURL(std::nullopt);
    }
}

void ShortcutsFolderAccess::setBookmarkBase64(const std::optional<QString>& bookmarkBase64) {
    m_bookmarkBase64.set(bookmarkBase64);
}

// Runs at every assignment, so setting the same text again publishes again. Any text that is not
// blank counts as granted; it is neither decoded nor checked against the folder here.
void ShortcutsFolderAccess::afterBookmarkBase64Set() {
    const std::optional<QString>& bookmark = m_bookmarkBase64.get();
    if (bookmark && !isBlank(*bookmark)) {
        Platform::UserDefaults::standard()->set(*bookmark, folderBookmarkKey);
        publishStatusInNextTurn(SecurityScopedFolderBookmarkStatus::granted());
    } else {
        // The key stays with an empty text, which restoredFolder() reads as no bookmark at the
        // next launch.
        Platform::UserDefaults::standard()->set(QString(), folderBookmarkKey);
        publishStatusInNextTurn(SecurityScopedFolderBookmarkStatus::none());
    }
}

void ShortcutsFolderAccess::setBookmarkURL(const std::optional<QUrl>& bookmarkURL) {
    m_bookmarkURL.set(bookmarkURL);
}

void ShortcutsFolderAccess::publishStatusInNextTurn(const SecurityScopedFolderBookmarkStatus& status) {
    // The status is copied into the task, so several assignments in one turn publish their own
    // values one after the other. Setting it also sets isGranted, through the property's callback.
    Concurrency::mainThreadTask([this, status] { m_status.set(status); }).boundTo(this);
}

void ShortcutsFolderAccess::afterIsGrantedSet() {
    emit isGrantedSet();
    if (m_isGranted.get()) {
        // Walks the stages in order, all startAnew reactions before the first reload, because the
        // lists reload through what was started anew. An unchanged true comes here too, so a
        // renewed grant runs them again.
        for (const auto& [stage, reaction] : grantReactions()) {
            reaction();
        }
    }
}

bool ShortcutsFolderAccess::canReadGrantedFolder() const {
    // Without a URL the answer is false and no access is started.
    return bookmarkURL() && canReadFolder(bookmarkURL()->toLocalFile());
}

Task<FolderAccessRequestResult> ShortcutsFolderAccess::requestFolderAccess() {
    return performFolderAccessRequest().boundTo(this);
}

Task<FolderAccessRequestResult> ShortcutsFolderAccess::performFolderAccessRequest() {
    // A folder that can be read already needs no panel, and the published status is left as it is.
    if (canReadGrantedFolder()) {
        co_return FolderAccessRequestResult::success(true);
    }
    // Carries the outcome from the panel's callback, which cannot suspend, to this coroutine,
    // which waits below. The callback starts a small task of its own because send() has to be
    // awaited.
    const Concurrency::AsyncChannel<PanelOutcome> answer;
    Concurrency::mainThreadTask([this, answer] {
        showOpenPanel([answer](const PanelOutcome& outcome) {
            Concurrency::startTask([answer, outcome]() -> Task<void> { co_await answer.send(outcome); });
            // Nobody waits any more when the request was cancelled meanwhile.
            answer.finish();
        });
    }).boundTo(this);
    const auto outcome = co_await answer.receive();
    // A channel that ends without an outcome is treated like a cancelled dialog.
    if (!outcome) {
        co_return failedWith(SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog);
    }
    if (const auto grant = outcome->grant) {
        // Kept in a following turn, ahead of the caller's, so the caller has its success before the grant
        // is published in the turn after.
        Concurrency::mainThreadTask([this, grant] {
            // The URL goes first, so whoever is told of the new text already finds the folder that
            // belongs to it.
            setBookmarkURL(grant->folder);
            setBookmarkBase64(grant->bookmarkBase64);
        }).boundTo(this);
    }
    co_return outcome->result;
}

void ShortcutsFolderAccess::showOpenPanel(std::function<void(const PanelOutcome&)> answer) {
    Platform::OpenPanelRequest request;
    // As the message says: the Library folder with the Shortcuts folder pre-selected, so that confirming
    // grants it (opening inside the Shortcuts folder would offer only its contents).
    const QFileInfo shortcutsFolder(cleanedPath(m_shortcutsFolderURL));
    // For "/x/Library/Shortcuts" the panel opens in "/x/Library" with "Shortcuts" selected. The
    // path is cleaned beforehand because a trailing slash would leave fileName() empty.
    request.startingFolder = shortcutsFolder.path();
    request.selectedItem = shortcutsFolder.fileName();
    request.canChooseDirectories = true;
    request.canChooseFiles = false;
    request.message =
        localized("permission.shortcutsFolder.picker.message",
                  "Please grant Quillet access to the pre-selected Shortcuts data folder",
                  "Message in the folder dialog asking the user to grant Quillet read access "
                  "to the already selected Shortcuts data folder. Keep 'Quillet' unchanged and use "
                  "the target locale's Shortcuts app name from L10N.md.");
    request.prompt = localized("permission.shortcutsFolder.picker.confirm", "Grant read access permission",
                               "Confirmation button in the folder dialog that grants Quillet read access to "
                               "the selected Shortcuts data folder.");
    // Becomes null if this object goes while the panel is open. The answer is sent even then, so
    // that the request is not left waiting.
    const QPointer<ShortcutsFolderAccess> self(this);
    Platform::OpenPanel::shared().begin(
        request, [self, answer = std::move(answer)](const Platform::OpenPanelResult& result) {
            answer(self ? self->evaluatePanelResult(result)
                        : PanelOutcome{
                              failedWith(SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog),
                              std::nullopt});
        });
}

// Checks the choice step by step: confirmed, the right folder, readable, and able to give a
// bookmark. A Grant is returned only when all hold, and storing it is left to the request, so a
// failure leaves the bookmark text and URL untouched.
ShortcutsFolderAccess::PanelOutcome
ShortcutsFolderAccess::evaluatePanelResult(const Platform::OpenPanelResult& result) {
    if (result.response != Platform::PanelResponse::OK || !result.path) {
        return {failedWith(SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog), std::nullopt};
    }
    const QUrl chosen = QUrl::fromLocalFile(*result.path);
    if (cleanedPath(chosen) != cleanedPath(m_shortcutsFolderURL)) {
        // An error status is not granted, so isGranted becomes false in the next turn; the other
        // failures here leave the status alone.
        publishStatusInNextTurn(SecurityScopedFolderBookmarkStatus::error(
            toError(SecurityScopedFolderBookmarkError::wrongFolder)));
        return {failedWith(SecurityScopedFolderBookmarkError::wrongFolder), std::nullopt};
    }
    if (!canReadFolder(chosen.toLocalFile())) {
        return {failedWith(SecurityScopedFolderBookmarkError::unableToRead), std::nullopt};
    }
    const auto bookmark = Platform::Bookmarks::create(chosen.toLocalFile());
    if (!bookmark.data) {
        return {failedWith(SecurityScopedFolderBookmarkError::unableToRestoreBookmark), std::nullopt};
    }
    // Base64 is plain ASCII, so Latin-1 keeps it exactly; restoredFolder() decodes the same form
    // at the next launch.
    return {FolderAccessRequestResult::success(true),
            Grant{chosen, QString::fromLatin1(bookmark.data->toBase64())}};
}

QString ShortcutsFolderAccess::provenFolderPath() const {
    if (!canReadGrantedFolder()) {
        throw ErrorException(toError(SecurityScopedFolderBookmarkError::unableToRead));
    }
    // The proof has also shown that the URL is set, so it can be dereferenced.
    return bookmarkURL()->toLocalFile();
}

// The access used for the proof has been stopped again by now, so the caller's own start can still
// fail and is checked separately.
void ShortcutsFolderAccess::requireActive(const ScopedFolderAccess& access) {
    if (!access.isActive()) {
        throw ErrorException(toError(SecurityScopedFolderBookmarkError::unableToRead));
    }
}

// The body is taken by value so that the coroutine keeps it while suspended. The access lives in
// the coroutine as well, so it stays started across every suspension of the body and is stopped
// when the body returns or throws.
Task<void> ShortcutsFolderAccess::withFolderAccessAsync(std::function<Task<void>()> body) const {
    const ScopedFolderAccess access(provenFolderPath());
    requireActive(access);
    co_await body();
}
