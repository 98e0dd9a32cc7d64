#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/InputObserver.h"
#include "engine/input/Touch.h"

namespace engine {

// Routes touches to delegates. Single-touch delegates are asked in priority order (lower first,
// ties by registration order); one that claims a touch gets its moves and end, and if it swallows,
// later delegates never see it. Multi-touch delegates then get the touches nobody swallowed.
// Delegates may be added or removed while a touch is being dispatched; a removed one is not
// called again, an added one sees the next touch.
class TouchDispatcher {
  public:
    // Menus sit between the screens' most urgent priority and the default 0.
    static constexpr int kMenuHandlerPriority = -128;

    using Phase = InputObserver::Phase;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(MultiTouchDelegate* delegate, int priority);
    void removeDelegate(const TouchDelegate* delegate) { removeKey(delegate); }
    void removeDelegate(const MultiTouchDelegate* delegate) { removeKey(delegate); }
    void removeAllDelegates();
    // Forgets every finger still down, without telling anyone: for a fresh start.
    void forgetTouches() { m_active.clear(); }
    [[nodiscard]] bool hasDelegate(const TouchDelegate* delegate) const { return hasKey(delegate); }
    [[nodiscard]] bool hasDelegate(const MultiTouchDelegate* delegate) const { return hasKey(delegate); }
    [[nodiscard]] std::size_t delegateCount() const;

    void setDispatchEvents(bool enabled) { m_enabled = enabled; }
    // Not owned; null for none. Sees every touch accepted, also while dispatching is off.
    void setObserver(InputObserver* observer) { m_observer = observer; }
    [[nodiscard]] bool isDispatchEvents() const { return m_enabled; }

    // Backend entry: a touch identified by `id` at a design point.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id);
    // Several fingers in one event.
    void dispatch(Phase phase, const std::vector<std::pair<int, Vec2>>& points);

  private:
    struct Handler {
        TouchDelegate* targeted = nullptr;
        MultiTouchDelegate* standard = nullptr;
        int priority = 0;
        std::uint64_t order = 0;
        bool swallows = false;
        bool alive = true;
        std::unordered_set<int> claimed;
        [[nodiscard]] const void* key() const {
            return targeted ? static_cast<const void*>(targeted) : static_cast<const void*>(standard);
        }
    };
    void insert(std::shared_ptr<Handler> handler);
    void removeKey(const void* key);
    [[nodiscard]] bool hasKey(const void* key) const;
    void dispatchTouches(Phase phase, const TouchSet& touches);

    std::vector<std::shared_ptr<Handler>> m_targeted;
    std::vector<std::shared_ptr<Handler>> m_standard;
    std::map<int, RefPtr<Touch>> m_active;
    std::uint64_t m_nextOrder = 0;
    bool m_enabled = true;
    InputObserver* m_observer = nullptr;
};

// Delivers the Back key to every registered delegate, in registration order.
class KeypadDispatcher {
  public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(const KeypadDelegate* delegate);
    void removeAllDelegates() { m_delegates.clear(); }
    [[nodiscard]] bool hasDelegate(const KeypadDelegate* delegate) const;
    void dispatchBack();
    // Not owned; null for none.
    void setObserver(InputObserver* observer) { m_observer = observer; }

  private:
    std::vector<KeypadDelegate*> m_delegates;
    InputObserver* m_observer = nullptr;
};

}  // namespace engine
