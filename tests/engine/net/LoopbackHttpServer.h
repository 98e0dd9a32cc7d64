#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace winter::test {

// How the server answers one path.
struct Route {
    static Route ok(std::string body) { return status(200, std::move(body)); }
    static Route status(int code, std::string body = {}) {
        Route route;
        route.code = code;
        route.body = std::move(body);
        return route;
    }
    static Route redirect(std::string location) {
        return status(302).withHeader("Location", std::move(location));
    }
    // Reads the request and never answers; the connection stays open until the server stops.
    static Route silent() {
        Route route;
        route.neverAnswer = true;
        return route;
    }
    Route withHeader(std::string name, std::string value) const {
        Route route = *this;
        route.headers.emplace_back(std::move(name), std::move(value));
        return route;
    }
    // No Content-Length: the body ends when the connection closes.
    Route withoutLength() const {
        Route route = *this;
        route.lengthless = true;
        return route;
    }
    // Announces `bytes` more than the body holds, then closes: a cut-off body.
    Route cutOff(std::size_t bytes) const {
        Route route = *this;
        route.missingBytes = bytes;
        return route;
    }

    int code = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t missingBytes = 0;
    bool lengthless = false;
    bool neverAnswer = false;
};

// A one-thread HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests. Every answer
// closes its connection. Unknown paths get 404.
class LoopbackHttpServer {
  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void route(const std::string& path, Route answer);
    // "http://127.0.0.1:<port>" followed by `path`.
    [[nodiscard]] std::string url(std::string_view path) const;
    [[nodiscard]] std::uint16_t port() const { return m_port; }
    // Request targets in the order they arrived.
    [[nodiscard]] std::vector<std::string> requestedPaths() const;
    [[nodiscard]] std::size_t connectionsAccepted() const;

  private:
    void serve();
    void handle(int client);

    int m_listener = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_parked;  // connections held open by neverAnswer routes; server thread only

    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_requested;
    std::size_t m_connections = 0;
    std::thread m_thread;
};

// A loopback listener that never accepts and whose accept queue is already full, so a new
// connection hangs in the TCP handshake: the way to meet a connect timeout without a network.
class StalledListener {
  public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    [[nodiscard]] std::string url() const;

  private:
    int m_listener = -1;
    std::vector<int> m_fillers;
    std::uint16_t m_port = 0;
};

}  // namespace winter::test
