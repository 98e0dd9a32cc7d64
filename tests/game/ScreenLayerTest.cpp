/*
 * Checks what a ScreenLayer does by itself from the ScreenChores it is given, and where
 * ScreenRoutes leads. Most tests put a Probe with chosen chores into a scene, run it, replace it
 * with another scene, and read the harness's records of analytics, sound and touches. A new scene
 * is built while the old one is still running, and the switch happens as frames advance; many
 * expectations rest on that overlap, since it lets shared sheets and effects stay loaded. The
 * tests at the end map loading numbers to screens and send the director to each listed screen.
 */
#include "Classes/ScreenLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ScreenRoutes.h"
#include "Classes/ZWMainScene.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/support/GameFixture.h"

namespace {

using winter::test::textureInUse;

// Points to tap, in design coordinates. kHomeBackButton also serves as the place of the menu in
// the touch order test.
constexpr engine::Vec2 kWinterHomeItem{640, 384};
constexpr engine::Vec2 kHomeBackButton{64, 718};
constexpr engine::Vec2 kLion{128, 254};
constexpr double kLionListens = 9.0;

// A screen that keeps what reaches it, on the chores it is given.
class Probe : public ScreenLayer {
  public:
    explicit Probe(const ScreenChores& chores) : ScreenLayer(chores) {}

    // The probe comes back autoreleased, so a caller that needs it later must hand it to a scene
    // or hold it in a RefPtr.
    static Probe* make(const ScreenChores& chores) {
        auto* probe = new Probe(chores);
        probe->init();
        probe->autorelease();
        return probe;
    }

    // Returning false leaves the touch unclaimed, so it can travel on to handlers behind the
    // probe; the counter records only that it arrived.
    bool onTouchBegan(engine::Touch* /*touch*/) override {
        ++touches;
        return false;
    }
    int touches = 0;

  protected:
    // Not public, so a probe cannot live on the stack or be deleted directly; it ends when its
    // last reference is released.
    ~Probe() override = default;
};

class ScreenKit : public winter::test::GameFixture {
  protected:
    // Writes the art of the screens that the tests build, after the base fixture has set itself
    // up. A failed write stops the test before its body runs.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* screen : {"ZWMainScene", "ZWSnowHomeLayer", "ZWParentControlLayer", "WinLayer",
                                   "ECicehouseLayer", "SKFollowReadMenu", "SKFollowRead"}) {
            ASSERT_TRUE(writeArt(screen)) << screen;
        }
    }

    // Reduces the analytics records to name and kind, in the order sent. In the tests below kind 1
    // is the start of a page and kind 2 its end.
    [[nodiscard]] std::vector<std::pair<std::string, int>> pages() const {
        std::vector<std::pair<std::string, int>> records;
        for (const engine::AnalyticsEvent& record : harness.analytics()) {
            records.emplace_back(record.name, record.kind);
        }
        return records;
    }
};

// On the generated asset tree, so that every file and frame the two screens name is there.
TEST_F(ScreenKit, SheetsSharedWithTheNextScreenSurviveTheRoundTripMenuWinterHomeMenu) {
    harness.setAssetRoot(WINTER_ASSET_DIR);
    harness.runScene(ZWMainScene::scene());
    harness.advance(0.5);
    harness.tap(kWinterHomeItem);
    harness.advanceFrames(2);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    harness.tap(kHomeBackButton);
    harness.advanceFrames(2);
    ASSERT_EQ(harness.runningLayerClass(), "ZWMainScene");

    // The winter home is gone now; the new menu built its sheets before that.
    const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames.hasSpriteFrame("snowBall.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("lion.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("s74point.png"));  // the home's own sheet went with it

    // The half second on top keeps the tap clear of the very moment at which the wait ends.
    harness.advance(kLionListens + 0.5);
    const std::size_t ballsBefore = harness.spritesShowing("snowBall.png").size();
    harness.tap(kLion);
    harness.advance(0.5);
    for (const std::string& line : harness.logs().lines()) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    EXPECT_GE(harness.spritesShowing("snowBall.png").size(), ballsBefore);
    // Without at least one ball before the tap, the comparison above would hold even if no ball
    // were ever drawn.
    EXPECT_GE(ballsBefore, 1u);

    // Memory is still freed once no screen needs the sheet.
    harness.runScene(engine::Scene::create());
    harness.advanceFrames(2);
    EXPECT_FALSE(frames.hasSpriteFrame("lion.png"));
    EXPECT_FALSE(textureInUse("MainScene/images/unitMenu.png"));
}

