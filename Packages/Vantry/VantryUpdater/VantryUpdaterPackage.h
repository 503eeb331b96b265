#pragma once

// The module's own name.
namespace VantryUpdaterPackage {
inline constexpr const char* name = "VantryUpdater";
}
