#pragma once

#include <filesystem>
#include <string_view>

namespace winter::test {

// Writes the asset files a screen names, as the asset manifest lists them, into an asset root:
// image files as headers of the listed size, sprite sheets as frame lists with every frame at its
// listed size on a header-only texture (PNG or texture container), particle effects as small
// snowfalls. Enough for bounding boxes and hit tests to be those of the real art.
class ManifestAssetTree {
  public:
    explicit ManifestAssetTree(std::filesystem::path root) : m_root(std::move(root)) {}

    // Every image, sheet and particle effect of the manifest's screen; false when the manifest
    // has no such screen or an entry it lists.
    [[nodiscard]] bool writeScreen(std::string_view screen) const;
    [[nodiscard]] bool writeImage(std::string_view path) const;
    [[nodiscard]] bool writeSheet(std::string_view base) const;
    [[nodiscard]] bool writeParticle(std::string_view path) const;

  private:
    void writeFile(std::string_view path, std::string_view content) const;

    std::filesystem::path m_root;
};

}  // namespace winter::test
