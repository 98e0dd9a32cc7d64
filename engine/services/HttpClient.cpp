/*
 * Fetches URLs with libcurl on one worker thread and hands the results back to the thread that
 * asked. send() files the handler under an id and queues a job with that id; workerLoop() takes
 * jobs in order, runs perform() and queues a completion; dispatchResponses() matches the id to its
 * handler and calls it. The queues and the handler map are shared under m_mutex, which is not held
 * during a transfer or while a handler runs. The worker starts with the first send() and ends in
 * shutdown(), which the destructor also calls.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr int kPollIntervalMs = 1000;

// The function-local static makes the global initialisation run once per process, however many
// clients are constructed.
void initialiseCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        log("HttpClient: curl_global_init failed: %s", curl_easy_strerror(result));
    }
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlString {
    char* text = nullptr;
    ~CurlString() { curl_free(text); }
};

// The scheme of an absolute URL, lower case as libcurl normalises it; empty when the text is
// not an absolute URL at all.
std::string schemeOf(const std::string& url) {
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return {};
    }
    CurlString scheme;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK) {
        return {};
    }
    // The text is copied into the returned string before CurlString frees it.
    return scheme.text;
}

// Collects the body and refuses to grow past the cap.
struct BodySink {
    std::string body;
    std::size_t limit = 0;
    bool overflowed = false;

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* sink = static_cast<BodySink*>(user);
        const std::size_t bytes = size * count;
        // The body never exceeds the limit, so the subtraction cannot wrap. With a limit of 100
        // and 90 bytes held, a block of 16 is refused because 16 > 10, and none of it is kept.
        if (bytes > sink->limit - sink->body.size()) {
            sink->overflowed = true;
            return 0;  // a short count makes libcurl end the transfer with a write error
        }
        sink->body.append(data, bytes);
        return bytes;
    }
};

HttpResponse failure(const HttpRequest& request, std::string error) {
    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;
    response.error = std::move(error);
    return response;
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient() {
    initialiseCurlOnce();
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    // libcurl reads 0 as "use the default" here and as "no limit" for the total timeout, hence the
    // floor of 1 ms in both setters.
    m_connectTimeout = std::max(timeout, std::chrono::milliseconds{1});
}

void HttpClient::setTimeout(std::chrono::milliseconds timeout) {
    m_timeout = std::max(timeout, std::chrono::milliseconds{1});
}

void HttpClient::setMaxResponseSize(std::size_t bytes) {
    m_maxResponseSize = bytes;
}

void HttpClient::send(HttpRequest request, Callback onComplete) {
    if (!m_worker.joinable()) {
        startWorker();
    }
    {
        const std::lock_guard lock(m_mutex);
        const std::uint64_t id = m_nextId++;
        // The handler stays in this map and is not put in the job: the worker only ever sees the
        // id, so it cannot end up destroying a handler's captures.
        m_callbacks.emplace(id, std::move(onComplete));
        // The limits are copied into the job, so later setter calls do not affect requests already
        // queued, and the worker need not read the members.
        m_jobs.push_back(Job{id, std::move(request), m_connectTimeout, m_timeout, m_maxResponseSize});
    }
    m_jobQueued.notify_one();
}

void HttpClient::dispatchResponses() {
    std::deque<Completion> ready;
    {
        const std::lock_guard lock(m_mutex);
        // Taking the whole queue at once keeps the lock short and bounds the loop: whatever
        // completes from here on waits for the next call.
        ready.swap(m_completions);
    }
    for (const Completion& completion : ready) {
        Callback callback;
        {
            // Looked up one at a time: a handler may call shutdown(), which drops the rest.
            const std::lock_guard lock(m_mutex);
            const auto it = m_callbacks.find(completion.id);
            if (it == m_callbacks.end()) {
                continue;
            }
            callback = std::move(it->second);
            // The entry is gone and the lock released before the handler runs, so a handler can
            // call send() or shutdown() without deadlocking on m_mutex.
            m_callbacks.erase(it);
        }
        if (callback) {
            callback(completion.response);
        }
    }
}

bool HttpClient::waitForResponse(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_completionQueued.wait_for(lock, limit, [this] { return !m_completions.empty(); });
}

void HttpClient::startWorker() {
    m_multi = curl_multi_init();
    // Still true after an earlier shutdown(); it must be reset before the thread starts, or the
    // new worker would return at once.
    m_stopping = false;
    m_worker = std::thread([this] { workerLoop(); });
}

void HttpClient::shutdown() {
    if (m_worker.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            // Set under the mutex so that the change cannot fall between the worker's test of its
            // wait condition and its going to sleep, which would lose the notification.
            m_stopping = true;
        }
        m_jobQueued.notify_one();
        // The worker may be idle on the condition variable or inside curl_multi_poll(), so both
        // are woken. The multi handle may be freed only after the join, since the worker uses it
        // until then.
        curl_multi_wakeup(m_multi);
        m_worker.join();
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    std::unordered_map<std::uint64_t, Callback> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.clear();
        m_completions.clear();
        dropped.swap(m_callbacks);
    }
    // `dropped` dies here, outside the lock: a handler's captures may run arbitrary code.
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_jobQueued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Tested before the queue is, so jobs still waiting at shutdown are not started.
            if (m_stopping) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so send() and dispatchResponses() do not wait for the network.
        std::optional<HttpResponse> response = perform(job);
        {
            const std::lock_guard lock(m_mutex);
            if (!response || m_stopping) {
                return;
            }
            m_completions.push_back(Completion{job.id, std::move(*response)});
        }
        m_completionQueued.notify_all();
    }
}

std::optional<HttpResponse> HttpClient::perform(const Job& job) {
    const HttpRequest& request = job.request;
    const std::string scheme = schemeOf(request.url);
    if (scheme != "http" && scheme != "https") {
        // Refused before libcurl sees it: file:// and friends never touch the file system.
        log("HttpClient: refused \"%s\" (tag \"%s\"): only http and https URLs are fetched",
            request.url.c_str(), request.tag.c_str());
        return failure(request,
                       scheme.empty() ? "not an absolute URL" : "unsupported URL scheme \"" + scheme + "\"");
    }

    // Declared before the handle, which writes into both until it is cleaned up.
    BodySink sink;
    sink.limit = job.maxResponseSize;
    // Starts empty, so that an untouched buffer can be told from a message libcurl wrote.
    char errorText[CURL_ERROR_SIZE] = {};
    auto* multi = static_cast<CURLM*>(m_multi);
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy || !multi) {
        return failure(request, "could not create a transfer");
    }
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(job.timeout.count()));
    // Ends the transfer early when the server announces a size above the cap; BodySink catches
    // bodies whose length is not known beforehand.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a multi-threaded
    // process.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BodySink::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    curl_multi_add_handle(multi, handle);
    int running = 1;
    while (running > 0) {
        // Checked on each round, so an abort waits for one poll at most. A curl_multi_wakeup()
        // that arrives between polls makes the next poll return immediately, so shutdown() does
        // not sit out the interval.
        if (m_stopping) {
            curl_multi_remove_handle(multi, handle);
            return std::nullopt;
        }
        curl_multi_perform(multi, &running);
        if (running > 0) {
            curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
        }
    }
    CURLcode result = CURLE_OK;
    int queued = 0;
    // The result is copied out here because a message does not outlive the removal of its handle
    // from the multi handle.
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
            result = message->data.result;
        }
    }
    // The handle has to leave the multi handle before EasyDeleter cleans it up on return.
    curl_multi_remove_handle(multi, handle);

    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.responseCode);
    // Comes first because a refusal by the sink reaches us as a plain write error, which would
    // hide the real cause.
    if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "response larger than " + std::to_string(job.maxResponseSize) + " bytes";
    } else if (result != CURLE_OK) {
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    } else if (response.responseCode < 200 || response.responseCode > 299) {
        response.error = "HTTP status " + std::to_string(response.responseCode);
        response.body = std::move(sink.body);
    } else {
        response.succeeded = true;
        response.body = std::move(sink.body);
    }
    if (!response.succeeded) {
        log("HttpClient: GET %s (tag \"%s\") failed: %s", request.url.c_str(), request.tag.c_str(),
            response.error.c_str());
    }
    return response;
}

}  // namespace engine
