/*
 * Calls write() until the text is used up, dropping the part taken each time; empty text succeeds
 * without a call.
 */
#include "DescriptorWriting.h"

#include <cerrno>

#include <unistd.h>

namespace Platform {

bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count >= 0) {
            text.remove_prefix(static_cast<std::size_t>(count));
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace Platform
