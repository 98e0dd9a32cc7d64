#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/ScreenRoutes.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "tests/game/support/GameFixture.h"

namespace {

// A picture this big decodes for milliseconds: loaded at a build without being declared, it is
// decoded on the engine thread during the switch.
constexpr std::size_t kBigPixelBytes = 256 * 1024;

struct Screen {
    ScreenId id;
    const char* name;
};

constexpr Screen kScreens[] = {
    {ScreenId::MainMenu, "MainMenu"},
    {ScreenId::SnowHome, "SnowHome"},
    {ScreenId::ParentsCorner, "ParentsCorner"},
    {ScreenId::FlashCard, "FlashCard"},
    {ScreenId::FollowReadMenu, "FollowReadMenu"},
    {ScreenId::FollowReadDog, "FollowReadDog"},
    {ScreenId::FollowReadRabbit, "FollowReadRabbit"},
    {ScreenId::IceHouse, "IceHouse"},
    {ScreenId::PictureQuiz, "PictureQuiz"},
    {ScreenId::Win, "Win"},
    {ScreenId::Skating, "Skating"},
    {ScreenId::DressingUp, "DressingUp"},
    {ScreenId::DecorateSnow, "DecorateSnow"},
};

class ScreenPictures : public winter::test::GameFixture, public ::testing::WithParamInterface<Screen> {};

// Screens draw their animal or their order from the clock's second: builds at these seconds
// make every draw at least once.
constexpr double kFirstSecond = 1451606400;  // 2016-01-01T00:00:00Z
constexpr int kBuildSeconds = 8;

// Built from the generated asset tree, with no texture or frame cached before each build: the
// pictures the builds ask the cache for are the ones a switch to the screen decodes.
TEST_P(ScreenPictures, DeclaredPicturesAreTheOnesItsBuildLoads) {
    harness.setAssetRoot(WINTER_ASSET_DIR);
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    std::set<std::string> declared;
    for (const char* picture : ScreenRoutes::picturesOf(GetParam().id)) {
        declared.insert(files.fullPathForFilename(picture));
    }

    std::set<std::string> loaded;
    std::set<std::string> bigUndeclared;
    std::vector<engine::RefPtr<engine::Scene>>
        scenes;  // kept until the end: no build sees another's teardown
    for (int second = 0; second < kBuildSeconds; ++second) {
        harness.startAt(kFirstSecond + second);
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        cache.removeAllTextures();
        scenes.emplace_back(ScreenRoutes::sceneFor(GetParam().id));
        ASSERT_NE(scenes.back(), nullptr);
        for (const engine::Texture* texture : cache.getTextures()) {
            loaded.insert(texture->getPath());
            const auto bytes = static_cast<std::size_t>(texture->getPixelsWide()) *
                               static_cast<std::size_t>(texture->getPixelsHigh()) * 4;
            if (bytes > kBigPixelBytes && !declared.contains(texture->getPath())) {
                bigUndeclared.insert(texture->getPath());
            }
        }
    }
    std::set<std::string> unused;
    for (const std::string& picture : declared) {
        if (!loaded.contains(picture)) {
            unused.insert(picture);
        }
    }
    EXPECT_EQ(unused, std::set<std::string>{}) << "declared, not loaded by the build";
    EXPECT_EQ(bigUndeclared, std::set<std::string>{}) << "loaded by the build, not declared";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPictures, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                             return std::string(screen.param.name);
                         });

}  // namespace
