#pragma once

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/Geometry.h"
#include "engine/director/ApplicationDelegate.h"

namespace winter {

class SessionRecording;

// One run of the game inside the host: the SDL platform (a window or an offscreen surface), the
// file roots and the application delegate. Created, driven and destroyed on the host's engine
// thread; everything of the game runs on that thread.
class EngineSession final {
  public:
    struct Options {
        int width = 1280;
        int height = 768;
        std::string assetRoot;     // empty: keep the engine's default
        std::string writablePath;  // empty: keep the engine's default
        bool offscreen = false;
        // Not owned; attached for the session's lifetime and told of every frame. Null: none.
        SessionRecording* recording = nullptr;
    };

    // Starts the platform and launches the delegate once the surface exists. Throws
    // std::runtime_error when the platform cannot start or the application does not launch.
    EngineSession(const Options& options, std::unique_ptr<engine::ApplicationDelegate> delegate);
    // Ends the engine if the game did not, so the running scene is torn down before the platform.
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Handles the window's events, then runs one frame of `dt` seconds; a virtual engine clock
    // moves by the same step. False once the engine has ended (the game quit or the window was
    // closed); later calls do nothing.
    bool step(float dt);

    // Input the host owns (a touch screen): window pixels, origin top-left.
    enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };
    void touch(TouchPhase phase, int id, float x, float y);
    // The same at design coordinates (origin bottom left), as the headless runner touches.
    void designTouch(TouchPhase phase, int id, engine::Vec2 location);
    void back();

    void enterBackground();
    void enterForeground();

    [[nodiscard]] double animationInterval() const;
    // The last frame drawn offscreen as a PNG file; false (logged) when there is none.
    [[nodiscard]] bool saveScreenshot(const std::string& fullPath) const {
        return m_app.saveScreenshot(fullPath);
    }

  private:
    void pumpWindowEvents();
    void runFrame(float dt);
    void endEngine();

    engine::SdlApp m_app;
    std::unique_ptr<engine::ApplicationDelegate> m_delegate;
    SessionRecording* m_recording;
    bool m_background = false;
    bool m_ended = false;
};

}  // namespace winter
