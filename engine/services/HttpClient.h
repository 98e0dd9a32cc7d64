#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

namespace engine {

// Asynchronous HTTP GET client.
//
// Transfers run one after another on a single worker thread; their completions are queued and
// handed to their handlers only inside dispatchResponses(), which the Director calls once per
// frame on the main thread. Handlers therefore run on the main thread, in the order the requests
// were sent, and may send further requests (they complete in a later frame).
//
// send(), dispatchResponses(), shutdown() and the setters belong to the main thread. A handler
// and everything it captures is destroyed on that thread too (after it ran, or when it is dropped
// by shutdown()), never on the worker, so a handler may safely hold a RefPtr to keep its target
// alive while the request is in flight.
//
// Only http and https are spoken, also across redirects; any other URL fails without being
// opened. Bodies larger than maxResponseSize() fail the request.
class HttpClient final {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};
    static constexpr std::size_t kDefaultMaxResponseSize = std::size_t{8} << 20;
    static constexpr long kMaxRedirects = 5;

    // The engine's shared client. Separate instances are for tools and tests.
    static HttpClient& getInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET. The handler (may be empty) is called from a later dispatchResponses(),
    // exactly once, unless shutdown() drops it first. The current timeouts and size cap apply.
    void send(HttpRequest request, Callback onComplete);

    // Runs the handlers of every completion queued so far. Completions that arrive while it runs
    // wait for the next call.
    void dispatchResponses();

    // Blocks until a completion is queued or `limit` passes; true when one is queued. For tools
    // and tests that have no frame loop.
    bool waitForResponse(std::chrono::milliseconds limit);

    // Aborts the transfer under way, joins the worker and drops every queued request, completion
    // and handler without calling it. The next send() starts a new worker.
    void shutdown();

    // Durations below 1 ms are raised to 1 ms: a request never runs without a limit.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setTimeout(std::chrono::milliseconds timeout);
    void setMaxResponseSize(std::size_t bytes);
    [[nodiscard]] std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }
    [[nodiscard]] std::size_t maxResponseSize() const { return m_maxResponseSize; }

  private:
    struct Job {
        std::uint64_t id;
        HttpRequest request;
        std::chrono::milliseconds connectTimeout;
        std::chrono::milliseconds timeout;
        std::size_t maxResponseSize;
    };
    struct Completion {
        std::uint64_t id;
        HttpResponse response;
    };

    void startWorker();
    void workerLoop();
    // Empty when the transfer was aborted by shutdown().
    std::optional<HttpResponse> perform(const Job& job);

    std::chrono::milliseconds m_connectTimeout = kDefaultConnectTimeout;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    std::size_t m_maxResponseSize = kDefaultMaxResponseSize;

    std::mutex m_mutex;
    std::condition_variable m_jobQueued;
    std::condition_variable m_completionQueued;
    std::deque<Job> m_jobs;
    std::deque<Completion> m_completions;
    std::unordered_map<std::uint64_t, Callback> m_callbacks;
    std::uint64_t m_nextId = 1;
    std::atomic<bool> m_stopping = false;

    // libcurl multi handle the worker transfers through; lives exactly as long as the worker.
    void* m_multi = nullptr;
    std::thread m_worker;
};

}  // namespace engine
