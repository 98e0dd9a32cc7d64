#pragma once

#include <string>

namespace engine {

// The outcome of one request, handed to its completion handler on the main thread.
struct HttpResponse {
    std::string tag;
    std::string url;
    // True only when the whole body arrived and the final status is 2xx. A non-2xx answer
    // (404, 500, an unfollowed 3xx) is a failure that keeps its status code and its body.
    bool succeeded = false;
    // Final HTTP status after redirects; 0 when no HTTP answer arrived.
    long responseCode = 0;
    // The body bytes. Empty after a transport failure: a cut-off or oversized body is never
    // handed out.
    std::string body;
    // Why the request failed; empty on success.
    std::string error;
};

}  // namespace engine
