#include "tools/loopbackhttp/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace winter::net {

LoopbackListener listenOnLoopback(std::uint16_t port, int backlog) {
    LoopbackListener listener{FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), 0};
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const int socket = listener.socket.get();
    // The order counts: SO_REUSEADDR affects only a later bind, and getsockname overwrites address
    // with the bound port, so a request for 0 might read back 40000. The first failing step skips
    // the rest, and the throw closes the socket through listener.
    if (!listener.socket.valid() ||
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, backlog) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("could not listen on 127.0.0.1 port " + std::to_string(port));
    }
    listener.port = ntohs(address.sin_port);
    return listener;
}

std::string loopbackUrl(std::uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace winter::net
