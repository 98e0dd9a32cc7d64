#include "tools/loopbackhttp/LoopbackHttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace winter::net {
namespace {

constexpr const char* kHost = "127.0.0.1";
// Each silent answer holds a worker until the server stops; a test keeps only a few open at once.
constexpr std::size_t kWorkers = 8;

// httplib's worker pool, counting the connections its accept loop hands over.
class CountingPool final : public httplib::TaskQueue {
  public:
    explicit CountingPool(std::atomic<std::size_t>& connections)
        : m_connections(connections), m_pool(kWorkers) {}

    void enqueue(std::function<void()> connection) override {
        ++m_connections;
        m_pool.enqueue(std::move(connection));
    }
    void shutdown() override { m_pool.shutdown(); }

  private:
    std::atomic<std::size_t>& m_connections;
    httplib::ThreadPool m_pool;
};

// SO_REUSEADDR alone, so that a restarted program finds its fixed port free at once; httplib's
// default adds SO_REUSEPORT, which would let a second server share a port already taken.
void reuseAddress(socket_t socket) {
    const int yes = 1;
    (void)::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

httplib::Server::HandlerResponse refuseOtherMethods(const httplib::Request& request,
                                                    httplib::Response& response) {
    if (request.method == "GET" || request.method == "HEAD") {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    response.status = 405;
    response.set_header("Allow", "GET, HEAD");
    response.set_content("only GET and HEAD", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
}

void fill(httplib::Response& response, const Answer& answer) {
    response.status = answer.code;
    if (!answer.location.empty()) {
        response.set_header("Location", answer.location);
    }
    if (answer.lengthless) {
        response.set_content_provider(
            answer.contentType, [body = answer.body](std::size_t offset, httplib::DataSink& sink) {
                const bool written = sink.write(body.data() + offset, body.size() - offset);
                sink.done();
                return written;
            });
    } else if (answer.missingBytes > 0) {
        // The provider refuses at the end of the body; httplib then drops the connection.
        response.set_content_provider(
            answer.body.size() + answer.missingBytes, answer.contentType,
            [body = answer.body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                return offset < body.size() &&
                       sink.write(body.data() + offset, std::min(length, body.size() - offset));
            });
    } else if (answer.chunkBytes > 0) {
        response.set_content_provider(
            answer.body.size(), answer.contentType,
            [body = answer.body, chunk = answer.chunkBytes, pause = answer.chunkPause](
                std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset > 0) {
                    std::this_thread::sleep_for(pause);
                }
                // A client gone midway fails the write, which ends the answer.
                return sink.write(body.data() + offset, std::min({chunk, length, body.size() - offset}));
            });
    } else {
        response.set_content(answer.body, answer.contentType);
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::uint16_t port) : m_http(std::make_unique<httplib::Server>()) {
    m_http->new_task_queue = [this] { return new CountingPool(m_connections); };
    m_http->set_address_family(AF_INET);
    m_http->set_socket_options(reuseAddress);
    // One request per connection, so that no idle kept-alive connection holds a worker.
    m_http->set_keep_alive_max_count(1);
    m_http->set_pre_routing_handler(refuseOtherMethods);
    m_http->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    });
    const int bound =
        port == 0 ? m_http->bind_to_any_port(kHost) : (m_http->bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error("could not listen on 127.0.0.1 port " + std::to_string(port));
    }
    m_port = static_cast<std::uint16_t>(bound);
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    // httplib ignores stop() until its accept loop runs, so the destructor must not come sooner.
    while (!m_http->is_running()) {
        std::this_thread::yield();
    }
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stoppingChanged.notify_all();
    m_http->stop();
    m_thread.join();
}

void LoopbackHttpServer::route(const std::string& target, Answer answer) {
    const std::lock_guard lock(m_mutex);
    m_routes[target] = std::move(answer);
}

std::string LoopbackHttpServer::baseUrl() const {
    return std::string("http://") + kHost + ":" + std::to_string(m_port);
}

std::vector<std::string> LoopbackHttpServer::requestedTargets() const {
    const std::lock_guard lock(m_mutex);
    return m_requested;
}

void LoopbackHttpServer::answer(const httplib::Request& request, httplib::Response& response) {
    Answer answer = Answer::status(404, "not found");
    {
        std::unique_lock lock(m_mutex);
        if (request.method == "GET") {
            m_requested.push_back(request.target);
        }
        if (const auto it = m_routes.find(request.target); it != m_routes.end()) {
            answer = it->second;
        }
        if (answer.neverAnswer) {
            m_stoppingChanged.wait(lock, [this] { return m_stopping; });
            answer = Answer::status(503, "stopping");
        }
    }
    fill(response, answer);
}

}  // namespace winter::net
