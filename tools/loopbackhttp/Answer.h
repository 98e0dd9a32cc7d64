#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

namespace winter::net {

// How a LoopbackHttpServer answers one request target.
struct Answer {
    static Answer ok(std::string body, std::string contentType = "text/plain") {
        Answer answer = status(200, std::move(body));
        answer.contentType = std::move(contentType);
        return answer;
    }
    static Answer status(int code, std::string body = {}) {
        Answer answer;
        answer.code = code;
        answer.body = std::move(body);
        return answer;
    }
    static Answer redirect(std::string location) {
        Answer answer = status(302);
        answer.location = std::move(location);
        return answer;
    }
    // Reads the request and answers nothing until the server stops, then 503.
    static Answer silent() {
        Answer answer;
        answer.neverAnswer = true;
        return answer;
    }
    // No Content-Length: the body ends when the connection closes.
    [[nodiscard]] Answer withoutLength() const {
        Answer answer = *this;
        answer.lengthless = true;
        return answer;
    }
    // Announces `bytes` more than the body holds, then closes: a cut-off body.
    [[nodiscard]] Answer cutOff(std::size_t bytes) const {
        Answer answer = *this;
        answer.missingBytes = bytes;
        return answer;
    }

    // Sends the body `chunk` bytes at a time with `pause` before each further chunk: a slow link.
    [[nodiscard]] Answer trickled(std::size_t chunk, std::chrono::milliseconds pause) const {
        Answer answer = *this;
        answer.chunkBytes = chunk;
        answer.chunkPause = pause;
        return answer;
    }

    int code = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::string location;  // sent as the Location header when not empty
    std::size_t missingBytes = 0;
    std::size_t chunkBytes = 0;  // 0: the body goes out at once
    std::chrono::milliseconds chunkPause{0};
    bool lengthless = false;
    bool neverAnswer = false;
};

}  // namespace winter::net
