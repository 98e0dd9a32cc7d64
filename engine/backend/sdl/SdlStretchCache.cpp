/*
 * Keeps stretched copies of pictures so that a picture drawn repeatedly at one size is scaled
 * once. The first request for a picture, source and size only records an entry; a later one that
 * finds the entry makes the copy. endFrame() drops entries that were not asked for and keeps a few
 * of their textures as spares for takeTexture(). m_bytes counts copies and spares together, and
 * new textures must fit the budget.
 */
#include "engine/backend/sdl/SdlStretchCache.h"

#include <algorithm>

namespace engine {
namespace {

// Eight windows of 1280 x 768: more than any screen stretches at once.
constexpr std::size_t kBudgetBytes = 32u << 20;
constexpr std::size_t kMostSpares = 2;

std::size_t bytesOf(int width, int height) {
    // Four bytes per ARGB8888 pixel: 1280 x 768 takes 3,932,160, so eight fit the budget of
    // 33,554,432 and a ninth does not.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

SdlStretchCache::~SdlStretchCache() {
    for (const Entry& entry : m_entries) {
        SDL_DestroyTexture(entry.copy);
    }
    for (const Spare& spare : m_spares) {
        SDL_DestroyTexture(spare.texture);
    }
}

// Null tells the caller to stretch the picture itself this time. The size must match exactly, so a
// picture that changes size every frame keeps getting new entries and no copy.
SDL_Texture* SdlStretchCache::stretched(const Texture& texture, SDL_Texture* sdlTexture,
                                        const SDL_Rect& source, int width, int height,
                                        SDL_Texture* drawingTo) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.texture == &texture && sameRect(entry.source, source) && entry.width == width &&
               entry.height == height;
    });
    if (found == m_entries.end()) {
        m_entries.push_back({&texture, nullptr, source, width, height});
        return nullptr;
    }
    found->asked = true;
    if (!found->copy) {
        SDL_Texture* copy = takeTexture(width, height);
        if (copy && drawCopy(copy, sdlTexture, source, drawingTo)) {
            // Until now the entry held no reference: a texture freed and another made at its
            // address in between only means the new one is copied.
            found->copy = copy;
            found->keptAlive.reset(const_cast<Texture*>(&texture));
        } else if (copy) {
            // The entry stays without a copy, so the next request tries again.
            SDL_DestroyTexture(copy);
            m_bytes -= bytesOf(width, height);
        }
    }
    return found->copy;
}

SDL_Texture* SdlStretchCache::takeTexture(int width, int height) {
    const auto spare = std::find_if(m_spares.begin(), m_spares.end(), [&](const Spare& candidate) {
        return candidate.width == width && candidate.height == height;
    });
    // A spare is already counted in m_bytes, so handing it over leaves the total alone.
    if (spare != m_spares.end()) {
        SDL_Texture* texture = spare->texture;
        m_spares.erase(spare);
        return texture;
    }
    const std::size_t bytes = bytesOf(width, height);
    // Only spares are given up for room, oldest first. When copies in use fill the budget, the
    // request gets null.
    while (m_bytes + bytes > kBudgetBytes && !m_spares.empty()) {
        SDL_DestroyTexture(m_spares.front().texture);
        m_bytes -= bytesOf(m_spares.front().width, m_spares.front().height);
        m_spares.erase(m_spares.begin());
    }
    if (m_bytes + bytes > kBudgetBytes) {
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture) {
        m_bytes += bytes;
    }
    return texture;
}

bool SdlStretchCache::drawCopy(SDL_Texture* copy, SDL_Texture* sdlTexture, const SDL_Rect& source,
                               SDL_Texture* drawingTo) const {
    // The picture's own pixels: SDL's software triangles leave their tint and opacity on the
    // texture, and the copy takes them when it is drawn.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 red = 255;
    Uint8 green = 255;
    Uint8 blue = 255;
    Uint8 alpha = 255;
    SDL_GetTextureBlendMode(sdlTexture, &blend);
    SDL_GetTextureColorMod(sdlTexture, &red, &green, &blue);
    SDL_GetTextureAlphaMod(sdlTexture, &alpha);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    // Unblended over the whole copy: a spare's old pixels all go.
    const bool drawn = SDL_SetRenderTarget(m_renderer, copy) == 0 &&
                       SDL_RenderCopy(m_renderer, sdlTexture, &source, nullptr) == 0;
    // Runs after a failure too, so that the caller's drawing goes on to its own surface. The
    // caller must have flushed its batch beforehand, and sets its clip again afterwards.
    SDL_SetRenderTarget(m_renderer, drawingTo);
    SDL_SetTextureBlendMode(sdlTexture, blend);
    SDL_SetTextureColorMod(sdlTexture, red, green, blue);
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
    return drawn;
}

void SdlStretchCache::endFrame() {
    std::erase_if(m_entries, [this](const Entry& entry) {
        if (entry.asked) {
            return false;
        }
        // The texture outlives its entry here, and its bytes stay counted until the spare is
        // destroyed.
        if (entry.copy) {
            m_spares.push_back({entry.copy, entry.width, entry.height});
        }
        return true;
    });
    // With three spares the front one, the oldest, is destroyed and two remain.
    while (m_spares.size() > kMostSpares) {
        SDL_DestroyTexture(m_spares.front().texture);
        m_bytes -= bytesOf(m_spares.front().width, m_spares.front().height);
        m_spares.erase(m_spares.begin());
    }
    // Cleared after the sweep, so each entry has to be asked for again before the next endFrame()
    // to survive it.
    for (Entry& entry : m_entries) {
        entry.asked = false;
    }
}

}  // namespace engine
