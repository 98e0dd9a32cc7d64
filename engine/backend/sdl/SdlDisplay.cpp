/*
 * Opens a window and attaches one SDL renderer to it. Either step failing throws, so a constructed
 * object holds both. The renderer depends on the window, which fixes the order of creation and,
 * reversed, of destruction.
 */
#include "engine/backend/sdl/SdlDisplay.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

SDL_Renderer* createRenderer(SDL_Window* window, bool offscreen) {
    if (!offscreen) {
        if (SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            return accelerated;
        }
        // Not final: control falls through to the software renderer, and only a null from that one
        // makes the constructor throw.
        log("SDL: no accelerated renderer (%s), drawing in software", SDL_GetError());
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

SdlDisplay::SdlDisplay(const Options& options) : m_offscreen(options.offscreen) {
    const Uint32 flags =
        options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (!m_window) {
        throw std::runtime_error(std::string("SDL: cannot open a window: ") + SDL_GetError());
    }
    SDL_Renderer* renderer = createRenderer(m_window, options.offscreen);
    if (!renderer) {
        // Copied first, because later SDL calls may overwrite the error text. A throwing
        // constructor never reaches the destructor, so the window is destroyed here.
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(m_window);
        throw std::runtime_error("SDL: cannot create a renderer: " + reason);
    }
    m_renderer.reset(renderer, SDL_DestroyRenderer);
}

SdlDisplay::~SdlDisplay() {
    // Releasing the renderer first destroys it while its window still exists, and expires the weak
    // handles.
    m_renderer.reset();
    SDL_DestroyWindow(m_window);
}

Size SdlDisplay::windowSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SdlDisplay::resize(int width, int height) {
    SDL_SetWindowSize(m_window, width, height);
}

}  // namespace engine
