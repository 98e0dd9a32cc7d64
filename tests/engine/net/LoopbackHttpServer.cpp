/*
 * Serves canned HTTP answers to tests over loopback sockets, and offers a second listener on which
 * connecting stalls. The server's constructor opens the listening socket and a wake pipe, then
 * starts one thread that accepts a client, reads its request head, looks up the route and answers,
 * one client at a time. Tests set routes and read the recorded requests from their own thread, so
 * those are guarded by a mutex. The destructor writes to the pipe to end the thread before it
 * closes the sockets.
 */
#include "tests/engine/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace winter::test {
namespace {

// Limits each wait for more data, not the whole request: a client that keeps sending small pieces
// starts the wait anew each time.
constexpr int kRequestReadTimeoutMs = 5000;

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
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void sendAll(int socket, std::string_view data) {
    while (!data.empty()) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would end the test
        // process.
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
    // Searches everything received so far, so a blank line split across two reads is still found.
    while (head.find("\r\n\r\n") == std::string::npos) {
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

// "GET /path HTTP/1.1" -> "/path".
std::string requestTarget(const std::string& head) {
    const std::size_t start = head.find(' ');
    // A missing first space carries npos through to the end, so a malformed head gives an empty
    // target. For "GET /a HTTP/1.1" the spaces are at 3 and 6, which cuts out two characters.
    const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
    return end == std::string::npos ? std::string{} : head.substr(start + 1, end - start - 1);
}

std::string responseHead(const Route& answer) {
    std::string head = "HTTP/1.1 " + std::to_string(answer.code) + " " + reasonPhrase(answer.code) + "\r\n";
    head += "Connection: close\r\n";
    if (!answer.lengthless) {
        // A 5-byte body with 3 missing bytes announces 8, and the connection then closes after 5.
        head += "Content-Length: " + std::to_string(answer.body.size() + answer.missingBytes) + "\r\n";
    }
    for (const auto& [name, value] : answer.headers) {
        head += name + ": " + value + "\r\n";
    }
    return head + "\r\n";
}

// A socket listening on 127.0.0.1 and an ephemeral port; throws when that fails.
int listenOnLoopback(int backlog, std::uint16_t& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which asks the system for a free one; getsockname then reads back the
    // one chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("could not listen on the loopback interface");
    }
    port = ntohs(address.sin_port);
    return listener;
}

std::string loopbackUrl(std::uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    m_listener = listenOnLoopback(16, m_port);
    std::array<int, 2> wake{};
    if (::pipe2(wake.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("loopback HTTP server could not start");
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    // Started last, because the thread reads the descriptors set above. The socket is already
    // listening, so a client may connect before the thread first polls.
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 's';
    (void)!::write(m_wakeWrite, &stop, 1);
    // Joining comes before any close: the thread uses these descriptors, and it changes the parked
    // list without a lock. If it is reading a request, the join waits for that to finish.
    m_thread.join();
    for (const int parked : m_parked) {
        ::close(parked);
    }
    ::close(m_listener);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

void LoopbackHttpServer::route(const std::string& path, Route answer) {
    const std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(answer);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return loopbackUrl(m_port) + std::string(path);
}

std::vector<std::string> LoopbackHttpServer::requestedPaths() const {
    const std::lock_guard lock(m_mutex);
    return m_requested;
}

std::size_t LoopbackHttpServer::connectionsAccepted() const {
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

void LoopbackHttpServer::serve() {
    for (;;) {
        std::array<pollfd, 2> ready{{{m_listener, POLLIN, 0}, {m_wakeRead, POLLIN, 0}}};
        if (::poll(ready.data(), ready.size(), -1) < 0) {
            continue;
        }
        // Checked before the listener, so a stop request wins over clients still waiting to be
        // accepted.
        if (ready[1].revents != 0) {
            return;
        }
        if ((ready[0].revents & POLLIN) != 0) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                handle(client);
            }
        }
    }
}

void LoopbackHttpServer::handle(int client) {
    // Read before the lock is taken, so a slow client does not block tests that set routes or read
    // the log.
    const std::string target = requestTarget(readRequestHead(client));
    Route answer = Route::status(404, "not found");
    {
        const std::lock_guard lock(m_mutex);
        ++m_connections;
        // Recorded before the answer is sent, so a client that has its response can count on
        // finding its request in the list. The route is copied under the same lock and sent
        // without it.
        m_requested.push_back(target);
        if (const auto it = m_routes.find(target); it != m_routes.end()) {
            answer = it->second;
        }
    }
    if (answer.neverAnswer) {
        m_parked.push_back(client);
        return;
    }
    sendAll(client, responseHead(answer));
    sendAll(client, answer.body);
    ::close(client);
}

StalledListener::StalledListener() {
    constexpr int kFillers = 4;  // more than a backlog of 0 admits
    m_listener = listenOnLoopback(0, m_port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    for (int i = 0; i < kFillers; ++i) {
        // Non-blocking, so a connect that cannot complete returns at once instead of hanging the
        // constructor. The sockets stay open until destruction to keep the queue full.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(filler);
    }
}

StalledListener::~StalledListener() {
    for (const int filler : m_fillers) {
        ::close(filler);
    }
    ::close(m_listener);
}

std::string StalledListener::url() const {
    return loopbackUrl(m_port) + "/";
}

}  // namespace winter::test
