#pragma once

#include <QObject>

#include "Platform/HotKeys/HotKeyBinding.h"

namespace Platform {

// The window system's side of global hot keys: takes a key combination for this process, whatever window
// has the focus, and reports when the user presses and releases it.
class HotKeyGrabber : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the combination; false when it cannot be taken (a key the keyboard lacks, or a combination
    // another application holds). Grabbing a combination already grabbed changes nothing.
    virtual bool grab(const HotKeyBinding& binding) = 0;
    virtual void ungrab(const HotKeyBinding& binding) = 0;

signals:
    // Once per press and once per release of a grabbed combination; keyboard auto-repeat adds nothing.
    void pressed(const Platform::HotKeyBinding& binding);
    void released(const Platform::HotKeyBinding& binding);
};

} // namespace Platform
