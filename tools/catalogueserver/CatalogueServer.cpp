/*
 * Answers HTTP requests on the loopback address from a table of prepared answers and keeps a log
 * of what was asked. The constructor binds the listener and starts one thread, which polls the
 * listener and a wake pipe and hands each accepted connection to handle. That reads the request
 * head, looks up the target, sends the answer and closes the connection, or parks it. Callers may
 * add routes and read the log while the thread runs, because m_mutex guards both.
 */
#include "tools/catalogueserver/CatalogueServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace winter::catalogue {
namespace {

constexpr int kRequestReadTimeoutMs = 5000;
// Checked before each receive, so a head can end up to one 2048-byte buffer less a byte past this.
constexpr std::size_t kMaxRequestHead = 16 * 1024;
constexpr int kBacklog = 16;

// Codes without a case, such as the 405 that handle sends, go out with the plain word "Status".
const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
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
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a
        // closed connection into an error return; without it SIGPIPE would by default end the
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
    // The whole head is searched each time because the blank line can arrive split over two
    // receives.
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
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4.
    const std::size_t first = head.find(' ');
    const std::size_t second = first == std::string::npos ? first : head.find(' ', first + 1);
    if (second == std::string::npos) {
        // The empty method is neither GET nor HEAD, so handle answers 405.
        return {};
    }
    return {head.substr(0, first), head.substr(first + 1, second - first - 1)};
}

std::string responseHead(const Answer& answer) {
    std::string head = "HTTP/1.1 " + std::to_string(answer.code) + " " + reasonPhrase(answer.code) + "\r\n";
    head += "Connection: close\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    // With 10 body bytes and 5 missing, 15 are announced and 10 sent before the close, so the
    // client sees a short body.
    head += "Content-Length: " + std::to_string(answer.body.size() + answer.missingBytes) + "\r\n";
    return head + "\r\n";
}

}  // namespace

CatalogueServer::CatalogueServer(std::uint16_t port) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    std::array<int, 2> wake{-1, -1};
    // The pipe comes last, so a failure at any step leaves at most the listener to close. That
    // happens here because the destructor does not run when a constructor throws.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, kBacklog) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake.data(), O_CLOEXEC) != 0) {
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        throw std::runtime_error("could not listen on 127.0.0.1 port " + std::to_string(port));
    }
    // getsockname has overwritten address, so this is the real port even when 0 was asked for.
    m_port = ntohs(address.sin_port);
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    // Started last, since serve reads the descriptors set above.
    m_thread = std::thread([this] { serve(); });
}

CatalogueServer::~CatalogueServer() {
    const char stop = 's';
    (void)!::write(m_wakeWrite, &stop, 1);
    // The byte ends the endless poll in serve. Joining must come before the closes, as the thread
    // uses these descriptors and m_parked without a lock.
    m_thread.join();
    for (const int parked : m_parked) {
        ::close(parked);
    }
    ::close(m_listener);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

void CatalogueServer::route(const std::string& target, Answer answer) {
    const std::lock_guard lock(m_mutex);
    m_routes[target] = std::move(answer);
}

std::string CatalogueServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> CatalogueServer::requestedTargets() const {
    const std::lock_guard lock(m_mutex);
    return m_requested;
}

std::size_t CatalogueServer::countOf(std::string_view target) const {
    const std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count(m_requested.begin(), m_requested.end(), target));
}

void CatalogueServer::serve() {
    for (;;) {
        std::array<pollfd, 2> ready{{{m_listener, POLLIN, 0}, {m_wakeRead, POLLIN, 0}}};
        if (::poll(ready.data(), ready.size(), -1) < 0) {
            continue;
        }
        // Tested before the listener, so a stop wins over a waiting connection.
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

void CatalogueServer::handle(int client) {
    const RequestLine request = requestLine(readRequestHead(client));
    const bool head = request.method == "HEAD";
    Answer answer = Answer::status(404, "not found");
    {
        const std::lock_guard lock(m_mutex);
        if (!head) {
            // Logged before the lookup, so targets that end in 404 are recorded too.
            m_requested.push_back(request.target);
        }
        if (const auto it = m_routes.find(request.target); it != m_routes.end()) {
            // Copied, so that sending needs no lock and route can replace the entry meanwhile.
            answer = it->second;
        }
    }
    if (request.method != "GET" && !head) {
        // Replaces the whole answer, so a silent route does not park such a request.
        answer = Answer::status(405, "only GET and HEAD");
    }
    if (answer.neverAnswer) {
        m_parked.push_back(client);
        return;
    }
    sendAll(client, responseHead(answer));
    if (!head) {
        sendAll(client, answer.body);
    }
    ::close(client);
}

}  // namespace winter::catalogue