struct PageCase {
    const char* name;
    PageEnd pageEnd;
    bool endsWhenLeaving;
};

class ScreenPage : public ScreenKit, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ScreenPage, StartsAtCreationAndEndsWhenItsChoresSay) {
    const PageCase& c = GetParam();
    // The extra reference keeps the probe alive after its scene has gone, which separates leaving
    // the stage from destruction.
    engine::RefPtr<Probe> kept(Probe::make({.pageName = c.name, .pageEnd = c.pageEnd}));
    // The start is recorded while the probe is being made, before any scene holds it.
    ASSERT_EQ(pages(), (std::vector<std::pair<std::string, int>>{{c.name, 1}}));

    harness.runScene(engine::sceneHolding(kept.get()));
    harness.advanceFrames(1);
    harness.runScene(engine::Scene::create());
    harness.advanceFrames(1);  // off the stage, still alive in `kept`
    // For OnLeavingStage the end has been sent by now, giving 2 records; for AtDestruction there
    // is still just the start.
    EXPECT_EQ(pages().size(), c.endsWhenLeaving ? 2u : 1u);

    // Drops the last reference. The AtDestruction page ends here, and the OnLeavingStage page,
    // already ended, must not add a third record.
    kept.reset();
    ASSERT_EQ(pages().size(), 2u);  // never twice
    EXPECT_EQ(pages()[1], std::make_pair(std::string(c.name), 2));
}

INSTANTIATE_TEST_SUITE_P(Kit, ScreenPage,
                         ::testing::Values(PageCase{"AtDestruction", PageEnd::AtDestruction, false},
                                           PageCase{"OnLeaving", PageEnd::OnLeavingStage, true}));

TEST_F(ScreenKit, APageEndsAlsoWhenTheScreenNeverReachedTheStage) {
    // No frame passes between the two runScene calls, so this probe is replaced before it enters
    // the stage. There is no leaving to end its page, and the end has to come from its
    // destruction.
    harness.runScene(
        engine::sceneHolding(Probe::make({.pageName = "Passed", .pageEnd = PageEnd::OnLeavingStage})));
    harness.runScene(engine::Scene::create());  // the later replacement wins within the frame
    harness.advanceFrames(2);
    EXPECT_EQ(pages(), (std::vector<std::pair<std::string, int>>{{"Passed", 1}, {"Passed", 2}}));
}

TEST_F(ScreenKit, WithoutAPageNameNoRecordIsSent) {
    harness.runScene(engine::sceneHolding(Probe::make({})));
    harness.advanceFrames(1);
    harness.runScene(engine::Scene::create());
    harness.advanceFrames(2);
    EXPECT_TRUE(harness.analytics().empty());
}

TEST_F(ScreenKit, MusicPlaysWhileOnStageAndEffectsStopOnLeavingWhenAsked) {
    harness.runScene(engine::sceneHolding(
        Probe::make({.music = "snowHome/audio/s74backgroundmusic.mp3", .stopsEffectsOnLeaving = true})));
    harness.advanceFrames(1);
    // A reference to the live list, so after clearCalls() the same name shows the calls made on
    // leaving.
    const auto& calls = harness.audio().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, engine::AudioCall::Operation::PlayMusic);
    EXPECT_TRUE(calls[0].loop);

    harness.audio().clearCalls();
    harness.runScene(engine::Scene::create());
    harness.advanceFrames(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, engine::AudioCall::Operation::StopMusic);
    EXPECT_EQ(calls[1].operation, engine::AudioCall::Operation::StopAllEffects);
}

