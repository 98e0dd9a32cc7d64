#include "engine/director/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Frames of 1/60 s do not sum exactly to whole intervals in binary; without this slack a 0.5 s
// period would fire one frame late.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    unschedule(target, key);
    auto timer = std::make_shared<Timer>(
        Timer{target, key, std::move(callback), std::max(0.0, double(interval)), 0.0, double(delay), repeat});
    m_timers.push_back(timer);
    m_byKey[{target, key}] = timer;
    if (paused) {
        m_pausedTargets.insert(target);
    }
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    auto it = m_byKey.find({target, key});
    if (it == m_byKey.end()) {
        return;
    }
    it->second->alive = false;
    m_byKey.erase(it);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto it = m_byKey.begin(); it != m_byKey.end();) {
        if (it->first.target == target) {
            it->second->alive = false;
            it = m_byKey.erase(it);
        } else {
            ++it;
        }
    }
    m_pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& timer : m_timers) {
        timer->alive = false;
    }
    m_byKey.clear();
    m_pausedTargets.clear();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return m_byKey.count({target, key}) != 0;
}

void Scheduler::pauseTarget(const void* target) {
    m_pausedTargets.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    m_pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return m_pausedTargets.count(target) != 0;
}

void Scheduler::update(float dt) {
    // Iterate over a snapshot: callbacks may add or remove timers.
    const std::vector<std::shared_ptr<Timer>> snapshot = m_timers;
    for (const auto& timer : snapshot) {
        if (timer->alive && !isTargetPaused(timer->target)) {
            fire(*timer, dt);
        }
    }
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->alive; }),
                   m_timers.end());
}

void Scheduler::fire(Timer& timer, float dt) {
    timer.elapsed += dt;
    // The first call waits for the delay, later ones for the interval.
    const double due = (timer.fired == 0 && timer.delay > 0.0) ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeEpsilon < due) {
        return;
    }
    const double waited = timer.elapsed;
    timer.elapsed = timer.interval > 0.0 ? std::max(0.0, timer.elapsed - due) : 0.0;
    ++timer.fired;
    timer.callback(timer.interval > 0.0 ? float(waited) : dt);
    // The callback may have unscheduled or rescheduled this key; only a live timer counts down.
    if (timer.alive && timer.repeat != kRepeatForever && timer.fired > timer.repeat) {
        unschedule(timer.target, timer.key);
    }
}

}  // namespace engine
