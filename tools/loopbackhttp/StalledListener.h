#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/loopbackhttp/FileDescriptor.h"

namespace winter::net {

// A loopback listener that never accepts and whose accept queue is already full, so a new
// connection hangs in the TCP handshake: the way to meet a connect timeout without a network.
class StalledListener {
  public:
    StalledListener();

    // "http://127.0.0.1:<port>/".
    [[nodiscard]] std::string url() const;

  private:
    FileDescriptor m_listener;
    std::vector<FileDescriptor> m_fillers;
    std::uint16_t m_port = 0;
};

}  // namespace winter::net