// The next scene is built before the old one goes: an effect both name stays loaded across the switch.
TEST_F(ScreenKit, EffectsArePreloadedAtBuildAndOneBothScreensNameOutlivesTheSwitch) {
    constexpr const char* kShared = "PublicAudio/pubclick.mp3";
    constexpr const char* kFirstOnly = "winLayer/applause.mp3";
    constexpr const char* kFirstEffects[] = {kShared, kFirstOnly};
    constexpr const char* kSecondEffects[] = {kShared};
    // Lists the files of one kind of audio call in the order they were made.
    const auto calls = [this](const char* op) {
        std::vector<std::string> files;
        for (const engine::AudioEvent& call : harness.audioCalls()) {
            if (call.op == op) {
                files.emplace_back(call.file);
            }
        }
        return files;
    };
    harness.runScene(engine::sceneHolding(Probe::make(ScreenChores{}.withEffects(kFirstEffects))));
    // Checked before any frame advances: the effects are loaded when the screen is built, not when
    // it enters the stage.
    EXPECT_EQ(calls("preloadEffect"), (std::vector<std::string>{kShared, kFirstOnly}));
    harness.advanceFrames(1);

    harness.runScene(engine::sceneHolding(Probe::make(ScreenChores{}.withEffects(kSecondEffects))));
    harness.advanceFrames(1);
    // Still the two loads of the first screen. The shared effect went from one owner to two when
    // the second probe was built, so it was not loaded again.
    EXPECT_EQ(calls("preloadEffect").size(), 2u);
    EXPECT_EQ(calls("unloadEffect"), std::vector<std::string>{kFirstOnly});
    // The first screen has given up its share, leaving the second as sole owner; when that one
    // goes too, the file is unloaded.
    EXPECT_EQ(engine::AudioEngine::getInstance().ownersOfEffect(kShared), 1);

    harness.runScene(engine::Scene::create());
    harness.advanceFrames(1);
    EXPECT_EQ(calls("unloadEffect"), (std::vector<std::string>{kFirstOnly, kShared}));
}

TEST_F(ScreenKit, ASilentScreenTouchesNoSound) {
    harness.runScene(engine::sceneHolding(Probe::make({})));
    harness.advanceFrames(1);
    harness.runScene(engine::Scene::create());
    harness.advanceFrames(1);
    EXPECT_TRUE(harness.audio().calls().empty());
}

struct TouchCase {
    TouchPriority priority;
    bool reachedPastTheMenu;  // a touch on an enabled menu item, which the menu claims and swallows
};

class ScreenTouchOrder : public ScreenKit, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(ScreenTouchOrder, APriorityNamesWhereTheScreenStandsAgainstMenus) {
    Probe* probe = Probe::make({.takesTouches = true, .touch = {.priority = GetParam().priority}});
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::create("PublicImage/UnitBtnBegin.png"),
        engine::Sprite::create("PublicImage/UnitBtnEnd.png"), [](engine::Ref*) {});
    engine::Menu* menu = engine::Menu::create(item);
    // Puts the item under the tap below, so the menu and the probe compete for the same touch.
    menu->setPosition(kHomeBackButton);
    probe->addChild(menu);
    harness.runScene(engine::sceneHolding(probe));
    harness.advanceFrames(1);

    harness.tap(kHomeBackButton);
    // The counter is not reset between the taps: a screen ahead of menus counts 1 and then 2, one
    // behind them 0 and then 1.
    EXPECT_EQ(probe->touches, GetParam().reachedPastTheMenu ? 1 : 0);
    harness.tap({900, 100});  // away from the menu every screen that takes touches sees it
    EXPECT_EQ(probe->touches, GetParam().reachedPastTheMenu ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kit, ScreenTouchOrder,
                         ::testing::Values(TouchCase{TouchPriority::AheadOfMenus, true},
                                           TouchCase{TouchPriority::BehindMenus, false}));

