#pragma once

#include <memory>
#include <optional>

#include <QUrl>

#include "Plinth/CustomProtocols/Error.h"

namespace Platform {

// Hands an address to the desktop's default handler for its scheme (web browser, mail client, the
// application registered for a custom scheme). Every component that opens addresses goes through here.
class URLOpener {
public:
    // Why an address was not opened: the codes of the errors of the domain "URLOpener".
    enum class Failure { invalidAddress, noDesktopSession, addressTooLong, notHandled };

    // The desktop hands an address to its handler as one program argument, which Linux limits to 128 KiB
    // with its terminating zero (MAX_ARG_STRLEN); a longer one never reaches the handler.
    static constexpr qsizetype longestAddress = 128 * 1024 - 1;

    virtual ~URLOpener();

    // The desktop opener unless one was set; created on first request.
    static std::shared_ptr<URLOpener> shared();
    // Start-up and tests put an opener in place; nullptr lets the next request create the desktop one.
    static void setShared(std::shared_ptr<URLOpener> opener);

    // Nothing when a handler accepted the address, otherwise why it was not opened. Main thread.
    virtual std::optional<Error> tryOpen(const QUrl& url) = 0;
    // Whether a handler accepted the address. Main thread.
    bool open(const QUrl& url) { return !tryOpen(url); }

    // The error of a failure; its text names the address's scheme only, since the rest may carry workflow
    // input or exported data.
    static Error error(Failure failure, const QUrl& url);
    static bool isFailure(const Error& error, Failure failure);
    // The refusal of an address longer than the desktop takes; nothing when it fits.
    static std::optional<Error> lengthRefusal(const QUrl& url);
};

} // namespace Platform
