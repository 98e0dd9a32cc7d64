#include "engine/backend/sdl/SdlTexture.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Told by the pixel format alone: a palette may hold transparent colours and a colour key makes
// one transparent, so only direct colour without an alpha channel or key counts.
bool hasNoTransparency(SDL_Surface& surface) {
    const Uint32 format = surface.format->format;
    return !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_ALPHA(format) &&
           !SDL_HasColorKey(&surface);
}

// SDL converts between two 32-bit direct-colour layouts pixel by pixel, so the result may
// overwrite the source. A colour key needs the surface conversion, which turns it into alpha.
bool convertsInPlace(SDL_Surface& surface) {
    const Uint32 format = surface.format->format;
    return !SDL_ISPIXELFORMAT_INDEXED(format) && SDL_BYTESPERPIXEL(format) == 4 &&
           !SDL_HasColorKey(&surface) && !SDL_MUSTLOCK(&surface);
}

// Creates a texture in `format` holding `pixels` (already in that format); null on failure.
SDL_Texture* uploadPixels(SDL_Renderer& renderer, Uint32 format, const SDL_Surface& pixels) {
    SDL_Texture* texture = SDL_CreateTexture(&renderer, format, SDL_TEXTUREACCESS_STATIC, pixels.w, pixels.h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels.pixels, pixels.pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace

SdlTexturePayload::SdlTexturePayload(std::weak_ptr<SDL_Renderer> owner, SDL_Texture* texture, bool opaque)
    : m_owner(std::move(owner)), m_ownerAddress(m_owner.lock().get()), m_texture(texture), m_opaque(opaque) {}

SdlTexturePayload::~SdlTexturePayload() {
    if (!m_owner.expired()) {
        SDL_DestroyTexture(m_texture);
    }
}

SDL_Texture* SdlTexturePayload::textureFor(const SDL_Renderer* renderer) const {
    return renderer == m_ownerAddress && !m_owner.expired() ? m_texture : nullptr;
}

RefPtr<Texture> SdlTextureFactory::wrap(const std::string& fullPath, SDL_Texture* texture,
                                        const std::shared_ptr<SDL_Renderer>& renderer, bool opaque) const {
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return Texture::create(fullPath, width, height,
                           std::make_unique<SdlTexturePayload>(renderer, texture, opaque));
}

RefPtr<Texture> SdlTextureFactory::fromSurface(const std::string& fullPath, SDL_Surface& surface) const {
    const std::shared_ptr<SDL_Renderer> renderer = m_renderer.lock();
    if (!renderer) {
        return nullptr;
    }
    const bool opaque = hasNoTransparency(surface);
    // One pixel layout for every texture keeps the software renderer on its fast paths. A big
    // sheet converted in place spares a copy of its pixels: a sixth of its load time.
    constexpr Uint32 kLayout = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture = nullptr;
    if (convertsInPlace(surface)) {
        if (SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch,
                              kLayout, surface.pixels, surface.pitch) != 0) {
            log("SDL: cannot convert \"%s\": %s", fullPath.c_str(), SDL_GetError());
            return nullptr;
        }
        texture = uploadPixels(*renderer, kLayout, surface);
    } else {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(&surface, kLayout, 0);
        if (!converted) {
            log("SDL: cannot convert \"%s\": %s", fullPath.c_str(), SDL_GetError());
            return nullptr;
        }
        texture = uploadPixels(*renderer, kLayout, *converted);
        SDL_FreeSurface(converted);
    }
    if (!texture) {
        log("SDL: cannot upload \"%s\": %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    return wrap(fullPath, texture, renderer, opaque);
}

RefPtr<Texture> SdlTextureFactory::target(const std::string& name, int pixelsWide, int pixelsHigh) const {
    const std::shared_ptr<SDL_Renderer> renderer = m_renderer.lock();
    if (!renderer || pixelsWide <= 0 || pixelsHigh <= 0) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, pixelsWide, pixelsHigh);
    if (!texture) {
        log("SDL: cannot create a %dx%d drawing target: %s", pixelsWide, pixelsHigh, SDL_GetError());
        return nullptr;
    }
    return wrap(name, texture, renderer, false);
}

SDL_Texture* SdlTextureFactory::sdlTexture(const Texture& texture) const {
    const auto* payload = dynamic_cast<const SdlTexturePayload*>(texture.getPayload());
    const std::shared_ptr<SDL_Renderer> renderer = m_renderer.lock();
    return payload && renderer ? payload->textureFor(renderer.get()) : nullptr;
}

}  // namespace engine
