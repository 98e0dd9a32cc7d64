#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Base of every timed or instant change applied to a node. The action manager calls
// startWithTarget() once, then step(dt) every frame until isDone(), then stop().
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // A fresh, unstarted copy (autoreleased). Composite actions copy their parts.
    [[nodiscard]] virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target) { m_target = target; }
    virtual void stop() { m_target = nullptr; }
    virtual void step(float dt) = 0;
    // Progress from 0 (start) to 1 (end).
    virtual void update(float progress) = 0;
    [[nodiscard]] virtual bool isDone() const = 0;

    [[nodiscard]] Node* getTarget() const { return m_target; }
    [[nodiscard]] int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

  protected:
    Action() = default;

  private:
    Node* m_target = nullptr;  // borrowed; the action manager keeps the node alive while stepping
    int m_tag = kInvalidTag;
};

// An action with a known duration in seconds (0 for instant actions). Durations and elapsed times
// are kept in double so that the parts of a sequence add up exactly to frame boundaries.
class FiniteTimeAction : public Action {
  public:
    // A part whose end lies within this much of the current time counts as finished, so that a
    // 0.5 s wait ends on exactly the 30th frame of 1/60 s.
    static constexpr double kTimeSlack = 1e-6;

    [[nodiscard]] double getDuration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    // The action that undoes this one, fresh and autoreleased; nullptr where none exists.
    [[nodiscard]] virtual FiniteTimeAction* reverse() const { return nullptr; }
    [[nodiscard]] FiniteTimeAction* clone() const override = 0;

    // Brings a started action to its state `seconds` after its start. Composite actions drive
    // their parts through this, leaves map it to a progress between 0 and 1.
    virtual void seek(double seconds) { update(progressAt(seconds)); }
    [[nodiscard]] float progressAt(double seconds) const {
        if (seconds + kTimeSlack >= m_duration) {
            return 1.0f;
        }
        return seconds <= 0.0 ? 0.0f : static_cast<float>(seconds / m_duration);
    }

  protected:
    FiniteTimeAction() = default;
    explicit FiniteTimeAction(double duration) : m_duration(duration) {}

  private:
    double m_duration = 0.0;
};

// Hands a freshly made action to the autorelease pool, the create() convention of every action.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace engine
