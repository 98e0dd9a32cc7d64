/*
 * Chains itself in front of the current log sink, remembers the first matching line under a mutex,
 * and puts the earlier sink back on destruction.
 */
#include "tools/monkey/LogWatch.h"

#include <utility>

namespace winter::monkey {

LogWatch::LogWatch(std::string fragment)
    : m_fragment(std::move(fragment)), m_previous(engine::Log::setSink(this)) {}

LogWatch::~LogWatch() {
    engine::Log::setSink(m_previous);
}

void LogWatch::write(std::string_view line) {
    if (line.find(m_fragment) != std::string_view::npos) {
        const std::lock_guard lock(m_mutex);
        if (!m_first) {
            m_first = std::string(line);
        }
    }
    // Runs after the lock is released, so a slow sink does not hold up firstMatch().
    if (m_previous) {
        m_previous->write(line);
    }
}

std::optional<std::string> LogWatch::firstMatch() const {
    const std::lock_guard lock(m_mutex);
    return m_first;
}

}  // namespace winter::monkey
