#pragma once

#include <cstddef>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Sprite;
class SpriteFrame;

// Plays an animation on a sprite: frame i is shown from i delays after the start (the first one
// as soon as the action starts, before its first step). On other
// nodes it does nothing. The animation is shared, not copied: change it only while no Animate
// built from it runs.
class Animate final : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    [[nodiscard]] Animate* clone() const override;
    // The frames in the opposite order.
    [[nodiscard]] Animate* reverse() const override;
    [[nodiscard]] Animation* getAnimation() const { return m_animation.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double seconds) override;
    void update(float progress) override;

  private:
    explicit Animate(Animation* animation);
    void showFrame(std::size_t index);

    RefPtr<Animation> m_animation;
    Sprite* m_sprite = nullptr;  // the target as a sprite; borrowed like the target
    RefPtr<SpriteFrame> m_originalFrame;
    std::size_t m_shown = 0;  // frames shown so far plus one; 0 before the first
};

}  // namespace engine
