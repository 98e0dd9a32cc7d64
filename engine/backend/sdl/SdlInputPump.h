#pragma once

#include <SDL.h>

#include <map>
#include <utility>

namespace engine {

class Director;

// Turns SDL events into the engine's input: the left mouse button as touch 0, fingers as touches
// 1, 2, ... (the lowest free number), Escape, Backspace and the Android Back key as Back, and window
// size changes as the Director's frame size. Positions go through Director::convertToDesign.
class SdlInputPump final {
  public:
    explicit SdlInputPump(Director& director) : m_director(director) {}

    // Handles one event; events that are not input are ignored.
    void handle(const SDL_Event& event);

    // Ends every touch in progress as cancelled (the window lost the input focus).
    void cancelAll();

    static constexpr int kMouseTouchId = 0;

  private:
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_TouchFingerEvent& finger, Uint32 type);
    void handleWindow(const SDL_WindowEvent& window);
    [[nodiscard]] int freeTouchId() const;

    Director& m_director;
    bool m_mouseDown = false;
    std::map<SDL_FingerID, int> m_fingers;  // fingers down and their touch ids
};

}  // namespace engine
