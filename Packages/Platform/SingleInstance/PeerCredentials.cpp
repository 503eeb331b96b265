/*
 * Asks the kernel for a socket peer's user id and compares it with the expected user.
 */
#include "PeerCredentials.h"

#include <sys/socket.h>

namespace Platform::PeerCredentials {

std::optional<uid_t> peerUser(qintptr socketDescriptor) {
    struct ucred credentials = {};
    socklen_t size = sizeof(credentials);
    // A failure or an unexpected size gives no user, which isAllowed turns down.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials)) {
        return std::nullopt;
    }
    return credentials.uid;
}

bool isAllowed(std::optional<uid_t> peer, uid_t user) {
    return peer && *peer == user;
}

} // namespace Platform::PeerCredentials
