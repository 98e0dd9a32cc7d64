#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"

namespace engine::test {

// A throw-away asset root: a fresh temporary directory installed as the asset root, with an
// empty texture cache; both are cleared again and the directory removed when it goes.
class TempAssets {
  public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "winter-scene-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        FileUtils::getInstance().setAssetRoot(m_path);
        TextureCache::getInstance().removeAllTextures();
    }
    ~TempAssets() {
        TextureCache::getInstance().removeAllTextures();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void write(const std::string& name, std::string_view content) const {
        std::ofstream(m_path + name, std::ios::binary) << content;
    }
    // The PNG signature and header chunk: all a size-reading loader needs.
    void writePng(const std::string& name, std::uint32_t width, std::uint32_t height) const {
        std::string data("\x89PNG\r\n\x1a\n", 8);
        data += std::string("\0\0\0\x0dIHDR", 8);
        for (const std::uint32_t v : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                data += static_cast<char>((v >> shift) & 0xffu);
            }
        }
        data += std::string("\x08\x06\0\0\0", 5);
        data += std::string(4, '\0');
        write(name, data);
    }

  private:
    std::string m_path;
};

}  // namespace engine::test
