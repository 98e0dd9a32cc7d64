#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action that runs over a duration. Time is accumulated in double; an action started during a
// frame takes its first step on the next frame, with that frame's full time.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return m_elapsed + kTimeSlack >= getDuration(); }
    [[nodiscard]] double getElapsed() const { return m_elapsed; }
    [[nodiscard]] ActionInterval* clone() const override = 0;

  protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}

  private:
    double m_elapsed = 0.0;
};

// Waits without changing anything.
class DelayTime final : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    [[nodiscard]] DelayTime* clone() const override;
    [[nodiscard]] DelayTime* reverse() const override;
    void update(float /*progress*/) override {}

  private:
    explicit DelayTime(double duration) : ActionInterval(duration) {}
};

}  // namespace engine
