/*
 * Decides whether bytes can serve as an icon, cheapest test first: the header gives the size, the
 * size is held against the limit, and only then is the whole picture decoded and at once freed,
 * since only success matters.
 */
#include "Classes/ZWIconImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/services/HeaderTextureLoader.h"

namespace ZWIconImage {
namespace {

std::optional<engine::PixelSize> headerSize(std::string_view bytes) {
    std::optional<engine::PixelSize> size = engine::HeaderTextureLoader::pngSize(bytes);
    return size ? size : engine::HeaderTextureLoader::jpegSize(bytes);
}

bool decodes(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream itself, also when loading fails, so it must not be
    // closed here.
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) {
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace

std::optional<std::string> faultOf(std::string_view bytes) {
    const std::optional<engine::PixelSize> size = headerSize(bytes);
    if (!size) {
        return "is not a PNG image";
    }
    // Checked before decoding: the header alone can ask for gigabytes.
    if (size->width > kLargestSide || size->height > kLargestSide) {
        return engine::formatString("is %d x %d pixels, larger than %d", size->width, size->height,
                                    kLargestSide);
    }
    if (!decodes(bytes)) {
        return "does not decode";
    }
    return std::nullopt;
}

}  // namespace ZWIconImage
