#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action with its progress reshaped by an easing curve. Every curve passes exactly
// through 0 at the start and 1 at the end; in between it may overshoot.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    [[nodiscard]] FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

  protected:
    explicit ActionEase(FiniteTimeAction* inner);
    [[nodiscard]] virtual float ease(float progress) const = 0;

  private:
    RefPtr<FiniteTimeAction> m_inner;
    bool m_innerRunning = false;
};

// Backs off a little before moving (overshoot 1.70158).
class EaseBackIn final : public ActionEase {
  public:
    static EaseBackIn* create(FiniteTimeAction* inner);
    [[nodiscard]] EaseBackIn* clone() const override;
    [[nodiscard]] ActionEase* reverse() const override;

  private:
    using ActionEase::ActionEase;
    [[nodiscard]] float ease(float progress) const override;
};

// Overshoots the end a little and settles back (overshoot 1.70158).
class EaseBackOut final : public ActionEase {
  public:
    static EaseBackOut* create(FiniteTimeAction* inner);
    [[nodiscard]] EaseBackOut* clone() const override;
    [[nodiscard]] ActionEase* reverse() const override;

  private:
    using ActionEase::ActionEase;
    [[nodiscard]] float ease(float progress) const override;
};

// Starts and ends slowly along half a cosine wave.
class EaseSineInOut final : public ActionEase {
  public:
    static EaseSineInOut* create(FiniteTimeAction* inner);
    [[nodiscard]] EaseSineInOut* clone() const override;
    [[nodiscard]] EaseSineInOut* reverse() const override;

  private:
    using ActionEase::ActionEase;
    [[nodiscard]] float ease(float progress) const override;
};

}  // namespace engine
