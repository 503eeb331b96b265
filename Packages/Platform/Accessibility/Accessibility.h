#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Platform/Accessibility/AXError.h"
#include "Platform/Accessibility/AXObserver.h"
#include "Platform/Accessibility/AXUIElement.h"
#include "Platform/Accessibility/AXValue.h"

namespace Platform {

// What creating an observer gave: the result code and, on success, the observer.
struct AXObserverCreation {
    AXError error = AXError::failure;
    std::optional<AXObserver> observer;
};

// The Accessibility interface Quillet reads other applications' windows through: whether we may, an
// element per application, attribute reads and observers of notifications. No call waits long for the
// other application (a late answer is AXError::cannotComplete), but a call that asks it may still take a
// quarter of a second: the trust, attribute reads and addNotification() may run on worker threads, also
// beside one another and beside the main thread's calls; everything else is main thread only.
class Accessibility {
public:
    virtual ~Accessibility();

    // The live (AT-SPI) Accessibility unless one was set; created on first request.
    static std::shared_ptr<Accessibility> shared();
    // Start-up and tests put one in place; nullptr lets the next request create the live one.
    static void setShared(std::shared_ptr<Accessibility> accessibility);

    // Whether Quillet may use the calls below now.
    virtual bool isProcessTrusted() = 0;
    // The same; with `prompt` and no trust, it also asks for trust to be given. The answer is the trust
    // at the moment of the call: what the request brings shows in a later check.
    virtual bool isProcessTrustedWithOptions(bool prompt) = 0;

    // The element of the application running as this process. Always made; reads fail later when no
    // such application shows itself.
    virtual AXUIElement createApplication(qint64 processIdentifier) = 0;
    // Reads one attribute (AXNames.h) of an element.
    virtual AXAttributeResult copyAttributeValue(const AXUIElement& element, const QString& attribute) = 0;

    // An observer for the process's elements; notifications reach `callback` once registered and while
    // the observer's run-loop source is in the main run loop.
    virtual AXObserverCreation createObserver(qint64 processIdentifier, AXObserverCallback callback) = 0;
    // Registers or removes one notification (AXNames.h) of an element on the observer. Registering one
    // that is registered already answers AXError::notificationAlreadyRegistered.
    virtual AXError addNotification(const AXObserver& observer, const AXUIElement& element,
                                    const QString& notification) = 0;
    virtual AXError removeNotification(const AXObserver& observer, const AXUIElement& element,
                                       const QString& notification) = 0;
    // Adds the observer's run-loop source to the main run loop (its notifications are delivered from then
    // on), or removes it (they are dropped).
    virtual void addRunLoopSource(const AXObserver& observer) = 0;
    virtual void removeRunLoopSource(const AXObserver& observer) = 0;
};

} // namespace Platform
