/*
 * Reshapes the progress handed to an inner action. The base class starts and stops the inner
 * action along with itself and passes it ease(progress), while the subclasses supply the curve.
 * Reversing an ease reverses the inner action and pairs it with the mirrored curve, or yields
 * nullptr if the inner action has no reverse.
 */
#include "engine/actions/EaseActions.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kBackOvershoot = 1.70158f;

}  // namespace

ActionEase::ActionEase(FiniteTimeAction* inner) : ActionInterval(inner->getDuration()), m_inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
    m_innerRunning = true;
}

void ActionEase::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    // Progress arriving before a start or after a stop is ignored, since the inner action is not
    // running then.
    if (!m_innerRunning) {
        return;
    }
    // The end points are pinned so the inner action lands exactly where it would without easing.
    const float eased = progress <= 0.0f ? 0.0f : progress >= 1.0f ? 1.0f : ease(progress);
    m_inner->update(eased);
}

EaseBackIn* EaseBackIn::create(FiniteTimeAction* inner) {
    assert(inner && "ease of null");
    return autoreleased(new EaseBackIn(inner));
}

EaseBackIn* EaseBackIn::clone() const {
    return create(getInnerAction()->clone());
}

// The reversed motion needs the curve 1 - ease(1 - t), which is exactly EaseBackOut, so the swing
// back happens at the same place on the path.
ActionEase* EaseBackIn::reverse() const {
    FiniteTimeAction* back = getInnerAction()->reverse();
    return back ? static_cast<ActionEase*>(EaseBackOut::create(back)) : nullptr;
}

float EaseBackIn::ease(float t) const {
    // Negative while t is below about 0.63: at t = 0.5 it gives 0.25 * (1.351 - 1.702), about
    // -0.088.
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

EaseBackOut* EaseBackOut::create(FiniteTimeAction* inner) {
    assert(inner && "ease of null");
    return autoreleased(new EaseBackOut(inner));
}

EaseBackOut* EaseBackOut::clone() const {
    return create(getInnerAction()->clone());
}

ActionEase* EaseBackOut::reverse() const {
    FiniteTimeAction* back = getInnerAction()->reverse();
    return back ? static_cast<ActionEase*>(EaseBackIn::create(back)) : nullptr;
}

float EaseBackOut::ease(float t) const {
    const float u = t - 1.0f;
    // EaseBackIn turned around: t = 0.5 gives about 1.088, past the end by as much as the other
    // curve falls below 0.
    return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
}

EaseSineInOut* EaseSineInOut::create(FiniteTimeAction* inner) {
    assert(inner && "ease of null");
    return autoreleased(new EaseSineInOut(inner));
}

EaseSineInOut* EaseSineInOut::clone() const {
    return create(getInnerAction()->clone());
}

EaseSineInOut* EaseSineInOut::reverse() const {
    FiniteTimeAction* back = getInnerAction()->reverse();
    // This curve is its own mirror image, so the same ease serves both directions.
    return back ? create(back) : nullptr;
}

float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
}

}  // namespace engine
