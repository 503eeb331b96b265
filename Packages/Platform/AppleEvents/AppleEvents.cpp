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
    return sharedSlot().require("Platform::AppleEvents");
}

bool AppleEvents::makeShared() {
    if (sharedSlot().get()) {
        return false;
    }
    sharedSlot().set(std::make_shared<LinuxAppleEvents>());
    return true;
}

void AppleEvents::setShared(std::shared_ptr<AppleEvents> appleEvents) {
    sharedSlot().set(std::move(appleEvents));
}

} // namespace Platform
