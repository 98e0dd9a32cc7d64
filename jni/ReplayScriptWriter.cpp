/*
 * Events gather in one list in memory, guarded by one mutex, and reach the disk only in write(). A
 * press reserves an empty entry in that list and the end of the touch fills it, so the list stays
 * in order of start time even when touches overlap. Back keys and answers are appended complete
 * through add().
 */
#include "jni/ReplayScriptWriter.h"

#include <fstream>
#include <string>

namespace winter {

ReplayScriptWriter::ReplayScriptWriter(std::filesystem::path file, std::int64_t startEpochSeconds,
                                       const SessionTime& time)
    : m_file(std::move(file)), m_start(startEpochSeconds), m_time(time) {}

void ReplayScriptWriter::touched(Phase phase, int id, engine::Vec2 location) {
    const std::lock_guard lock(m_mutex);
    const double now = m_time.completed();
    if (phase == Phase::Began) {
        // The slot is the index that the next emplace_back() creates, so this line must come
        // first. An index also stays valid when the vector grows.
        m_open[id] = Gesture{m_events.size(), now, location, location, false};
        m_events.emplace_back();
        return;
    }
    const auto found = m_open.find(id);
    if (found == m_open.end()) {
        return;
    }
    Gesture& gesture = found->second;
    if (phase == Phase::Moved) {
        gesture.moved = true;
        gesture.last = location;
        return;
    }
    const engine::Vec2 to = phase == Phase::Ended ? location : gesture.last;
    m_events[gesture.slot].emplace(runner::TimedEvent{gesture.pressedAt, gestureAction(gesture, to, now), 0});
    m_open.erase(found);
}

// A release at another point gives a Drag even when no move was reported: pressed at 2.0 s and
// released at 2.5 s, it lasts 0.5 s.
runner::Action ReplayScriptWriter::gestureAction(const Gesture& gesture, engine::Vec2 to, double endedAt) {
    if (!gesture.moved && to == gesture.from) {
        return runner::Tap{gesture.from};
    }
    return runner::Drag{gesture.from, to, endedAt - gesture.pressedAt};
}

void ReplayScriptWriter::backPressed() {
    const std::lock_guard lock(m_mutex);
    add(runner::Back{});
}

void ReplayScriptWriter::hostAnswer(runner::HostAnswer answer) {
    const std::lock_guard lock(m_mutex);
    add(runner::Host{answer});
}

void ReplayScriptWriter::networkAnswer(bool online) {
    const std::lock_guard lock(m_mutex);
    // The optional starts empty and so differs from both values: the first answer is written
    // whatever it is.
    if (m_network != online) {
        m_network = online;
        add(runner::Network{online});
    }
}

// The caller must already hold m_mutex, which is not recursive.
void ReplayScriptWriter::add(runner::Action action) {
    m_events.emplace_back(runner::TimedEvent{m_time.completed(), std::move(action), 0});
}

bool ReplayScriptWriter::write() const {
    const std::lock_guard lock(m_mutex);
    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
    out << "# a desktop host session, replayable with winter-runner\n"
        << runner::formatStart(m_start) << '\n';
    for (const std::optional<runner::TimedEvent>& event : m_events) {
        if (event) {
            out << runner::formatEvent(event->at, event->action) << '\n';
        }
    }
    // Flushing first lets a failure on buffered text show in the result.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace winter
