#pragma once

#include <utility>
#include <vector>

#include "engine/backend/headless/FrameDriver.h"
#include "engine/core/Geometry.h"

namespace engine {

// Touches and the Back key at design coordinates, delivered to the director's dispatchers the way
// a window backend delivers them between frames. Gestures that take time run frames through the
// driver:
//   tap    press, one frame, release at the same point
//   drag   press at `from`; then per frame one move, evenly spaced, the last one at `to`;
//          release at `to` right after the last move
// Engine thread only.
class ScriptedInput {
  public:
    using Finger = std::pair<int, Vec2>;
    static constexpr int kDefaultFinger = 0;

    explicit ScriptedInput(FrameDriver& frames) : m_frames(frames) {}

    void press(int finger, Vec2 point);
    void move(int finger, Vec2 point);
    void release(int finger, Vec2 point);
    void cancel(int finger);

    void tap(Vec2 point, int finger = kDefaultFinger);
    // round(seconds * 60) moves, at least one.
    void drag(Vec2 from, Vec2 to, double seconds, int finger = kDefaultFinger);

    // Several fingers changing in one event, as multi-touch screens report them.
    void pressFingers(const std::vector<Finger>& fingers);
    void moveFingers(const std::vector<Finger>& fingers);
    void releaseFingers(const std::vector<Finger>& fingers);

    void back();

  private:
    FrameDriver& m_frames;
};

}  // namespace engine
