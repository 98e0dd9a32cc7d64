#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Array;

// A list of sprite frames shown one after another, each for the same delay. A missing frame
// (null, its name was not found) keeps its place in the timing and shows nothing new: the frame
// before it stays on screen, so the animation keeps its length.
class Animation final : public Ref {
  public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    // Entries that are not sprite frames count as missing frames.
    static Animation* createWithSpriteFrames(const Array* frames, float delayPerUnit);

    void addSpriteFrame(SpriteFrame* frame) { m_frames.emplace_back(frame); }
    [[nodiscard]] const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    [[nodiscard]] float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    [[nodiscard]] double getDuration() const { return static_cast<double>(m_delayPerUnit) * m_frames.size(); }
    // Off by default: when the animation ends or is stopped, the sprite keeps the frame it shows.
    [[nodiscard]] bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    // The same frames in the opposite order (autoreleased).
    [[nodiscard]] Animation* reversed() const;

  private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delayPerUnit = 0.0f;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
