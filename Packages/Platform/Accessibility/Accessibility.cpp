#include "Accessibility.h"

#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

LockedSharedInstance<Accessibility>& sharedSlot() {
    static LockedSharedInstance<Accessibility> slot;
    return slot;
}

} // namespace

Accessibility::~Accessibility() = default;

std::shared_ptr<Accessibility> Accessibility::shared() {
    // Package code and its tests run without the application's composition root: they get the live one.
    return sharedSlot().get([] { return std::make_shared<AtSpiAccessibility>(); });
}

bool Accessibility::makeShared() {
    if (sharedSlot().get()) {
        return false;
    }
    sharedSlot().set(std::make_shared<AtSpiAccessibility>());
    return true;
}

void Accessibility::setShared(std::shared_ptr<Accessibility> accessibility) {
    sharedSlot().set(std::move(accessibility));
}

} // namespace Platform
