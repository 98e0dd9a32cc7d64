#pragma once

#include <optional>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// Base of the actions that move a node along a path given as an offset from its start.
// Relative ("By") motions add up: whatever else moved the node since the last frame (another
// action, a drag) shifts the path with it. Absolute ("To") motions own the position and end
// exactly on their end point.
class PositionAction : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    explicit PositionAction(double duration) : ActionInterval(duration) {}
    [[nodiscard]] virtual Vec2 offsetAt(float progress) const = 0;
    [[nodiscard]] Vec2 startPosition() const { return m_start; }
    // Makes the motion absolute, ending exactly on `end`.
    void endExactlyAt(Vec2 end) { m_end = end; }

  private:
    Vec2 m_start;
    Vec2 m_previous;
    std::optional<Vec2> m_end;
};

class MoveBy : public PositionAction {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    [[nodiscard]] MoveBy* clone() const override;
    [[nodiscard]] MoveBy* reverse() const override;

  protected:
    MoveBy(double duration, Vec2 delta) : PositionAction(duration), m_delta(delta) {}
    [[nodiscard]] Vec2 offsetAt(float progress) const override { return m_delta * progress; }
    void setDelta(Vec2 delta) { m_delta = delta; }

  private:
    Vec2 m_delta;
};

class MoveTo final : public MoveBy {
  public:
    static MoveTo* create(float duration, Vec2 position);
    [[nodiscard]] MoveTo* clone() const override;
    [[nodiscard]] MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  private:
    MoveTo(double duration, Vec2 position) : MoveBy(duration, Vec2()), m_position(position) {}
    Vec2 m_position;
};

// Hops `jumps` times along a straight line, each hop `height` high.
class JumpBy : public PositionAction {
  public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    [[nodiscard]] JumpBy* clone() const override;
    [[nodiscard]] JumpBy* reverse() const override;

  protected:
    JumpBy(double duration, Vec2 delta, float height, int jumps)
        : PositionAction(duration), m_delta(delta), m_height(height), m_jumps(jumps) {}
    [[nodiscard]] Vec2 offsetAt(float progress) const override;
    void setDelta(Vec2 delta) { m_delta = delta; }
    [[nodiscard]] float height() const { return m_height; }
    [[nodiscard]] int jumps() const { return m_jumps; }

  private:
    Vec2 m_delta;
    float m_height;
    int m_jumps;
};

class JumpTo final : public JumpBy {
  public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    [[nodiscard]] JumpTo* clone() const override;
    [[nodiscard]] JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  private:
    JumpTo(double duration, Vec2 position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), m_position(position) {}
    Vec2 m_position;
};

// A cubic Bezier curve from the start through two control points to the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The curve's points are offsets from the node's start.
class BezierBy : public PositionAction {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    [[nodiscard]] BezierBy* clone() const override;
    [[nodiscard]] BezierBy* reverse() const override;

  protected:
    BezierBy(double duration, const BezierConfig& config) : PositionAction(duration), m_config(config) {}
    [[nodiscard]] Vec2 offsetAt(float progress) const override;
    void setConfig(const BezierConfig& config) { m_config = config; }

  private:
    BezierConfig m_config;
};

// The curve's points are positions in the parent's space.
class BezierTo final : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    [[nodiscard]] BezierTo* clone() const override;
    [[nodiscard]] BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  private:
    BezierTo(double duration, const BezierConfig& config) : BezierBy(duration, config), m_absolute(config) {}
    BezierConfig m_absolute;
};

}  // namespace engine
