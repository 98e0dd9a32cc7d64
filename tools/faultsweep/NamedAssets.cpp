/*
 * Flattens the asset manifest into one list of files without duplicates, each with the screens
 * that use it. namedAssets works in two passes over a local AssetList: the first adds the files of
 * each kind and so fixes the order, the second walks the screens and attaches their names to
 * entries already there. The passes cannot be swapped, since a screen is not recorded for a path
 * that is not yet listed.
 */
#include "tools/faultsweep/NamedAssets.h"

#include <algorithm>
#include <span>

#include "tools/assets/AssetManifest.h"

namespace winter::faultsweep {
namespace {

namespace assets = winter::assets;

class AssetList {
  public:
    void add(std::string path) {
        // A path added twice keeps its first place. The linear search is what preserves the
        // manifest's order without a second index.
        if (std::ranges::find(m_assets, path, &NamedAsset::path) == m_assets.end()) {
            m_assets.push_back({std::move(path), {}});
        }
    }
    // A path not in the list is ignored, and a screen that names a file twice is noted once. The
    // screen is stored as a view, so the text behind it must outlive the returned list.
    void namedBy(std::string_view screen, std::string_view path) {
        const auto found = std::ranges::find(m_assets, path, &NamedAsset::path);
        if (found != m_assets.end() && std::ranges::find(found->screens, screen) == found->screens.end()) {
            found->screens.push_back(screen);
        }
    }
    // Moves the entries out, so it is meant as the last call on the list.
    [[nodiscard]] std::vector<NamedAsset> take() { return std::move(m_assets); }

  private:
    std::vector<NamedAsset> m_assets;
};

void nameAll(AssetList& list, std::string_view screen, std::span<const std::string_view> paths) {
    for (const std::string_view path : paths) {
        list.namedBy(screen, path);
    }
}

}  // namespace

std::vector<NamedAsset> namedAssets() {
    AssetList list;
    for (const assets::ImageSpec& image : assets::images()) {
        list.add(std::string(image.path));
    }
    for (const assets::SheetSpec& sheet : assets::sheets()) {
        list.add(sheet.plistPath());
        list.add(sheet.texturePath());
    }
    for (const assets::DataFileSpec& data : assets::dataFiles()) {
        list.add(std::string(data.path));
    }
    for (const assets::ParticleSpec& particle : assets::particles()) {
        list.add(std::string(particle.path));
    }
    list.add(std::string(assets::particleTexture()));
    for (const assets::SoundSpec& sound : assets::sounds()) {
        list.add(std::string(sound.path));
    }

    for (const assets::ScreenSpec& screen : assets::screens()) {
        nameAll(list, screen.name, screen.images);
        for (const std::string_view base : screen.sheets) {
            // A screen refers to a sheet by its base name, which stands for two files. A base that
            // matches no sheet gives null and is skipped.
            if (const assets::SheetSpec* sheet = assets::findSheet(base)) {
                list.namedBy(screen.name, sheet->plistPath());
                list.namedBy(screen.name, sheet->texturePath());
            }
        }
        nameAll(list, screen.name, screen.dataFiles);
        nameAll(list, screen.name, screen.particles);
        // The particle image is shared by the effects rather than listed by a screen, so a screen
        // with at least one effect is taken to use it.
        if (!screen.particles.empty()) {
            list.namedBy(screen.name, assets::particleTexture());
        }
        nameAll(list, screen.name, screen.sounds);
    }
    return list.take();
}

}  // namespace winter::faultsweep
