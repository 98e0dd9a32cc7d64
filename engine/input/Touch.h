#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// One finger (or the mouse) in design coordinates, from press to release.
class Touch final : public Ref {
  public:
    Touch(int id, Vec2 location) : m_id(id), m_start(location), m_previous(location), m_location(location) {}

    [[nodiscard]] int getID() const { return m_id; }
    [[nodiscard]] Vec2 getLocation() const { return m_location; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return m_previous; }
    [[nodiscard]] Vec2 getStartLocation() const { return m_start; }
    [[nodiscard]] Vec2 getDelta() const { return m_location - m_previous; }
    void moveTo(Vec2 location) {
        m_previous = m_location;
        m_location = location;
    }

  private:
    int m_id;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

using TouchSet = std::vector<Touch*>;

// Receives touches one at a time. Answering true from onTouchBegan claims the touch: its moves
// and its end then come to this delegate.
class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* /*touch*/) { return false; }
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/) {}
};

// Receives the sets of touches that changed in one event.
class MultiTouchDelegate {
  public:
    virtual ~MultiTouchDelegate() = default;
    virtual void onTouchesBegan(const TouchSet& /*touches*/) {}
    virtual void onTouchesMoved(const TouchSet& /*touches*/) {}
    virtual void onTouchesEnded(const TouchSet& /*touches*/) {}
    virtual void onTouchesCancelled(const TouchSet& /*touches*/) {}
};

// Receives the system Back key.
class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
};

}  // namespace engine
