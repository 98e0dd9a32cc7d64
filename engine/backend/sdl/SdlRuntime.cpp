#include "engine/backend/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace engine {

SdlRuntime::SdlRuntime(Video video) {
    // The library may run inside a host process (a JVM) that owns SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (video == Video::Offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // The software renderer draws into the window's own pixel buffer; without this SDL would
        // present it through an OpenGL texture and load the whole GL stack for nothing.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("SDL: cannot start video: ") + SDL_GetError());
    }
    constexpr int kImageFormats = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(kImageFormats) & kImageFormats) != kImageFormats) {
        log("SDL: image decoders missing: %s", IMG_GetError());
    }
    m_ttf = TTF_Init() == 0;
    if (!m_ttf) {
        log("SDL: fonts unavailable: %s", TTF_GetError());
    }
}

SdlRuntime::~SdlRuntime() {
    if (m_ttf) {
        TTF_Quit();
    }
    IMG_Quit();
    SDL_Quit();
}

}  // namespace engine
