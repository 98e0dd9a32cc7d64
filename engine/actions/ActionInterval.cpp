/*
 * Adds up frame times and seeks to the total, so an action's state follows from its elapsed time,
 * not from the previous state.
 */
#include "engine/actions/ActionInterval.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    seek(m_elapsed);
}

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

DelayTime* DelayTime::clone() const {
    return autoreleased(new DelayTime(getDuration()));
}

DelayTime* DelayTime::reverse() const {
    // A wait is its own opposite.
    return clone();
}

}  // namespace engine
