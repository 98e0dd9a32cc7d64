/*
 * Passes scripted touches and Back presses to the director's dispatchers, which are looked up anew
 * on each call. A finger list goes out as one dispatch for its phase. Only tap and drag advance
 * frames; after the other calls the caller decides when the next frame runs.
 */
#include "engine/backend/headless/ScriptedInput.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"

namespace engine {
namespace {

TouchDispatcher& touches() {
    return Director::getInstance().getTouchDispatcher();
}

}  // namespace

void ScriptedInput::press(int finger, Vec2 point) {
    touches().touchBegan(finger, point);
}

void ScriptedInput::move(int finger, Vec2 point) {
    touches().touchMoved(finger, point);
}

void ScriptedInput::release(int finger, Vec2 point) {
    touches().touchEnded(finger, point);
}

void ScriptedInput::cancel(int finger) {
    touches().touchCancelled(finger);
}

void ScriptedInput::tap(Vec2 point, int finger) {
    press(finger, point);
    m_frames.advanceFrames(1);
    release(finger, point);
}

void ScriptedInput::drag(Vec2 from, Vec2 to, double seconds, int finger) {
    const double frames = std::isfinite(seconds) ? std::round(seconds * FrameDriver::kFramesPerSecond) : 0.0;
    // Clamping before the cast keeps the value within int. A drag of 0.5 seconds gives 30 steps;
    // zero, negative or non-finite time gives 1.
    const int steps = static_cast<int>(std::clamp(frames, 1.0, 1e6));
    press(finger, from);
    for (int step = 1; step <= steps; ++step) {
        m_frames.advanceFrames(1);
        const float progress = static_cast<float>(step) / static_cast<float>(steps);
        // The final move uses `to` itself, so rounding in the interpolation cannot leave it short
        // of the release point.
        move(finger, step == steps ? to : from + (to - from) * progress);
    }
    release(finger, to);
}

void ScriptedInput::pressFingers(const std::vector<Finger>& fingers) {
    touches().dispatch(TouchDispatcher::Phase::Began, fingers);
}

void ScriptedInput::moveFingers(const std::vector<Finger>& fingers) {
    touches().dispatch(TouchDispatcher::Phase::Moved, fingers);
}

void ScriptedInput::releaseFingers(const std::vector<Finger>& fingers) {
    touches().dispatch(TouchDispatcher::Phase::Ended, fingers);
}

void ScriptedInput::back() {
    Director::getInstance().getKeypadDispatcher().dispatchBack();
}

}  // namespace engine
