/*
 * Holds the process-wide URL opener and builds the errors that openers return. A request for the
 * shared opener goes to one locked slot, which creates a DesktopURLOpener when it is empty. Errors
 * carry the failure as their code and a text with no more of the address than its scheme and
 * length.
 */
#include "URLOpener.h"

#include "Platform/Workspace/DesktopURLOpener.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

const QString errorDomain = QStringLiteral("URLOpener");

// A static inside the function is built on first use, so the slot is ready even when called during
// another file's static initialisation.
LockedSharedInstance<URLOpener>& sharedSlot() {
    static LockedSharedInstance<URLOpener> slot;
    return slot;
}

QString describe(URLOpener::Failure failure, const QUrl& url) {
    switch (failure) {
    case URLOpener::Failure::invalidAddress:
        return QStringLiteral("Not a valid address");
    case URLOpener::Failure::noDesktopSession:
        return QStringLiteral("No desktop session to open a %1 address").arg(url.scheme());
    case URLOpener::Failure::addressTooLong:
        return QStringLiteral(
                   "The %1 address is %2 bytes long, over the %3 the desktop can hand to a program")
            .arg(url.scheme())
            .arg(url.toEncoded().size())
            .arg(URLOpener::longestAddress);
    case URLOpener::Failure::notHandled:
        return QStringLiteral("No handler opened a %1 address").arg(url.scheme());
    }
    // Reached only for a value outside the enum, as each enumerator returns above.
    return {};
}

} // namespace

URLOpener::~URLOpener() = default;

std::shared_ptr<URLOpener> URLOpener::shared() {
    return sharedSlot().get([] { return std::make_shared<DesktopURLOpener>(); });
}

void URLOpener::setShared(std::shared_ptr<URLOpener> opener) {
    sharedSlot().set(std::move(opener));
}

Error URLOpener::error(Failure failure, const QUrl& url) {
    // The code is the enumerator's position, from 0 for invalidAddress to 3 for notHandled, so
    // reordering the enum changes the codes.
    return Error(errorDomain, static_cast<int>(failure), describe(failure, url));
}

bool URLOpener::isFailure(const Error& error, Failure failure) {
    // Another domain may use the same number, so both have to match.
    return error.domain() == errorDomain && error.code() == static_cast<int>(failure);
}

std::optional<Error> URLOpener::lengthRefusal(const QUrl& url) {
    // Counts encoded bytes, not characters: an é in the query becomes %C3%A9 and takes six.
    // Exactly 131071 still passes.
    if (url.toEncoded().size() > longestAddress) {
        return error(Failure::addressTooLong, url);
    }
    return std::nullopt;
}

} // namespace Platform
