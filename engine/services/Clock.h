#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>

namespace engine {

// The engine's wall clock. In real mode it follows the system clock. In virtual mode (entered by
// setTime) it stands still except when advance() moves it, which the headless director does once
// per frame, so dates and seconds seen by the game are fully determined by the test.
// Safe to call from any thread.
class Clock final {
  public:
    static Clock& getInstance();

    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Seconds since the Unix epoch.
    [[nodiscard]] double now() const;
    // Whole seconds since the epoch: what the game seeds srand48 with and derives dates from.
    [[nodiscard]] std::time_t nowSeconds() const;

    // Switches to virtual time, starting at the given moment (ignored when not finite).
    void setTime(double epochSeconds);
    // Moves virtual time forward by `seconds`; ignored in real mode and for steps that are not finite and
    // positive.
    void advance(double seconds);
    // Returns to the system clock.
    void useSystemClock();
    [[nodiscard]] bool isVirtual() const;

  private:
    Clock() = default;

    mutable std::mutex m_mutex;
    bool m_virtual = false;
    // Virtual time in whole nanoseconds, so that sixty steps of 1/60 s cross a second boundary
    // exactly instead of stopping a rounding error short of it.
    std::int64_t m_virtualNanoseconds = 0;
};

}  // namespace engine
