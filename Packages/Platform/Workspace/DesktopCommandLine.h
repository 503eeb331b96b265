#pragma once

#include <optional>

#include <QStringList>

#include "Platform/Workspace/DesktopEntry.h"

namespace Platform {

// Turns a desktop entry's Exec value into the argument list of a launch without files or URLs,
// following the Desktop Entry quoting rules. No shell is involved at any point.
class DesktopCommandLine {
public:
    // Program first, then its arguments; nothing when Exec is empty or badly quoted.
    // File and URL field codes are dropped, %c gives the Name, %k the desktop file, %i "--icon" and the Icon.
    static std::optional<QStringList> arguments(const DesktopEntry& entry);
};

} // namespace Platform
