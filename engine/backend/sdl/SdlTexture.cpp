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

// Direct colour of another size (24-bit pictures): SDL converts it pixel by pixel into a buffer.
// Palettes and colour keys need the surface conversion.
bool convertsIntoBuffer(SDL_Surface& surface) {
    const Uint32 format = surface.format->format;
    return !SDL_ISPIXELFORMAT_INDEXED(format) && SDL_BYTESPERPIXEL(format) != 4 &&
           !SDL_HasColorKey(&surface) && !SDL_MUSTLOCK(&surface);
}

// One pixel layout for every texture keeps the software renderer on its fast paths.
constexpr Uint32 kLayout = SDL_PIXELFORMAT_ARGB8888;

// `surface` in kLayout: itself, converted in place where SDL can (a big sheet then spares a copy
// of its pixels, a sixth of its load time), else a converted copy held by `copy`. Null on failure.
SDL_Surface* inTextureLayout(SDL_Surface& surface, SdlSurfacePtr& copy) {
    if (convertsInPlace(surface)) {
        return SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch,
                                 kLayout, surface.pixels, surface.pitch) == 0
                   ? &surface
                   : nullptr;
    }
    copy.reset(SDL_ConvertSurfaceFormat(&surface, kLayout, 0));
    return copy.get();
}

std::string conversionFailure(const std::string& fullPath) {
    return formatString("SDL: cannot convert \"%s\": %s", fullPath.c_str(), SDL_GetError());
}

}  // namespace

void SdlSurfaceFree::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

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

DecodeResult SdlTextureFactory::toTexturePixels(const std::string& fullPath, SdlSurfacePtr surface,
                                                PixelBuffer storage) {
    const bool opaque = hasNoTransparency(*surface);
    if (convertsIntoBuffer(*surface)) {
        // Converted into mapped memory, so the decoder's surface is all this thread's allocator
        // ever holds of the picture.
        PixelBuffer converted(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) *
                              4);
        SdlSurfacePtr over(converted.empty()
                               ? nullptr
                               : SDL_CreateRGBSurfaceWithFormatFrom(converted.data(), surface->w, surface->h,
                                                                    32, surface->w * 4, kLayout));
        if (!over || SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                       surface->pitch, kLayout, converted.data(), surface->w * 4) != 0) {
            return DecodeResult::failed(conversionFailure(fullPath));
        }
        return {std::make_unique<SdlTexturePixels>(std::move(over), opaque, std::move(converted)), {}, {}};
    }
    SdlSurfacePtr copy;
    if (!inTextureLayout(*surface, copy)) {
        return DecodeResult::failed(conversionFailure(fullPath));
    }
    if (copy) {
        return {std::make_unique<SdlTexturePixels>(std::move(copy), opaque, PixelBuffer{}), {}, {}};
    }
    return {std::make_unique<SdlTexturePixels>(std::move(surface), opaque, std::move(storage)), {}, {}};
}

RefPtr<Texture> SdlTextureFactory::upload(const std::string& fullPath, const SdlTexturePixels& pixels) const {
    return uploadSurface(fullPath, pixels.surface(), pixels.opaque());
}

RefPtr<Texture> SdlTextureFactory::uploadSurface(const std::string& fullPath, const SDL_Surface& surface,
                                                 bool opaque) const {
    const std::shared_ptr<SDL_Renderer> renderer = m_renderer.lock();
    if (!renderer) {
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer.get(), kLayout, SDL_TEXTUREACCESS_STATIC, surface.w, surface.h);
    if (texture && SDL_UpdateTexture(texture, nullptr, surface.pixels, surface.pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture) {
        log("SDL: cannot upload \"%s\": %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    return wrap(fullPath, texture, renderer, opaque);
}

RefPtr<Texture> SdlTextureFactory::fromSurface(const std::string& fullPath, SDL_Surface& surface) const {
    if (m_renderer.expired()) {
        return nullptr;
    }
    const bool opaque = hasNoTransparency(surface);
    SdlSurfacePtr copy;
    SDL_Surface* converted = inTextureLayout(surface, copy);
    if (!converted) {
        Log::write(conversionFailure(fullPath));
        return nullptr;
    }
    return uploadSurface(fullPath, *converted, opaque);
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
