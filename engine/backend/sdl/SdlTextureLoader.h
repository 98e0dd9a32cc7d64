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

    // Decoding uses SDL_image and the container's inflater, both safe on several threads at once,
    // and no renderer call; only upload() touches the renderer.
    [[nodiscard]] DecodeResult decode(const std::string& fullPath, std::string_view fileData) const override;
    [[nodiscard]] RefPtr<Texture> upload(const std::string& fullPath, DecodedImage& image) override;

  private:
    [[nodiscard]] static DecodeResult decodeContainer(const std::string& fullPath, std::string_view fileData);
    [[nodiscard]] static DecodeResult decodeImage(const std::string& fullPath, std::string_view fileData);

    SdlTextureFactory m_factory;
};

}  // namespace engine
