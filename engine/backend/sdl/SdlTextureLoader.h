#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/SdlTexture.h"
#include "engine/services/TextureLoader.h"

struct SDL_PixelFormat;

namespace engine {

// Decodes image files for the SDL renderer: PNG, JPEG (and the other formats SDL_image reads,
// recognised from their bytes, not their names) and the compressed ".pvr.ccz" container.
class SdlTextureLoader final : public TextureLoader {
  public:
    explicit SdlTextureLoader(SdlTextureFactory factory);

    // Decoding uses SDL_image and the container's inflater, both safe on several threads at once,
    // and no renderer call; only upload() touches the renderer.
    [[nodiscard]] DecodeResult decode(const std::string& fullPath, std::string_view fileData) const override;
    // SDL's error text of the thread.
    void releaseThreadState() const override;
    [[nodiscard]] RefPtr<Texture> upload(const std::string& fullPath, DecodedImage& image) override;

  private:
    [[nodiscard]] static DecodeResult decodeContainer(const std::string& fullPath, std::string_view fileData);
    [[nodiscard]] static DecodeResult decodeImage(const std::string& fullPath, std::string_view fileData);

    struct FormatFree {
        void operator()(SDL_PixelFormat* format) const;
    };

    SdlTextureFactory m_factory;
    // SDL shares one description per direct-colour pixel format, made by whichever thread asks
    // first, under a lock of its own that ThreadSanitizer cannot see. Made here, on the engine
    // thread, and held while the loader lives, the decoders' formats already exist when a worker
    // reads one, and the prefetcher's hand-over orders that read after their making.
    std::vector<std::unique_ptr<SDL_PixelFormat, FormatFree>> m_sharedFormats;
};

}  // namespace engine
