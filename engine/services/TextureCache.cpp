#include "engine/services/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HeaderTextureLoader.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : m_loader(std::make_unique<HeaderTextureLoader>()) {}

TextureCache::~TextureCache() = default;

void TextureCache::setLoader(std::unique_ptr<TextureLoader> loader) {
    m_textures.clear();
    m_loader = loader ? std::move(loader) : std::make_unique<HeaderTextureLoader>();
}

std::string TextureCache::keyFor(const std::string& path) {
    return FileUtils::getInstance().fullPathForFilename(path);
}

Texture* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = keyFor(path);
    if (const auto found = m_textures.find(fullPath); found != m_textures.end()) {
        return found->second.get();
    }
    FileUtils& files = FileUtils::getInstance();
    if (path.empty() || !files.isFileExist(fullPath)) {
        Log::once("TextureCache:missing:" + fullPath,
                  formatString("TextureCache: image file \"%s\" not found", path.c_str()));
        return nullptr;
    }
    const std::optional<std::string> data = files.getFileData(fullPath);  // logs its own read failures
    if (!data) {
        return nullptr;
    }
    RefPtr<Texture> texture = m_loader->load(fullPath, *data);
    if (!texture) {
        Log::once("TextureCache:decode:" + fullPath,
                  formatString("TextureCache: \"%s\" is not an image that can be loaded", path.c_str()));
        return nullptr;
    }
    Texture* result = texture.get();
    m_textures.emplace(fullPath, std::move(texture));
    return result;
}

Texture* TextureCache::textureForKey(const std::string& path) const {
    const auto found = m_textures.find(keyFor(path));
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(m_textures, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeTexture(const Texture* texture) {
    std::erase_if(m_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& path) {
    m_textures.erase(keyFor(path));
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

}  // namespace engine
