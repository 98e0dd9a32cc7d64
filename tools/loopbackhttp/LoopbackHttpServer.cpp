#include "tools/loopbackhttp/LoopbackHttpServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "tools/loopbackhttp/LoopbackSocket.h"

namespace winter::net {
namespace {

constexpr int kBacklog = 16;
constexpr int kRequestReadTimeoutMs = 5000;
constexpr std::size_t kMaxRequestHead = 16 * 1024;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void sendAll(int socket, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;  // the client gave up; nothing more to say
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The request head up to the blank line, or what arrived before the client stopped sending.
std::string readRequestHead(int socket) {
    std::string head;
    std::array<char, 2048> buffer{};
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, kRequestReadTimeoutMs) <= 0) {
            break;
        }
        const ssize_t received = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (received <= 0) {
            break;
        }
        head.append(buffer.data(), static_cast<std::size_t>(received));
    }
    return head;
}

struct RequestLine {
    std::string method;
    std::string target;
};

// "GET /path?query HTTP/1.1" -> {"GET", "/path?query"}.
RequestLine requestLine(const std::string& head) {
    const std::size_t first = head.find(' ');
    const std::size_t second = first == std::string::npos ? first : head.find(' ', first + 1);
    if (second == std::string::npos) {
        return {};
    }
    return {head.substr(0, first), head.substr(first + 1, second - first - 1)};
}

std::string responseHead(const Answer& answer) {
    std::string head = "HTTP/1.1 " + std::to_string(answer.code) + " " + reasonPhrase(answer.code) + "\r\n";
    head += "Connection: close\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (!answer.lengthless) {
        head += "Content-Length: " + std::to_string(answer.body.size() + answer.missingBytes) + "\r\n";
    }
    for (const auto& [name, value] : answer.headers) {
        head += name + ": " + value + "\r\n";
    }
    return head + "\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::uint16_t port) {
    LoopbackListener listener = listenOnLoopback(port, kBacklog);
    m_listener = std::move(listener.socket);
    m_port = listener.port;
    std::array<int, 2> wake{-1, -1};
    if (::pipe2(wake.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("loopback HTTP server could not start");
    }
    m_wakeRead = FileDescriptor(wake[0]);
    m_wakeWrite = FileDescriptor(wake[1]);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 's';
    (void)!::write(m_wakeWrite.get(), &stop, 1);
    m_thread.join();
}

void LoopbackHttpServer::route(const std::string& target, Answer answer) {
    const std::lock_guard lock(m_mutex);
    m_routes[target] = std::move(answer);
}

std::string LoopbackHttpServer::baseUrl() const {
    return loopbackUrl(m_port);
}

std::vector<std::string> LoopbackHttpServer::requestedTargets() const {
    const std::lock_guard lock(m_mutex);
    return m_requested;
}

std::size_t LoopbackHttpServer::countOf(std::string_view target) const {
    const std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count(m_requested.begin(), m_requested.end(), target));
}

std::size_t LoopbackHttpServer::connectionsAccepted() const {
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

void LoopbackHttpServer::serve() {
    for (;;) {
        std::array<pollfd, 2> ready{{{m_listener.get(), POLLIN, 0}, {m_wakeRead.get(), POLLIN, 0}}};
        if (::poll(ready.data(), ready.size(), -1) < 0) {
            continue;
        }
        if (ready[1].revents != 0) {
            return;
        }
        if ((ready[0].revents & POLLIN) != 0) {
            FileDescriptor client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (client.valid()) {
                handle(std::move(client));
            }
        }
    }
}

void LoopbackHttpServer::handle(FileDescriptor client) {
    const RequestLine request = requestLine(readRequestHead(client.get()));
    const bool get = request.method == "GET";
    const bool head = request.method == "HEAD";
    Answer answer = Answer::status(404, "not found");
    {
        const std::lock_guard lock(m_mutex);
        ++m_connections;
        if (get) {
            m_requested.push_back(request.target);
        }
        if (const auto it = m_routes.find(request.target); it != m_routes.end()) {
            answer = it->second;
        }
    }
    if (!get && !head) {
        answer = Answer::status(405, "only GET and HEAD").withHeader("Allow", "GET, HEAD");
    }
    if (answer.neverAnswer) {
        m_parked.push_back(std::move(client));
        return;
    }
    sendAll(client.get(), responseHead(answer));
    if (!head) {
        sendAll(client.get(), answer.body);
    }
}

}  // namespace winter::net
