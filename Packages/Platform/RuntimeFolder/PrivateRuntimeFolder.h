#pragma once

#include <filesystem>

#include "Platform/Files/PrivateFolder.h"

// Plain C++ on purpose: quillet_cli reads the pasteboards through this and links no Qt.
namespace Platform::PrivateRuntimeFolder {

using PrivateFolder::FolderState;

// $XDG_RUNTIME_DIR/co.ferrowin.Quillet; without a runtime folder, the same name under
// $XDG_CACHE_HOME (default ~/.cache).
std::filesystem::path location();

// Says whether `folder` may hold our private files as it is; `reason` explains a refusal.
using PrivateFolder::inspect;

// Creates `folder` (and missing parents) with mode 0700, or makes an existing one private; see
// PrivateFolder::ensure.
using PrivateFolder::ensure;

} // namespace Platform::PrivateRuntimeFolder
