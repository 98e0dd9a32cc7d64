#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// Big pictures drawn stretched at one size frame after frame, kept stretched to that size. The
// software renderer otherwise stretches them afresh every frame, with linear sampling and often
// through a second pass for blending, which costs several times a plain copy. A copy no longer
// drawn is kept a while for the next picture of its size.
class SdlStretchCache final {
  public:
    // `renderer` must outlive this object.
    explicit SdlStretchCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlStretchCache();
    SdlStretchCache(const SdlStretchCache&) = delete;
    SdlStretchCache& operator=(const SdlStretchCache&) = delete;

    // `source` of `texture` (its SDL texture `sdlTexture`) stretched to `width` x `height`,
    // made on the second frame in a row it is asked for at that size. Null before that (a size
    // that changes every frame is never kept), when the budget is spent or SDL fails: draw it
    // directly then. Making it changes the render target: it is set back to `drawingTo` (null:
    // the window), without its clip rectangle.
    [[nodiscard]] SDL_Texture* stretched(const Texture& texture, SDL_Texture* sdlTexture,
                                         const SDL_Rect& source, int width, int height,
                                         SDL_Texture* drawingTo);
    // Drops the copies not asked for since the last call; the newest two stay as spares.
    void endFrame();

  private:
    struct Entry {
        const Texture* texture;
        // Held while the copy stands, so that no other picture can take the texture's address.
        RefPtr<Texture> keptAlive;
        SDL_Rect source;
        int width;
        int height;
        SDL_Texture* copy = nullptr;  // owned; null until the second frame
        bool asked = true;            // in the current frame
    };

    // A copy whose picture is no longer drawn, kept for the next picture of its size: the next
    // screen's background mostly has the window's size, and a new texture costs SDL a cleared
    // allocation whose pages fault in as it is drawn.
    struct Spare {
        SDL_Texture* texture;
        int width;
        int height;
    };

    // A texture of `width` x `height` to copy into: a spare, or a new one if the budget allows.
    [[nodiscard]] SDL_Texture* takeTexture(int width, int height);
    [[nodiscard]] bool drawCopy(SDL_Texture* copy, SDL_Texture* sdlTexture, const SDL_Rect& source,
                                SDL_Texture* drawingTo) const;

    SDL_Renderer* m_renderer;
    std::vector<Entry> m_entries;
    std::vector<Spare> m_spares;  // oldest first
    std::size_t m_bytes = 0;      // held by the copies and the spares
};

}  // namespace engine
