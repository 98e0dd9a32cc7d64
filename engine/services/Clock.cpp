/*
 * Tells the time either from the system clock or from a stored virtual moment. Both sources are
 * whole nanoseconds and share the same rounding, so callers see one behaviour in either mode. The
 * mutex keeps the mode and the virtual time consistent with each other.
 */
#include "engine/services/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// Converts whole seconds as integers, since a present-day epoch time in nanoseconds exceeds what a
// double holds exactly. For -0.25, floor gives -1 and the rest 0.75, making -250,000,000.
std::int64_t toNanoseconds(double seconds) {
    const double whole = std::floor(seconds);
    return static_cast<std::int64_t>(whole) * kNanosecondsPerSecond +
           std::llround((seconds - whole) * static_cast<double>(kNanosecondsPerSecond));
}

std::int64_t systemNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Floor division, so that moments before the epoch still round down to their second.
std::int64_t wholeSeconds(std::int64_t nanoseconds) {
    // Integer division truncates toward zero: -1,500,000,000 gives -1 with a negative remainder,
    // so the step below makes it -2.
    std::int64_t seconds = nanoseconds / kNanosecondsPerSecond;
    if (nanoseconds % kNanosecondsPerSecond < 0) {
        --seconds;
    }
    return seconds;
}

}  // namespace

Clock& Clock::getInstance() {
    static Clock instance;
    return instance;
}

double Clock::now() const {
    std::int64_t nanoseconds = 0;
    {
        const std::lock_guard lock(m_mutex);
        nanoseconds = m_virtual ? m_virtualNanoseconds : systemNanoseconds();
    }
    const std::int64_t seconds = wholeSeconds(nanoseconds);
    return static_cast<double>(seconds) +
           static_cast<double>(nanoseconds - seconds * kNanosecondsPerSecond) / kNanosecondsPerSecond;
}

std::time_t Clock::nowSeconds() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<std::time_t>(wholeSeconds(m_virtual ? m_virtualNanoseconds : systemNanoseconds()));
}

void Clock::setTime(double epochSeconds) {
    if (!std::isfinite(epochSeconds)) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_virtual = true;
    m_virtualNanoseconds = toNanoseconds(epochSeconds);
}

void Clock::advance(double seconds) {
    // The negated comparison also rejects NaN; infinity needs the second test.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (m_virtual) {
        // A step of 1/60 s rounds to 16,666,667 ns, so sixty of them add 1,000,000,020 ns, just
        // past the full second.
        m_virtualNanoseconds += toNanoseconds(seconds);
    }
}

void Clock::useSystemClock() {
    const std::lock_guard lock(m_mutex);
    m_virtual = false;
}

bool Clock::isVirtual() const {
    const std::lock_guard lock(m_mutex);
    return m_virtual;
}

}  // namespace engine