// With default chores neither a tap on empty space nor the back key may reach the screen.
TEST_F(ScreenKit, AScreenWithoutTouchesOrBackKeyIsNotRegistered) {
    Probe* probe = Probe::make({});
    harness.runScene(engine::sceneHolding(probe));
    harness.advanceFrames(1);
    harness.tap({900, 100});
    harness.back();
    EXPECT_EQ(probe->touches, 0);
    EXPECT_FALSE(probe->isKeypadEnabled());
}

// ---- the route table ----

struct LoadingIdCase {
    // A plain int, cast in the test, so that numbers on either side of the mapped range, 0 and 13,
    // can be tried as well.
    int value;
    std::optional<ScreenId> screen;
};

class LoadingIdentifier : public ::testing::TestWithParam<LoadingIdCase> {};

TEST_P(LoadingIdentifier, NamesItsScreenOrNone) {
    EXPECT_EQ(ScreenRoutes::screenFor(static_cast<SCENE_VALUE>(GetParam().value)), GetParam().screen);
}

// The numbers 1, 5, 6 and 8 to 12 lead to a screen; the gaps 2, 3, 4 and 7 must give nullopt
// rather than a neighbouring screen.
INSTANTIATE_TEST_SUITE_P(
    Routes, LoadingIdentifier,
    ::testing::Values(LoadingIdCase{1, ScreenId::MainMenu}, LoadingIdCase{5, ScreenId::SnowHome},
                      LoadingIdCase{6, ScreenId::Skating}, LoadingIdCase{8, ScreenId::DecorateSnow},
                      LoadingIdCase{9, ScreenId::DressingUp}, LoadingIdCase{10, ScreenId::FlashCard},
                      LoadingIdCase{11, ScreenId::PictureQuiz}, LoadingIdCase{12, ScreenId::IceHouse},
                      LoadingIdCase{2, std::nullopt}, LoadingIdCase{3, std::nullopt},
                      LoadingIdCase{4, std::nullopt}, LoadingIdCase{7, std::nullopt},
                      LoadingIdCase{0, std::nullopt}, LoadingIdCase{13, std::nullopt}));

struct RouteCase {
    ScreenId screen;
    const char* layer;  // the layer class its scene holds
};

class Route : public ScreenKit, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Route, ReplacesTheRunningSceneWithTheScreens) {
    // A probe runs first, so there is a scene to replace, and its layer is none of the classes
    // expected afterwards.
    harness.runScene(engine::sceneHolding(Probe::make({})));
    harness.advanceFrames(1);
    ScreenRoutes::goTo(GetParam().screen);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), GetParam().layer);
}

// The dog and the rabbit share one layer class, so these two rows expect the same name.
INSTANTIATE_TEST_SUITE_P(Routes, Route,
                         ::testing::Values(RouteCase{ScreenId::MainMenu, "ZWMainScene"},
                                           RouteCase{ScreenId::SnowHome, "ZWSnowHomeLayer"},
                                           RouteCase{ScreenId::ParentsCorner, "ZWParentControlLayer"},
                                           RouteCase{ScreenId::Win, "WinLayer"},
                                           RouteCase{ScreenId::FlashCard, "ZWSCFlashCard"},
                                           RouteCase{ScreenId::FollowReadMenu, "SKFollowReadMenu"},
                                           RouteCase{ScreenId::FollowReadDog, "SKFollowRead"},
                                           RouteCase{ScreenId::FollowReadRabbit, "SKFollowRead"},
                                           RouteCase{ScreenId::IceHouse, "ECicehouseLayer"},
                                           RouteCase{ScreenId::PictureQuiz, "ZWSCTest"},
                                           RouteCase{ScreenId::Skating, "ZWSCSkating"},
                                           RouteCase{ScreenId::DressingUp, "ECinhouseLayer"},
                                           RouteCase{ScreenId::DecorateSnow, "ZWDecoratSnowLayer"}));

}  // namespace
