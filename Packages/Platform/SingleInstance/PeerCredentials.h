#pragma once

#include <optional>

#include <sys/types.h>

#include <QtGlobal>

namespace Platform::PeerCredentials {

// The user id of the process at the other end of a connected local socket, as the kernel reports it.
std::optional<uid_t> peerUser(qintptr socketDescriptor);

// Only the user's own processes may talk to its instance; an unknown peer is a stranger.
bool isAllowed(std::optional<uid_t> peer, uid_t user);

} // namespace Platform::PeerCredentials
