/*
 * Turns printf-style calls into finished lines and passes each to stderr and to one replaceable
 * sink. The sink, the echo switch and the keys already reported sit in one process-wide state
 * behind a single mutex. A LogCapture puts itself in the sink's place for its lifetime and guards
 * its own lines with a second mutex.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink* sink = nullptr;
    bool echo = true;
    std::unordered_set<std::string> onceKeys;
};

LogState& state() {
    static LogState logState;
    return logState;
}

// Formats in two passes, the first only to measure. That pass uses up its argument list, so it
// works on a copy and leaves `args` for the second. Empty output and a formatting error both give
// an empty string.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    // The extra byte is the terminator, which lands on the string's own closing null.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

void Log::write(std::string_view line) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%.*s%s", static_cast<int>(line.size()), line.data(),
                     (!line.empty() && line.back() == '\n') ? "" : "\n");
    }
    if (s.sink) {
        // Runs with the mutex held, so a sink must not call back into Log: the mutex is not
        // recursive.
        s.sink->write(line);
    }
}

void Log::once(const std::string& key, std::string_view line) {
    {
        LogState& s = state();
        const std::lock_guard lock(s.mutex);
        if (!s.onceKeys.insert(key).second) {
            return;
        }
    }
    // The lock is released by now because write() takes the same mutex.
    write(line);
}

void Log::resetOnce() {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.onceKeys.clear();
}

LogSink* Log::setSink(LogSink* sink) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    LogSink* previous = s.sink;
    s.sink = sink;
    return previous;
}

void Log::setEcho(bool echoToStderr) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.echo = echoToStderr;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = vformat(format, args);
    va_end(args);
    Log::write(line);
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

// m_previous is declared last, so the mutex and the line list already exist when the sink is
// installed and other threads can reach it. Nested captures must end in reverse order, or a
// finished one could be put back.
LogCapture::LogCapture() : m_previous(Log::setSink(this)) {}

LogCapture::~LogCapture() {
    Log::setSink(m_previous);
}

void LogCapture::write(std::string_view line) {
    const std::lock_guard lock(m_mutex);
    m_lines.emplace_back(line);
}

std::vector<std::string> LogCapture::lines() const {
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

std::size_t LogCapture::count(std::string_view fragment) const {
    const std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (const std::string& line : m_lines) {
        if (line.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void LogCapture::clear() {
    const std::lock_guard lock(m_mutex);
    m_lines.clear();
}

}  // namespace engine
