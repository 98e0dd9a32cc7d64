/*
 * Tests the manifest's tables against themselves, without opening an asset file. Screens refer to
 * images, sheets, data files, effects and sounds by name, and the tests follow these references
 * both ways, from screen to description and back. Further tests pin down how frame names are
 * formed and which format the voices have, on which the screens' lookups by name depend.
 */
#include "tools/assets/AssetManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace winter::assets {
namespace {

TEST(AssetManifestTest, EveryNameAScreenUsesIsDescribedOnce) {
    // The sets hold views into the manifest's own strings and compare them by content, so a name
    // shared by several screens is kept once.
    std::set<std::string_view> images, sheetsSeen, data, effects, audio;
    for (const ScreenSpec& screen : screens()) {
        for (const std::string_view path : screen.images) {
            EXPECT_NE(findImage(path), nullptr) << screen.name << " uses undescribed image " << path;
            images.insert(path);
        }
        for (const std::string_view base : screen.sheets) {
            EXPECT_NE(findSheet(base), nullptr) << screen.name << " uses undescribed sheet " << base;
            sheetsSeen.insert(base);
        }
        for (const std::string_view path : screen.dataFiles) {
            EXPECT_NE(findDataFile(path), nullptr) << screen.name << " uses undescribed data file " << path;
            data.insert(path);
        }
        for (const std::string_view path : screen.particles) {
            EXPECT_NE(findParticle(path), nullptr) << screen.name << " uses undescribed effect " << path;
            effects.insert(path);
        }
        for (const std::string_view path : screen.sounds) {
            EXPECT_NE(findSound(path), nullptr) << screen.name << " uses undescribed sound " << path;
            audio.insert(path);
        }
    }
    // Counted as used by hand, because it is not taken from a screen's image list; otherwise the
    // check of described images below could report it as unused.
    images.insert(particleTexture());
    // Nothing is generated that no screen names.
    for (const ImageSpec& image : assets::images()) EXPECT_TRUE(images.contains(image.path)) << image.path;
    for (const SheetSpec& sheet : sheets()) EXPECT_TRUE(sheetsSeen.contains(sheet.base)) << sheet.base;
    for (const DataFileSpec& file : dataFiles()) EXPECT_TRUE(data.contains(file.path)) << file.path;
    for (const ParticleSpec& effect : particles()) EXPECT_TRUE(effects.contains(effect.path)) << effect.path;
    for (const SoundSpec& sound : sounds()) EXPECT_TRUE(audio.contains(sound.path)) << sound.path;
}

// A bare frame name has to identify one picture without its sheet; isDescribed in
// AssetNamesInCodeTest.cpp looks frames up that way.
TEST(AssetManifestTest, FrameNamesAreUniqueAcrossSheets) {
    std::set<std::string> names;
    for (const SheetSpec& sheet : sheets()) {
        for (const std::string& name : frameNames(sheet)) {
            // insert() reports false for a name already present, so a name repeated within a
            // single sheet fails here too.
            EXPECT_TRUE(names.insert(name).second) << name << " is in two sheets";
        }
    }
}

TEST(AssetManifestTest, NumberedFramesFollowTheSheetConvention) {
    const SheetSpec* dog = findSheet("followMe/t17dogAnimation1");
    ASSERT_NE(dog, nullptr);
    const std::vector<std::string> names = frameNames(*dog);
    // This also fixes the order: the first frame listed is number 1 of its series, not 0. Numbers
    // are not padded, so 3 gives "s74snowman3.png" and not "s74snowman03.png".
    EXPECT_EQ(names.front(), "t11Dog_breathe1.png");
    EXPECT_NE(std::ranges::find(names, "t11Dog_wait11.png"), names.end());
    EXPECT_EQ(numberedFrame("s74snowman", 3), "s74snowman3.png");

    const SheetSpec* cards = findSheet("FlashCrad/image/winterFCImgOne-ipad");
    ASSERT_NE(cards, nullptr);
    // The sheet is found by its base path without an ending, and texturePath() adds the
    // container's ending to it.
    EXPECT_EQ(cards->texturePath(), "FlashCrad/image/winterFCImgOne-ipad.pvr.ccz");
    const std::vector<std::string> letters = frameNames(*cards);
    for (const char* letter : {"grayletterA.png", "letterZ.png", "letterSmall0.png", "grayletter0.png"}) {
        EXPECT_NE(std::ranges::find(letters, letter), letters.end()) << letter;
    }
}

TEST(AssetManifestTest, FollowReadVoicesAreWavFilesInTheVoiceFormat) {
    int voices = 0;
    for (const SoundSpec& sound : sounds()) {
        // Only sounds marked as voices must be WAV files; other kinds are passed over, whatever
        // their ending.
        if (sound.kind == SoundKind::Voice) {
            ++voices;
            EXPECT_TRUE(sound.path.ends_with(".wav")) << sound.path;
        }
    }
    EXPECT_EQ(voices, 21);  // twenty pages and the opening instruction
    EXPECT_EQ(kVoiceFormat.sampleRate, 22050);
    EXPECT_EQ(kVoiceFormat.channels, 1);
    EXPECT_EQ(kVoiceFormat.bitsPerSample, 16);
}

}  // namespace
}  // namespace winter::assets
