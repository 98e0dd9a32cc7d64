#pragma once

#include <optional>
#include <string_view>

#include "engine/services/TextureLoader.h"

namespace engine {

struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// The loader for runs without a drawing backend: it reads the pixel size from the image header
// and keeps no pixels, so sprites still get their real content size. PNG, JPEG and the engine's
// texture container are understood.
class HeaderTextureLoader final : public TextureLoader {
  public:
    // What decode() gives: the size alone.
    struct ImageSize final : DecodedImage {
        explicit ImageSize(PixelSize pixels) : size(pixels) {}
        PixelSize size;
    };

    [[nodiscard]] DecodeResult decode(const std::string& fullPath, std::string_view fileData) const override;
    [[nodiscard]] RefPtr<Texture> upload(const std::string& fullPath, DecodedImage& image) override;

    // The size in a PNG's IHDR chunk; nullopt when the bytes are not a PNG with a valid IHDR.
    [[nodiscard]] static std::optional<PixelSize> pngSize(std::string_view data);
    // The size in a JPEG's first start-of-frame segment; nullopt when there is none before the
    // image data.
    [[nodiscard]] static std::optional<PixelSize> jpegSize(std::string_view data);
};

}  // namespace engine
