#pragma once

#include <memory>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"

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

// Makes engine textures on one renderer: from decoded pixels, or as drawing targets.
class SdlTextureFactory final {
  public:
    explicit SdlTextureFactory(std::weak_ptr<SDL_Renderer> renderer) : m_renderer(std::move(renderer)) {}

    // Uploads `surface` (any format; alpha kept). Null when the renderer is gone or SDL fails.
    // The surface's pixels may be left converted to the texture's layout: free it afterwards.
    [[nodiscard]] RefPtr<Texture> fromSurface(const std::string& fullPath, SDL_Surface& surface) const;
    // A transparent texture that the renderer can draw into. Null on failure.
    [[nodiscard]] RefPtr<Texture> target(const std::string& name, int pixelsWide, int pixelsHigh) const;

    // The texture's SDL texture on this factory's renderer, or null.
    [[nodiscard]] SDL_Texture* sdlTexture(const Texture& texture) const;

  private:
    [[nodiscard]] RefPtr<Texture> wrap(const std::string& fullPath, SDL_Texture* texture,
                                       const std::shared_ptr<SDL_Renderer>& renderer, bool opaque) const;

    std::weak_ptr<SDL_Renderer> m_renderer;
};

}  // namespace engine
