#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CLI/DataExportReader.h"
#include "Platform/Pasteboard/PasteboardFile.h"

// Opened pasteboard files for the tests that script what the pasteboard holds.
namespace ExportFiles {

// An in-memory file holding `text`, opened as the pasteboard opens its file; nothing for no string.
std::optional<Platform::PasteboardFile> fileHolding(const std::optional<std::string>& text);
// The whole contents of the descriptor, read from its start.
std::string contentsOf(int descriptor);
// What the reading holds: the file's text, the no-export marker when there is no file, nothing when the
// pasteboard was not read.
std::string textOf(const Cli::ExportReading& reading);

} // namespace ExportFiles
