/*
 * Runs two activity bases and the win screen in a test harness and checks where each leads, what
 * it sounds and what it leaves behind. Activity puts music and one effect on top of either base,
 * so a test can tell a way out that stops sounds from one that lets them play on. A test calls
 * enter first, since that sets the audio mark from which audioSinceEntering counts and the moment
 * from which advanceTo measures. After a tap or a back key the tests run at least one more frame
 * before they read the class of the next screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Classes/GameBaseLayer.h"
#include "Classes/WinLayer.h"
#include "Classes/ZWSnowBaseLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "tests/game/support/GameFixture.h"

namespace {

using winter::test::textureInUse;

using engine::Vec2;
using winter::test::near;

constexpr double kFrame = 1.0 / 60.0;
// Not the track the main menu plays, so currentMusic tells whether the activity's music is still
// on or the menu's has taken over.
constexpr const char* kActivityMusic = "Test/audio/s65backgroundmusic.mp3";
constexpr const char* kActivityEffect = "PublicAudio/pubsnow.mp3";
constexpr const char* kClick = "PublicAudio/pubclick.mp3";
constexpr const char* kApplause = "winLayer/applause.mp3";

// The smallest activity on each base: its music and a word sounding when it enters.
template <typename Base>
class Activity : public Base {
  public:
    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::createAutoreleased<Activity>(), 0);
        return scene;
    }
    // The base enters first and the sounds start after it. Both calls fall before the mark that
    // enter sets, so they never show up in audioSinceEntering.
    void onEnter() override {
        Base::onEnter();
        engine::AudioEngine::getInstance().playBackgroundMusic(kActivityMusic, true);
        engine::AudioEngine::getInstance().playEffect(kActivityEffect);
    }
};
using UnitActivity = Activity<GameBaseLayer>;
using HomeActivity = Activity<ZWSnowBaseLayer>;

class BaseLayers : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Besides the three screens under test this covers ZWMainScene and ZWSnowHomeLayer,
        // because the tests run on into them.
        for (const char* screen :
             {"GameBaseLayer", "ZWSnowBaseLayer", "WinLayer", "ZWMainScene", "ZWSnowHomeLayer"}) {
            ASSERT_TRUE(writeArt(screen)) << screen;
        }
        // Loaded for the whole test rather than held by the activity, which would cut it when it goes.
        engine::AudioEngine::getInstance().preloadEffect(kActivityEffect);
    }

    // The mark is set after the first frame, so advanceTo times count from a screen that has
    // already run one frame, and the sounds of entering lie behind the audio mark.
    void enter(engine::Scene* scene) {
        harness.runScene(scene);
        harness.advanceFrames(1);
        markEntered();
        m_audioMark = harness.audioCalls().size();
    }

    // The audio calls since entering, as "op file"; the next screen's preloads are not heard.
    [[nodiscard]] std::vector<std::string> audioSinceEntering() const {
        std::vector<std::string> calls;
        const std::vector<engine::AudioEvent> all = harness.audioCalls();
        // m_audioMark is an earlier length of this same log, so it is also the index of the first
        // call after entering. With no new call the loop does not run and the list is empty.
        for (std::size_t i = m_audioMark; i < all.size(); ++i) {
            if (all[i].op == "preloadEffect") {
                continue;
            }
            // A call without a file gives the bare operation, such as "stopAllEffects"; one with a
            // file gives both, such as "playEffect PublicAudio/pubclick.mp3".
            calls.push_back(all[i].file.empty() ? all[i].op : all[i].op + " " + all[i].file);
        }
        return calls;
    }

    // Looks at direct children only and returns the first menu among them, or nullptr, so callers
    // assert on the result before they use it.
    [[nodiscard]] const engine::Menu* backMenu() const {
        for (const auto& child : harness.runningLayer()->getChildren()) {
            if (const auto* menu = dynamic_cast<const engine::Menu*>(child.get())) {
                return menu;
            }
        }
        return nullptr;
    }

  private:
    std::size_t m_audioMark = 0;
};

// ---- GameBaseLayer ----

struct UnitSceneCase {
    const char* name;
    std::optional<int> stored;  // nullopt: never stored
    const char* backButtonLeadsTo;
};

class UnitSceneRoute : public BaseLayers, public ::testing::WithParamInterface<UnitSceneCase> {
  protected:
    void SetUp() override {
        BaseLayers::SetUp();
        // With nullopt nothing is written, which keeps the Missing case apart from a stored 0. The
        // value must be in place before the test enters the scene.
        if (GetParam().stored) {
            engine::UserDefault::getInstance().setIntegerForKey("UnitScene", *GetParam().stored);
        }
    }
};

TEST_P(UnitSceneRoute, BackButtonFollowsUnitSceneAndLeavesItAtOne) {
    enter(UnitActivity::scene());
    harness.tap(64, 718);
    // The click is cut at once by the stop of every effect; the music stops too.
    const std::vector<std::string> expected{"playEffect " + std::string(kClick), "stopAllEffects",
                                            "stopBackgroundMusic"};
    const std::vector<std::string> calls = audioSinceEntering();
    // Guards the iterator begin() + 3 below. Only the first three calls are compared, so later
    // ones do not matter.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3), expected);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), GetParam().backButtonLeadsTo);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("UnitScene"), 1);
    // An optional without a value is unequal to 1, so the Missing case is checked here too. Where
    // 1 was stored already, no write to the store is demanded.
    if (GetParam().stored != 1) {
        EXPECT_EQ(harness.storedSettings().at("UnitScene"), "1");  // flushed on the way
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnitSceneRoute,
                         ::testing::Values(UnitSceneCase{"OpenedFromTheMainMenu", 1, "ZWMainScene"},
                                           UnitSceneCase{"Missing", std::nullopt, "ZWSnowHomeLayer"},
                                           UnitSceneCase{"Zero", 0, "ZWSnowHomeLayer"},
                                           UnitSceneCase{"OpenedFromTheHome", 2, "ZWSnowHomeLayer"}),
                         [](const auto& c) { return std::string(c.param.name); });

// A fixture of its own gives the back key its own table while it keeps the setup that stores
// UnitScene.
class UnitBackKey : public UnitSceneRoute {};

TEST_P(UnitBackKey, AlwaysLeadsToTheMainMenuAndStopsNoSound) {
    enter(UnitActivity::scene());
    harness.back();
    // Read before the next frame, so only what the key itself did is in the list; the menu's calls
    // come later.
    EXPECT_TRUE(audioSinceEntering().empty());
    EXPECT_EQ(harness.audio().currentMusic(), kActivityMusic);
    EXPECT_TRUE(harness.audio().isEffectPlaying(kActivityEffect));
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    // The default of -1 shows an absent key: in the Missing case both sides are -1, so the back
    // key has not created the entry. With 2 stored, both sides are 2.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("UnitScene", -1),
              GetParam().stored.value_or(-1));
    // The menu's own music takes over; nothing of the activity was stopped.
    EXPECT_EQ(harness.audio().currentMusic(), "snowHome/audio/s74backgroundmusic.mp3");
    const std::vector<std::string> calls = audioSinceEntering();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stopAllEffects"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitBackKey,
                         ::testing::Values(UnitSceneCase{"One", 1, "ZWMainScene"},
                                           UnitSceneCase{"Missing", std::nullopt, "ZWMainScene"},
                                           UnitSceneCase{"Two", 2, "ZWMainScene"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(BaseLayers, UnitBackButtonSitsTopLeftAboveEverything) {
    enter(UnitActivity::scene());
    const engine::Layer* activity = harness.runningLayer();
    ASSERT_NE(backMenu(), nullptr);
    EXPECT_TRUE(near(backMenu()->getPosition(), {64, 718}));
    EXPECT_EQ(backMenu()->getZOrder(), 999);
    // The button reaches 50 units from its centre, to x = 114, so a tap at 115 is one unit
    // outside.
    harness.tap(64 + 51, 718);  // just right of the 100-unit button
    harness.advanceFrames(1);
    // Compares the layer itself and not its class, so a fresh activity of the same kind would fail
    // as well.
    EXPECT_EQ(harness.runningLayer(), activity);
}

// Destroying the activity lets go of the textures only its nodes used.
TEST_F(BaseLayers, LeavingAnActivityDropsItsUnusedTextures) {
    enter(UnitActivity::scene());
    constexpr const char* kButton = "PublicImage/UnitBtnBegin.png";
    // Without this the check at the end would also pass if the button had never loaded its
    // picture.
    ASSERT_TRUE(textureInUse(kButton));
    harness.back();
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ZWMainScene");
    EXPECT_FALSE(textureInUse(kButton));
}

// ---- ZWSnowBaseLayer ----

TEST_F(BaseLayers, HomeGameBackButtonIsSilentStopsEverySoundAndReturnsHome) {
    enter(HomeActivity::scene());
    ASSERT_NE(backMenu(), nullptr);
    EXPECT_TRUE(near(backMenu()->getPosition(), {49, 733}));
    EXPECT_EQ(backMenu()->getZOrder(), 999);

    harness.tap(49, 733);
    const std::vector<std::string> expected{"stopAllEffects", "stopBackgroundMusic"};
    // The whole list is compared, so a click sound would fail here, unlike the unit button, which
    // plays one first.
    EXPECT_EQ(audioSinceEntering(), expected);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
}

TEST_F(BaseLayers, HomeGameBackKeyReturnsHomeWithoutStoppingAnything) {
    // With this value the unit base's button would lead to the main menu; the home base goes home
    // regardless.
    engine::UserDefault::getInstance().setIntegerForKey("UnitScene", 1);
    enter(HomeActivity::scene());
    harness.back();
    EXPECT_TRUE(audioSinceEntering().empty());
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    const std::vector<std::string> calls = audioSinceEntering();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stopAllEffects"), 0);
    EXPECT_TRUE(harness.audio().isEffectPlaying(kActivityEffect));
}

// ---- WinLayer ----

struct WinPictureCase {
    const char* file;
    Vec2 anchor;
    Vec2 position;
    int zOrder;
    float scale;
    // 720 degrees in 20 s is 36 a second, so 72 after 2 s, with the sign giving the direction; 0
    // for pictures that stand still.
    float rotationAt2s;  // the rays turn 720 degrees in 20 s, in opposite directions
};

TEST_F(BaseLayers, WinScreenShowsItsPicturesInOrderWithCounterRotatingRays) {
    const WinPictureCase pictures[] = {
        {"winLayer/winbg.png", {0.5f, 0.5f}, {640, 384}, 1, 1.25f, 0},
        {"winLayer/win5.png", {0.5f, 0.5f}, {640, 384}, 1, 1.0f, -72},
        {"winLayer/win3.png", {0.46f, 0.48f}, {640, 384}, 2, 1.0f, 72},
        {"winLayer/winlion1.png", {0.5f, 0.5f}, {638, 425}, 2, 1.5f, 0},
    };
    engine::Scene* scene = WinLayer::scene();
    // The counts are read before enter hands the scene to the harness, while the scene should be
    // the layer's single owner.
    EXPECT_EQ(scene->referenceCount(), 1u);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0]->referenceCount(), 1u) << "the scene is not the layer's only owner";
    enter(scene);
    EXPECT_TRUE(harness.audio().isEffectPlaying(kApplause));

    // Children in drawing order: z 1 first, ties in the order they were added.
    const auto& children = harness.runningLayer()->getChildren();
    ASSERT_EQ(children.size(), 4u);
    advanceTo(2.0);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(children[i].get());
        ASSERT_NE(sprite, nullptr);
        const WinPictureCase& expected = pictures[i];
        ASSERT_NE(sprite->getTexture(), nullptr);
        // Only the end of the path is compared, so whatever directory stands before the relative
        // name does not matter.
        EXPECT_TRUE(sprite->getTexture()->getPath().ends_with(expected.file)) << i;
        EXPECT_TRUE(near(sprite->getAnchorPoint(), expected.anchor)) << expected.file;
        EXPECT_TRUE(near(sprite->getPosition(), expected.position)) << expected.file;
        EXPECT_EQ(sprite->getZOrder(), expected.zOrder) << expected.file;
        EXPECT_FLOAT_EQ(sprite->getScale(), expected.scale) << expected.file;
        // One frame turns the rays by 36 / 60 = 0.6 degrees, so the tolerance of 1 forgives one
        // frame of drift but not two.
        EXPECT_NEAR(sprite->getRotation(), expected.rotationAt2s, 1.0f) << expected.file;
    }
}

TEST_F(BaseLayers, WinScreenReturnsToTheMainMenuAfterThreeSecondsAndStopsTheApplause) {
    enter(WinLayer::scene());
    harness.tap(640, 384);  // no input changes anything
    harness.back();
    // Two frames either side of three seconds, about 2.967 and 3.033 s, bracket the change. The
    // margin also absorbs the frame that enter runs before the clock is marked.
    advanceTo(3.0 - 2 * kFrame);
    EXPECT_EQ(harness.runningLayerClass(), "WinLayer");
    EXPECT_TRUE(harness.audio().isEffectPlaying(kApplause));
    advanceTo(3.0 + 2 * kFrame);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    EXPECT_FALSE(harness.audio().isEffectPlaying(kApplause));
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        EXPECT_NE(record.name, "WinLayer");  // the win screen sends no records
    }
}

}  // namespace
