/*
 * Tells whether an instance is running by connecting to its Unix socket, since the socket file can
 * outlive the process that made it.
 */
#include "InstanceSocket.h"

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::InstanceSocket {

std::filesystem::path path(const std::filesystem::path& folder) {
    return folder / "single-instance.socket";
}

bool isAnswered(const std::filesystem::path& folder) {
    const std::string native = path(folder).string();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, to leave room for the closing zero: with a sun_path of 108
    // bytes, 107 characters fit.
    if (native.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, native.c_str(), native.size());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return false;
    }
    // A socket left behind by an instance that is gone refuses the connection.
    const bool answered =
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return answered;
}

} // namespace Platform::InstanceSocket
