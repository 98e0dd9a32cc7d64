#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// Sees the input the dispatchers accept, before any delegate does: each touch that begins, moves,
// ends or is cancelled (design coordinates), and each Back key. A recorder of sessions listens here
// so that window input and input handed in by a host are seen alike.
class InputObserver {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    virtual ~InputObserver() = default;
    virtual void touched(Phase phase, int id, Vec2 location) = 0;
    virtual void backPressed() = 0;
};

}  // namespace engine
