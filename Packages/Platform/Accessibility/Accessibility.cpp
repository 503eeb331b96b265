#include "Accessibility.h"

#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

SharedInstance<Accessibility, std::shared_ptr<Accessibility>>& sharedSlot() {
    static SharedInstance<Accessibility, std::shared_ptr<Accessibility>> slot;
    return slot;
}

} // namespace

Accessibility::~Accessibility() = default;

std::shared_ptr<Accessibility> Accessibility::shared() {
    return sharedSlot().get([] { return std::make_shared<AtSpiAccessibility>(); });
}

void Accessibility::setShared(std::shared_ptr<Accessibility> accessibility) {
    sharedSlot().set(std::move(accessibility));
}

} // namespace Platform
