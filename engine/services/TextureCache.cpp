/*
 * Keeps loaded textures in a map under their full path and hands out raw pointers, which stay
 * valid while the map or another holder keeps a reference. A request looks in the map, then asks
 * the prefetcher for a decode, and only then reads the file itself. Every request advances a
 * counter that is stamped on the entry it finds or creates, and trimming uses the stamps to choose
 * what goes. A reference count of 1 marks a texture as unused, that one being the map's own.
 */
#include "engine/services/TextureCache.h"

#include <algorithm>
#include <vector>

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
    m_prefetcher.clear();  // no decode of the old loader's may still run
    m_textures.clear();
    // m_loader is never left null, because addImage() and prefetch() dereference it unchecked.
    m_loader = loader ? std::move(loader) : std::make_unique<HeaderTextureLoader>();
}

std::string TextureCache::keyFor(const std::string& path) {
    return FileUtils::getInstance().fullPathForFilename(path);
}

Texture* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = keyFor(path);
    ++m_asks;
    // A hit never looks at the disk, so a file changed or deleted since is not noticed until its
    // entry is dropped.
    if (const auto found = m_textures.find(fullPath); found != m_textures.end()) {
        found->second.lastAsked = m_asks;
        return found->second.texture.get();
    }
    FileUtils& files = FileUtils::getInstance();
    if (path.empty() || !files.isFileExist(fullPath)) {
        Log::once("TextureCache:missing:" + fullPath,
                  formatString("TextureCache: image file \"%s\" not found", path.c_str()));
        return nullptr;
    }
    RefPtr<Texture> texture;
    // Waits if a worker is decoding this file right now. A job still in the queue is withdrawn
    // instead and comes back empty, as does one whose file the worker could not read; both are
    // then loaded here.
    if (std::optional<DecodeResult> decoded = m_prefetcher.claim(fullPath)) {
        decoded->report();
        texture = decoded->image ? m_loader->upload(fullPath, *decoded->image) : nullptr;
    } else {
        const std::optional<std::string> data = files.getFileData(fullPath);  // logs its own read failures
        if (!data) {
            return nullptr;
        }
        texture = m_loader->load(fullPath, *data);
    }
    if (!texture) {
        Log::once("TextureCache:decode:" + fullPath,
                  formatString("TextureCache: \"%s\" is not an image that can be loaded", path.c_str()));
        return nullptr;
    }
    // Taken before the move below empties texture.
    Texture* result = texture.get();
    m_textures.emplace(fullPath, Entry{std::move(texture), m_asks});
    return result;
}

void TextureCache::prefetch(std::span<const char* const> paths) {
    const FileUtils& files = FileUtils::getInstance();
    std::vector<std::string> wanted;
    wanted.reserve(paths.size());
    for (const char* path : paths) {
        std::string fullPath = keyFor(path);
        if (!m_textures.contains(fullPath) && files.isFileExist(fullPath)) {
            wanted.push_back(std::move(fullPath));
        }
    }
    // Called even when wanted is empty, since that is what drops unclaimed jobs of an earlier
    // list. A path listed twice is queued once.
    m_prefetcher.prefetch(*m_loader, wanted);
}

// Neither loads nor renews the stamp, so looking a texture up here does not protect it from
// trimming.
Texture* TextureCache::textureForKey(const std::string& path) const {
    const auto found = m_textures.find(keyFor(path));
    return found == m_textures.end() ? nullptr : found->second.texture.get();
}

std::vector<const Texture*> TextureCache::getTextures() const {
    std::vector<const Texture*> textures;
    textures.reserve(m_textures.size());
    for (const auto& [path, entry] : m_textures) {
        textures.push_back(entry.texture.get());
    }
    return textures;
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.texture->referenceCount() == 1; });
}

void TextureCache::trimUnusedTextures() {
    // Erasing from an unordered_map invalidates only the erased iterator, so the others collected
    // here stay usable.
    std::vector<decltype(m_textures)::iterator> unused;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.texture->referenceCount() == 1) {
            unused.push_back(it);
        }
    }
    std::sort(unused.begin(), unused.end(),
              [](const auto& a, const auto& b) { return a->second.lastAsked > b->second.lastAsked; });
    std::size_t kept = 0;
    bool full = false;
    for (const auto& it : unused) {
        const Texture& texture = *it->second.texture;
        // A 1024 x 1024 texture counts as 4 MiB, so the default budget of 8 MiB keeps exactly two
        // of them; the third makes the sum exceed it.
        const std::size_t bytes = static_cast<std::size_t>(texture.getPixelsWide()) *
                                  static_cast<std::size_t>(texture.getPixelsHigh()) * 4;
        // Once one does not fit, every older one goes too, even a smaller one.
        full = full || kept + bytes > m_retentionBudget;
        if (full) {
            m_textures.erase(it);
        } else {
            kept += bytes;
        }
    }
}

// Searches by address because the key is not known here. Null matches nothing, as addImage()
// stores no null textures.
void TextureCache::removeTexture(const Texture* texture) {
    std::erase_if(m_textures, [texture](const auto& entry) { return entry.second.texture.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& path) {
    m_textures.erase(keyFor(path));
}

void TextureCache::removeAllTextures() {
    m_prefetcher.clear();
    m_textures.clear();
}

}  // namespace engine
