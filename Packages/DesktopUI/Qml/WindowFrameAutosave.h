#pragma once

#include <optional>

#include <QRect>
#include <QString>

// A window's frame kept in the settings under its autosave key, written "x y width height".
namespace WindowFrameAutosave {

void save(const QString& key, const QRect& frame);
// The kept frame; none when it cannot be read, or when no screen shows any of it any more (another screen
// arrangement).
std::optional<QRect> restore(const QString& key);

} // namespace WindowFrameAutosave
