#pragma once

#include <functional>

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Platform/SoftwareUpdate/AppcastItem.h"

namespace Platform::SoftwareUpdate {

// What the update window shows of an update found, and its two choices. "Download…" only opens the
// release's https page; nothing is downloaded or run here.
class UpdateAlertModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the updater for an update found")
    Q_PROPERTY(QString applicationName READ applicationName NOTIFY changed)
    Q_PROPERTY(QString displayVersion READ displayVersion NOTIFY changed)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY changed)
    Q_PROPERTY(bool isCritical READ isCritical NOTIFY changed)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(bool notesAreMarkdown READ notesAreMarkdown NOTIFY changed)
    Q_PROPERTY(bool hasNotesPage READ hasNotesPage NOTIFY changed)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY changed)

public:
    explicit UpdateAlertModel(QObject* parent = nullptr);

    void setItem(const AppcastItem& item);
    // Called when the user turns to the update ("Download…").
    void setAttentionHandler(std::function<void()> handler) { m_attention = std::move(handler); }

    QString applicationName() const;
    QString displayVersion() const { return m_item.displayVersionString; }
    QString currentVersion() const;
    bool isCritical() const { return m_item.isCriticalUpdate; }
    bool hasNotes() const { return m_item.itemDescription && !m_item.itemDescription->trimmed().isEmpty(); }
    QString notes() const { return m_item.itemDescription.value_or(QString()); }
    // Markdown when the feed says so; any other format (HTML included) is shown as plain text.
    bool notesAreMarkdown() const;
    bool hasNotesPage() const { return !hasNotes() && m_item.releaseNotesURL.has_value(); }
    bool canDownload() const { return m_item.releasePage().has_value(); }

    Q_INVOKABLE void download();
    Q_INVOKABLE void later();
    Q_INVOKABLE void openNotesPage();

signals:
    void changed();
    void closeRequested();

private:
    AppcastItem m_item;
    std::function<void()> m_attention;
};

} // namespace Platform::SoftwareUpdate
