#include "URLOpener.h"

#include <QMutex>

#include "DesktopURLOpener.h"

namespace Platform {

namespace {

struct SharedSlot {
    QMutex mutex;
    std::shared_ptr<URLOpener> opener;
};

SharedSlot& sharedSlot() {
    static SharedSlot slot;
    return slot;
}

} // namespace

URLOpener::~URLOpener() = default;

std::shared_ptr<URLOpener> URLOpener::shared() {
    SharedSlot& slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    if (!slot.opener) {
        slot.opener = std::make_shared<DesktopURLOpener>();
    }
    return slot.opener;
}

void URLOpener::setShared(std::shared_ptr<URLOpener> opener) {
    SharedSlot& slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    slot.opener = std::move(opener);
}

} // namespace Platform
