#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/services/PixelBuffer.h"

namespace engine {

// The commonest PNG, 8-bit RGB or RGBA without interlacing or a transparency chunk, decoded with
// libdeflate and a filter pass of our own: libpng's pixels at about twice its pace, which is what
// a big sheet's switch waits for. Any other PNG, and any damaged one, is left to SDL_image, which
// decodes it (or reports what is wrong) as before.
class PlainPngDecoder final {
  public:
    struct Image {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        int channels = 0;    // 3 (R, G, B) or 4 (R, G, B, A)
        PixelBuffer pixels;  // rows from the top, width * channels bytes each
    };

    // Nullopt for anything but a whole, undamaged PNG of that kind. Safe on any thread.
    [[nodiscard]] static std::optional<Image> decode(std::string_view file);
};

}  // namespace engine
