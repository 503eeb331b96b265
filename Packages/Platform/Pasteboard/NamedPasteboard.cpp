/*
 * Keeps one string per name as a file in a private folder, and reads, replaces or removes that
 * file. Reading, writing and clearing each empty the caller's error first, then check the name,
 * then the folder, and only then touch the file. Both forms of string() go through open(), which
 * checks and measures the file, and then read from the descriptor it returns. A write fills a
 * temporary file and renames it over the old one, so readers need no lock. A result of nothing
 * with an empty error means that no string is set.
 */
#include "NamedPasteboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Pasteboard/DescriptorWriting.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"

namespace Platform {

namespace {

using PrivateRuntimeFolder::FolderState;

// Callers may pass no error string. The operations also call this with an empty text at their
// start, so a message from an earlier call does not linger.
void report(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// Takes the reason from errno, so it has to run before any other call that could change errno.
std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Owns a descriptor and closes it on every way out of a scope. A negative value means that there
// is nothing to close.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor)
        : m_descriptor(descriptor) {}
    ~FileDescriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_descriptor; }
    // Hands the descriptor over; it is no longer closed here.
    int release() { return std::exchange(m_descriptor, -1); }
    // Closes now so that a failed close (a late write error) can be reported.
    bool close() {
        // Gives up the descriptor before closing it, so the destructor does not close the same
        // number a second time.
        const int descriptor = std::exchange(m_descriptor, -1);
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

// Returns nullopt so that string() and open(), whose optionals differ in type, can both return the
// result directly.
std::nullopt_t refuseAsTooLarge(const std::filesystem::path& path, std::size_t maximumSize,
                                std::string* error, bool* tooLarge) {
    report(error, "the pasteboard file " + path.string() + " is larger than " + std::to_string(maximumSize) +
                      " bytes");
    if (tooLarge != nullptr) {
        *tooLarge = true;
    }
    return std::nullopt;
}

// Reads to the end straight into `text`, or stops once the text is longer than `maximumSize`. Sized
// for the file as measured, plus one byte that tells whether it grew since.
bool readAll(int descriptor, std::string& text, std::size_t measuredSize, std::size_t maximumSize) {
    std::size_t used = 0;
    // With 10 bytes measured and a limit of 10 the buffer gets 11: ten are read, and the next read
    // either meets the end or finds the byte that exceeds the limit.
    text.resize(std::min(measuredSize, maximumSize) + 1);
    while (true) {
        if (used == text.size()) {
            if (used > maximumSize) {
                break;
            }
            // Roughly doubles the buffer but never beyond the limit plus one byte. With 11 bytes
            // used and a limit of 100 it grows to 11 + 11 + 1 = 23; with 80 used, to 20 + 80 + 1 =
            // 101.
            text.resize(std::min(maximumSize - used, used) + used + 1);
        }
        const ssize_t count = ::read(descriptor, text.data() + used, text.size() - used);
        if (count > 0) {
            used += static_cast<std::size_t>(count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            return false;
        }
    }
    // Cuts off the unused tail. A text over the limit keeps its extra byte, by which the caller
    // recognises it.
    text.resize(used);
    return true;
}

} // namespace

NamedPasteboard::NamedPasteboard(std::string name)
    : NamedPasteboard(PrivateRuntimeFolder::location(), std::move(name)) {}

NamedPasteboard::NamedPasteboard(std::filesystem::path folder, std::string name)
    : m_folder(std::move(folder))
    , m_name(std::move(name)) {}

std::filesystem::path NamedPasteboard::filePath() const {
    return m_folder / m_name;
}

// A slash would lead out of the folder, and a NUL would cut the path short where it is passed on
// as a C string.
bool NamedPasteboard::hasValidName(std::string* error) const {
    // A name is one plain file name; a leading dot is kept for the temporary files of a write.
    const bool valid = !m_name.empty() && m_name.front() != '.' && m_name.find('/') == std::string::npos &&
                       m_name.find('\0') == std::string::npos;
    if (!valid) {
        report(error, "\"" + m_name + "\" is not a valid pasteboard name");
    }
    return valid;
}

std::optional<std::string> NamedPasteboard::string(std::string* error) const {
    // One below the largest size, because readAll() adds one byte to the limit and the sum must
    // not wrap to zero.
    return string(std::numeric_limits<std::size_t>::max() - 1, error, nullptr);
}

std::optional<std::string> NamedPasteboard::string(std::size_t maximumSize, std::string* error,
                                                   bool* tooLarge) const {
    std::optional<PasteboardFile> file = open(maximumSize, error, tooLarge);
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    // The file may have grown since it was measured.
    if (!readAll(file->descriptor(), text, file->size(), maximumSize)) {
        report(error, systemError("cannot read", filePath()));
        return std::nullopt;
    }
    if (text.size() > maximumSize) {
        return refuseAsTooLarge(filePath(), maximumSize, error, tooLarge);
    }
    return text;
}

std::optional<PasteboardFile> NamedPasteboard::open(std::size_t maximumSize, std::string* error,
                                                    bool* tooLarge) const {
    report(error, {});
    if (tooLarge != nullptr) {
        *tooLarge = false;
    }
    if (!hasValidName(error)) {
        return std::nullopt;
    }
    std::string reason;
    switch (PrivateRuntimeFolder::inspect(m_folder, &reason)) {
    case FolderState::missing:
        // No folder means that nothing was ever set: the error stays empty, unlike for a refused
        // folder.
        return std::nullopt;
    case FolderState::refused:
        report(error, reason);
        return std::nullopt;
    case FolderState::usable:
        break;
    }

    const std::filesystem::path path = filePath();
    // O_NONBLOCK so that a FIFO planted in place of the file cannot stall the reader.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        // The file does not exist, so there is no string; this is not reported as an error.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        report(error, systemError("cannot open", path));
        return std::nullopt;
    }
    FileDescriptor file(descriptor);
    struct stat status {};
    // Inspects the opened descriptor rather than the path, so the file checked is the one read
    // even if the path is replaced meanwhile.
    if (fstat(descriptor, &status) != 0) {
        report(error, systemError("cannot inspect", path));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
        report(error, "the pasteboard file " + path.string() + " is not a regular file of this user");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maximumSize) {
        return refuseAsTooLarge(path, maximumSize, error, tooLarge);
    }
    // Ownership passes to the PasteboardFile; on the refusals above, the wrapper closes the
    // descriptor.
    return PasteboardFile(file.release(), static_cast<std::size_t>(status.st_size));
}

bool NamedPasteboard::setString(std::string_view text, std::string* error) const {
    report(error, {});
    std::string reason;
    if (!hasValidName(error)) {
        return false;
    }
    // Only a write prepares the folder; reading and clearing merely inspect it.
    if (!PrivateRuntimeFolder::ensure(m_folder, &reason)) {
        report(error, reason);
        return false;
    }

    // In the same folder, so that the rename stays within one file system. The leading dot keeps
    // it apart from every valid name, and mkostemp() replaces the X's in this very string, which
    // is then the path to rename or unlink.
    std::string temporaryPath = (m_folder / ("." + m_name + ".XXXXXX")).string();
    FileDescriptor file(mkostemp(temporaryPath.data(), O_CLOEXEC));
    if (file.get() < 0) {
        report(error, systemError("cannot create a temporary file in", m_folder));
        return false;
    }
    // Reports before unlinking, since unlink() may overwrite the errno that the message needs.
    const auto fail = [&](const char* what, const std::filesystem::path& path) {
        report(error, systemError(what, path));
        ::unlink(temporaryPath.c_str());
        return false;
    };
    // The contents are rebuilt after every start, so they are not synced to disk.
    if (fchmod(file.get(), S_IRUSR | S_IWUSR) != 0 || !writeAll(file.get(), text)) {
        return fail("cannot write", temporaryPath);
    }
    // Closed before the rename, so that a late write error leaves the old string in place.
    if (!file.close()) {
        return fail("cannot write", temporaryPath);
    }
    if (std::rename(temporaryPath.c_str(), filePath().c_str()) != 0) {
        return fail("cannot replace", filePath());
    }
    return true;
}

bool NamedPasteboard::clearContents(std::string* error) const {
    report(error, {});
    if (!hasValidName(error)) {
        return false;
    }
    std::string reason;
    switch (PrivateRuntimeFolder::inspect(m_folder, &reason)) {
    case FolderState::missing:
        return true;
    case FolderState::refused:
        report(error, reason);
        return false;
    case FolderState::usable:
        break;
    }
    // A file that is already gone counts as cleared, also when another process removed it first.
    if (::unlink(filePath().c_str()) != 0 && errno != ENOENT) {
        report(error, systemError("cannot remove", filePath()));
        return false;
    }
    return true;
}

} // namespace Platform
