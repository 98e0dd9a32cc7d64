/*
 * Builds autoreleased animations. The factories start from an empty one, append the frames in list
 * order through addSpriteFrame, which keeps nulls, and then set the delay.
 */
#include "engine/actions/Animation.h"

#include "engine/actions/Action.h"
#include "engine/core/Values.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
    return autoreleased(new Animation());
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    Animation* animation = create();
    animation->m_frames.reserve(frames.size());
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->m_delayPerUnit = delayPerUnit;
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Array* frames, float delayPerUnit) {
    Animation* animation = create();
    // A null array still yields a usable animation: no frames, the given delay, and so a duration
    // of 0.
    if (frames) {
        animation->m_frames.reserve(frames->count());
        for (std::size_t i = 0; i < frames->count(); ++i) {
            animation->addSpriteFrame(frames->get<SpriteFrame>(i));
        }
    }
    animation->m_delayPerUnit = delayPerUnit;
    return animation;
}

Animation* Animation::reversed() const {
    Animation* animation = create();
    // Copies the references, not the sprite frames, so both animations share them. Nulls are
    // mirrored too: A, null, B becomes B, null, A.
    animation->m_frames.assign(m_frames.rbegin(), m_frames.rend());
    animation->m_delayPerUnit = m_delayPerUnit;
    animation->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return animation;
}

}  // namespace engine
