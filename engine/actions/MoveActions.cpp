/*
 * Moves a node along a path given as an offset from its start position. PositionAction records the
 * start, and its update() adds the subclass's offsetAt(progress). The "By" actions take the offset
 * as given, while the "To" actions work it out at each start from an absolute goal and then pin
 * the end.
 */
#include "engine/actions/MoveActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// The weights of the four points sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
float cubicBezier(float a, float b, float c, float d, float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

}  // namespace

void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
    // A relative move has no pinned end. The "To" actions set theirs after this runs, so they must
    // call the base start first.
    m_end.reset();
}

void PositionAction::update(float progress) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    if (!m_end) {
        // Takes in what others did to the node since the last update, so that relative moves add
        // up. If this action left it at x = 10 and it is now at 13, the start shifts by 3. With a
        // pinned end the shift is skipped, or the goal would be missed.
        m_start += target->getPosition() - m_previous;
    }
    // Start plus offset may miss the goal by a rounding error, so the last step uses the stored
    // goal itself.
    const Vec2 position = m_end && progress == 1.0f ? *m_end : m_start + offsetAt(progress);
    target->setPosition(position);
    m_previous = position;
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const {
    return autoreleased(new MoveBy(getDuration(), m_delta));
}

MoveBy* MoveBy::reverse() const {
    return autoreleased(new MoveBy(getDuration(), -m_delta));
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo* MoveTo::clone() const {
    // Copies the goal rather than the delta, which depends on where this action was started.
    return autoreleased(new MoveTo(getDuration(), m_position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    setDelta(m_position - startPosition());
    endExactlyAt(m_position);
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

JumpBy* JumpBy::clone() const {
    return autoreleased(new JumpBy(getDuration(), m_delta, m_height, m_jumps));
}

JumpBy* JumpBy::reverse() const {
    return autoreleased(new JumpBy(getDuration(), -m_delta, m_height, m_jumps));
}

Vec2 JumpBy::offsetAt(float progress) const {
    // Each hop is a parabola over its share of the time, on top of the straight line.
    const float hop = std::fmod(progress * static_cast<float>(m_jumps), 1.0f);
    // The factor 4 makes the peak equal m_height, as hop * (1 - hop) is at most 1/4. With two
    // jumps, progress 0.25 is the top of the first, and 0.5 and 1 give hop 0, on the ground.
    const float lift = m_height * 4.0f * hop * (1.0f - hop);
    return {m_delta.x * progress, m_delta.y * progress + lift};
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

JumpTo* JumpTo::clone() const {
    return autoreleased(new JumpTo(getDuration(), m_position, height(), jumps()));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    setDelta(m_position - startPosition());
    endExactlyAt(m_position);
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

BezierBy* BezierBy::clone() const {
    return autoreleased(new BezierBy(getDuration(), m_config));
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, as offsets from the end point.
    const BezierConfig back{m_config.controlPoint2 - m_config.endPosition,
                            m_config.controlPoint1 - m_config.endPosition, -m_config.endPosition};
    // For control points (0, 10) and (20, 10) and end (20, 0), the way back has (0, 10), (-20, 10)
    // and (-20, 0).
    return autoreleased(new BezierBy(getDuration(), back));
}

Vec2 BezierBy::offsetAt(float progress) const {
    // The first point is 0 because the curve is relative to the start, so progress 0 gives no
    // offset and 1 gives endPosition.
    return {cubicBezier(0.0f, m_config.controlPoint1.x, m_config.controlPoint2.x, m_config.endPosition.x,
                        progress),
            cubicBezier(0.0f, m_config.controlPoint1.y, m_config.controlPoint2.y, m_config.endPosition.y,
                        progress)};
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}

BezierTo* BezierTo::clone() const {
    return autoreleased(new BezierTo(getDuration(), m_absolute));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 start = startPosition();
    // m_absolute stays unchanged, so a later start from elsewhere gets fresh offsets: a goal of x
    // = 30 is 20 away from 10, but 5 away from 25.
    setConfig(
        {m_absolute.controlPoint1 - start, m_absolute.controlPoint2 - start, m_absolute.endPosition - start});
    endExactlyAt(m_absolute.endPosition);
}

}  // namespace engine
