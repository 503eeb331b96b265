#pragma once

#include <filesystem>
#include <string>

// Plain C++ on purpose: quillet_cli finds the runtime folder through this and links no Qt.
namespace Platform::PrivateFolder {

enum class FolderState {
    missing,
    usable,
    // Present but not safe to trust: a symbolic link, not a folder, someone else's, or open to other users.
    refused,
};

// Says whether `folder` may hold our private files as it is; `reason` explains a refusal.
FolderState inspect(const std::filesystem::path& folder, std::string* reason);

// Makes `folder` ours alone: creates it and its missing parents with mode 0700, or takes every access of
// the group and others away from an existing one. A symbolic link (whatever it points to), anything but a
// folder and another user's folder are refused and left as they are; `reason` explains a failure.
bool ensure(const std::filesystem::path& folder, std::string* reason);

} // namespace Platform::PrivateFolder
