#pragma once

#include <cstdint>
#include <optional>

#include <Qt>

namespace Platform {

// The X11 keysym of the key a Qt key code names; letters give their lower-case keysym, which is the one
// on the key's first level. None for keys X11 has no keysym for here (modifiers, keypad-only keys).
std::optional<std::uint32_t> keysymForQtKey(Qt::Key key);

} // namespace Platform
