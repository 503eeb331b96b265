#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Concurrency/Task.h"
#include "UI/MainWindow/AboutLinks.h"

// The About page: the application's name and version, its links and the contact flow. "What's New" is
// only announced (whatsNewRequested): the release-notes window connects to it. Main thread.
class AboutPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AboutPages.livePage() or a test")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString versionWithBuild READ versionWithBuild CONSTANT)
    Q_PROPERTY(QString appIconAccessibilityLabel READ appIconAccessibilityLabel CONSTANT)
    Q_PROPERTY(QString madeForYouAccessibilityLabel READ madeForYouAccessibilityLabel CONSTANT)
    // The addresses RefLinks show; empty ones hide their links.
    Q_PROPERTY(QString versionHistoryURL READ versionHistoryURL CONSTANT)
    Q_PROPERTY(QString acknowledgementsURL READ acknowledgementsURL CONSTANT)
    Q_PROPERTY(QString privacyPolicyURL READ privacyPolicyURL CONSTANT)
    Q_PROPERTY(bool hasWebsite READ hasWebsite CONSTANT)
    Q_PROPERTY(bool hasBluesky READ hasBluesky CONSTANT)
    Q_PROPERTY(bool hasMastodon READ hasMastodon CONSTANT)
    Q_PROPERTY(bool hasMakerWebsite READ hasMakerWebsite CONSTANT)
    // While the diagnostics report is being made and handed to the mail program.
    Q_PROPERTY(bool contacting READ isContacting NOTIFY contactingChanged)

public:
    // Builds the diagnostics report and starts the mail that carries it.
    using ContactAuthor = std::function<Concurrency::Task<void>()>;

    AboutPageModel(AboutLinks links, ContactAuthor contactAuthor, QObject* parent = nullptr);
    ~AboutPageModel() override;

    // Info.plist's addresses and the shared diagnostics manager's report, when one exists.
    static AboutLinks liveLinks();
    static ContactAuthor liveContactAuthor();

    QString appName() const;
    QString versionWithBuild() const;
    QString appIconAccessibilityLabel() const;
    QString madeForYouAccessibilityLabel() const;
    const QString& versionHistoryURL() const { return m_links.versionHistory; }
    const QString& acknowledgementsURL() const { return m_links.acknowledgements; }
    const QString& privacyPolicyURL() const { return m_links.privacyPolicy; }
    bool hasWebsite() const { return !m_links.website.isEmpty(); }
    bool hasBluesky() const { return !m_links.bluesky.isEmpty(); }
    bool hasMastodon() const { return !m_links.mastodon.isEmpty(); }
    bool hasMakerWebsite() const { return !m_links.makerWebsite.isEmpty(); }
    bool isContacting() const { return m_contacting; }

    Q_INVOKABLE void showWhatsNew();
    // Each opens its address with ref=<bundle identifier>.
    Q_INVOKABLE void openWebsite() const;
    Q_INVOKABLE void openBluesky() const;
    Q_INVOKABLE void openMastodon() const;
    Q_INVOKABLE void openMakerWebsite() const;
    // Ignored while a report is still being made.
    Q_INVOKABLE void contactAuthor();

signals:
    // "What's New" was chosen; the release-notes window shows itself, or nothing without notes.
    void whatsNewRequested();
    void contactingChanged();

private:
    Concurrency::Task<void> contact();
    void setContacting(bool contacting);

    AboutLinks m_links;
    ContactAuthor m_contactAuthor;
    bool m_contacting = false;
    Concurrency::Task<void> m_contact;
};
