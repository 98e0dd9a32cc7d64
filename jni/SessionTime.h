#pragma once

#include <atomic>

namespace winter {

// The time of a host session as the engine sees it: the sum of the frame steps it ran. Between
// frames both readings agree; while a frame runs, `current` already counts it, as the headless
// trace does, and `completed` does not, as the runner's script does (an event at T runs after the
// frames that make up T). Written on the engine thread, read from any.
class SessionTime final {
  public:
    void beginFrame(double seconds) { m_current.store(m_completed.load() + seconds); }
    void endFrame() { m_completed.store(m_current.load()); }

    [[nodiscard]] double completed() const { return m_completed.load(); }
    [[nodiscard]] double current() const { return m_current.load(); }

  private:
    std::atomic<double> m_completed = 0.0;
    std::atomic<double> m_current = 0.0;
};

}  // namespace winter
