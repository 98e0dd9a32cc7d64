#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace winter::catalogue {

// How the server answers one request target (path and query, exactly as requested).
struct Answer {
    static Answer ok(std::string body, std::string contentType) {
        Answer answer;
        answer.body = std::move(body);
        answer.contentType = std::move(contentType);
        return answer;
    }
    static Answer status(int code, std::string body = {}) {
        Answer answer;
        answer.code = code;
        answer.body = std::move(body);
        return answer;
    }
    // Reads the request and never answers; the connection stays open until the server stops.
    static Answer silent() {
        Answer answer;
        answer.neverAnswer = true;
        return answer;
    }
    // Announces `bytes` more than the body holds, then closes: a cut-off body.
    [[nodiscard]] Answer cutOff(std::size_t bytes) const {
        Answer answer = *this;
        answer.missingBytes = bytes;
        return answer;
    }

    int code = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::size_t missingBytes = 0;
    bool neverAnswer = false;
};

// A small HTTP/1.1 server on 127.0.0.1 standing in for the maker's app-catalogue server: GET and
// HEAD, one connection at a time on its own thread, every answer closing its connection.
// Unknown targets get 404. Port 0 picks a free port.
class CatalogueServer {
  public:
    explicit CatalogueServer(std::uint16_t port = 0);
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    void route(const std::string& target, Answer answer);
    // "http://127.0.0.1:<port>", the address the game is given.
    [[nodiscard]] std::string baseUrl() const;
    [[nodiscard]] std::string url(std::string_view target) const { return baseUrl() + std::string(target); }
    [[nodiscard]] std::uint16_t port() const { return m_port; }
    // GET targets in the order they arrived (HEAD probes are not counted).
    [[nodiscard]] std::vector<std::string> requestedTargets() const;
    [[nodiscard]] std::size_t countOf(std::string_view target) const;

  private:
    void serve();
    void handle(int client);

    int m_listener = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_parked;  // connections held open by silent answers; server thread only

    mutable std::mutex m_mutex;
    std::map<std::string, Answer> m_routes;
    std::vector<std::string> m_requested;
    std::thread m_thread;
};

}  // namespace winter::catalogue
