#pragma once

#include <filesystem>

// Plain C++ on purpose: quillet_cli asks through this whether Quillet runs, and links no Qt.
namespace Platform::InstanceSocket {

// The running instance's single-instance socket in the private runtime folder.
std::filesystem::path path(const std::filesystem::path& folder);

// Whether an instance listens on the socket in `folder`. Connects and hangs up without sending anything,
// which the instance takes as a visitor that changed its mind.
bool isAnswered(const std::filesystem::path& folder);

} // namespace Platform::InstanceSocket
