#include "engine/actions/Animate.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), m_animation(animation) {}

Animate* Animate::create(Animation* animation) {
    assert(animation && "animate of null");
    return autoreleased(new Animate(animation));
}

Animate* Animate::clone() const {
    return create(m_animation.get());
}

Animate* Animate::reverse() const {
    return create(m_animation->reversed());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    m_originalFrame.reset(m_sprite && m_animation->getRestoreOriginalFrame() ? m_sprite->getDisplayFrame()
                                                                             : nullptr);
    m_shown = 0;
    // The first frame is the animation's state at its start, shown from the start on.
    if (!m_animation->getFrames().empty()) {
        showFrame(0);
    }
}

void Animate::stop() {
    // A sprite being destroyed (its count already down to 0) stops its actions; it is not touched.
    const Node* target = getTarget();
    if (m_sprite && m_originalFrame && target && target->referenceCount() > 0) {
        m_sprite->setDisplayFrame(m_originalFrame.get());
    }
    m_sprite = nullptr;
    m_originalFrame.reset();
    ActionInterval::stop();
}

void Animate::seek(double seconds) {
    // Frame boundaries are found in time, not in progress, so a frame starts on exactly its frame.
    const std::size_t count = m_animation->getFrames().size();
    const double delay = m_animation->getDelayPerUnit();
    if (count == 0) {
        return;
    }
    if (seconds + kTimeSlack >= getDuration() || delay <= 0.0) {
        showFrame(count - 1);
        return;
    }
    const double units = std::max(0.0, (seconds + kTimeSlack) / delay);
    showFrame(std::min(count - 1, static_cast<std::size_t>(units)));
}

void Animate::update(float progress) {
    const std::size_t count = m_animation->getFrames().size();
    if (count == 0) {
        return;
    }
    const float units = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(count);
    showFrame(std::min(count - 1, static_cast<std::size_t>(units)));
}

void Animate::showFrame(std::size_t index) {
    if (!m_sprite || index + 1 == m_shown) {
        return;
    }
    m_shown = index + 1;
    if (SpriteFrame* frame = m_animation->getFrames()[index].get()) {
        m_sprite->setDisplayFrame(frame);
    }
}

}  // namespace engine
