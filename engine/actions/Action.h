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

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    // The action that undoes this one, fresh and autoreleased; nullptr where none exists.
    [[nodiscard]] virtual FiniteTimeAction* reverse() const { return nullptr; }
    [[nodiscard]] FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;

private:
    float m_duration = 0.0f;
};

}  // namespace engine
