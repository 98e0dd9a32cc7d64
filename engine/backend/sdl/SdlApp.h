#pragma once

#include <memory>
#include <string>

#include "engine/backend/sdl/RgbaImage.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/backend/sdl/SdlFontCatalog.h"
#include "engine/backend/sdl/SdlInputPump.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlRuntime.h"

namespace engine {

class ApplicationDelegate;
class SdlAudioBackend;
class SdlTextRenderer;

// The desktop platform: SDL started, a window (or a hidden offscreen one), and the SDL drawing,
// image, font, render-texture and sound backends installed into the engine for the app's
// lifetime. Destroying it takes them out again before SDL shuts down.
//
//   SdlApp app({.title = "Winter"});                       // a resizable window
//   app.run(&delegate);                                    // until the window closes
//
//   SdlApp app({.width = 640, .height = 384, .offscreen = true});
//   app.stepFrame();                                       // one frame, then read it back
//   app.lastFrame().at(x, y); app.saveScreenshot(path);
class SdlApp final {
  public:
    struct Options {
        std::string title = "Winter";
        int width = 1280;
        int height = 768;
        // No display needed: SDL's offscreen driver and the software renderer; frames are kept
        // for lastFrame() and screenshots.
        bool offscreen = false;
        bool audio = true;
        std::string fontDirectory = std::string(SdlFontCatalog::kDefaultDirectory);
    };

    // Throws std::runtime_error when SDL, the window or the renderer cannot start.
    explicit SdlApp(const Options& options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Tells `delegate` (if any) that the surface exists, then runs frames at the Director's
    // animation interval until the window closes or the Director ends. Minimising the window
    // sends the application to the background, restoring it brings it back. A closed window
    // ends the Director, so the running scene is torn down before run() returns.
    void run(ApplicationDelegate* delegate = nullptr);

    // Handles the queued events, then runs one frame of `dt` seconds.
    void stepFrame(float dt);
    // One frame of the Director's animation interval.
    void stepFrame();
    // Handles the queued events; false once the window was closed.
    bool processEvents();

    // The pixels of the last frame, read before it was presented (offscreen mode; empty otherwise).
    [[nodiscard]] const RgbaImage& lastFrame() const { return m_renderer->lastFrame(); }
    // The last frame as a PNG file; false (logged) when there is none or writing fails.
    [[nodiscard]] bool saveScreenshot(const std::string& fullPath) const;

    // Resizes the window; the Director's frame size follows with the next events.
    void resizeWindow(int width, int height);

    [[nodiscard]] SdlDisplay& display() { return *m_display; }
    [[nodiscard]] SdlRenderer& renderer() { return *m_renderer; }
    [[nodiscard]] SdlInputPump& input() { return m_input; }
    // Null when the app was made without audio or another backend replaced it.
    [[nodiscard]] SdlAudioBackend* audio() const;

  private:
    SdlRuntime m_runtime;
    std::unique_ptr<SdlDisplay> m_display;
    std::shared_ptr<SdlRenderer> m_renderer;  // render textures hold weak handles
    SdlInputPump m_input;
    SdlAudioBackend* m_audio = nullptr;         // owned by the AudioEngine once installed
    SdlTextRenderer* m_textRenderer = nullptr;  // owned by TextRenderer once installed
    ApplicationDelegate* m_delegate = nullptr;  // during run() only
    bool m_quit = false;
};

}  // namespace engine
