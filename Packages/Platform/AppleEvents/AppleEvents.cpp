#include "AppleEvents.h"

#include <QMutex>

#include "LinuxAppleEvents.h"

namespace Platform {

namespace {

QMutex& sharedLock() {
    static QMutex lock;
    return lock;
}

std::shared_ptr<AppleEvents>& sharedSlot() {
    static std::shared_ptr<AppleEvents> appleEvents;
    return appleEvents;
}

} // namespace

AppleEvents::~AppleEvents() = default;

std::shared_ptr<AppleEvents> AppleEvents::shared() {
    QMutexLocker lock(&sharedLock());
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<LinuxAppleEvents>();
    }
    return slot;
}

void AppleEvents::setShared(std::shared_ptr<AppleEvents> appleEvents) {
    QMutexLocker lock(&sharedLock());
    sharedSlot() = std::move(appleEvents);
}

} // namespace Platform
