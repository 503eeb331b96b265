#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// A pasteboard's file as it was opened: a later write replaces the file and leaves this one as it was.
// Holds the open descriptor and the size measured when it was opened; move-only.
class PasteboardFile {
public:
    enum class CopyResult { copied, readFailed, writeFailed, changedWhileRead };

    // Takes over `descriptor`, a regular file of `size` bytes.
    PasteboardFile(int descriptor, std::size_t size);
    ~PasteboardFile();
    PasteboardFile(PasteboardFile&& other) noexcept;
    PasteboardFile& operator=(PasteboardFile&& other) noexcept;
    PasteboardFile(const PasteboardFile&) = delete;
    PasteboardFile& operator=(const PasteboardFile&) = delete;

    int descriptor() const { return m_descriptor; }
    std::size_t size() const { return m_size; }

    // Whether the file holds exactly `text`; reads it only when the sizes match.
    bool holds(std::string_view text) const;

    // Writes the measured size's bytes to `output` without holding them: the kernel copies them where the
    // output allows it, else they pass through a small buffer. On readFailed and writeFailed errno tells
    // why; changedWhileRead means the file ended before its measured size.
    CopyResult copyTo(int output) const;

private:
    int m_descriptor;
    std::size_t m_size;
};

} // namespace Platform
