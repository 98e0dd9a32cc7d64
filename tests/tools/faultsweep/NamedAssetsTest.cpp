/*
 * Compares the list of asset paths and their screens with the asset manifest. Entries of the
 * manifest's sheets, images, data files, particles and sounds are looked up in the list by path,
 * after a first pass has shown that no path comes twice. Two files used by several screens then
 * stand as samples for the screen names.
 */
#include "tools/faultsweep/NamedAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/assets/AssetManifest.h"

namespace winter::faultsweep {
namespace {

// The pointer leads into the list itself, so it holds only while that vector lives unchanged; null
// means the path is not listed.
const NamedAsset* find(const std::vector<NamedAsset>& list, std::string_view path) {
    const auto found = std::ranges::find(list, path, &NamedAsset::path);
    return found == list.end() ? nullptr : &*found;
}

TEST(NamedAssets, EveryFileOfTheManifestOnceWithTheScreensThatNameIt) {
    const std::vector<NamedAsset> list = namedAssets();
    std::set<std::string> unique;
    for (const NamedAsset& asset : list) {
        // insert reports false for a path already in the set, which catches a file listed again.
        EXPECT_TRUE(unique.insert(asset.path).second) << asset.path << " twice";
    }
    for (const assets::SheetSpec& sheet : assets::sheets()) {
        EXPECT_NE(find(list, sheet.plistPath()), nullptr) << sheet.plistPath();
        EXPECT_NE(find(list, sheet.texturePath()), nullptr) << sheet.texturePath();
    }
    for (const assets::ImageSpec& image : assets::images()) {
        EXPECT_NE(find(list, image.path), nullptr) << image.path;
    }
    for (const assets::DataFileSpec& data : assets::dataFiles()) {
        EXPECT_NE(find(list, data.path), nullptr) << data.path;
    }
    for (const assets::ParticleSpec& particle : assets::particles()) {
        EXPECT_NE(find(list, particle.path), nullptr) << particle.path;
    }
    for (const assets::SoundSpec& sound : assets::sounds()) {
        EXPECT_NE(find(list, sound.path), nullptr) << sound.path;
    }

    // The particle image every effect names belongs to each screen with an effect.
    const NamedAsset* particleImage = find(list, assets::particleTexture());
    ASSERT_NE(particleImage, nullptr);
    EXPECT_NE(std::ranges::find(particleImage->screens, "ZWMainScene"), particleImage->screens.end());
    const NamedAsset* click = find(list, "PublicAudio/pubclick.mp3");
    ASSERT_NE(click, nullptr);
    EXPECT_GE(click->screens.size(), 2u);
}

}  // namespace
}  // namespace winter::faultsweep
