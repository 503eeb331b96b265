#include "URLOpener.h"

#include "Platform/Workspace/DesktopURLOpener.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

LockedSharedInstance<URLOpener>& sharedSlot() {
    static LockedSharedInstance<URLOpener> slot;
    return slot;
}

} // namespace

URLOpener::~URLOpener() = default;

std::shared_ptr<URLOpener> URLOpener::shared() {
    return sharedSlot().get([] { return std::make_shared<DesktopURLOpener>(); });
}

void URLOpener::setShared(std::shared_ptr<URLOpener> opener) {
    sharedSlot().set(std::move(opener));
}

} // namespace Platform
