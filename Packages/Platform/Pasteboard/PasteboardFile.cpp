#include "PasteboardFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include <sys/sendfile.h>
#include <unistd.h>

#include "Platform/Pasteboard/DescriptorWriting.h"

namespace Platform {

namespace {

// The same size as cat's buffer: few calls, and few pages to touch.
constexpr std::size_t copyBufferSize = 128 * 1024;

// Reads up to `count` bytes at `offset`, retrying interrupted reads; -1 on failure.
ssize_t readAt(int descriptor, char* buffer, std::size_t count, off_t offset) {
    while (true) {
        const ssize_t read = ::pread(descriptor, buffer, count, offset);
        if (read >= 0 || errno != EINTR) {
            return read;
        }
    }
}

} // namespace

PasteboardFile::PasteboardFile(int descriptor, std::size_t size)
    : m_descriptor(descriptor)
    , m_size(size) {}

PasteboardFile::~PasteboardFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

PasteboardFile::PasteboardFile(PasteboardFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_size(std::exchange(other.m_size, 0)) {}

PasteboardFile& PasteboardFile::operator=(PasteboardFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool PasteboardFile::holds(std::string_view text) const {
    if (text.size() != m_size) {
        return false;
    }
    std::string contents(m_size, '\0');
    std::size_t used = 0;
    while (used < m_size) {
        const ssize_t count =
            readAt(m_descriptor, contents.data() + used, m_size - used, static_cast<off_t>(used));
        if (count <= 0) {
            return false;
        }
        used += static_cast<std::size_t>(count);
    }
    return contents == text;
}

PasteboardFile::CopyResult PasteboardFile::copyTo(int output) const {
    off_t offset = 0;
    const auto remaining = [&] { return m_size - static_cast<std::size_t>(offset); };
    // sendfile moves the bytes inside the kernel. Some outputs refuse it (an appending file, for one);
    // those, and any failure, go on through the buffer, whose reads and writes tell which side failed.
    while (remaining() > 0) {
        const ssize_t sent = ::sendfile(output, m_descriptor, &offset, remaining());
        if (sent == 0) {
            return CopyResult::changedWhileRead;
        }
        if (sent < 0 && errno != EINTR) {
            break;
        }
    }
    std::array<char, copyBufferSize> buffer;
    while (remaining() > 0) {
        const ssize_t count =
            readAt(m_descriptor, buffer.data(), std::min(buffer.size(), remaining()), offset);
        if (count < 0) {
            return CopyResult::readFailed;
        }
        if (count == 0) {
            return CopyResult::changedWhileRead;
        }
        if (!writeAll(output, std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
            return CopyResult::writeFailed;
        }
        offset += count;
    }
    return CopyResult::copied;
}

} // namespace Platform
