/*
 * Turns finger events into delegate calls. dispatch keeps m_active, the table of fingers that are
 * down, drops events that do not fit it, tells the observer, and hands the remaining touches to
 * dispatchTouches. That asks the single-touch handlers first, then gives what they did not swallow
 * to the multi-touch ones. Handlers are shared objects with an alive flag, so a loop over a copied
 * list can skip one that a callback has just removed. The Back key goes through a plain list of
 * pointers instead.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// Keeps the list sorted by priority, then by order. The new handler has the highest order so far,
// so it lands behind its equals: adding priority 0 to a list of -128, 0, 5 puts it between 0 and
// 5.
void TouchDispatcher::insert(std::shared_ptr<Handler> handler) {
    auto& list = handler->targeted ? m_targeted : m_standard;
    handler->order = ++m_nextOrder;
    const auto pos = std::upper_bound(list.begin(), list.end(), handler, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    list.insert(pos, std::move(handler));
}

// A delegate that is already registered keeps its old priority and swallow setting; to change them
// it must be removed and added again.
void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || hasDelegate(delegate)) {
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->targeted = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    insert(std::move(handler));
}

void TouchDispatcher::addStandardDelegate(MultiTouchDelegate* delegate, int priority) {
    if (!delegate || hasDelegate(delegate)) {
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->standard = delegate;
    handler->priority = priority;
    insert(std::move(handler));
}

void TouchDispatcher::removeKey(const void* delegate) {
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto it = list->begin(); it != list->end();) {
            // A dispatch in progress may still hold this handler in its copied list, so the flag
            // has to be cleared as well as the entry erased.
            if ((*it)->key() == delegate) {
                (*it)->alive = false;
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto& handler : *list) {
            handler->alive = false;
        }
        list->clear();
    }
}

bool TouchDispatcher::hasKey(const void* delegate) const {
    for (const auto* list : {&m_targeted, &m_standard}) {
        for (const auto& handler : *list) {
            if (handler->key() == delegate) {
                return true;
            }
        }
    }
    return false;
}

std::size_t TouchDispatcher::delegateCount() const {
    return m_targeted.size() + m_standard.size();
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    dispatch(Phase::Began, {{id, location}});
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
    dispatch(Phase::Moved, {{id, location}});
}

void TouchDispatcher::touchEnded(int id, Vec2 location) {
    dispatch(Phase::Ended, {{id, location}});
}

// A cancel brings no point, so the finger's last known location is used, which leaves the touch
// with a delta of zero.
void TouchDispatcher::touchCancelled(int id) {
    auto it = m_active.find(id);
    if (it != m_active.end()) {
        dispatch(Phase::Cancelled, {{id, it->second->getLocation()}});
    }
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<std::pair<int, Vec2>>& points) {
    std::vector<RefPtr<Touch>> touches;
    for (const auto& [id, location] : points) {
        auto it = m_active.find(id);
        if (phase == Phase::Began) {
            if (it != m_active.end()) {
                continue;  // a second press of a finger already down is ignored
            }
            auto touch = RefPtr<Touch>::adopt(new Touch(id, location));
            m_active.emplace(id, touch);
            touches.push_back(touch);
        } else {
            if (it == m_active.end()) {
                continue;  // moves and ends of a touch that never began are ignored
            }
            it->second->moveTo(location);
            touches.push_back(it->second);
            // The table entry goes before the delegates are called, but the touches list holds its
            // own reference, so the Touch lasts until they return.
            if (phase == Phase::Ended || phase == Phase::Cancelled) {
                m_active.erase(it);
            }
        }
    }
    if (m_observer) {
        for (const auto& touch : touches) {
            m_observer->touched(phase, touch->getID(), touch->getLocation());
        }
    }
    // Tested only after m_active is updated, so the table stays in step with the fingers while
    // dispatching is off.
    if (touches.empty() || !m_enabled) {
        return;
    }
    TouchSet set;
    for (const auto& touch : touches) {
        set.push_back(touch.get());
    }
    dispatchTouches(phase, set);
}

// The remaining set shrinks as handlers swallow: if touches 1 and 2 begin and a handler claims and
// swallows 1, later handlers and the multi-touch delegates get only 2. A claim without swallowing
// leaves the touch in place, so several handlers can claim the same one.
void TouchDispatcher::dispatchTouches(Phase phase, const TouchSet& touches) {
    TouchSet remaining = touches;
    const std::vector<std::shared_ptr<Handler>> targeted = m_targeted;
    for (const auto& handler : targeted) {
        for (auto it = remaining.begin(); it != remaining.end();) {
            // Tested for each touch, since the handler's own callback for the previous touch may
            // have removed it.
            if (!handler->alive) {
                break;
            }
            Touch* touch = *it;
            bool claimedHere = false;
            if (phase == Phase::Began) {
                if (handler->targeted->onTouchBegan(touch)) {
                    handler->claimed.insert(touch->getID());
                    claimedHere = true;
                }
            } else if (handler->claimed.count(touch->getID()) != 0) {
                claimedHere = true;
                if (phase == Phase::Ended || phase == Phase::Cancelled) {
                    handler->claimed.erase(touch->getID());
                }
                if (phase == Phase::Moved) {
                    handler->targeted->onTouchMoved(touch);
                } else if (phase == Phase::Ended) {
                    handler->targeted->onTouchEnded(touch);
                } else {
                    handler->targeted->onTouchCancelled(touch);
                }
            }
            it = (claimedHere && handler->swallows) ? remaining.erase(it) : it + 1;
        }
    }
    if (remaining.empty()) {
        return;
    }
    const std::vector<std::shared_ptr<Handler>> standard = m_standard;
    for (const auto& handler : standard) {
        if (!handler->alive) {
            continue;
        }
        switch (phase) {
            case Phase::Began:
                handler->standard->onTouchesBegan(remaining);
                break;
            case Phase::Moved:
                handler->standard->onTouchesMoved(remaining);
                break;
            case Phase::Ended:
                handler->standard->onTouchesEnded(remaining);
                break;
            case Phase::Cancelled:
                handler->standard->onTouchesCancelled(remaining);
                break;
        }
    }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !hasDelegate(delegate)) {
        m_delegates.push_back(delegate);
    }
}

void KeypadDispatcher::removeDelegate(const KeypadDelegate* delegate) {
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void KeypadDispatcher::dispatchBack() {
    if (m_observer) {
        m_observer->backPressed();
    }
    // The loop runs over a copy of plain pointers, so each is looked up in the live list before
    // use; one that an earlier callback removed, and perhaps destroyed, is not called.
    const std::vector<KeypadDelegate*> delegates = m_delegates;
    for (KeypadDelegate* delegate : delegates) {
        if (hasDelegate(delegate)) {
            delegate->keyBackClicked();
        }
    }
}

}  // namespace engine
