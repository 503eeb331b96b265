#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QPointF>
#include <QRectF>

#include "Platform/System/Gui/Screen.h"

namespace Platform::System {

// The displays of the desktop. The first screen is the primary one, whose frame has its origin at
// (0, 0); positions are bottom-left based with y upward, so window geometry is converted at the edge.
// Main thread.
class Screens {
public:
    virtual ~Screens();

    // The live screens unless a test set others; created on first request.
    static std::shared_ptr<Screens> shared();
    static void setShared(std::shared_ptr<Screens> screens);

    // Primary first; empty when the window system reports none.
    virtual QList<Screen> screens() const = 0;
    // The screen the user works on: the one holding our focused window, else the primary one.
    virtual std::optional<Screen> mainScreen() const = 0;

    // A rectangle of the window system (origin top-left of the virtual desktop, y downward) in our
    // coordinates, and back.
    QRectF fromWindowSystem(const QRectF& rect) const;
    QRectF toWindowSystem(const QRectF& rect) const;

protected:
    // Where the primary screen's top-left corner lies in window-system coordinates, and its height.
    virtual QPointF primaryWindowSystemOrigin() const = 0;
    virtual qreal primaryHeight() const = 0;
};

} // namespace Platform::System
