#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace winter::monkey {

// Keeps the first log line holding a fragment ("not found": a file a screen names is missing),
// passing every line on to the sink that was installed before it. Lines may come from any thread.
// Installs itself while it lives; it must go before the sink it passes lines to.
class LogWatch final : public engine::LogSink {
  public:
    explicit LogWatch(std::string fragment);
    ~LogWatch() override;
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    void write(std::string_view line) override;
    [[nodiscard]] std::optional<std::string> firstMatch() const;

  private:
    const std::string m_fragment;
    mutable std::mutex m_mutex;
    std::optional<std::string> m_first;
    engine::LogSink* m_previous;
};

}  // namespace winter::monkey
