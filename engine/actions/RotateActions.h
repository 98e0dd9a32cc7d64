#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns to an angle in degrees (positive is clockwise) the short way round, ending exactly on
// the angle given: from 350 to 10 it turns 20 degrees clockwise and ends at 10.
class RotateTo final : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    [[nodiscard]] RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    RotateTo(double duration, float degrees) : ActionInterval(duration), m_end(degrees) {}
    float m_end;
    float m_start = 0.0f;
    float m_delta = 0.0f;
};

// Turns by an angle in degrees (positive is clockwise); full turns are kept.
class RotateBy final : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    [[nodiscard]] RotateBy* clone() const override;
    [[nodiscard]] RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    RotateBy(double duration, float degrees) : ActionInterval(duration), m_delta(degrees) {}
    float m_delta;
    float m_start = 0.0f;
};

// A turn about the vertical axis seen by a camera orbiting the node, flattened to 2-D: the node's
// width is foreshortened by the cosine of the angle, so a change of -180 degrees from 0 ends
// mirrored (seen from behind) and a start of 0 with no change faces the viewer again. The radius
// and the angle about the horizontal axis have no 2-D effect; they are kept for clone().
class OrbitCamera final : public ActionInterval {
  public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    [[nodiscard]] OrbitCamera* clone() const override;
    void update(float progress) override;

  private:
    struct Params {
        float radius;
        float deltaRadius;
        float angleZ;
        float deltaAngleZ;
        float angleX;
        float deltaAngleX;
    };
    OrbitCamera(double duration, const Params& params) : ActionInterval(duration), m_params(params) {}
    Params m_params;
};

}  // namespace engine
