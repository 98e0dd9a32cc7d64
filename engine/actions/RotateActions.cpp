/*
 * Computes a node's rotation, or its orbit foreshortening, from the action's progress. Starting a
 * rotation captures the node's current angle, and each update writes an absolute angle derived
 * from that capture, so changes made to the rotation in between are overwritten. Clones and
 * reversed actions are built from the configured values alone and read their own start when they
 * run.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>
#include <numbers>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

RotateTo* RotateTo::clone() const {
    return autoreleased(new RotateTo(getDuration(), m_end));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // fmod drops whole turns but keeps the sign, and the branches fold the rest into -180 to 180.
    // From 350 to 10 the difference is -340, which becomes 20.
    m_delta = std::fmod(m_end - m_start, 360.0f);
    if (m_delta > 180.0f) {
        m_delta -= 360.0f;
    } else if (m_delta < -180.0f) {
        m_delta += 360.0f;
    }
}

void RotateTo::update(float progress) {
    if (Node* target = getTarget()) {
        // The last update writes the requested angle itself, since in that example the sum would
        // be 370 instead of 10.
        target->setRotation(progress == 1.0f ? m_end : m_start + m_delta * progress);
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

RotateBy* RotateBy::clone() const {
    return autoreleased(new RotateBy(getDuration(), m_delta));
}

RotateBy* RotateBy::reverse() const {
    return autoreleased(new RotateBy(getDuration(), -m_delta));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float progress) {
    if (Node* target = getTarget()) {
        target->setRotation(m_start + m_delta * progress);
    }
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    return autoreleased(
        new OrbitCamera(duration, {radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX}));
}

OrbitCamera* OrbitCamera::clone() const {
    return autoreleased(new OrbitCamera(getDuration(), m_params));
}

void OrbitCamera::update(float progress) {
    if (Node* target = getTarget()) {
        const double degrees = m_params.angleZ + static_cast<double>(m_params.deltaAngleZ) * progress;
        target->setOrbitScaleX(static_cast<float>(std::cos(degrees * std::numbers::pi / 180.0)));
    }
}

}  // namespace engine
