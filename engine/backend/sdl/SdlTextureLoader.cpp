#include "engine/backend/sdl/SdlTextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <limits>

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

}  // namespace

RefPtr<Texture> SdlTextureLoader::load(const std::string& fullPath, std::string_view fileData) {
    return TextureContainer::hasMagic(fileData) ? loadContainer(fullPath, fileData)
                                                : loadImage(fullPath, fileData);
}

RefPtr<Texture> SdlTextureLoader::loadContainer(const std::string& fullPath,
                                                std::string_view fileData) const {
    TextureContainer::Result<TextureContainer::Image> decoded = TextureContainer::decode(fileData);
    if (!decoded.value) {
        Log::once("SDL:decode:" + fullPath,
                  formatString("SDL: \"%s\": %s", fullPath.c_str(), decoded.error.c_str()));
        return nullptr;
    }
    TextureContainer::Image& image = *decoded.value;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::once("SDL:decode:" + fullPath,
                  formatString("SDL: \"%s\": %s", fullPath.c_str(), SDL_GetError()));
        return nullptr;
    }
    RefPtr<Texture> texture = m_factory.fromSurface(fullPath, *surface);
    SDL_FreeSurface(surface);
    return texture;
}

RefPtr<Texture> SdlTextureLoader::loadImage(const std::string& fullPath, std::string_view fileData) const {
    if (fileData.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    if (isCutJpeg(fileData)) {
        Log::once("SDL:decode:" + fullPath,
                  formatString("SDL: cannot decode \"%s\": the JPEG picture is cut short", fullPath.c_str()));
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(fileData.data(), static_cast<int>(fileData.size()));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) {
        Log::once("SDL:decode:" + fullPath,
                  formatString("SDL: cannot decode \"%s\": %s", fullPath.c_str(), IMG_GetError()));
        return nullptr;
    }
    RefPtr<Texture> texture = m_factory.fromSurface(fullPath, *surface);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace engine
