#pragma once

#include <string>
#include <string_view>

#include "engine/backend/sdl/SdlTexture.h"
#include "engine/services/TextureLoader.h"

namespace engine {

// Decodes image files for the SDL renderer: PNG, JPEG (and the other formats SDL_image reads,
// recognised from their bytes, not their names) and the compressed ".pvr.ccz" container.
class SdlTextureLoader final : public TextureLoader {
  public:
    explicit SdlTextureLoader(SdlTextureFactory factory) : m_factory(std::move(factory)) {}

    [[nodiscard]] RefPtr<Texture> load(const std::string& fullPath, std::string_view fileData) override;

  private:
    [[nodiscard]] RefPtr<Texture> loadContainer(const std::string& fullPath, std::string_view fileData) const;
    [[nodiscard]] RefPtr<Texture> loadImage(const std::string& fullPath, std::string_view fileData) const;

    SdlTextureFactory m_factory;
};

}  // namespace engine
