/*
 * Plays the main menu through on a simulated clock and checks its opening, its buttons and what it
 * leaves behind. The lion throws six snowballs by itself, and only after that does a touch make it
 * throw; the parents' button and the activity items already work during the opening. enter() has
 * to run before advanceTo() and sinceEntered() are used, since it marks the moment from which they
 * count. Each ball has a tag of its own, so the helpers can tell whether a given throw is still in
 * the hand, on its way or gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/ZWMainScene.h"
#include "engine/backend/headless/SceneQuery.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/support/GameFixture.h"

namespace {

using winter::test::textureInUse;

using engine::Vec2;
using winter::test::near;

// Times are checked with a margin of a frame or two, because the screen changes only from frame to
// frame.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kLionTag = 102;
constexpr int kParentsTag = 11;
// Ball k has the tag 999 + k, so the seventh ball, index 6, is found under 1005.
constexpr int kFirstBallTag = 999;
constexpr Vec2 kLion{128, 254};
constexpr Vec2 kBallInHand{100.8f, 221.1f};
constexpr Vec2 kBallLanding{1095, 81};
constexpr Vec2 kParentsButton{1160, 725};
// Opening throw k comes at 0.5 + 1.5 k seconds: the first at 0.5 and the sixth at 8.0. The lion
// listens from 9.0.
constexpr double kFirstThrow = 0.5;
constexpr double kThrowPeriod = 1.5;
constexpr double kLionListens = 9.0;

class MainMenu : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(writeArt("ZWMainScene"));
    }

    // A failed ASSERT in here ends only enter(); the calling test goes on.
    void enter() {
        harness.runScene(ZWMainScene::scene());
        markEntered();
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWMainScene");
    }

    // Null before the ball is put in the hand and again after it has gone.
    [[nodiscard]] engine::Node* ball(int throwIndex) const {
        return harness.find({kFirstBallTag + throwIndex});
    }
    [[nodiscard]] bool ballInHand(int throwIndex) const {
        const engine::Node* b = ball(throwIndex);
        return b && near(b->getPosition(), kBallInHand);
    }
    // Not the opposite of ballInHand(): for a ball that does not exist, both are false.
    [[nodiscard]] bool ballThrown(int throwIndex) const {
        const engine::Node* b = ball(throwIndex);
        return b && !near(b->getPosition(), kBallInHand);
    }
    // Null if the running layer has no menu among its direct children.
    [[nodiscard]] engine::Menu* menu() const {
        for (const auto& child : harness.runningLayer()->getChildren()) {
            if (auto* found = dynamic_cast<engine::Menu*>(child.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // Counts each snowball away from the hand, including those that already lie where they landed.
    [[nodiscard]] std::size_t ballsInFlight() const {
        std::size_t count = 0;
        for (engine::Sprite* sprite : harness.spritesShowing("snowBall.png")) {
            count += near(sprite->getPosition(), kBallInHand) ? 0 : 1;
        }
        return count;
    }
};

TEST_F(MainMenu, OpensWithItsPageTheMusicAndTheTitle) {
    // Created but not run yet, so the checks up to runScene() see only what creation does.
    engine::Scene* scene = ZWMainScene::scene();
    ASSERT_EQ(harness.analytics().size(), 1u);  // sent at creation, before entering
    EXPECT_EQ(harness.analytics()[0].name, "ZWMainScene");
    // In these records kind 1 is the start of a page, 2 its end and 0 a counted event.
    EXPECT_EQ(harness.analytics()[0].kind, 1);
    // Its effects are decoded now, not at their first play; nothing sounds before it enters.
    std::set<std::string> preloaded;
    for (const engine::AudioEvent& call : harness.audioCalls()) {
        EXPECT_EQ(call.op, "preloadEffect");
        preloaded.insert(call.file);
    }
    EXPECT_EQ(preloaded, (std::set<std::string>{"MainScene/audio/unittitle.mp3", "PublicAudio/pubclick.mp3",
                                                "moreapp/more.mp3"}));

    harness.runScene(scene);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.audio().currentMusic(), "snowHome/audio/s74backgroundmusic.mp3");
    EXPECT_TRUE(harness.audio().isMusicLooping());
    EXPECT_TRUE(harness.audio().isEffectPlaying("MainScene/audio/unittitle.mp3"));

    const engine::Node* lion = harness.find({kLionTag});
    ASSERT_NE(lion, nullptr);
    EXPECT_TRUE(near(lion->getPosition(), kLion));
    EXPECT_EQ(lion->getZOrder(), 1);
    const engine::Node* parents = harness.find({kParentsTag});
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(parents->getZOrder(), 80);
    ASSERT_NE(ball(0), nullptr);
    EXPECT_EQ(ball(0)->getZOrder(), 2);
    EXPECT_TRUE(ballInHand(0));
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getZOrder(), 10);
    EXPECT_TRUE(near(menu()->getPosition(), {0, 0}));
}

TEST_F(MainMenu, SixOpeningThrowsComeByThemselvesThenTheLionBecomesTouchable) {
    enter();
    // For k = 2 the throw comes at 3.5 s and the next ball appears at 3.85 s. Each time is tested
    // from both sides, so early and late both fail.
    for (int k = 0; k < 6; ++k) {
        const double throwAt = kFirstThrow + kThrowPeriod * k;
        advanceTo(throwAt - kFrame);
        EXPECT_TRUE(ballInHand(k)) << "throw " << k << " came early";
        EXPECT_EQ(ball(k + 1), nullptr);
        advanceTo(throwAt + kFrame);
        EXPECT_TRUE(ballThrown(k)) << "throw " << k << " did not come at " << throwAt << " s";
        // The next ball lies in the hand once the arm is back.
        advanceTo(throwAt + 0.35 - kFrame);
        EXPECT_EQ(ball(k + 1), nullptr);
        advanceTo(throwAt + 0.35 + kFrame);
        EXPECT_TRUE(ballInHand(k + 1));
    }
    advanceTo(kLionListens - 2 * kFrame);
    // Ball 6 has been ready since 8.35 s, so what holds it back is the lion not listening yet, not
    // an empty hand.
    harness.tap(kLion);
    advanceTo(kLionListens - kFrame + 0.2);
    EXPECT_TRUE(ballInHand(6)) << "the lion listened before the opening was over";

    // By the opening rhythm a seventh throw would fall at 9.5 s (0.5 + 1.5 x 6). The ball still in
    // the hand also shows that the early tap was dropped and not saved up.
    advanceTo(kLionListens + 0.5);
    EXPECT_TRUE(ballInHand(6)) << "a seventh throw came without a touch";
    harness.tap(kLion);
    harness.advanceFrames(2);
    EXPECT_TRUE(ballThrown(6));
}

TEST_F(MainMenu, TouchesOnTheLionDuringTheOpeningDoNothing) {
    enter();
    advanceTo(0.2);
    harness.tap(kLion);
    advanceTo(kFirstThrow - kFrame);
    EXPECT_TRUE(ballInHand(0));
    advanceTo(8.6);  // the last opening ball lies ready
    ASSERT_TRUE(ballInHand(6));
    harness.tap(kLion);
    // This is 0.35 s after the tap and still before 9.0 s, when touches begin to count.
    advanceTo(8.95);
    EXPECT_TRUE(ballInHand(6));
}

TEST_F(MainMenu, TappingTheLionRepeatedlyThrowsAtMostOneBallPer035Seconds) {
    enter();
    advanceTo(kLionListens + kFrame);
    std::map<int, std::uint64_t> thrownAtFrame;  // throw index -> frame it left the hand
    std::size_t mostInFlight = 0;
    // Only tap() moves the clock in this loop, so the loop ends only because a tap steps frames.
    while (sinceEntered() < kLionListens + 3.0) {
        harness.tap(kLion);  // a press every frame
        // Index 6 is the first ball thrown by touch. With at most nine throws the last would be
        // index 14, so 20 leaves room to notice too many.
        for (int k = 6; k < 20; ++k) {
            // Only the first frame away from the hand is kept; a ball in flight would otherwise
            // overwrite it in each round.
            if (ballThrown(k) && !thrownAtFrame.contains(k)) {
                thrownAtFrame[k] = harness.frames();
            }
        }
        mostInFlight = std::max(mostInFlight, ballsInFlight());
    }
    ASSERT_GE(thrownAtFrame.size(), 7u);  // 3 s / 0.35 s, less the frames lost to a tap
    // One throw at the start and at most 8 more fit into 3 s at 0.35 s each (3 / 0.35 = 8.57),
    // hence 9.
    EXPECT_LE(thrownAtFrame.size(), 9u);
    for (auto it = std::next(thrownAtFrame.begin()); it != thrownAtFrame.end(); ++it) {
        // 0.35 s at 60 frames a second is 21 frames.
        EXPECT_GE(it->second - std::prev(it)->second, 21u) << "throw " << it->first << " came too soon";
    }
    // A ball stays for 1.6 s after leaving the hand while the next can follow after 0.35 s, so
    // several are out at once.
    EXPECT_GE(mostInFlight, 3u);
}

TEST_F(MainMenu, EachBallLiesHalfASecondWhereItLandsThenGoes) {
    enter();
    // Ball 0 leaves at 0.5 s, lands at 1.6 s and is gone at 2.1 s. Ball 1 leaves at 2.0 s, so at
    // the last check it is on its way.
    advanceTo(kFirstThrow + 1.1 + kFrame);
    ASSERT_NE(ball(0), nullptr);
    EXPECT_TRUE(near(ball(0)->getPosition(), kBallLanding));
    advanceTo(kFirstThrow + 1.6 - kFrame);
    ASSERT_NE(ball(0), nullptr);
    EXPECT_TRUE(near(ball(0)->getPosition(), kBallLanding));
    advanceTo(kFirstThrow + 1.6 + kFrame);
    EXPECT_EQ(ball(0), nullptr);
    EXPECT_TRUE(ballThrown(1));  // the next ball flies on
}

TEST_F(MainMenu, ParentsButtonBouncesOnlyWhenHitAndOpensTheParentsCornerAtOnce) {
    ASSERT_TRUE(writeArt("ZWParentControlLayer"));
    enter();
    advanceTo(0.2);                                          // the button works during the opening throws too
    // The right edge is half the width, 75, from the centre, so an offset of 76 just misses.
    harness.tap(kParentsButton.x + 76, kParentsButton.y);    // just past its right edge (150 wide)
    EXPECT_EQ(harness.audio().playingEffects().size(), 1u);  // the title only
    const engine::Node* button = harness.find({kParentsTag});
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    ASSERT_EQ(harness.runningLayerClass(), "ZWMainScene");

    // Drops the calls made on entering, so the size check below counts only what the press causes.
    harness.audio().clearCalls();
    // Press and release are separate steps here, which shows that the button acts on the touch
    // itself and does not wait for the finger to lift.
    harness.press(1, kParentsButton);
    // The click and the start of the bounce come with the touch; the scene change cuts the bounce short.
    ASSERT_EQ(harness.audio().calls().size(), 1u);
    EXPECT_EQ(harness.audio().calls()[0].file, "PublicAudio/pubclick.mp3");
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWParentControlLayer");
    // The touch ends while another layer is already running; the record count below must not grow
    // because of it.
    harness.release(1, kParentsButton);
    const auto analytics = harness.analytics();
    ASSERT_EQ(analytics.size(), 2u);  // the corner sends no page records of its own
    EXPECT_EQ(analytics[1].name, "ZWMainScene");
    EXPECT_EQ(analytics[1].kind, 2);
}

struct MenuItemCase {
    // Expected in the log after the word menubutton.
    int tag;
    Vec2 position;
    const char* event;
    const char* opens;  // the screen it replaces the menu with
};

class MainMenuItem : public MainMenu, public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(MainMenuItem, StoresTheUnitSceneClicksCountsItsEventAndOpensItsScreen) {
    const MenuItemCase& item = GetParam();
    ASSERT_TRUE(writeArt(item.opens));
    enter();
    // Well inside the opening, so the items must not wait for the lion to finish.
    advanceTo(1.0);
    harness.audio().clearCalls();
    harness.tap(item.position);

    EXPECT_TRUE(harness.logs().contains("menubutton " + std::to_string(item.tag)));
    // Comparing the whole map shows that UnitScene is the only setting written; its value is 1
    // whichever item is tapped.
    EXPECT_EQ(harness.storedSettings(), (std::map<std::string, std::string>{{"UnitScene", "1"}}));
    ASSERT_FALSE(harness.audio().calls().empty());
    EXPECT_EQ(harness.audio().calls()[0].file, "PublicAudio/pubclick.mp3");
    const auto analytics = harness.analytics();
    // Index 0 is the page start sent at creation and index 1 the item's event. The size is only a
    // lower bound, so further records are allowed.
    ASSERT_GE(analytics.size(), 2u);
    EXPECT_EQ(analytics[1].name, item.event);
    EXPECT_EQ(analytics[1].kind, 0);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), item.opens);
    const auto changes = harness.sceneChanges();
    ASSERT_EQ(changes.size(), 2u);  // directly, no loading screen between
    EXPECT_EQ(changes[1].layer, item.opens);
}

INSTANTIATE_TEST_SUITE_P(
    EveryActivity, MainMenuItem,
    ::testing::Values(MenuItemCase{1, {288, 100}, "unit_ClickFlashCard", "ZWSCFlashCard"},
                      MenuItemCase{2, {510, 100}, "unit_ClickFollowRead", "SKFollowReadMenu"},
                      MenuItemCase{3, {732, 100}, "unit_ClickFlopPoker", "ECicehouseLayer"},
                      MenuItemCase{4, {952, 100}, "unit_ClickSportsSwelect", "ZWSCTest"},
                      MenuItemCase{5, {640, 384}, "unit_ClickMainBtn", "ZWSnowHomeLayer"}));

TEST_F(MainMenu, BackAsksTheHostToQuitEachTimeAndNothingElse) {
    enter();
    harness.back();
    harness.back();
    harness.advanceFrames(2);
    // The second press asks again, although the first question had no answer, and the checks below
    // show the game neither paused nor left.
    EXPECT_EQ(requestsTo("sendMSG_ColoseAPPDialog").size(), 2u);
    EXPECT_EQ(harness.hostRequests().size(), 3u);  // the page start and the two questions
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
}

struct MoreAppsDate {
    double epochSeconds;
    bool shown;
};

class MainMenuOnDate : public MainMenu, public ::testing::WithParamInterface<MoreAppsDate> {};

TEST_P(MainMenuOnDate, ShowsThePulsingMoreAppsButtonFromItsDate) {
    // The clock has to be set before the scene is built, as the item count is already final on
    // entry.
    harness.startAt(GetParam().epochSeconds);
    enter();
    std::vector<engine::MenuItemImage*> more;
    // The five activity items are not of this class, so the cast picks out only the More Apps
    // button.
    for (const auto& child : menu()->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItemImage*>(child.get())) {
            more.push_back(item);
        }
    }
    EXPECT_EQ(menu()->getChildrenCount(), GetParam().shown ? 6u : 5u);
    ASSERT_EQ(more.size(), GetParam().shown ? 1u : 0u);
    if (GetParam().shown) {
        EXPECT_TRUE(near(more[0]->getPosition(), {70, 728}));  // 120 x 60, 10 from the left, top at 758
        // The pulse shrinks the button to 0.8 by 1 s and has it back at full size by 2 s.
        advanceTo(1.0);
        EXPECT_NEAR(more[0]->getScale(), 0.8f, 0.01f);
        advanceTo(2.0);
        EXPECT_NEAR(more[0]->getScale(), 1.0f, 0.01f);
    }
}

// The first two values are one second apart: the button is hidden at the first and shown from the
// second on.
INSTANTIATE_TEST_SUITE_P(AroundTheDates, MainMenuOnDate,
                         ::testing::Values(MoreAppsDate{1420869528, false}, MoreAppsDate{1420869529, true},
                                           MoreAppsDate{1448088080, true}));

TEST_F(MainMenu, MoreAppsButtonDoesNothingWhenChosen) {
    enter();
    harness.audio().clearCalls();
    // Entering has already sent a request to the host, so the count is compared with this value
    // and not with zero.
    const auto requestsBefore = harness.hostRequests().size();
    harness.tap(70, 728);
    harness.advanceFrames(2);
    EXPECT_EQ(harness.hostRequests().size(), requestsBefore);
    EXPECT_TRUE(harness.audio().calls().empty());
    EXPECT_TRUE(harness.storedSettings().empty());
    EXPECT_FALSE(harness.logs().contains("menubutton"));
}

TEST_F(MainMenu, LeavingStopsTheSoundAndDestructionEndsThePageAndDropsItsSheets) {
    enter();
    harness.audio().clearCalls();
    // Replacing the scene makes the layer leave and then destroys it, and the audio calls follow
    // that order: the sound stops first, then the effects are unloaded.
    harness.runScene(engine::Scene::create());
    harness.advanceFrames(1);

    const auto& calls = harness.audio().calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].operation, engine::AudioCall::Operation::StopMusic);
    EXPECT_FALSE(calls[0].releaseData);
    EXPECT_EQ(calls[1].operation, engine::AudioCall::Operation::StopAllEffects);
    // Destroyed, it lets go of its effects: no other screen names them.
    std::set<std::string> unloaded;
    // Calls 2 to 4 are the unloads. They are gathered in a set because their order does not
    // matter, and must name the same three files that creation preloaded.
    for (std::size_t i = 2; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, engine::AudioCall::Operation::UnloadEffect);
        unloaded.insert(calls[i].file);
    }
    EXPECT_EQ(unloaded, (std::set<std::string>{"MainScene/audio/unittitle.mp3", "PublicAudio/pubclick.mp3",
                                               "moreapp/more.mp3"}));

    const auto analytics = harness.analytics();
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[1].name, "ZWMainScene");
    EXPECT_EQ(analytics[1].kind, 2);

    const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    EXPECT_FALSE(frames.hasSpriteFrame("lion.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("btn1begin.png"));
    // Forgetting the sprite frames is not enough: the sheet textures under them must no longer be
    // in use either.
    EXPECT_FALSE(textureInUse("MainScene/images/unitMenu.png"));
    EXPECT_FALSE(textureInUse("MainScene/images/unitMenu1.png"));
}

// Uses a bare harness and writes no art, so the throws must run on time even without pictures.
TEST(MainMenuWithoutArt, StillRunsItsTimeline) {
    engine::HeadlessHarness harness;
    harness.runScene(ZWMainScene::scene());
    harness.advance(10.0);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    // At 10 s the seventh ball lies ready and the first has long gone, as in the runs with art.
    EXPECT_NE(harness.find({kFirstBallTag + 6}), nullptr);
    EXPECT_EQ(harness.find({kFirstBallTag}), nullptr);
}

}  // namespace
