/*
 * Binds a listener to a free port with a backlog of 0, then starts connections to it that take up
 * its queue. The object holds both ends open for its whole life, which keeps the queue occupied.
 */
#include "tools/loopbackhttp/StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace winter::net {
namespace {

sockaddr_in loopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

StalledListener::StalledListener() : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    constexpr int kFillers = 4;  // more than a backlog of 0 admits
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    const int socket = m_listener.get();
    if (!m_listener.valid() || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 0) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("could not listen on 127.0.0.1");
    }
    // getsockname has replaced port 0 in address, which the connects below reuse as their
    // destination.
    m_port = ntohs(address.sin_port);
    for (int i = 0; i < kFillers; ++i) {
        // Non-blocking, as a blocking connect would hang this constructor once the queue is full.
        // An attempt still in progress reports an error, hence the ignored result.
        FileDescriptor filler(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        (void)::connect(filler.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(std::move(filler));
    }
}

std::string StalledListener::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

}  // namespace winter::net
