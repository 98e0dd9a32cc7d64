#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Runs timed callbacks keyed by (target, key). A target's timers can be paused as a group, which
// is how nodes off the stage stop ticking. Scheduling and unscheduling from inside a callback is
// safe; a timer added during a tick first fires on a later tick.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    // interval 0 calls every tick with that tick's time. Scheduling an existing key again
    // replaces its callback and restarts its period.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.0f, bool paused = false);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    [[nodiscard]] bool isScheduled(const void* target, const std::string& key) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    void update(float dt);

  private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed = 0.0;
        double delay;
        unsigned repeat;
        unsigned fired = 0;
        bool alive = true;
    };
    struct TimerKey {
        const void* target;
        std::string key;
        bool operator==(const TimerKey&) const = default;
    };
    struct TimerKeyHash {
        std::size_t operator()(const TimerKey& k) const {
            return std::hash<const void*>()(k.target) ^ (std::hash<std::string>()(k.key) << 1);
        }
    };

    void fire(Timer& timer, float dt);

    std::vector<std::shared_ptr<Timer>> m_timers;
    std::unordered_map<TimerKey, std::shared_ptr<Timer>, TimerKeyHash> m_byKey;
    std::unordered_set<const void*> m_pausedTargets;
};

}  // namespace engine
