#pragma once

#include <string>

namespace engine {

// One GET request for the HTTP client.
struct HttpRequest {
    // Absolute http:// or https:// URL; any other scheme is refused.
    std::string url;
    // Returned unchanged in the response so one handler can tell its requests apart.
    std::string tag;
};

}  // namespace engine
