/*
 * Moves a node's opacity in a straight line to a fixed value. FadeTo does the work, reading the
 * start value when it is started, so one action can be run again from another opacity. FadeIn and
 * FadeOut fix the end value and are each other's reverse.
 */
#include "engine/actions/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const {
    return autoreleased(new FadeTo(getDuration(), m_end));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float progress) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    // Eases may overshoot; opacity stays within its range.
    const float value =
        static_cast<float>(m_start) + (static_cast<float>(m_end) - static_cast<float>(m_start)) * progress;
    // Rounded and clamped before the narrowing cast, which would otherwise wrap: from 255 to 0 at
    // progress 1.088 the value is about -22 and becomes 0.
    target->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeIn* FadeIn::clone() const {
    return autoreleased(new FadeIn(getDuration()));
}

FadeTo* FadeIn::reverse() const {
    // The reverse also starts from the opacity it finds, not from one remembered by this action.
    return FadeOut::create(static_cast<float>(getDuration()));
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

FadeOut* FadeOut::clone() const {
    return autoreleased(new FadeOut(getDuration()));
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(static_cast<float>(getDuration()));
}

}  // namespace engine
