#pragma once

namespace engine {

// The game's side of the application: told once when the drawing surface exists, and when the
// application goes to the background and comes back.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
};

}  // namespace engine
