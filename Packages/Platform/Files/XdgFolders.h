#pragma once

#include <QString>

namespace Platform::Files {

// The user's configuration folder: $XDG_CONFIG_HOME when it holds an absolute path (relative ones are
// invalid and ignored), else ~/.config. Read from the environment on every call.
QString configHome();

} // namespace Platform::Files
