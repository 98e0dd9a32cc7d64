#include "tools/loopbackhttp/StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "tools/loopbackhttp/LoopbackSocket.h"

namespace winter::net {

StalledListener::StalledListener() {
    constexpr int kFillers = 4;  // more than a backlog of 0 admits
    LoopbackListener listener = listenOnLoopback(0, 0);
    m_listener = std::move(listener.socket);
    m_port = listener.port;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    for (int i = 0; i < kFillers; ++i) {
        FileDescriptor filler(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        (void)::connect(filler.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(std::move(filler));
    }
}

std::string StalledListener::url() const {
    return loopbackUrl(m_port) + "/";
}

}  // namespace winter::net
