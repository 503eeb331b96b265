/*
 * Polls the window system through Qt and maps the answer with modifierFlags, keeping no state.
 */
#include "LiveModifierKeys.h"

#include <QGuiApplication>

namespace Platform::System {

ModifierFlags LiveModifierKeys::currentFlags() const {
    return modifierFlags(QGuiApplication::queryKeyboardModifiers());
}

} // namespace Platform::System
