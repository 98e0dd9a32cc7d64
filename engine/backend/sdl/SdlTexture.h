#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"
#include "engine/services/PixelBuffer.h"
#include "engine/services/TextureLoader.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// An SDL texture uploaded to one renderer. Freed with the texture, unless the renderer went
// first (it then took its textures with it).
class SdlTexturePayload final : public TexturePayload {
  public:
    // `opaque`: every pixel of the texture has full alpha.
    SdlTexturePayload(std::weak_ptr<SDL_Renderer> owner, SDL_Texture* texture, bool opaque);
    ~SdlTexturePayload() override;
    SdlTexturePayload(const SdlTexturePayload&) = delete;
    SdlTexturePayload& operator=(const SdlTexturePayload&) = delete;

    // The SDL texture when it was made for `renderer` and that renderer is still alive.
    [[nodiscard]] SDL_Texture* textureFor(const SDL_Renderer* renderer) const;
    [[nodiscard]] bool opaque() const { return m_opaque; }

  private:
    std::weak_ptr<SDL_Renderer> m_owner;
    const SDL_Renderer* m_ownerAddress;  // compared only while m_owner is alive
    SDL_Texture* m_texture;
    bool m_opaque;
};

struct SdlSurfaceFree {
    void operator()(SDL_Surface* surface) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceFree>;

// Pixels already in the layout every texture is uploaded in, and whether all of them are opaque:
// the part of loading a picture that needs no renderer.
class SdlTexturePixels final : public DecodedImage {
  public:
    // `storage`: the pixels `surface` borrows, if it does not own them.
    SdlTexturePixels(SdlSurfacePtr surface, bool opaque, PixelBuffer storage)
        : m_storage(std::move(storage)), m_surface(std::move(surface)), m_opaque(opaque) {}

    [[nodiscard]] const SDL_Surface& surface() const { return *m_surface; }
    [[nodiscard]] bool opaque() const { return m_opaque; }

  private:
    PixelBuffer m_storage;  // declared first: freed after the surface over it
    SdlSurfacePtr m_surface;
    bool m_opaque;
};

// Makes engine textures on one renderer: from decoded pixels, or as drawing targets.
class SdlTextureFactory final {
  public:
    explicit SdlTextureFactory(std::weak_ptr<SDL_Renderer> renderer) : m_renderer(std::move(renderer)) {}

    // Any thread: `surface` (any format; alpha kept) in the texture layout, converted in place
    // where SDL can. `storage` holds the pixels when the surface only borrows them.
    [[nodiscard]] static DecodeResult toTexturePixels(const std::string& fullPath, SdlSurfacePtr surface,
                                                      PixelBuffer storage = {});
    // Engine thread: the texture of converted pixels. Null when the renderer is gone or SDL fails.
    [[nodiscard]] RefPtr<Texture> upload(const std::string& fullPath, const SdlTexturePixels& pixels) const;
    // Both steps at once. The surface's pixels may be left converted to the texture's layout:
    // free it afterwards.
    [[nodiscard]] RefPtr<Texture> fromSurface(const std::string& fullPath, SDL_Surface& surface) const;
    // A transparent texture that the renderer can draw into. Null on failure.
    [[nodiscard]] RefPtr<Texture> target(const std::string& name, int pixelsWide, int pixelsHigh) const;

    // The texture's SDL texture on this factory's renderer, or null.
    [[nodiscard]] SDL_Texture* sdlTexture(const Texture& texture) const;

  private:
    [[nodiscard]] RefPtr<Texture> uploadSurface(const std::string& fullPath, const SDL_Surface& surface,
                                                bool opaque) const;
    [[nodiscard]] RefPtr<Texture> wrap(const std::string& fullPath, SDL_Texture* texture,
                                       const std::shared_ptr<SDL_Renderer>& renderer, bool opaque) const;

    std::weak_ptr<SDL_Renderer> m_renderer;
};

}  // namespace engine
