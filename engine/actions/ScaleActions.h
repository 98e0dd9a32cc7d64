/*
 * Declares two scale actions that share one interpolation. The base class holds the configured
 * factors, the captured start and the end, and its update reads only the start and end. A derived
 * class changes the motion by calling setEnd() after the base has started.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales to fixed factors, ending exactly on them.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    [[nodiscard]] ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    ScaleTo(double duration, float scaleX, float scaleY)
        : ActionInterval(duration), m_factorX(scaleX), m_factorY(scaleY) {}
    [[nodiscard]] float factorX() const { return m_factorX; }
    [[nodiscard]] float factorY() const { return m_factorY; }
    // Call this after ScaleTo::startWithTarget(), which sets the end itself and would overwrite an
    // earlier value.
    void setEnd(float scaleX, float scaleY) {
        m_endX = scaleX;
        m_endY = scaleY;
    }
    [[nodiscard]] float startX() const { return m_startX; }
    [[nodiscard]] float startY() const { return m_startY; }

  private:
    // The factors stay as configured and apart from the end, so clone() works after a start and a
    // restarted ScaleBy multiplies afresh.
    float m_factorX;
    float m_factorY;
    float m_startX = 1.0f;
    float m_startY = 1.0f;
    float m_endX = 1.0f;
    float m_endY = 1.0f;
};

// Multiplies the node's scale by the factors (a factor of -1 mirrors the node).
class ScaleBy final : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    [[nodiscard]] ScaleBy* clone() const override;
    [[nodiscard]] ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

  private:
    ScaleBy(double duration, float scaleX, float scaleY) : ScaleTo(duration, scaleX, scaleY) {}
};

}  // namespace engine
