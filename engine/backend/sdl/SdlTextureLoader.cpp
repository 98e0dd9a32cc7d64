#include "engine/backend/sdl/SdlTextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <limits>

#include "engine/backend/sdl/PlainPngDecoder.h"
#include "engine/core/Log.h"
#include "engine/services/TextureContainer.h"

namespace engine {
namespace {

// A JPEG picture ends with its end-of-image marker; byte stuffing keeps that marker out of the
// compressed scans, so a picture without one after its first scan was cut short. The decoder
// would fill the lost rows with grey and only warn; a cut picture is refused like a broken one.
bool isCutJpeg(std::string_view data) {
    constexpr std::string_view kStart("\xFF\xD8\xFF", 3);
    constexpr std::string_view kScan("\xFF\xDA", 2);
    constexpr std::string_view kEnd("\xFF\xD9", 2);
    if (!data.starts_with(kStart)) {
        return false;
    }
    const std::size_t scan = data.find(kScan);
    return scan == std::string_view::npos || data.find(kEnd, scan + kScan.size()) == std::string_view::npos;
}

// SDL's error text is the calling thread's own, so it is read here, where the decode failed.
DecodeResult decodeFailure(const std::string& fullPath, std::string line) {
    return DecodeResult::failed(std::move(line), "SDL:decode:" + fullPath);
}

// The surface over the pixels is the one SDL_image makes of the same file: 24-bit RGB or 32-bit
// RGBA in byte order.
DecodeResult decodedPlainPng(const std::string& fullPath, PlainPngDecoder::Image image) {
    const int width = static_cast<int>(image.width);
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        image.pixels.data(), width, static_cast<int>(image.height), 8 * image.channels,
        width * image.channels, image.channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        return decodeFailure(fullPath,
                             formatString("SDL: cannot decode \"%s\": %s", fullPath.c_str(), SDL_GetError()));
    }
    return SdlTextureFactory::toTexturePixels(fullPath, std::move(surface), std::move(image.pixels));
}

}  // namespace

SdlTextureLoader::SdlTextureLoader(SdlTextureFactory factory) : m_factory(std::move(factory)) {
    // What the decoders make (PNG and JPEG rows, the container's pixels) and the texture layout.
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGBA32,
                                SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        m_sharedFormats.emplace_back(SDL_AllocFormat(format));
    }
}

void SdlTextureLoader::FormatFree::operator()(SDL_PixelFormat* format) const {
    SDL_FreeFormat(format);
}

DecodeResult SdlTextureLoader::decode(const std::string& fullPath, std::string_view fileData) const {
    return TextureContainer::hasMagic(fileData) ? decodeContainer(fullPath, fileData)
                                                : decodeImage(fullPath, fileData);
}

void SdlTextureLoader::releaseThreadState() const {
    SDL_TLSCleanup();
}

RefPtr<Texture> SdlTextureLoader::upload(const std::string& fullPath, DecodedImage& image) {
    return m_factory.upload(fullPath, static_cast<const SdlTexturePixels&>(image));
}

DecodeResult SdlTextureLoader::decodeContainer(const std::string& fullPath, std::string_view fileData) {
    const auto failed = [&fullPath](const std::string& why) {
        return decodeFailure(fullPath, formatString("SDL: \"%s\": %s", fullPath.c_str(), why.c_str()));
    };
    const TextureContainer::Result<TextureContainer::Header> header = TextureContainer::readHeader(fileData);
    if (!header.value) {
        return failed(header.error);
    }
    const int width = static_cast<int>(header.value->width);
    const int height = static_cast<int>(header.value->height);
    PixelBuffer rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (rgba.empty()) {
        return failed("no memory for the pixels");
    }
    if (const std::string error = TextureContainer::inflatePixels(fileData, {rgba.data(), rgba.size()});
        !error.empty()) {
        return failed(error);
    }
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4,
                                                             SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return failed(SDL_GetError());
    }
    return SdlTextureFactory::toTexturePixels(fullPath, std::move(surface), std::move(rgba));
}

DecodeResult SdlTextureLoader::decodeImage(const std::string& fullPath, std::string_view fileData) {
    if (fileData.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    if (isCutJpeg(fileData)) {
        return decodeFailure(
            fullPath,
            formatString("SDL: cannot decode \"%s\": the JPEG picture is cut short", fullPath.c_str()));
    }
    if (std::optional<PlainPngDecoder::Image> plain = PlainPngDecoder::decode(fileData)) {
        return decodedPlainPng(fullPath, std::move(*plain));
    }
    SDL_RWops* stream = SDL_RWFromConstMem(fileData.data(), static_cast<int>(fileData.size()));
    SdlSurfacePtr surface(stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!surface) {
        return decodeFailure(fullPath,
                             formatString("SDL: cannot decode \"%s\": %s", fullPath.c_str(), IMG_GetError()));
    }
    return SdlTextureFactory::toTexturePixels(fullPath, std::move(surface));
}

}  // namespace engine
