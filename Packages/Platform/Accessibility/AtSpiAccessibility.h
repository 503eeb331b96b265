#pragma once

#include "Platform/Accessibility/Accessibility.h"

namespace Platform {

// Accessibility over AT-SPI2, the desktop's accessibility bus.
class AtSpiAccessibility : public Accessibility {
public:
    AtSpiAccessibility();
    ~AtSpiAccessibility() override;

    bool isProcessTrusted() override;
    bool isProcessTrustedWithOptions(bool prompt) override;
    AXUIElement createApplication(qint64 processIdentifier) override;
    AXAttributeResult copyAttributeValue(const AXUIElement& element, const QString& attribute) override;
    AXObserverCreation createObserver(qint64 processIdentifier, AXObserverCallback callback) override;
    AXError addNotification(const AXObserver& observer, const AXUIElement& element,
                            const QString& notification) override;
    AXError removeNotification(const AXObserver& observer, const AXUIElement& element,
                               const QString& notification) override;
    void addRunLoopSource(const AXObserver& observer) override;
    void removeRunLoopSource(const AXObserver& observer) override;
};

} // namespace Platform
