#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/loopbackhttp/Answer.h"
#include "tools/loopbackhttp/FileDescriptor.h"

namespace winter::net {

// A small HTTP/1.1 server on 127.0.0.1 for tests and sample servers: GET and HEAD (other methods
// get 405), one connection at a time on its own thread, every answer closing its connection.
// Targets (path and query) are matched exactly as requested; unknown ones get 404.
class LoopbackHttpServer {
  public:
    // Port 0 picks a free port. Throws std::runtime_error when the port cannot be had.
    explicit LoopbackHttpServer(std::uint16_t port = 0);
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
    [[nodiscard]] std::size_t countOf(std::string_view target) const;
    // Every connection taken, whatever it asked for.
    [[nodiscard]] std::size_t connectionsAccepted() const;

  private:
    void serve();
    void handle(FileDescriptor client);

    FileDescriptor m_listener;
    FileDescriptor m_wakeRead;
    FileDescriptor m_wakeWrite;
    std::uint16_t m_port = 0;
    std::vector<FileDescriptor> m_parked;  // connections held open by silent answers; server thread only

    mutable std::mutex m_mutex;
    std::map<std::string, Answer> m_routes;
    std::vector<std::string> m_requested;
    std::size_t m_connections = 0;
    std::thread m_thread;
};

}  // namespace winter::net
