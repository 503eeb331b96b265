/*
 * Hands URLs to the desktop's shared opener with a ref query item added, and builds the feedback
 * mail as a mailto URL that takes the same route. Text is parsed strictly first, and what fails is
 * logged and goes no further. The mail's address comes from a process-wide override guarded by a
 * mutex or, when none is set, from the bundle's information, and it is read afresh for each mail.
 */
#include "Opening.h"

#include <QMutex>
#include <QUrl>

#include "Platform/Bundle/Bundle.h"
#include "Platform/System/OperatingSystem.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Platform/Workspace/URLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/StringExtensions/URLQueryItems.h"

namespace {

constexpr const char* logComponent = "Opening";

// An override holding an empty string differs from no override: the first turns the mail off, the
// second falls back to the bundle.
struct ContactOverride {
    QMutex mutex;
    std::optional<QString> address;
};

ContactOverride& contactOverride() {
    static ContactOverride instance;
    return instance;
}

// "<system name> <major>.<minor>.<patch>", always three numbers.
QString systemLine() {
    const auto& system = Platform::System::currentOperatingSystem();
    return QStringLiteral("%1 %2.%3.%4")
        .arg(system.name)
        .arg(system.majorVersion)
        .arg(system.minorVersion)
        .arg(system.patchVersion);
}

QString mailBody(const QString& note) {
    // The line break before the note is added even for an empty note; trimming then removes it,
    // along with white space at the end of a longer note.
    const QString facts = (AppDetails::appName() + QLatin1Char(' ') + AppDetails::versionWithBuild() +
                           QLatin1Char('\n') + systemLine() + QLatin1Char('\n') + note)
                              .trimmed();
    return QStringLiteral("\n\n\n------\n") + facts +
           QStringLiteral("\n\n↑↑↑ Please leave this part in, thanks!\n------");
}

} // namespace

bool Opening::open(const QString& urlText, const QString& ref) {
    const QUrl url(urlText, QUrl::StrictMode);
    if (urlText.isEmpty() || !url.isValid()) {
        Platform::UnifiedLog::write(logComponent, Platform::UnifiedLog::Level::Error,
                                    QStringLiteral("Unable to open URL ") + urlText);
        return false;
    }
    return Platform::URLOpener::shared()->open(appending(url, {{QStringLiteral("ref"), ref}}));
}

bool Opening::open(const QString& urlText) {
    return open(urlText, AppDetails::bundleIdentifier());
}

void Opening::composeSupportEmail(const QString& note) {
    const QString address = contactAddress().trimmed();
    if (address.isEmpty()) {
        Platform::UnifiedLog::write(
            logComponent, Platform::UnifiedLog::Level::Info,
            QStringLiteral("No contact address is configured; no feedback mail opened"));
        return;
    }
    const QUrl mail(QStringLiteral("mailto:") + address);
    const QUrl composed =
        appending(mail, {{QStringLiteral("subject"), AppDetails::appName() + QStringLiteral(" feedback")},
                         {QStringLiteral("body"), mailBody(note)}});
    // The text is parsed again in strict mode by open(), which would refuse raw spaces in the
    // body, so it is passed fully encoded. open() then adds ref behind subject and body.
    open(composed.toString(QUrl::FullyEncoded), AppDetails::bundleIdentifier());
}

QString Opening::contactAddress() {
    ContactOverride& state = contactOverride();
    // The lock is held until the returned copy is made, so a concurrent setter cannot change the
    // string while it is being read.
    QMutexLocker lock(&state.mutex);
    if (state.address) {
        return *state.address;
    }
    return Platform::Bundle::main().infoText(QStringLiteral("QuilletContactEmail")).value_or(QString());
}

void Opening::setContactAddressForTesting(const std::optional<QString>& address) {
    ContactOverride& state = contactOverride();
    QMutexLocker lock(&state.mutex);
    state.address = address;
}
