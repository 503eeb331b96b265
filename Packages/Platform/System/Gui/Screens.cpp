/*
 * Holds the process-wide Screens object and converts rectangles between the window system's
 * coordinates and ours. The subclass supplies the primary screen's origin and height, and both
 * conversions are built on these two values alone.
 */
#include "Screens.h"

#include "Platform/System/Gui/LiveScreens.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform::System {

namespace {

LockedSharedInstance<Screens>& sharedSlot() {
    // A function-local static is constructed at its first use, so it does not depend on the order
    // in which other statics are set up.
    static LockedSharedInstance<Screens> slot;
    return slot;
}

} // namespace

Screens::~Screens() = default;

std::shared_ptr<Screens> Screens::shared() {
    return sharedSlot().get([] { return std::make_shared<LiveScreens>(); });
}

void Screens::setShared(std::shared_ptr<Screens> screens) {
    sharedSlot().set(std::move(screens));
}

QRectF Screens::fromWindowSystem(const QRectF& rect) const {
    const QPointF origin = primaryWindowSystemOrigin();
    // The bottom edge, y + height, becomes our y, as we measure from the bottom left. With origin
    // (0, 0) and a primary height of 900, y 50 and height 80 give 900 - 50 - 80 = 770.
    return {rect.x() - origin.x(), origin.y() + primaryHeight() - rect.y() - rect.height(), rect.width(),
            rect.height()};
}

QRectF Screens::toWindowSystem(const QRectF& rect) const {
    const QPointF origin = primaryWindowSystemOrigin();
    // The vertical flip is its own inverse (900 - 770 - 80 = 50), so only the sign of the x offset
    // differs from fromWindowSystem.
    return {rect.x() + origin.x(), origin.y() + primaryHeight() - rect.y() - rect.height(), rect.width(),
            rect.height()};
}

} // namespace Platform::System
