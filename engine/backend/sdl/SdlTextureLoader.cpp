#include "engine/backend/sdl/SdlTextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/services/TextureContainer.h"

namespace engine {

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
