#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

// Receives every formatted log line (without a trailing newline added).
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

// The engine's formatted logger. Lines go to stderr and to the installed sink, if any. Safe to
// call from any thread.
class Log {
  public:
    static void write(std::string_view line);
    // Logs the line only the first time `key` is seen: content errors are reported once.
    static void once(const std::string& key, std::string_view line);
    // Forgets the keys seen by once(), so a fresh session reports its content errors again.
    static void resetOnce();
    // Returns the previous sink; nullptr removes it.
    static LogSink* setSink(LogSink* sink);
    static void setEcho(bool echoToStderr);
};

// printf-style entry point the game uses for all diagnostics.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collects log lines while it lives; installs itself as the sink and restores the previous one.
class LogCapture final : public LogSink {
  public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void write(std::string_view line) override;
    [[nodiscard]] std::vector<std::string> lines() const;
    [[nodiscard]] bool contains(std::string_view fragment) const;
    [[nodiscard]] std::size_t count(std::string_view fragment) const;
    void clear();

  private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogSink* m_previous;
};

}  // namespace engine
