#pragma once

#include <filesystem>
#include <string>

// Plain C++ on purpose: quillet_cli reads the pasteboards through this and links no Qt.
namespace Platform::PrivateRuntimeFolder {

enum class FolderState {
    missing,
    usable,
    // Present but not safe to trust: not a real folder, someone else's, or open to other users.
    refused,
};

// $XDG_RUNTIME_DIR/co.ferrowin.Quillet; without a runtime folder, the same name under
// $XDG_CACHE_HOME (default ~/.cache).
std::filesystem::path location();

// Says whether `folder` may hold our private files; `reason` explains a refusal.
FolderState inspect(const std::filesystem::path& folder, std::string* reason);

// Creates `folder` (and missing parents) with mode 0700 unless it exists, then inspects it.
bool ensure(const std::filesystem::path& folder, std::string* reason);

} // namespace Platform::PrivateRuntimeFolder
