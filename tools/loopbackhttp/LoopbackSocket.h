#pragma once

#include <cstdint>
#include <string>

#include "tools/loopbackhttp/FileDescriptor.h"

namespace winter::net {

struct LoopbackListener {
    FileDescriptor socket;
    std::uint16_t port = 0;  // the port bound, also when 0 was asked for
};

// A socket listening on 127.0.0.1 at `port`, 0 picking a free one; throws std::runtime_error when
// that fails. The address is reusable at once, so a program restarted on a fixed port finds it free.
[[nodiscard]] LoopbackListener listenOnLoopback(std::uint16_t port, int backlog);

// "http://127.0.0.1:<port>".
[[nodiscard]] std::string loopbackUrl(std::uint16_t port);

}  // namespace winter::net
