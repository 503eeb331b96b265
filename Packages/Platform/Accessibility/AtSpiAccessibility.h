#pragma once

#include <memory>

#include <QDBusConnection>

#include "Platform/Accessibility/Accessibility.h"

namespace Platform {

struct AtSpiState;

// Accessibility over AT-SPI2, the desktop's accessibility bus. Trusted means the bus reports
// accessibility on; the prompt asks it to turn accessibility on. An application element is the AT-SPI
// application whose connection belongs to the process. AXFocusedWindowChanged and AXTitleChanged are the
// events window:activate and object:property-change:accessible-name; a window's AXTitle is its name, its
// AXIdentifier its accessible id, AXPosition and AXSize its extents on screen, and it has an
// AXFullScreenButton (the window itself) when it is resizable. Calls wait a short time at most.
class AtSpiAccessibility : public Accessibility {
public:
    AtSpiAccessibility();
    // Over another session bus than the process's own.
    explicit AtSpiAccessibility(QDBusConnection sessionBus);
    ~AtSpiAccessibility() override;

    AtSpiAccessibility(const AtSpiAccessibility&) = delete;
    AtSpiAccessibility& operator=(const AtSpiAccessibility&) = delete;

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

private:
    std::shared_ptr<AtSpiState> m_state;
};

} // namespace Platform
