// The reference for a forwarding start: the least a program can do to hand a URL to the running Quillet.
// Connects to its socket, writes one request frame, and waits for the answer; plain libc, no Qt.
// Usage: quillet_forward_reference_client <socket path> <quillet: URL>; exit 0 when the answer is "ok".
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof(address.sun_path) - 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0 ||
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return 1;
    }
    const std::string body = std::string("open ") + argv[2];
    const auto size = static_cast<std::uint32_t>(body.size());
    const unsigned char header[4] = {static_cast<unsigned char>(size >> 24),
                                     static_cast<unsigned char>(size >> 16),
                                     static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    const std::string frame = std::string(reinterpret_cast<const char*>(header), sizeof(header)) + body;
    if (::write(descriptor, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
        return 1;
    }
    char answer[16] = {};
    const ssize_t count = ::read(descriptor, answer, sizeof(answer) - 1);
    ::close(descriptor);
    return count == 2 && std::memcmp(answer, "ok", 2) == 0 ? 0 : 1;
}
