#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// Drives the director on virtual time: every frame is exactly 1/60 s, the engine clock moves
// by that step and then the director runs one frame, so everything timed fires on a known frame.
// Engine thread only, except frames()/elapsed(), which any thread may read.
class FrameDriver {
  public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

    // Sets the engine clock to a moment (seconds since the epoch) and keeps it virtual.
    void startAt(double epochSeconds);
    // The same from an ISO 8601 date such as "2016-01-01T00:00:00Z"; false (clock unchanged)
    // when the text is not one.
    [[nodiscard]] bool startAt(std::string_view isoDate);
    // Accepts "YYYY-MM-DD", optionally followed by "THH:MM" or "THH:MM:SS" and then "Z" or an
    // offset "+HH:MM" / "-HH:MM"; a date or time without zone is taken as UTC.
    [[nodiscard]] static std::optional<double> parseIsoDate(std::string_view text);

    // round(seconds * 60) frames; nothing for a negative or non-finite span.
    void advance(double seconds);
    void advanceFrames(std::uint64_t count);

    // Runs after each frame, once the director is done with it.
    void setAfterFrame(std::function<void()> callback) { m_afterFrame = std::move(callback); }

    // Frames run by this driver, and the virtual time they make up.
    [[nodiscard]] std::uint64_t frames() const { return m_frames.load(); }
    [[nodiscard]] double elapsed() const { return static_cast<double>(frames()) / kFramesPerSecond; }

  private:
    void runFrame();

    std::atomic<std::uint64_t> m_frames = 0;
    std::function<void()> m_afterFrame;
};

}  // namespace engine
