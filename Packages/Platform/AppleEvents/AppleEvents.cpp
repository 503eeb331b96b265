/*
 * Keeps one AppleEvents instance for the process in a function-local slot that shared() and
 * setShared() both reach, so the slot is built on first use, whatever the order of static
 * initialisation.
 */
#include "AppleEvents.h"

#include "Platform/AppleEvents/LinuxAppleEvents.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

LockedSharedInstance<AppleEvents>& sharedSlot() {
    static LockedSharedInstance<AppleEvents> appleEvents;
    return appleEvents;
}

} // namespace

AppleEvents::~AppleEvents() = default;

std::shared_ptr<AppleEvents> AppleEvents::shared() {
    return sharedSlot().get([] { return std::make_shared<LinuxAppleEvents>(); });
}

void AppleEvents::setShared(std::shared_ptr<AppleEvents> appleEvents) {
    sharedSlot().set(std::move(appleEvents));
}

} // namespace Platform
