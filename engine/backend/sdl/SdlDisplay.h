#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// The window and the SDL renderer drawing into it. Textures made for the renderer hold a weak
// handle to it: SDL frees a renderer's textures together with the renderer, so a texture that
// outlives the display must not free its own again.
class SdlDisplay final {
  public:
    struct Options {
        std::string title = "Winter";
        int width = 1280;
        int height = 768;
        // A hidden window whose pixels are read back, drawn by the software renderer so that
        // every run gives the same pixels.
        bool offscreen = false;
    };

    // Throws std::runtime_error when the window or the renderer cannot be made.
    explicit SdlDisplay(const Options& options);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    [[nodiscard]] SDL_Window* window() const { return m_window; }
    [[nodiscard]] SDL_Renderer* renderer() const { return m_renderer.get(); }
    [[nodiscard]] std::weak_ptr<SDL_Renderer> rendererHandle() const { return m_renderer; }
    [[nodiscard]] bool isOffscreen() const { return m_offscreen; }

    // The window's size in the units of its mouse and touch coordinates.
    [[nodiscard]] Size windowSize() const;
    void resize(int width, int height);

  private:
    SDL_Window* m_window = nullptr;
    std::shared_ptr<SDL_Renderer> m_renderer;  // the only strong owner; see the class comment
    bool m_offscreen;
};

}  // namespace engine
