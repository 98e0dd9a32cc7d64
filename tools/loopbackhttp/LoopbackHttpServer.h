#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/loopbackhttp/Answer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace winter::net {

// An HTTP/1.1 server on 127.0.0.1 for tests and sample servers, on its own threads: GET and HEAD
// (other methods get 405), every answer closing its connection. Targets (path and query) are
// matched exactly as requested; unknown ones get 404.
class LoopbackHttpServer {
  public:
    // Port 0 picks a free port. Throws std::runtime_error when the port cannot be had.
    explicit LoopbackHttpServer(std::uint16_t port = 0);
    // Releases silent answers and waits for every connection to end.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void route(const std::string& target, Answer answer);

    // "http://127.0.0.1:<port>".
    [[nodiscard]] std::string baseUrl() const;
    [[nodiscard]] std::string url(std::string_view target) const { return baseUrl() + std::string(target); }
    [[nodiscard]] std::uint16_t port() const { return m_port; }

    // GET targets in the order they arrived (HEAD probes are not counted).
    [[nodiscard]] std::vector<std::string> requestedTargets() const;
    // Every connection taken, whatever it asked for.
    [[nodiscard]] std::size_t connectionsAccepted() const { return m_connections; }

  private:
    void answer(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> m_http;
    std::uint16_t m_port = 0;
    std::atomic<std::size_t> m_connections = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stoppingChanged;
    bool m_stopping = false;
    std::map<std::string, Answer> m_routes;
    std::vector<std::string> m_requested;
    std::thread m_thread;
};

}  // namespace winter::net
