/*
 * Turns strings into in-memory pasteboard files and reads such files back into strings, so that
 * tests can compare text while the reader under test handles real descriptors.
 */
#include "ExportFiles.h"

#include <stdexcept>

#include <sys/mman.h>
#include <unistd.h>

#include "Platform/Pasteboard/DescriptorWriting.h"

namespace ExportFiles {

std::optional<Platform::PasteboardFile> fileHolding(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const int descriptor = memfd_create("pasteboard", MFD_CLOEXEC);
    if (descriptor < 0 || !Platform::writeAll(descriptor, *text)) {
        throw std::runtime_error("cannot make an in-memory pasteboard file");
    }
    return Platform::PasteboardFile(descriptor, text->size());
}

std::string contentsOf(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    off_t offset = 0;
    // pread with its own offset leaves the descriptor's position alone, so the result does not
    // depend on earlier reads. A read error ends the loop just as the end of the file does.
    while ((count = pread(descriptor, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
    return text;
}

std::string textOf(const Cli::ExportReading& reading) {
    if (reading.outcome != Cli::ExportReading::Outcome::text) {
        return {};
    }
    // A file with no bytes gives "", while a missing file gives the marker.
    return reading.file ? contentsOf(reading.file->descriptor()) : std::string(Cli::noExportMarker);
}

} // namespace ExportFiles
