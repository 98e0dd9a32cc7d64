/*
 * Translates SDL events into touches, back presses and frame size changes on the Director. The
 * left mouse button acts as one touch with a fixed id, and fingers get ids above it. The pump
 * remembers which touches are open, so that moves and ends are passed on only for a touch that
 * began. Losing focus cancels whatever is open.
 */
#include "engine/backend/sdl/SdlInputPump.h"

#include "engine/director/Director.h"

namespace engine {

void SdlInputPump::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger, event.type);
            break;
        case SDL_KEYDOWN:
            // A held key keeps sending key-down events with a nonzero repeat, so one press gives
            // one back action.
            if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                          event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE ||
                                          event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                m_director.getKeypadDispatcher().dispatchBack();
            }
            break;
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            break;
        default:
            break;
    }
}

void SdlInputPump::handleMouse(const SDL_Event& event) {
    // SDL also reports fingers as a mouse; they arrive as finger events already.
    const bool fromTouch = event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                                         : event.button.which == SDL_TOUCH_MOUSEID;
    if (fromTouch) {
        return;
    }
    TouchDispatcher& touches = m_director.getTouchDispatcher();
    if (event.type == SDL_MOUSEMOTION) {
        // Motion without the button held is hovering and has no touch to move.
        if (m_mouseDown) {
            touches.touchMoved(kMouseTouchId,
                               m_director.convertToDesign(
                                   {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
        }
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) {
        return;
    }
    const Vec2 at =
        m_director.convertToDesign({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
    // The flag pairs begin with end. If focus loss cancelled the touch while the button was held,
    // the later release finds the flag false and is dropped.
    if (event.type == SDL_MOUSEBUTTONDOWN && !m_mouseDown) {
        m_mouseDown = true;
        touches.touchBegan(kMouseTouchId, at);
    } else if (event.type == SDL_MOUSEBUTTONUP && m_mouseDown) {
        m_mouseDown = false;
        touches.touchEnded(kMouseTouchId, at);
    }
}

// Returns the lowest id above the mouse's that no finger holds: with kMouseTouchId + 1 and + 3
// taken, it gives + 2.
int SdlInputPump::freeTouchId() const {
    for (int id = kMouseTouchId + 1;; ++id) {
        bool used = false;
        for (const auto& [finger, touchId] : m_fingers) {
            used = used || touchId == id;
        }
        if (!used) {
            return id;
        }
    }
}

void SdlInputPump::handleFinger(const SDL_TouchFingerEvent& finger, Uint32 type) {
    // Finger positions are fractions of the window.
    const Size frame = m_director.getFrameSize();
    // At x = 0.25 in a frame 1280 wide, the finger is at 320 before conversion to design
    // coordinates.
    const Vec2 at = m_director.convertToDesign({finger.x * frame.width, finger.y * frame.height});
    TouchDispatcher& touches = m_director.getTouchDispatcher();
    const auto found = m_fingers.find(finger.fingerId);
    if (type == SDL_FINGERDOWN) {
        if (found == m_fingers.end()) {
            const int id = freeTouchId();
            m_fingers.emplace(finger.fingerId, id);
            touches.touchBegan(id, at);
        }
        return;
    }
    if (found == m_fingers.end()) {
        return;  // a finger that went down before we listened
    }
    if (type == SDL_FINGERMOTION) {
        touches.touchMoved(found->second, at);
        return;
    }
    // The id is copied because erasing invalidates the iterator. The finger is forgotten before
    // the dispatch, so its id is already free when touchEnded runs.
    const int id = found->second;
    m_fingers.erase(found);
    touches.touchEnded(id, at);
}

void SdlInputPump::handleWindow(const SDL_WindowEvent& window) {
    if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // SDL sends this event for resizes by the user and by SDL_SetWindowSize alike.
        m_director.setFrameSize({static_cast<float>(window.data1), static_cast<float>(window.data2)});
    } else if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        cancelAll();
    }
}

void SdlInputPump::cancelAll() {
    TouchDispatcher& touches = m_director.getTouchDispatcher();
    if (m_mouseDown) {
        m_mouseDown = false;
        touches.touchCancelled(kMouseTouchId);
    }
    // Emptying the map first lets the loop walk a local copy, which stays intact even if a cancel
    // handler leads back into this pump.
    const auto fingers = std::exchange(m_fingers, {});
    for (const auto& [finger, id] : fingers) {
        touches.touchCancelled(id);
    }
}

}  // namespace engine
