/*
 * Runs the real main menu under the game fixture and follows the icon board that hangs in it: its
 * drop, its periodic pull-up, the icon change at the top and the taps on it. A test fills the
 * image cache on disk first and then enters the menu, which restarts the clock that advanceTo and
 * sinceEntered go by. After that it steps time and compares the path of the shown texture with the
 * client's own list of icons, not with the order in which they were cached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/MD5.h"
#include "Classes/ZWHttpSingleton.h"
#include "Classes/ZWMainScene.h"
#include "Classes/ZWMoreIconLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/IconImages.h"
#include "tools/catalogueserver/SampleCatalogue.h"

// Each test runs in a process of its own: the catalogue client is process-wide and keeps its
// rotating position across main-menu visits, which is what these tests look at. No catalogue
// server is configured, so the client offers the icon cache only.
namespace {

using engine::Vec2;

// Tags need to differ only among the children of one parent, so board, menu and icon can all have
// tag 1: each is looked up from the node above it.
constexpr int kBoardTag = 1;
constexpr int kMenuTag = 1;
constexpr int kIconTag = 1;
constexpr Vec2 kUp{100, 968};
constexpr Vec2 kDown{100, 798};
constexpr const char* kDefaultIcon = "moreapp/more_icon_default.png";

// Positions the board's eased moves reach to within half a unit.
bool near(Vec2 a, Vec2 b) {
    return winter::test::near(a, b, 0.5f);
}

class MoreAppsBoardTest : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        harness.addHostMethod(JNItools::kActivityClass, "sendMSG_MoreAPPClick", "()V");
        ASSERT_TRUE(writeArt("ZWMainScene"));
        ASSERT_TRUE(writeArt("ZWMoreIconLayer"));
    }

    [[nodiscard]] std::filesystem::path cacheDir() const {
        return std::filesystem::path(harness.writablePath()) / "imageCache";
    }
    // Icons an earlier run cached, each a picture of its own.
    void cacheIcons(int count) const {
        std::filesystem::create_directories(cacheDir());
        for (int number = 1; number <= count; ++number) {
            const std::string url = "http://apps.example/icons/" + std::to_string(number) + ".png";
            // The cache names a file by the MD5 of its URL, so a picture written under that name
            // passes for an earlier download. The stream is a temporary and closes with the
            // statement, so the file is complete before the menu opens.
            std::ofstream(cacheDir() / (MD5(url).md5() + ".png"), std::ios::binary)
                << winter::catalogue::iconPng(number);
        }
    }
    [[nodiscard]] std::vector<std::string> offeredPaths() const {
        std::vector<std::string> paths;
        ZWHttpSingleton* client = ZWHttpSingleton::getInstance();
        for (const std::string& name : client->getIconsArray()) {
            paths.push_back(client->getImageIconFullPath(name));
        }
        return paths;
    }

    // Can be called again within a test: the new scene replaces the old menu and markEntered
    // starts the time count afresh, so 18.5 s is the same point of the cycle on each visit.
    void enterMainMenu() {
        harness.runScene(ZWMainScene::scene());
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWMainScene");
        markEntered();
    }
    [[nodiscard]] ZWMoreIconLayer* layer() const {
        for (const auto& child : harness.runningLayer()->getChildren()) {
            if (auto* found = dynamic_cast<ZWMoreIconLayer*>(child.get())) {
                return found;
            }
        }
        return nullptr;
    }
    [[nodiscard]] engine::Node* board() const { return layer()->getChildByTag(kBoardTag); }
    [[nodiscard]] engine::MenuItemSprite* icon() const {
        return static_cast<engine::MenuItemSprite*>(
            board()->getChildByTag(kMenuTag)->getChildByTag(kIconTag));
    }
    // The normal and the pressed image must share one texture; the check runs at each call, so
    // each comparison of the shown icon covers it too. Without a texture the result is an empty
    // string.
    [[nodiscard]] std::string shownIcon() const {
        const auto* normal = static_cast<engine::Sprite*>(icon()->getNormalImage());
        const auto* pressed = static_cast<engine::Sprite*>(icon()->getSelectedImage());
        EXPECT_EQ(normal->getTexture(), pressed->getTexture());
        return normal->getTexture() ? normal->getTexture()->getPath() : std::string{};
    }
    // Converted through the node tree, so the point follows the board as it moves and swings; it
    // has to be read again for each touch.
    [[nodiscard]] Vec2 iconCentre() const {
        const engine::Size size = icon()->getContentSize();
        return icon()->convertToWorldSpace({size.width / 2, size.height / 2});
    }
};

TEST_F(MoreAppsBoardTest, ThreeCachedIconsRotateAcrossCyclesAndMainMenuVisits) {
    cacheIcons(3);
    enterMainMenu();
    const std::vector<std::string> icons = offeredPaths();
    ASSERT_EQ(icons.size(), 3U);

    std::vector<std::string> shown{shownIcon()};
    // Pulled up at 16 s: straightened in 0.3 s, a 0.2 s pause, 0.6 s up; the icon changes out of sight.
    while (shownIcon() == shown.back() && sinceEntered() < 20.0) {
        harness.advanceFrames(1);
    }
    EXPECT_NEAR(sinceEntered(), 17.1, 0.05);
    EXPECT_TRUE(near(board()->getPosition(), kUp));
    advanceTo(18.5);
    EXPECT_TRUE(near(board()->getPosition(), kDown));
    shown.push_back(shownIcon());
    advanceTo(35.0);
    shown.push_back(shownIcon());

    enterMainMenu();
    shown.push_back(shownIcon());
    advanceTo(18.5);
    shown.push_back(shownIcon());

    // The first visit shows positions 0, 1 and 2. Opening the menu again takes the next step,
    // which wraps from 2 to 0, and that visit's first change goes on to 1.
    EXPECT_EQ(shown, (std::vector<std::string>{icons[0], icons[1], icons[2], icons[0], icons[1]}));
}

TEST_F(MoreAppsBoardTest, AnIconWhoseFileWasDeletedIsSkipped) {
    cacheIcons(3);
    enterMainMenu();
    const std::vector<std::string> icons = offeredPaths();
    ASSERT_EQ(icons.size(), 3U);
    EXPECT_EQ(shownIcon(), icons[0]);

    // Removed after the client has listed it, so the name still has its turn and the missing file
    // is noticed only at the change, which then moves on to the third.
    std::filesystem::remove(icons[1]);
    advanceTo(18.5);
    EXPECT_EQ(shownIcon(), icons[2]);
    const std::string second = std::filesystem::path(icons[1]).filename().string();
    const std::string third = std::filesystem::path(icons[2]).filename().string();
    EXPECT_TRUE(harness.logs().contains("changeIcon:" + second));
    EXPECT_TRUE(harness.logs().contains("changeIcon:" + third));
    EXPECT_TRUE(harness.logs().contains("setTheIconImage:" + icons[2]));

    advanceTo(35.5);
    EXPECT_EQ(shownIcon(), icons[0]);
    EXPECT_TRUE(near(board()->getPosition(), kDown));
}

// Cached files are checked at first use: one claiming a huge size and one that does not decode
// are removed from the cache and never offered again; the good icon keeps the board.
TEST_F(MoreAppsBoardTest, ACachedIconThatIsTooLargeOrBrokenIsDroppedAtFirstUse) {
    cacheIcons(1);
    const std::string good = winter::catalogue::iconPng(2);
    const std::vector<std::filesystem::path> bad = {
        cacheDir() / (MD5("http://apps.example/huge.png").md5() + ".png"),
        cacheDir() / (MD5("http://apps.example/half.png").md5() + ".png"),
    };
    // A PNG states its width and height in its header, so the first 7500 bytes are enough to claim
    // 30000 x 30000 pixels.
    std::ofstream(bad[0], std::ios::binary) << winter::test::blankPng(30000, 30000).substr(0, 7500);
    // The header is whole here but the image data breaks off, so the fault shows only in decoding.
    std::ofstream(bad[1], std::ios::binary) << good.substr(0, good.size() / 2);
    enterMainMenu();
    // How many bad files were met before the good one depends on their place in the list, so the
    // expected size comes from the log: after one removal, 3 - 1 = 2 paths are left.
    ASSERT_EQ(offeredPaths().size(), 3U - harness.logs().count("removed from the cache"));
    const std::string shown = shownIcon();

    advanceTo(35.5);
    ASSERT_EQ(offeredPaths().size(), 1U);
    EXPECT_EQ(shownIcon(), shown);
    EXPECT_EQ(shownIcon(), offeredPaths()[0]);
    const std::string tooLarge = bad[0].string();
    const std::string broken = bad[1].string();
    EXPECT_TRUE(harness.logs().contains(
        "\"" + tooLarge + "\" is 30000 x 30000 pixels, larger than 1024; removed from the cache"));
    EXPECT_TRUE(harness.logs().contains("\"" + broken + "\" does not decode; removed from the cache"));
    for (const std::filesystem::path& path : bad) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}

TEST_F(MoreAppsBoardTest, WithNoNetworkAndAnEmptyCacheTheSignHangsWithTheDefaultIconAndSwings) {
    enterMainMenu();
    EXPECT_TRUE(near(board()->getPosition(), kUp));
    EXPECT_TRUE(shownIcon().ends_with(kDefaultIcon));

    advanceTo(1.3);
    EXPECT_TRUE(near(board()->getPosition(), kDown));
    float lowest = 0;
    float highest = 0;
    // Quarter-second samples cannot miss a pull-up, whose way up alone takes 0.6 s, and a minute
    // covers several of the 16 s waits after which a board with cached icons would go up.
    for (double t = 1.3; t < 60.0; t += 0.25) {
        advanceTo(t);
        lowest = std::min(lowest, board()->getRotation());
        highest = std::max(highest, board()->getRotation());
        ASSERT_TRUE(near(board()->getPosition(), kDown)) << "at " << t << " s";
    }
    // Both extremes start at 0, so a swing to one side only would leave the other at 0 and fail.
    EXPECT_GT(highest, 11.5f);
    EXPECT_LT(lowest, -11.5f);
    EXPECT_GE(highest, lowest);
    EXPECT_TRUE(shownIcon().ends_with(kDefaultIcon));
    EXPECT_EQ(harness.logs().count("icons count:0"), 1U);
    EXPECT_TRUE(harness.javaHost().requestsTo("isNetWorkOk").empty());
}

TEST_F(MoreAppsBoardTest, APressedIconShowsGreyAndEachTapAsksTheHostOnce) {
    cacheIcons(1);
    enterMainMenu();
    advanceTo(2.0);
    ASSERT_TRUE(near(board()->getPosition(), kDown));

    harness.press(1, iconCentre());
    harness.advanceFrames(1);
    EXPECT_FALSE(icon()->getNormalImage()->isVisible());
    EXPECT_TRUE(icon()->getSelectedImage()->isVisible());
    EXPECT_EQ(icon()->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
    EXPECT_TRUE(requestsTo("sendMSG_MoreAPPClick").empty());
    // Read again because the board has swung on since the press. The host is asked at the release,
    // not at the press.
    harness.release(1, iconCentre());
    harness.advanceFrames(1);
    EXPECT_TRUE(icon()->getNormalImage()->isVisible());
    EXPECT_EQ(requestsTo("sendMSG_MoreAPPClick").size(), 1U);

    harness.tap(iconCentre());
    harness.advanceFrames(1);
    EXPECT_EQ(requestsTo("sendMSG_MoreAPPClick").size(), 2U);
    std::size_t chimes = 0;
    for (const engine::AudioEvent& call : harness.audioCalls()) {
        chimes += call.op == "playEffect" && call.file == "moreapp/more.mp3" ? 1 : 0;
    }
    EXPECT_EQ(chimes, 2U);
}

// The layer is there with the same z-order at each date; only its visibility differs. Two dates
// one second apart pin the change: 06:41:19 still hides it, 06:41:20 shows it.
TEST_F(MoreAppsBoardTest, TheMainMenuShowsTheBoardOnlyAfterItsDate) {
    const struct {
        const char* date;
        bool visible;
    } cases[] = {
        {"2015-06-01T00:00:00Z", false},
        {"2015-11-21T06:41:19Z", false},
        {"2015-11-21T06:41:20Z", true},
        {"2026-12-23T12:00:00Z", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        ASSERT_TRUE(harness.startAt(c.date));
        enterMainMenu();
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(layer()->isVisible(), c.visible);
        EXPECT_EQ(layer()->getZOrder(), 100);
    }
}

}  // namespace
