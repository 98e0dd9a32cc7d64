#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the node's opacity from its current value to a fixed one.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    [[nodiscard]] FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    FadeTo(double duration, std::uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}

  private:
    std::uint8_t m_end;
    std::uint8_t m_start = 255;
};

// Fades from the current opacity (not from 0) to fully opaque, so a visible node does not flash.
class FadeIn final : public FadeTo {
  public:
    static FadeIn* create(float duration);
    [[nodiscard]] FadeIn* clone() const override;
    [[nodiscard]] FadeTo* reverse() const override;

  private:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// Fades from the current opacity to fully transparent.
class FadeOut final : public FadeTo {
  public:
    static FadeOut* create(float duration);
    [[nodiscard]] FadeOut* clone() const override;
    [[nodiscard]] FadeTo* reverse() const override;

  private:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

}  // namespace engine
