#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/input/InputObserver.h"
#include "jni/SessionTime.h"
#include "tools/runner/RunnerScript.h"

namespace winter {

// Writes a host session as a script of the headless runner: the start date, every touch and Back
// key the engine accepted and every answer of the host, at the session time they reached the game,
// so that winter-runner replays the same session. Touches are folded into the runner's gestures:
//   - a press and a release at the same point with no move between is a tap (however long it was
//     held: the runner releases a tap one frame after the press);
//   - anything else is a drag from the press point to the release point over the time held (the
//     path between is replayed as a straight line);
//   - a cancelled touch is written as released where it was last (the runner cannot cancel);
//   - a touch still down when the session ends is left out.
// Each gesture is written at the time of its press, in order with the events around it. Input
// comes on the engine thread; host answers may come from the host's player and recorder threads.
class ReplayScriptWriter final : public engine::InputObserver {
  public:
    ReplayScriptWriter(std::filesystem::path file, std::int64_t startEpochSeconds, const SessionTime& time);

    void touched(Phase phase, int id, engine::Vec2 location) override;
    void backPressed() override;
    void hostAnswer(runner::HostAnswer answer);
    // Written only when the answer differs from the one before.
    void networkAnswer(bool online);

    // Writes the script; false when the file cannot be written.
    [[nodiscard]] bool write() const;

  private:
    struct Gesture {
        std::size_t slot = 0;  // the event kept for it in m_events
        double pressedAt = 0.0;
        engine::Vec2 from;
        engine::Vec2 last;
        bool moved = false;
    };

    void add(runner::Action action);
    static runner::Action gestureAction(const Gesture& gesture, engine::Vec2 to, double endedAt);

    const std::filesystem::path m_file;
    const std::int64_t m_start;
    const SessionTime& m_time;
    mutable std::mutex m_mutex;
    std::vector<std::optional<runner::TimedEvent>> m_events;  // empty: a gesture still open or dropped
    std::map<int, Gesture> m_open;
    std::optional<bool> m_network;
};

}  // namespace winter
