/*
 * Supplies the About page with its texts and carries out what is chosen there. Texts are computed
 * on each read, while links and the contact action are handed in at construction, so a test can
 * pass its own in place of liveLinks() and liveContactAuthor(). The link methods share one helper
 * that ignores empty addresses. Contacting runs as a coroutine: contactAuthor() raises
 * m_contacting and starts contact(), which lowers it once the awaited action has finished.
 */
#include "AboutPageModel.h"

#include "Platform/Bundle/Bundle.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Plinth/Localization/Localized.h"
#include "Plinth/Opening/Opening.h"

namespace {

// Where the application is made, for the signature artwork's accessibility label.
const QString placeOfMaking = QStringLiteral("Ferrowin");

void openIfSet(const QString& address) {
    // The same emptiness test stands behind hasWebsite() and its siblings, so a call for a link
    // the page hides does nothing.
    if (!address.isEmpty()) {
        Opening::open(address);
    }
}

} // namespace

AboutPageModel::AboutPageModel(AboutLinks links, ContactAuthor contactAuthor, QObject* parent)
    : QObject(parent)
    , m_links(std::move(links))
    , m_contactAuthor(std::move(contactAuthor)) {}

AboutPageModel::~AboutPageModel() = default;

AboutLinks AboutPageModel::liveLinks() {
    return AboutLinks::fromBundle(Platform::Bundle::main());
}

AboutPageModel::ContactAuthor AboutPageModel::liveContactAuthor() {
    // The manager is looked up when the action runs, not when it is made, so one set up in between
    // is still found.
    return []() -> Concurrency::Task<void> {
        // Without a diagnostics manager (not set up yet) there is no report to send.
        if (const auto manager = DiagnosticsManager::shared()) {
            co_await manager->shareDiagnosticReport();
        }
    };
}

QString AboutPageModel::appName() const {
    return AppDetails::appName();
}

QString AboutPageModel::versionWithBuild() const {
    return AppDetails::versionWithBuild();
}

QString AboutPageModel::appIconAccessibilityLabel() const {
    return localized("about.appIcon.accessibilityLabel",
                     "The app icon of %1: the Shortcuts logo hovering over both a white bar (symbolizing the "
                     "desktop's panel) and an abstracted menu, on top of a blue desktop background",
                     "Accessibility label of the application icon on the About page; %1 is the application's "
                     "name.")
        .arg(appName());
}

QString AboutPageModel::madeForYouAccessibilityLabel() const {
    return localized(
               "about.madeForYou.accessibilityLabel", "Made For You at %1",
               "Accessibility label of the maker's signature artwork on the About page; %1 is the place "
               "where the application was made.")
        .arg(placeOfMaking);
}

void AboutPageModel::showWhatsNew() {
    emit whatsNewRequested();
}

void AboutPageModel::openWebsite() const {
    openIfSet(m_links.website);
}

void AboutPageModel::openBluesky() const {
    openIfSet(m_links.bluesky);
}

void AboutPageModel::openMastodon() const {
    openIfSet(m_links.mastodon);
}

void AboutPageModel::openMakerWebsite() const {
    openIfSet(m_links.makerWebsite);
}

void AboutPageModel::contactAuthor() {
    // A second call would otherwise replace m_contact while its task is still running.
    if (m_contacting) {
        return;
    }
    // Raised before the task is created: if the action finishes without waiting, the false set by
    // contact() still comes last.
    setContacting(true);
    m_contact = contact().boundTo(this);
}

Concurrency::Task<void> AboutPageModel::contact() {
    co_await m_contactAuthor();
    setContacting(false);
}

void AboutPageModel::setContacting(bool contacting) {
    if (m_contacting == contacting) {
        return;
    }
    // The value changes before the signal, so a binding that reads isContacting() in response sees
    // the new one.
    m_contacting = contacting;
    emit contactingChanged();
}
