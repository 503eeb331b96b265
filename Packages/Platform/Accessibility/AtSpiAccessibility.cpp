#include "AtSpiAccessibility.h"

namespace Platform {

namespace {

struct ApplicationReference : AXUIElement::Reference {
    explicit ApplicationReference(qint64 processIdentifierValue)
        : processIdentifier(processIdentifierValue) {}
    bool isSame(const Reference& other) const override {
        const auto* application = dynamic_cast<const ApplicationReference*>(&other);
        return application != nullptr && application->processIdentifier == processIdentifier;
    }
    const qint64 processIdentifier;
};

} // namespace

// The bus connection comes next; until then nothing is reachable.
AtSpiAccessibility::AtSpiAccessibility() = default;

AtSpiAccessibility::~AtSpiAccessibility() = default;

bool AtSpiAccessibility::isProcessTrusted() {
    return false;
}

bool AtSpiAccessibility::isProcessTrustedWithOptions(bool) {
    return false;
}

AXUIElement AtSpiAccessibility::createApplication(qint64 processIdentifier) {
    return AXUIElement(std::make_shared<ApplicationReference>(processIdentifier));
}

AXAttributeResult AtSpiAccessibility::copyAttributeValue(const AXUIElement&, const QString&) {
    return AXAttributeResult::failed(AXError::cannotComplete);
}

AXObserverCreation AtSpiAccessibility::createObserver(qint64, AXObserverCallback) {
    return {AXError::cannotComplete, std::nullopt};
}

AXError AtSpiAccessibility::addNotification(const AXObserver&, const AXUIElement&, const QString&) {
    return AXError::cannotComplete;
}

AXError AtSpiAccessibility::removeNotification(const AXObserver&, const AXUIElement&, const QString&) {
    return AXError::cannotComplete;
}

void AtSpiAccessibility::addRunLoopSource(const AXObserver&) {}

void AtSpiAccessibility::removeRunLoopSource(const AXObserver&) {}

} // namespace Platform
