#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"
#include "engine/services/TextureLoader.h"
#include "engine/services/TexturePrefetcher.h"

namespace engine {

// The shared store of loaded images, keyed by full path. Used from the engine thread only; only
// its prefetcher's decodes run on threads of their own.
class TextureCache final {
  public:
    static TextureCache& getInstance();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Installs the backend's loader (null restores the header-only default). Cached textures are
    // dropped so that later loads go through the new loader; textures in use stay alive.
    void setLoader(std::unique_ptr<TextureLoader> loader);

    // The texture of `path` (an asset path or a full path), loaded on first use. Null when the
    // file is missing or is not an image; logged once per file. Failures are not remembered, so
    // a file that appears later (a downloaded icon) loads then.
    Texture* addImage(const std::string& path);
    [[nodiscard]] Texture* textureForKey(const std::string& path) const;
    // Starts decoding these pictures (asset or full paths) off the engine thread, so that
    // addImage() of each later only waits for its decode and uploads it, with the same result
    // and log lines as a load of its own. Cached and missing pictures are left out. The pictures
    // of an earlier call that were never asked for are dropped.
    void prefetch(std::span<const char* const> paths);

    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    // Drops the textures nobody but the cache holds except the most recently asked for, newest
    // first, as long as their pixels fit the retention budget; the oldest go first. What one
    // screen lets go of, the next one (or the same one again) then finds without decoding it.
    void trimUnusedTextures();
    // Bytes of unused textures trimUnusedTextures() keeps, counted as 4 bytes a pixel.
    void setRetentionBudget(std::size_t bytes) { m_retentionBudget = bytes; }
    [[nodiscard]] std::size_t getRetentionBudget() const { return m_retentionBudget; }
    static constexpr std::size_t kDefaultRetentionBudget = std::size_t{8} << 20;
    void removeTexture(const Texture* texture);
    void removeTextureForKey(const std::string& path);
    // Also drops every prefetched picture.
    void removeAllTextures();
    [[nodiscard]] std::size_t getTextureCount() const { return m_textures.size(); }
    // Every cached texture, in no particular order.
    [[nodiscard]] std::vector<const Texture*> getTextures() const;

  private:
    TextureCache();
    ~TextureCache();

    struct Entry {
        RefPtr<Texture> texture;
        std::uint64_t lastAsked = 0;  // m_asks when it was last asked for
    };

    [[nodiscard]] static std::string keyFor(const std::string& path);

    std::unique_ptr<TextureLoader> m_loader;
    std::unordered_map<std::string, Entry> m_textures;
    std::uint64_t m_asks = 0;
    std::size_t m_retentionBudget = kDefaultRetentionBudget;
    TexturePrefetcher m_prefetcher;  // after m_loader: its decodes end before the loader goes
};

}  // namespace engine
