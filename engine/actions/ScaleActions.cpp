/*
 * Interpolates a node's horizontal and vertical scale linearly between a start read from the node
 * and an end fixed at the same moment, with ScaleBy reusing ScaleTo's update and changing only how
 * that end is chosen.
 */
#include "engine/actions/ScaleActions.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return autoreleased(new ScaleTo(getDuration(), m_factorX, m_factorY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    setEnd(m_factorX, m_factorY);
}

void ScaleTo::update(float progress) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    // Writing the stored end avoids the rounding of start + (end - start).
    if (progress == 1.0f) {
        target->setScaleX(m_endX);
        target->setScaleY(m_endY);
        return;
    }
    target->setScaleX(m_startX + (m_endX - m_startX) * progress);
    target->setScaleY(m_startY + (m_endY - m_startY) * progress);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const {
    return autoreleased(new ScaleBy(getDuration(), factorX(), factorY()));
}

ScaleBy* ScaleBy::reverse() const {
    // Reciprocals undo the factors: a scale of 3 doubled to 6 returns to 3 with the factor 0.5.
    return autoreleased(new ScaleBy(getDuration(), 1.0f / factorX(), 1.0f / factorY()));
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first: it captures the start scale used below and sets the raw
    // factors as the end, which the products then replace.
    ScaleTo::startWithTarget(target);
    setEnd(startX() * factorX(), startY() * factorY());
}

}  // namespace engine
