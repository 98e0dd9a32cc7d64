#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/runner/RunnerScript.h"

namespace winter::monkey {

// The monkey's random events for one round, drawn from the run's seed and the round's index:
// taps, drags, two-finger touches, Back, host answers (the intro's end, both quit answers, the
// player's and the recorder's reports), leaving and re-entering the screen, and every
// `jumpEvery`-th event a jump to a screen of the route table, so that deep screens get their share.
// The same seed and index give the same events on every machine: the draws are our own
// arithmetic on a 64-bit generator, not the standard library's distributions, whose results
// differ between implementations.
class MonkeyEvents {
  public:
    MonkeyEvents(std::uint64_t seed, std::uint64_t round, std::uint32_t jumpEvery);

    // The next event, at a time after the one before (the first from the round's start).
    [[nodiscard]] runner::TimedEvent next();

  private:
    [[nodiscard]] std::uint64_t draw();
    [[nodiscard]] double uniform(double low, double high);  // in [low, high)
    [[nodiscard]] std::uint32_t below(std::uint32_t bound);
    [[nodiscard]] engine::Vec2 point();
    [[nodiscard]] runner::Action action();

    std::uint64_t m_state;
    std::uint32_t m_jumpEvery;
    std::uint64_t m_count = 0;
    std::uint32_t m_eventsInBackground = 0;  // left until the return to the screen; 0: on screen
    double m_time = 0.0;
};

// The first `count` events of a round as a script for winter-runner, headed by a comment line.
[[nodiscard]] std::string roundScript(std::uint64_t seed, std::uint64_t round, std::uint32_t jumpEvery,
                                      std::size_t count);

}  // namespace winter::monkey
