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
    // One pixel layout for every texture keeps the software renderer on its fast paths.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) {
        log("SDL: cannot convert \"%s\": %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer.get(), converted);
    SDL_FreeSurface(converted);
    if (!texture) {
        log("SDL: cannot upload \"%s\": %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    return wrap(fullPath, texture, renderer, hasNoTransparency(surface));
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
