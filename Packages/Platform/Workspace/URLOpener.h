#pragma once

#include <memory>

#include <QUrl>

namespace Platform {

// Hands an address to the desktop's default handler for its scheme (web browser, mail client, the
// application registered for a custom scheme). Every component that opens addresses goes through here.
class URLOpener {
public:
    virtual ~URLOpener();

    // The desktop opener unless one was set; created on first request.
    static std::shared_ptr<URLOpener> shared();
    // Start-up and tests put an opener in place; nullptr lets the next request create the desktop one.
    static void setShared(std::shared_ptr<URLOpener> opener);

    // Whether a handler accepted the address. Main thread.
    virtual bool open(const QUrl& url) = 0;
};

} // namespace Platform
