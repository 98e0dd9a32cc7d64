#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-screen node that can take touches and the Back key. Its registrations happen when it
// enters the stage, before its children enter, and are removed when it leaves.
class Layer : public Node, public TouchDelegate, public MultiTouchDelegate, public KeypadDelegate {
  public:
    enum class TouchMode { OneByOne, AllAtOnce };

    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    [[nodiscard]] TouchMode getTouchMode() const { return m_touchMode; }
    void setTouchPriority(int priority);
    [[nodiscard]] int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    [[nodiscard]] bool isSwallowsTouches() const { return m_swallowsTouches; }
    void setKeypadEnabled(bool enabled);
    [[nodiscard]] bool isKeypadEnabled() const { return m_keypadEnabled; }

    // Registers this layer with the touch dispatcher; screens override it to pick their own
    // priority. Called when touch is enabled on a running layer and when the layer enters.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

  protected:
    ~Layer() override;

  private:
    void unregisterTouch();
    void refreshTouchRegistration();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_keypadEnabled = false;
};

}  // namespace engine
