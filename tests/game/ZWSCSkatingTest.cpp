/*
 * Plays the skating pond through scripted taps and a stepped clock, then checks sprites, flags,
 * sounds and logs against a timetable. The Skating fixture writes a layout file into the asset
 * root, runs the scene, and gives each test helpers to break the ice, tap characters and read
 * nodes by tag. Tests mark time zero at entry or at a tap, advance to an instant, and look just
 * before and just after it. A layout of a test's own has to be written before enter(), because the
 * scene is built from it. Tables of cases cover rules that vary by timing, by sled state or by
 * damaged data.
 */
#include "Classes/ZWSCSkating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Classes/ZWSnowHomeLayer.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "tests/game/support/GameFixture.h"
#include "tools/assetgen/DataFiles.h"

namespace {

using engine::Vec2;
using winter::test::near;

// A timed step happens in the frame that reaches its time; moves started then already take that
// frame's step, so a point passed on the way is checked within one frame's travel.
constexpr double kFrame = 1.0 / 60.0;
// The distance near() may be off while a node is moving. Twelve points a frame at 60 frames a
// second covers speeds up to 720 points a second. Nodes at rest are compared without it.
constexpr float kOneFrameOfTravel = 12;
constexpr const char* kLayoutFile = "Skate/image/s77InFoList.plist";
constexpr const char* kHomeLayoutFile = "snowHome/images/s74thingsList.plist";
constexpr const char* kMusic = "Skate/audio/s77backgroundmusic.mp3";
constexpr const char* kCrack = "Skate/audio/s77pointice.wav";
constexpr const char* kIceVoice = "PublicAudio/pubice.mp3";
constexpr const char* kSledSound = "Skate/audio/s77sled.wav";

// Node tags, used to look up what the running layer shows. The ice blocks take consecutive tags
// from kFirstIce, so eleven blocks hold 51 to 61 and tag 62 must stay empty.
constexpr int kSled = 3;
constexpr int kElephant = 21;
constexpr int kCrocodile = 22;
constexpr int kLion = 23;
constexpr int kMouse = 24;
constexpr int kVeil = 90;
constexpr int kFirstIce = 51;
constexpr int kHand = 66;
constexpr int kIceBoard = 71;
constexpr int kLionSkatingBoard = 72;
constexpr int kLionWantsBoard = 73;
constexpr int kMouseSkatingBoard = 74;
constexpr int kMouseWantsBoard = 75;
constexpr int kSkiingWord = 76;
constexpr int kSkiersBoard = 79;

// Inside each character's box in the generated layout and clear of its neighbours' boxes.
constexpr Vec2 kTapElephant{350, 652};
constexpr Vec2 kTapCrocodile{160, 648};
constexpr Vec2 kTapLion{290, 380};
constexpr Vec2 kTapMouse{90, 230};
constexpr Vec2 kBackButton{49, 733};

// Writes relative to the asset root that is set at the time of the call, creating folders as
// needed and replacing a file already there. The stream is a temporary, so the file is closed and
// complete before the function returns.
void writeAsset(const std::string& relative, const std::string& content) {
    const std::filesystem::path path =
        std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// One "infoAry" entry of a layout. The frame name is held as a bare pointer, so it has to outlive
// the struct; string literals do.
struct Placed {
    int tag;
    Vec2 at;
    const char* frame;
    int z;
};

// A layout file of the given cast and ice, every value a string as in the real files.
std::string layoutXml(const std::vector<Placed>& cast, const std::vector<Vec2>& ice) {
    // Values go into the XML unescaped, so they must not contain characters such as & or <.
    const auto entry = [](const char* key, const std::string& value) {
        return "<key>" + std::string(key) + "</key><string>" + value + "</string>";
    };
    // Cuts off the fraction, so 298.0 becomes "298". Positions given to layoutXml should be whole
    // numbers, or the node will not stand where the test expects it.
    const auto number = [](float value) { return std::to_string(static_cast<int>(value)); };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>infoAry</key><array>";
    for (const Placed& p : cast) {
        xml += "<dict>" + entry("img_x", number(p.at.x)) + entry("img_y", number(p.at.y)) +
               entry("img", p.frame) + entry("tag", std::to_string(p.tag)) +
               entry("zOrder", std::to_string(p.z)) + "</dict>";
    }
    xml += "</array><key>icePosition</key><array>";
    // Ice entries carry a position and no tag. The place in the list decides the tag: the entry at
    // index 4 becomes node 55.
    for (const Vec2 p : ice) {
        xml += "<dict>" + entry("img_x", number(p.x)) + entry("img_y", number(p.y)) + "</dict>";
    }
    return xml + "</array></dict></plist>\n";
}

// The idle places here are the ones the timed tests expect characters to start from and return to,
// for example the lion at (250, 332) and the mouse at (120, 262). Changing one means changing
// those expectations too.
const std::vector<Placed> kCast = {{kSled, {973, 109}, "s77sled.png", 20},
                                   {kElephant, {298, 652}, "s77elepwait1.png", 10},
                                   {kCrocodile, {210, 648}, "s77crocwait1.png", 9},
                                   {kLion, {250, 332}, "s77lionhallo1.png", 30},
                                   {kMouse, {120, 262}, "s77mousehollo1.png", 40}};

// The first draw after srand48(second).
long drawAt(long second) {
    // Reseeds the generator shared by the whole process, so the same second gives the same number
    // however often this is called. That is what lets a test work out a draw before the game makes
    // it.
    srand48(second);
    return lrand48();
}

// Base of all the pond tests. The helpers that read the game need a running ZWSCSkating layer, so
// enter() or enterThePond() comes first. An ASSERT inside a helper ends only that helper; the test
// itself goes on.
class Skating : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* screen : {"ZWSCSkating", "ZWSnowBaseLayer"}) {
            ASSERT_TRUE(writeArt(screen)) << screen;
        }
        // The generated layout unless a test writes its own.
        writeAsset(kLayoutFile, winter::assetgen::dataFileContent(kLayoutFile).toXml());
    }

    // Time zero is marked before the first frame runs, so that frame already counts towards times
    // given to advanceTo().
    void enter() {
        harness.runScene(engine::sceneHolding(ZWSCSkating::create()));
        markEntered();
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWSCSkating");
    }
    // Every block at once, as eleven fingers; the pond opens 0.6 s later.
    void breakAllIce() {
        std::vector<engine::ScriptedInput::Finger> fingers;
        for (int i = 0; i < 11; ++i) {
            // Finds the blocks by tag and skips absent ones, so a layout with fewer blocks works
            // as well. The fingers are collected before the press because the same list is needed
            // again for the release.
            if (const engine::Node* block = node(kFirstIce + i)) {
                fingers.emplace_back(i, block->getPosition());
            }
        }
        harness.pressFingers(fingers);
        harness.advanceFrames(1);
        harness.releaseFingers(fingers);
        harness.advance(0.7);
        ASSERT_FALSE(game()->flags().iceStage);
    }
    void enterThePond() {
        enter();
        breakAllIce();
    }
    // Taps now and counts the act's times from the tap.
    void tapAt(Vec2 point) {
        markEntered();
        harness.tap(point);
    }

    // Gives null when another layer is running, for instance after the back button has led home,
    // so it is used only while the pond is on screen.
    [[nodiscard]] ZWSCSkating* game() const { return dynamic_cast<ZWSCSkating*>(harness.runningLayer()); }
    [[nodiscard]] engine::Node* node(int tag) const { return harness.find({tag}); }
    [[nodiscard]] bool shows(int tag, const std::string& frame) const {
        // A missing node, a node that is not a sprite, or a frame name the cache does not know all
        // give false. The cache is asked whether it has the frame before the frame is fetched.
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node(tag));
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        return sprite && cache.hasSpriteFrame(frame) &&
               sprite->isFrameDisplayed(cache.spriteFrameByName(frame));
    }
    // The node must exist, since the result of the lookup is dereferenced without a test. Where a
    // node may be absent, check node(tag) first.
    [[nodiscard]] Vec2 at(int tag) const { return node(tag)->getPosition(); }

    [[nodiscard]] std::vector<std::pair<std::string, int>> pages() const {
        // Keeps the order of the records and drops those of other screens. Kind 1 appears on
        // entering the pond and kind 2 on leaving it, so a full visit reads 1, 2.
        std::vector<std::pair<std::string, int>> records;
        for (const engine::AnalyticsEvent& record : harness.analytics()) {
            if (record.name == "ZWSCSkating") {
                records.emplace_back(record.name, record.kind);
            }
        }
        return records;
    }
    [[nodiscard]] long nowSecond() const {
        return static_cast<long>(engine::Clock::getInstance().nowSeconds());
    }
    // Runs frames until a whole second begins whose first draw has the given low bit.
    void waitForCoinSide(long side) {
        // Starts with the next second because the current one is already partly used up. The
        // seconds are searched first without running the game, then frames are run up to the one
        // found. The side has to be 0 or 1, as no low bit equals anything else and the search
        // would not end.
        long second = nowSecond() + 1;
        while ((drawAt(second) & 1) != side) {
            ++second;
        }
        while (nowSecond() < second) {
            harness.advanceFrames(1);
        }
    }
    // Taps the sled and waits until it takes taps again.
    void slideSled() {
        const int before = game()->flags().sledState;
        harness.tap(at(kSled));
        // An accepted tap changes the state at once. Without this check a missed tap would leave
        // canHitSled true, the loop below would end immediately, and the caller would believe that
        // a slide had happened.
        ASSERT_NE(game()->flags().sledState, before) << "the tap missed the sled";
        while (!game()->flags().canHitSled) {
            harness.advanceFrames(1);
        }
    }
    void slideSledTo(int state) {
        // From the starting state 0, state 3 takes three slides and state 0 takes none. A slide
        // from state 4 can go to 1 and pass 0 by, so the limit of five turns an unlucky round into
        // a failed assertion instead of an endless loop.
        for (int slide = 0; slide < 5 && game()->flags().sledState != state; ++slide) {
            slideSled();
        }
        ASSERT_EQ(game()->flags().sledState, state);
    }
};

// ---- The whole game, on the generated asset tree ----

TEST_F(Skating, FromTheWinterHomeTheChildBreaksTheIceStartsEveryActAndGoesBack) {
    // Points the game at the complete generated tree instead of the root that SetUp filled, so
    // real art, sounds and layout are used for this one run.
    harness.setAssetRoot(WINTER_ASSET_DIR);
    harness.runScene(ZWSnowHomeLayer::scene());
    harness.advanceFrames(1);
    harness.tap(300, 190);  // the pond
    // Long enough for the loading screen between home and pond, which is still showing 0.4 s after
    // the tap.
    harness.advance(0.6);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSCSkating");
    EXPECT_EQ(harness.audio().currentMusic(), kMusic);
    EXPECT_EQ(pages(), (std::vector<std::pair<std::string, int>>{{"ZWSCSkating", 1}}));
    ASSERT_EQ(game()->iceBlocksLeft(), 11u);

    // The hint hand invites the first tap; eleven taps crack the ice, one "ice" at a time.
    harness.advance(3.1);
    ASSERT_NE(node(kHand), nullptr);
    // The wait of 0.7 s outlasts the 0.6 s for which the "ice" board shows. Each tap therefore
    // finds no board and earns its own voice, which gives 11 cracks and 11 voices.
    for (int i = 0; i < 11; ++i) {
        harness.tap(at(kFirstIce + i));
        harness.advance(0.7);
    }
    EXPECT_EQ(played(kCrack), 11);
    EXPECT_EQ(played(kIceVoice), 11);
    EXPECT_EQ(node(kVeil), nullptr);
    EXPECT_EQ(node(kHand), nullptr);

    // Lion and mouse with two fingers, then the elephant and the sled.
    harness.pressFingers({{0, kTapLion}, {1, kTapMouse}});
    harness.advanceFrames(1);
    harness.releaseFingers({{0, kTapLion}, {1, kTapMouse}});
    harness.tap(kTapElephant);
    harness.tap(at(kSled));
    // The elephant starts its run 1.6 s after the tap and counts as away 0.5 s later, at 2.1 s.
    // Only after that does a tap on the crocodile make it step forward, so 2.5 s leaves some
    // margin.
    harness.advance(2.5);
    harness.tap(kTapCrocodile);  // the elephant is away: the crocodile steps forward
    harness.advance(0.5);
    harness.tap(at(kCrocodile));  // and is sent down
    harness.advance(6);
    for (int slide = 0; slide < 5; ++slide) {
        slideSled();
    }
    // Everyone idle again; the crocodile, back behind the elephant, keeps its away flag until it
    // steps forward.
    const SkatingFlags idle{.iceStage = false, .sledState = game()->flags().sledState, .crocAway = 1};
    // The sled state was copied from the game itself, because a slide from state 4 ends in 0 or 1
    // depending on the second of the tap. The comparison is about the other flags.
    EXPECT_EQ(game()->flags(), idle);

    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    EXPECT_EQ(pages(), (std::vector<std::pair<std::string, int>>{{"ZWSCSkating", 1}, {"ZWSCSkating", 2}}));
    // Goes through the whole log, so a missing asset or a complaint about the layout at any point
    // of the run fails the test even if the screen looked right.
    for (const std::string& line : harness.logs().lines()) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        EXPECT_EQ(line.find("ZWSCSkating:"), std::string::npos)
            << "the generated layout is complete: " << line;
    }
    for (const char* voice : {"PublicAudio/pubiwanttogoskating.mp3", "PublicAudio/pubskating.mp3",
                              "Skate/audio/s77mousewanttogo.mp3", "Skate/audio/s77mouseskating.mp3",
                              "Skate/audio/s77crocwanttogo.mp3", "Skate/audio/s77eleskiing.mp3",
                              "Skate/audio/s77crocskiing.mp3", kSledSound}) {
        EXPECT_GE(played(voice), 1) << voice;
    }
}

TEST_F(Skating, BothWinterHomeDoorsOpenItAndItsBackButtonReturnsHome) {
    ASSERT_TRUE(writeArt("ZWSnowHomeLayer"));
    ASSERT_TRUE(writeArt("ZWLoadingLayer"));
    writeAsset(kHomeLayoutFile, winter::assetgen::dataFileContent(kHomeLayoutFile).toXml());
    for (const Vec2 door : {Vec2{300, 190}, Vec2{215, 405}}) {  // the pond and the skis
        harness.runScene(ZWSnowHomeLayer::scene());
        harness.advanceFrames(1);
        harness.tap(door);
        // The two waits together make 0.6 s: at 0.4 s the loading layer must still be up, and 0.2
        // s later the pond must have replaced it.
        harness.advance(0.4);
        EXPECT_EQ(harness.runningLayerClass(), "ZWLoadingLayer");
        harness.advance(0.2);
        ASSERT_EQ(harness.runningLayerClass(), "ZWSCSkating");
        harness.tap(kBackButton);
        harness.advanceFrames(1);
        EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    }
}

// ---- Ice stage ----

TEST_F(Skating, StartsUnderTheVeilWithElevenBlocksAndTheIdleCast) {
    enter();
    // Default flags are the state on entry: ice stage on, sled in state 0, nobody away and
    // everyone ready for taps. Other tests build their expected flags from the same defaults.
    EXPECT_EQ(game()->flags(), SkatingFlags{});
    EXPECT_EQ(game()->iceBlocksLeft(), 11u);
    ASSERT_NE(node(kVeil), nullptr);
    // The stacking order matters here: the cast lies below the veil at 100, the ice blocks above
    // it at 101, and the hint hand above those at 102.
    EXPECT_EQ(node(kVeil)->getZOrder(), 100);
    EXPECT_EQ(node(0)->getZOrder(), -1);
    EXPECT_EQ(node(0)->getScaleX(), 1.25f);
    for (int i = 0; i < 11; ++i) {
        ASSERT_NE(node(kFirstIce + i), nullptr) << i;
        EXPECT_TRUE(shows(kFirstIce + i, "s77ice1.png"));
        EXPECT_EQ(node(kFirstIce + i)->getZOrder(), 101);
    }
    EXPECT_EQ(node(kFirstIce + 11), nullptr);
    EXPECT_EQ(node(kSkiingWord)->getOpacity(), 0);
    ASSERT_NE(node(100), nullptr);  // falling snow
    EXPECT_EQ(harness.audio().currentMusic(), kMusic);
    EXPECT_TRUE(harness.audio().isMusicLooping());

    // Idle: elephant, lion and mouse wave; the crocodile keeps its layout frame.
    advanceTo(0.25);
    EXPECT_TRUE(shows(kElephant, "s77elepwait2.png"));
    EXPECT_TRUE(shows(kCrocodile, "s77crocwait1.png"));
    advanceTo(1.05);
    EXPECT_TRUE(shows(kLion, "s77lionhallo2.png"));
    EXPECT_TRUE(shows(kMouse, "s77mousehollo4.png"));
}

TEST_F(Skating, ABreakCracksTheBlockAndSaysIceAndTheLastOneLiftsTheVeilLater) {
    enter();
    engine::Node* first = node(kFirstIce);
    tapAt(first->getPosition());
    EXPECT_EQ(game()->iceBlocksLeft(), 10u);
    EXPECT_EQ(played(kCrack), 1);
    EXPECT_EQ(played(kIceVoice), 1);
    ASSERT_NE(node(kIceBoard), nullptr);
    EXPECT_TRUE(near(at(kIceBoard), {500, 676}));
    // Two frames of margin are given for the removal.
    advanceTo(0.6 + 2 * kFrame);
    EXPECT_EQ(node(kIceBoard), nullptr) << "the board is removed after 0.6 s";
    // iceBlocksLeft() counts unbroken blocks, not nodes. A broken block leaves the list at once,
    // but its sprite stays until the veil lifts, which is why the node is still found here and
    // gone at the end of the test.
    EXPECT_EQ(node(kFirstIce), first) << "a broken block stays on the pond";
    EXPECT_TRUE(shows(kFirstIce, "s77ice6.png"));

    // Tapping it again does nothing: it is no longer in the list.
    harness.tap(first->getPosition());
    EXPECT_EQ(played(kCrack), 1);

    for (int i = 1; i < 11; ++i) {
        harness.tap(at(kFirstIce + i));
        harness.advance(0.7);
    }
    EXPECT_EQ(game()->iceBlocksLeft(), 0u);
    EXPECT_FALSE(game()->flags().iceStage);
    EXPECT_EQ(node(kVeil), nullptr);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(node(kFirstIce + i), nullptr) << i;
    }
}

struct BoardCase {
    const char* name;
    // Seconds between the first and the second break. The board shows for 0.6 s, so 0.5 falls
    // inside that time and 0.6 plus two frames falls just after it.
    double secondTapAfter;
    bool secondBoardAndVoice;
};

class IceBoardRule : public Skating, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(IceBoardRule, ASecondBreakWhileTheBoardShowsCracksSilently) {
    // The test's name describes the rows without a second voice; the others check that the voice
    // comes back once the board is gone. In every row the second block cracks and leaves the list,
    // so 9 of 11 remain.
    enter();
    tapAt(at(kFirstIce));
    advanceTo(GetParam().secondTapAfter);
    harness.tap(at(kFirstIce + 1));
    EXPECT_EQ(played(kCrack), 2);
    EXPECT_EQ(played(kIceVoice), GetParam().secondBoardAndVoice ? 2 : 1);
    EXPECT_EQ(node(kIceBoard) != nullptr, true);
    EXPECT_EQ(game()->iceBlocksLeft(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Table, IceBoardRule,
                         ::testing::Values(BoardCase{"SameFrame", 0, false}, BoardCase{"Within", 0.5, false},
                                           BoardCase{"JustAfter", 0.6 + 2 * kFrame, true},
                                           BoardCase{"Later", 2, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Skating, ElevenFingersAtOnceBreakEveryBlockAndSayIceOnce) {
    enter();
    std::vector<engine::ScriptedInput::Finger> fingers;
    for (int i = 0; i < 11; ++i) {
        fingers.emplace_back(i, at(kFirstIce + i));
    }
    fingers.emplace_back(11, at(kFirstIce));  // a second finger on a block already broken
    markEntered();
    harness.pressFingers(fingers);
    // Checked without running a frame, so the breaks have to happen while the touches are being
    // delivered. Twelve fingers give eleven cracks because the last one lands on a block that
    // finger 0 has already broken.
    EXPECT_EQ(game()->iceBlocksLeft(), 0u);
    EXPECT_EQ(played(kCrack), 11);
    EXPECT_EQ(played(kIceVoice), 1);
    advanceTo(0.6 - kFrame);
    EXPECT_TRUE(game()->flags().iceStage);
    advanceTo(0.6 + kFrame);
    EXPECT_FALSE(game()->flags().iceStage);
}

// Overlapping blocks: a touch cracks every block under it, also with three in a row in the list
// (a walk that removed while counting would skip the middle one).
TEST_F(Skating, ATouchOnOverlappingBlocksBreaksEveryBlockUnderIt) {
    std::vector<Vec2> ice = {{400, 300}, {420, 300}, {440, 300}, {800, 300}};
    for (int i = 4; i < 11; ++i) {
        // Fills the list up to eleven with a row at x 400 to 1000 and y 600, far from both taps.
        // The three blocks around x 420 are the only ones hit, leaving 11 - 3 = 8.
        ice.push_back({100.0f * static_cast<float>(i), 600});
    }
    writeAsset(kLayoutFile, layoutXml(kCast, ice));
    enter();
    harness.tap(420, 300);
    EXPECT_EQ(game()->iceBlocksLeft(), 8u);
    EXPECT_EQ(played(kCrack), 3);
    EXPECT_EQ(played(kIceVoice), 1);
    harness.tap(600, 300);  // on no block
    EXPECT_EQ(game()->iceBlocksLeft(), 8u);
}

struct HandCase {
    const char* name;
    // Time of the first break in seconds after entry, or nullopt to leave the ice alone.
    std::optional<double> breakAt;
    bool handAtThree;
};

class HintHand : public Skating, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HintHand, ShowsAfterThreeSecondsOnlyIfNoBlockIsBroken) {
    enter();
    if (GetParam().breakAt) {
        advanceTo(*GetParam().breakAt);
        harness.tap(at(kFirstIce));
    }
    advanceTo(3 - kFrame);
    EXPECT_EQ(node(kHand), nullptr);
    advanceTo(3 + kFrame);
    ASSERT_EQ(node(kHand) != nullptr, GetParam().handAtThree);
    if (GetParam().handAtThree) {
        EXPECT_TRUE(near(at(kHand), {643, 668}));
        EXPECT_EQ(node(kHand)->getZOrder(), 102);
        // The hand appears at 3 s and pulses in a cycle of 2.3 s: one second growing to 1.3, one
        // second back to 1.0, then a rest of 0.3 s. The next peak is therefore at 3 + 2.3 + 1 =
        // 6.3 s.
        advanceTo(4);
        EXPECT_NEAR(node(kHand)->getScale(), 1.3f, 0.01f);
        advanceTo(5);
        EXPECT_NEAR(node(kHand)->getScale(), 1.0f, 0.01f);
        advanceTo(5.3);
        EXPECT_NEAR(node(kHand)->getScale(), 1.0f, 0.01f);
        advanceTo(6.3);
        EXPECT_NEAR(node(kHand)->getScale(), 1.3f, 0.01f);
        harness.tap(at(kFirstIce));
        EXPECT_EQ(node(kHand), nullptr) << "the first break removes the hand";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HintHand,
                         ::testing::Values(HandCase{"NoBreak", std::nullopt, true},
                                           HandCase{"BreakAtOne", 1.0, false},
                                           HandCase{"BreakJustBefore", 3 - 2 * kFrame, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Skating, AfterTheLastBreakTheCharactersWaitForTheVeilToLift) {
    enter();
    for (int i = 0; i < 10; ++i) {
        harness.tap(at(kFirstIce + i));
    }
    harness.advance(1);
    tapAt(at(kFirstIce + 10));
    // All eleven blocks are broken by now, yet the ice stage lasts until 0.6 s after the last
    // break. A tap at 0.5 s must be ignored, and the same tap just after 0.6 s must start the act.
    advanceTo(0.5);
    harness.tap(kTapLion);
    EXPECT_TRUE(game()->flags().canHitLion);
    EXPECT_EQ(node(kLionWantsBoard), nullptr);
    advanceTo(0.6 + kFrame);
    harness.tap(kTapLion);
    EXPECT_FALSE(game()->flags().canHitLion);
    EXPECT_NE(node(kLionWantsBoard), nullptr);
}

// ---- Lion and mouse ----

TEST_F(Skating, TheLionsActToTheTenthOfASecond) {
    enterThePond();
    const engine::RefPtr<engine::Node> idle(node(kLion));  // kept, so that no new sprite takes its address
    tapAt(kTapLion);
    EXPECT_FALSE(game()->flags().canHitLion);
    EXPECT_NE(node(kLion), idle.get()) << "a new sprite takes the lion's place";
    EXPECT_TRUE(shows(kLion, "s77lionhallo5.png"));
    EXPECT_EQ(node(kLion)->getZOrder(), 30);
    EXPECT_TRUE(near(at(kLion), {250, 332}));
    EXPECT_TRUE(near(at(kLionWantsBoard), {530, 400}));
    EXPECT_EQ(played("PublicAudio/pubiwanttogoskating.mp3"), 1);
    advanceTo(1.5 - kFrame);
    EXPECT_TRUE(shows(kLion, "s77lionhallo5.png")) << "still: the lion's idle waving was stopped";
    EXPECT_TRUE(node(kLionWantsBoard)->isVisible());
    advanceTo(1.5);
    // The board is hidden, not removed.
    EXPECT_FALSE(node(kLionWantsBoard)->isVisible());

    advanceTo(1.6 - kFrame);
    EXPECT_TRUE(near(at(kLion), {250, 332}));
    // The jump lasts from 1.6 s to 2.5 s in two hops of 0.45 s each. This is the landing point
    // between them; the second hop ends at (390, 192), where the run begins.
    advanceTo(1.6 + 0.45);  // jumpLion: two hops
    EXPECT_TRUE(near(at(kLion), {364, 287}));
    advanceTo(2.5 - kFrame);
    EXPECT_TRUE(near(at(kLion), {390, 192}, kOneFrameOfTravel));
    EXPECT_TRUE(shows(kLion, "s77lionjump6.png"));
    EXPECT_EQ(node(kLionSkatingBoard), nullptr);

    advanceTo(2.5);  // runLion
    ASSERT_NE(node(kLionSkatingBoard), nullptr);
    EXPECT_EQ(played("PublicAudio/pubskating.mp3"), 1);
    EXPECT_TRUE(shows(kLion, "s77lionskate1.png"));
    advanceTo(2.5 + 0.6);
    EXPECT_TRUE(near(at(kLion), {608, 147}, kOneFrameOfTravel));
    EXPECT_TRUE(near(at(kLionSkatingBoard), {900, 240}));
    EXPECT_EQ(node(kLion)->getScaleX(), 1);
    advanceTo(2.5 + 1.2);
    EXPECT_EQ(node(kLion)->getScaleX(), -1) << "mirrored on the way back";
    EXPECT_TRUE(near(at(kLion), {940, 200}, kOneFrameOfTravel));
    EXPECT_TRUE(near(at(kLionSkatingBoard), {1080, 240}));
    EXPECT_FALSE(node(kLionSkatingBoard)->isVisible());
    advanceTo(2.5 + 2.4 - kFrame);
    EXPECT_FALSE(game()->flags().canHitLion);
    // The run takes 2.4 s after its start at 2.5 s, so taps count again 4.9 s after the first one.
    // The frame before must still refuse them.
    advanceTo(2.5 + 2.4);  // changeHitLion
    EXPECT_TRUE(game()->flags().canHitLion);
    EXPECT_EQ(node(kLion)->getScaleX(), 1) << "mirrored back for the last leg";
    EXPECT_TRUE(near(at(kLion), {250, 332}));
    advanceTo(4.9 + 1.05);
    // The same frame shows 1.05 s after entering the pond, so the idle waving has started again
    // from its beginning.
    EXPECT_TRUE(shows(kLion, "s77lionhallo2.png")) << "waving again";

    // The second act: board 72 reappears where it was left and slides from there.
    tapAt(kTapLion);
    advanceTo(2.5);
    EXPECT_TRUE(node(kLionSkatingBoard)->isVisible());
    // The first act left the board at x 1080, and one frame of the new slide has hardly moved it.
    // Starting from any other place would fail here or at the 0.6 s check below.
    EXPECT_GT(at(kLionSkatingBoard).x, 1000);
    advanceTo(2.5 + 0.6);
    EXPECT_TRUE(near(at(kLionSkatingBoard), {900, 240}, 1));
}

TEST_F(Skating, TheMousesActToTheTenthOfASecond) {
    enterThePond();
    const engine::RefPtr<engine::Node> idle(node(kMouse));
    tapAt(kTapMouse);
    EXPECT_FALSE(game()->flags().canHitMouse);
    EXPECT_NE(node(kMouse), idle.get());
    EXPECT_EQ(node(kMouse)->getZOrder(), 40);
    EXPECT_TRUE(near(at(kMouseWantsBoard), {360, 330}));
    EXPECT_EQ(node(kMouseWantsBoard)->getZOrder(), 101);
    EXPECT_EQ(played("Skate/audio/s77mousewanttogo.mp3"), 1);
    advanceTo(0.35);
    EXPECT_TRUE(shows(kMouse, "s77mouseSay2.png"));
    advanceTo(1.55);
    EXPECT_TRUE(shows(kMouse, "s77mouseSay5.png"));

    advanceTo(1.6 - kFrame);
    EXPECT_TRUE(near(at(kMouse), {120, 262}));
    advanceTo(2.0 - kFrame);  // jumpMouse
    EXPECT_TRUE(near(at(kMouse), {227, 165}, kOneFrameOfTravel));
    EXPECT_TRUE(shows(kMouse, "s77mousejump4.png"));
    advanceTo(2.0 + 0.7);  // runMouse
    EXPECT_TRUE(shows(kMouse, "s77mouseskate1.png"));
    advanceTo(2.0 + 0.75);
    EXPECT_TRUE(near(at(kMouse), {574, 82}, kOneFrameOfTravel));
    EXPECT_TRUE(shows(kMouse, "s77mouseskate2.png"));
    advanceTo(2.0 + 1.59 - kFrame);
    EXPECT_EQ(node(kMouse)->getScaleX(), 1);
    advanceTo(2.0 + 1.6 + kFrame);
    EXPECT_EQ(node(kMouse)->getScaleX(), -1);
    EXPECT_EQ(node(kMouseSkatingBoard), nullptr);

    // 4.19 s is 2.19 s into the run that began at 2.0 s. The board's own times below are counted
    // from here, not from the tap.
    advanceTo(4.19 + kFrame);  // addMouseWord
    ASSERT_NE(node(kMouseSkatingBoard), nullptr);
    EXPECT_EQ(node(kMouseSkatingBoard)->getZOrder(), 101);
    EXPECT_EQ(played("Skate/audio/s77mouseskating.mp3"), 1);
    advanceTo(4.19 + 0.8);
    EXPECT_TRUE(near(at(kMouseSkatingBoard), {329, 147}, kOneFrameOfTravel));
    advanceTo(5.0 - kFrame);
    EXPECT_FALSE(game()->flags().canHitMouse);
    EXPECT_EQ(node(kMouse)->getScaleX(), -1);
    advanceTo(5.0);  // changeHitMouse
    // The mouse takes taps again at 5.0 s, while its board is still sliding until 4.19 + 0.9 =
    // 5.09 s and is hidden only at about 5.39 s. Readiness for a tap does not mean that the whole
    // act is off the screen.
    EXPECT_TRUE(game()->flags().canHitMouse);
    EXPECT_EQ(node(kMouse)->getScaleX(), 1);
    EXPECT_TRUE(shows(kMouse, "s77mousehollo1.png"));
    advanceTo(4.19 + 0.9 + kFrame);
    EXPECT_TRUE(near(at(kMouseSkatingBoard), {279, 300}));
    advanceTo(5.2);
    EXPECT_TRUE(near(at(kMouse), {120, 262}));
    advanceTo(4.19 + 1.2 + 2 * kFrame);
    EXPECT_FALSE(node(kMouseSkatingBoard)->isVisible());

    // The second act: board 75 back at its place, board 74 slides on from where it was left.
    node(kMouseWantsBoard)->setPosition(0, 0);
    tapAt(kTapMouse);
    // The board was moved to (0, 0) on purpose just before the tap, so this passes only if the new
    // act puts it back in place itself.
    EXPECT_TRUE(near(at(kMouseWantsBoard), {360, 330}));
    EXPECT_TRUE(node(kMouseWantsBoard)->isVisible());
    advanceTo(4.19 + 2 * kFrame);
    EXPECT_TRUE(node(kMouseSkatingBoard)->isVisible());
    // The board was left at y 300 and slides towards 147, so a height between the two shows that
    // it is moving on from where it stopped.
    EXPECT_LT(at(kMouseSkatingBoard).y, 300);
    EXPECT_GT(at(kMouseSkatingBoard).y, 147);
}

TEST_F(Skating, TwoFingersOnTwoCharactersStartBothActs) {
    enterThePond();
    harness.pressFingers({{0, kTapLion}, {1, kTapMouse}});
    EXPECT_FALSE(game()->flags().canHitLion);
    EXPECT_FALSE(game()->flags().canHitMouse);
    EXPECT_NE(node(kLionWantsBoard), nullptr);
    EXPECT_NE(node(kMouseWantsBoard), nullptr);
}

// The lion's and the mouse's boxes overlap a little in the generated layout.
TEST_F(Skating, OneTouchWhereTwoCharactersOverlapStartsBothActs) {
    enterThePond();
    harness.tap(175, 290);
    EXPECT_FALSE(game()->flags().canHitLion);
    EXPECT_FALSE(game()->flags().canHitMouse);
}

struct BusyCase {
    const char* name;
    Vec2 tap;
    int tag;
    double again;  // seconds after the first tap
    const char* voice;
};

class TapDuringAnAct : public Skating, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(TapDuringAnAct, DoesNothing) {
    const BusyCase& c = GetParam();
    enterThePond();
    tapAt(c.tap);
    // Taken right after the first tap and compared again after the later ones, so no flag may
    // change on its own before the second tap. The elephant's row uses 1.0 s for that reason,
    // since its away flag turns on at 2.1 s.
    const SkatingFlags during = game()->flags();
    advanceTo(c.again);
    const engine::RefPtr<engine::Node> acting(node(c.tag));
    // A moving character has left the place first tapped. Both that place and its present position
    // are tapped, so an ignored tap is not just a tap that missed.
    const Vec2 where = at(c.tag);
    harness.tap(c.tap);
    harness.tap(where);
    EXPECT_EQ(played(c.voice), 1);
    EXPECT_EQ(node(c.tag), acting.get());
    EXPECT_EQ(game()->flags(), during);
}

// The lion row at 3.5 s lies after the moment the lion reaches the sled. The sled is still in
// state 0 there, which the lion does not push, so the flags stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Table, TapDuringAnAct,
    ::testing::Values(BusyCase{"LionSaying", kTapLion, kLion, 1.0, "PublicAudio/pubiwanttogoskating.mp3"},
                      BusyCase{"LionSkating", kTapLion, kLion, 3.5, "PublicAudio/pubiwanttogoskating.mp3"},
                      BusyCase{"MouseSkating", kTapMouse, kMouse, 3.0, "Skate/audio/s77mousewanttogo.mp3"},
                      BusyCase{"ElephantBeforeItsRun", kTapElephant, kElephant, 1.0,
                               "Skate/audio/s77crocwanttogo.mp3"},
                      BusyCase{"SledMoving", {973, 109}, kSled, 0.3, kSledSound}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- Skiers ----

TEST_F(Skating, TheElephantSkisDownFliesOffAndClimbsBackWhileTheCrocodileStepsForward) {
    enterThePond();
    tapAt(kTapElephant);
    EXPECT_FALSE(game()->flags().canHitEle);
    EXPECT_TRUE(near(at(kSkiersBoard), {560, 690}));
    EXPECT_EQ(played("Skate/audio/s77crocwanttogo.mp3"), 1);
    const engine::RefPtr<engine::Node> waiting(node(kElephant));
    advanceTo(1.6 + kFrame);  // runEle
    EXPECT_NE(node(kElephant), waiting.get());
    EXPECT_EQ(node(kElephant)->getZOrder(), 10);
    EXPECT_TRUE(shows(kElephant, "s77elepskiling1.png"));
    EXPECT_EQ(game()->flags().eleAway, 0);
    advanceTo(1.6 + 0.1 - kFrame);
    EXPECT_EQ(played("Skate/audio/s77eledown.wav"), 0);
    advanceTo(1.6 + 0.1);
    EXPECT_EQ(played("Skate/audio/s77eledown.wav"), 1);
    EXPECT_TRUE(near(at(kElephant), {324, 652}, kOneFrameOfTravel));
    advanceTo(1.6 + 0.4 + kFrame);
    EXPECT_NEAR(node(kElephant)->getRotation(), 45, 1);
    advanceTo(1.6 + 0.5 + kFrame);
    EXPECT_EQ(played("Skate/audio/s77elefly.wav"), 1);
    // The elephant counts as away from 0.5 s into the run, not from its start. The flag stays set
    // after the climb back and is cleared when the elephant steps forward again.
    EXPECT_EQ(game()->flags().eleAway, 1);
    // The rotation goes from 45 degrees on the slope to -90 in flight, and is back at 0 by the
    // time the sprite has faded out. The sprite then returns upright from the left edge.
    advanceTo(1.6 + 0.8 + kFrame);
    EXPECT_NEAR(node(kElephant)->getRotation(), -90, 1);
    advanceTo(1.6 + 1.1 + kFrame);
    EXPECT_TRUE(near(at(kElephant), {1364, 692}));
    advanceTo(1.6 + 1.5 + kFrame);
    EXPECT_EQ(node(kElephant)->getOpacity(), 0);
    EXPECT_EQ(node(kElephant)->getRotation(), 0);

    advanceTo(1.6 + 3.2 + kFrame);  // back at the re-entry point, visible again
    EXPECT_EQ(node(kElephant)->getOpacity(), 255);
    EXPECT_LT(at(kElephant).x, 120);
    advanceTo(1.6 + 4.1 - kFrame);
    EXPECT_FALSE(game()->flags().canHitEle);
    advanceTo(1.6 + 4.1 + kFrame);
    // The elephant is ready for taps 0.1 s before the climb ends, and the crocodile moves only
    // when it has ended. The checks on both sides keep that order.
    EXPECT_TRUE(game()->flags().canHitEle);
    EXPECT_TRUE(near(at(kCrocodile), {210, 648})) << "the crocodile still waits";
    advanceTo(1.6 + 4.2 + kFrame);  // the climb's end: the waiting crocodile steps forward
    EXPECT_GT(at(kCrocodile).x, 210);
    // The two skiers have swapped places: the elephant ends at x 210, where the crocodile waited,
    // while the crocodile moves up to x 300 near the elephant's old place.
    advanceTo(1.6 + 4.4);
    EXPECT_TRUE(near(at(kElephant), {210, 652}));
    advanceTo(1.6 + 4.2 + 0.3);
    EXPECT_TRUE(near(at(kCrocodile), {300, 648}));
    EXPECT_EQ(game()->flags().crocAway, 0);
    EXPECT_TRUE(shows(kCrocodile, "s77crocwait1.png") || shows(kCrocodile, "s77crocwait2.png"));

    // Now the crocodile stands at the start and the elephant waits behind it.
    harness.tap(at(kElephant));
    EXPECT_EQ(played("Skate/audio/s77crocwanttogo.mp3"), 1) << "the crocodile is not away";
    EXPECT_TRUE(near(at(kElephant), {210, 652}));
    tapAt(at(kCrocodile));
    // Both skiers use the same "want to go" voice, so the count rises to 2 here although the
    // crocodile is speaking for the first time.
    EXPECT_FALSE(game()->flags().canHitCroc);
    EXPECT_EQ(played("Skate/audio/s77crocwanttogo.mp3"), 2);
    advanceTo(1.6 + kFrame);
    EXPECT_TRUE(shows(kCrocodile, "s77crocskiling1.png"));
    EXPECT_EQ(node(kCrocodile)->getZOrder(), 10);
    advanceTo(1.6 + 0.2 + kFrame);
    EXPECT_EQ(played("Skate/audio/s77crocdown.wav"), 1);
    advanceTo(1.6 + 0.5 + kFrame);
    EXPECT_EQ(game()->flags().crocAway, 1);
    harness.tap(at(kElephant));  // the crocodile is away: the elephant steps forward
    EXPECT_EQ(game()->flags().eleAway, 0);
    advanceTo(1.6 + 0.7 + kFrame);
    EXPECT_EQ(played("Skate/audio/s77crocfly.wav"), 1);
    // The elephant was tapped just after 0.5 s into the crocodile's run and needs less than 0.4 s
    // to reach the front.
    advanceTo(1.6 + 0.9);
    EXPECT_TRUE(near(at(kElephant), {298, 652}, 1));
    EXPECT_TRUE(game()->flags().canHitEle);
}

// The skiing word shows 0.3 s into a run and is said by the skier then on the slope.
struct VoiceCase {
    const char* name;
    bool crocodileRuns;
    const char* voice;
};

class SkiingWord : public Skating, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(SkiingWord, ShowsAndSpeaksWithTheVoiceOfTheSkierOnTheSlope) {
    enterThePond();
    if (GetParam().crocodileRuns) {
        // The elephant goes first, so that the crocodile can step forward and go.
        harness.tap(kTapElephant);
        // The elephant is away from 1.6 + 0.5 = 2.1 s, so at 2.2 s the crocodile can be called
        // forward. Its step takes 0.3 s, which the next wait covers before it is tapped again at x
        // 300.
        harness.advance(2.2);
        harness.tap(kTapCrocodile);
        harness.advance(0.4);
        harness.advance(4);  // the elephant's voice is over
    }
    const long eleVoices = played("Skate/audio/s77eleskiing.mp3");
    tapAt(GetParam().crocodileRuns ? Vec2{300, 648} : kTapElephant);
    advanceTo(1.6 + 0.3 - kFrame);
    EXPECT_EQ(node(kSkiingWord)->getOpacity(), 0);
    advanceTo(1.6 + 0.3 + 2 * kFrame);
    EXPECT_EQ(node(kSkiingWord)->getOpacity(), 255);
    // In the crocodile's row the elephant has already spoken once during the preparation, so
    // eleVoices is 1 and the sum below must be 2. In the elephant's row it is 0 and the sum 1. The
    // sum shows that one run brings one voice, not both.
    EXPECT_EQ(played(GetParam().voice), GetParam().crocodileRuns ? 1 : eleVoices + 1);
    EXPECT_EQ(played("Skate/audio/s77eleskiing.mp3") + played("Skate/audio/s77crocskiing.mp3"),
              eleVoices + 1);
    advanceTo(1.6 + 1.31 + 2 * kFrame);
    EXPECT_EQ(node(kSkiingWord)->getOpacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SkiingWord,
                         ::testing::Values(VoiceCase{"Elephant", false, "Skate/audio/s77eleskiing.mp3"},
                                           VoiceCase{"Crocodile", true, "Skate/audio/s77crocskiing.mp3"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Skating, WithoutACrocodileTheElephantStillSaysSkiingAndStepsForwardWhenTapped) {
    std::vector<Placed> cast = kCast;
    std::erase_if(cast, [](const Placed& p) { return p.tag == kCrocodile; });
    // A single ice block is enough to lock the pond, and one tap at its position opens it.
    writeAsset(kLayoutFile, layoutXml(cast, {{640, 300}}));
    enter();
    harness.tap(640, 300);
    harness.advance(0.7);
    harness.tap(kTapElephant);
    harness.advance(1.6 + 0.4);
    EXPECT_EQ(played("Skate/audio/s77eleskiing.mp3"), 1);
    // The run is over 1.6 + 4.4 = 6 s after the tap, and 2 s have already passed, so the elephant
    // is at rest at the waiting place by now.
    harness.advance(6);
    ASSERT_TRUE(near(at(kElephant), {210, 652}));
    harness.tap(at(kElephant));  // no crocodile to make room: the tap steps it forward
    harness.advance(0.4);
    EXPECT_TRUE(near(at(kElephant), {298, 652}));
}

// ---- Sled ----

struct SledCase {
    int from;
    int coinSide;  // for the slide from state 4; -1 elsewhere
    int next;
    double seconds;  // until it takes taps again: when its moves end
    Vec2 restX;      // x range where it stops (the draw spreads some stops)
    float restY;
    float facing;  // the orbit camera's x factor: -1 seen from behind
};

class SledCycle : public Skating, public ::testing::WithParamInterface<SledCase> {};

TEST_P(SledCycle, SlidesToTheNextStateAndTakesTapsWhenItStops) {
    const SledCase& c = GetParam();
    enterThePond();
    slideSledTo(c.from);
    if (c.coinSide >= 0) {
        // Returns on the first frame of a suitable second, and the tap follows without another
        // frame, so the game seeds with that same second. An even draw sends the sled from state 4
        // to 0, an odd one to 1.
        waitForCoinSide(c.coinSide);
    }
    const long sounds = played(kSledSound);
    tapAt(at(kSled));
    EXPECT_EQ(played(kSledSound), sounds + 1);
    EXPECT_EQ(game()->flags().sledState, c.next);
    EXPECT_FALSE(game()->flags().canHitSled);
    advanceTo(c.seconds - kFrame);
    EXPECT_FALSE(game()->flags().canHitSled);
    advanceTo(c.seconds + kFrame);
    EXPECT_TRUE(game()->flags().canHitSled);
    const Vec2 rest = at(kSled);
    EXPECT_GE(rest.x, c.restX.x);
    EXPECT_LE(rest.x, c.restX.y);
    EXPECT_NEAR(rest.y, c.restY, 0.01f);
    EXPECT_NEAR(node(kSled)->getRotation(), 0, 0.01f);
    // The sled turns round during the slide from 2 to 3, stays mirrored in state 4, and faces
    // forward again when it leaves 4 by either way.
    EXPECT_NEAR(node(kSled)->getOrbitScaleX(), c.facing, 0.01f);
    harness.advance(1);
    EXPECT_TRUE(near(at(kSled), rest)) << "it has stopped";
}

// The x ranges follow from the spread of the draw: 648 - r % 40 lies between 609 and 648, 300 + r
// % 30 between 300 and 329. Fixed stops have equal ends. State 4 has two rows because its next
// state, duration and stopping place all depend on the coin.
INSTANTIATE_TEST_SUITE_P(Table, SledCycle,
                         ::testing::Values(SledCase{0, -1, 1, 0.6, {609, 648}, 50, 1},
                                           SledCase{1, -1, 2, 0.8, {300, 329}, 53, 1},
                                           SledCase{2, -1, 3, 1.3, {132, 132}, 57, -1},
                                           SledCase{3, -1, 4, 0.8, {500, 529}, 58, -1},
                                           SledCase{4, 0, 0, 2.2, {973, 973}, 109, 1},
                                           SledCase{4, 1, 1, 3.0, {900, 900}, 50, 1}),
                         [](const auto& c) {
                             return "From" + std::to_string(c.param.from) +
                                    (c.param.coinSide < 0 ? "" : "Coin" + std::to_string(c.param.coinSide));
                         });

// The stops the draw spreads: 648 - r % 40, 300 + r % 30, 500 + r % 30, r drawn right after
// seeding with the tap's whole second.
TEST_F(Skating, TheSledsSpreadStopsFollowTheDrawOfTheTapsSecond) {
    enterThePond();
    // The draw has to be worked out before the slide, because sliding runs the clock on, possibly
    // into another second. A draw of 87, for example, gives 87 % 40 = 7 and a stop at 641. The
    // slide from 2 to 3 has a fixed stop and needs no draw.
    const long r0 = drawAt(nowSecond());
    slideSled();
    EXPECT_EQ(at(kSled).x, static_cast<float>(648 - r0 % 40));
    const long r1 = drawAt(nowSecond());
    slideSled();
    EXPECT_EQ(at(kSled).x, static_cast<float>(300 + r1 % 30));
    slideSled();
    const long r3 = drawAt(nowSecond());
    slideSled();
    EXPECT_EQ(at(kSled).x, static_cast<float>(500 + r3 % 30));
}

struct BumpCase {
    const char* name;
    bool lion;  // else the mouse
    int sledState;
    bool bumped;
};

class Bump : public Skating, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(Bump, ASkatingAnimalPushesTheSledOnOnlyAtItsPlace) {
    const BumpCase& c = GetParam();
    enterThePond();
    slideSledTo(c.sledState);
    const long sounds = played(kSledSound);
    tapAt(c.lion ? kTapLion : kTapMouse);
    // One frame after the skater reaches the sled: the lion 0.3 s into its run, 2.8 s after the
    // tap, and the mouse 2.25 s into its run, at 4.25 s.
    advanceTo(c.lion ? 2.5 + 0.3 + kFrame : 2.0 + 2.25 + kFrame);
    EXPECT_EQ(played(kSledSound), sounds + (c.bumped ? 1 : 0));
    EXPECT_EQ(game()->flags().sledState != c.sledState, c.bumped);
}

// The lion pushes the sled in states 1 and 4, the mouse in state 2. The remaining rows take
// neighbouring states, where the sled must stay silent and unmoved.
INSTANTIATE_TEST_SUITE_P(
    Table, Bump,
    ::testing::Values(BumpCase{"LionAtOne", true, 1, true}, BumpCase{"LionAtFour", true, 4, true},
                      BumpCase{"LionAtZero", true, 0, false}, BumpCase{"LionAtTwo", true, 2, false},
                      BumpCase{"MouseAtTwo", false, 2, true}, BumpCase{"MouseAtOne", false, 1, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Skating, TheLionsSecondBumpFindsTheSledStillMovingAndDoesNothing) {
    enterThePond();
    slideSled();  // state 1: the lion's first bump sends it to 2; the second finds it moving
    tapAt(kTapLion);
    advanceTo(2.5 + 0.3 + kFrame);
    EXPECT_EQ(game()->flags().sledState, 2);
    // Counted after the first bump, so only a sound from the second one, due 1.3 s into the run,
    // could raise it.
    const long sounds = played(kSledSound);
    advanceTo(2.5 + 1.3 + kFrame);
    EXPECT_EQ(played(kSledSound), sounds);
    EXPECT_EQ(game()->flags().sledState, 2);
}

// ---- Leaving ----

TEST_F(Skating, TheBackKeyReturnsHomeAndEndsThePageOnLeaving) {
    ASSERT_TRUE(writeArt("ZWSnowHomeLayer"));
    enterThePond();
    harness.back();
    // The key alone does not end the page. The second record appears when the layer is left, which
    // happens in the next frame.
    EXPECT_EQ(pages().size(), 1u);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    EXPECT_EQ(pages(), (std::vector<std::pair<std::string, int>>{{"ZWSCSkating", 1}, {"ZWSCSkating", 2}}));
}

TEST_F(Skating, TheBackButtonSilencesTheGame) {
    ASSERT_TRUE(writeArt("ZWSnowHomeLayer"));
    enterThePond();
    // Starts the sled sound so that an effect is playing when the back button is tapped.
    harness.tap(at(kSled));
    harness.tap(kBackButton);
    // No frame runs between the tap and these checks, so the button itself has to stop music and
    // effects, before the scene changes.
    EXPECT_FALSE(harness.audio().currentMusic().has_value());
    EXPECT_TRUE(harness.audio().playingEffects().empty());
}

// ---- Damaged layout files ----

struct DataCase {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file at all
    std::size_t blocks;
    std::vector<int> present;
    std::vector<int> absent;
    const char* logged;
};

class DamagedLayout : public Skating, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DamagedLayout, IsLoggedAndTheGameShowsWhatItCan) {
    const DataCase& c = GetParam();
    // SetUp has already written a good layout, so it is deleted first; otherwise the row without
    // content would load that one.
    std::filesystem::remove(std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) /
                            kLayoutFile);
    if (c.content) {
        writeAsset(kLayoutFile, *c.content);
    }
    enter();
    EXPECT_TRUE(harness.logs().contains(c.logged)) << c.logged;
    EXPECT_EQ(game()->iceBlocksLeft(), c.blocks);
    // With no ice block there is nothing to break, so the pond has to start open: no ice stage, no
    // veil and, later, no hand. Otherwise the characters could never be tapped.
    EXPECT_EQ(game()->flags().iceStage, c.blocks > 0);
    EXPECT_EQ(node(kVeil) != nullptr, c.blocks > 0);
    EXPECT_EQ(node(kHand), nullptr);
    for (const int tag : c.present) {
        EXPECT_NE(node(tag), nullptr) << tag;
    }
    for (const int tag : c.absent) {
        EXPECT_EQ(node(tag), nullptr) << tag;
    }
    advanceTo(3 + kFrame);
    EXPECT_EQ(node(kHand) != nullptr, c.blocks > 0) << "the hand until the first break";

    // Everything that is there still plays.
    for (int tag = kFirstIce; tag < kFirstIce + 11; ++tag) {
        // Tags can have gaps, because an entry that is skipped still uses up its number. Each
        // block is therefore looked up before it is tapped.
        if (node(tag)) {
            harness.tap(at(tag));
        }
    }
    harness.advance(0.7);
    EXPECT_FALSE(game()->flags().iceStage);
    EXPECT_EQ(node(kVeil), nullptr);
    // There is nothing to compare after these taps; getting to the end without a crash is the
    // test. Seven seconds outlast the longest act, the elephant's 6 s, before the crocodile gets
    // its turn.
    harness.pressFingers({{0, kTapLion}, {1, kTapMouse}, {2, kTapElephant}, {3, {973, 109}}});
    harness.advance(7);
    harness.tap(kTapCrocodile);
    harness.advance(7);
}

// Blocks stand 100 points apart from x 100 at y 450, so a row of 11 ends at 1100. Their order in
// the list gives them tags 51 upwards.
std::vector<Vec2> iceRow(int count) {
    std::vector<Vec2> ice;
    for (int i = 0; i < count; ++i) {
        ice.push_back({100.0f + 100.0f * static_cast<float>(i), 450});
    }
    return ice;
}

// Copies the cast in its original order without the character of the given tag, leaving kCast
// untouched for other rows.
std::vector<Placed> castWithout(int tag) {
    std::vector<Placed> cast;
    std::copy_if(kCast.begin(), kCast.end(), std::back_inserter(cast),
                 [tag](const Placed& p) { return p.tag != tag; });
    return cast;
}

// A missing file, unreadable text and an array at the root all lead to the same message and a bare
// background, node 0. Of fourteen positions the first eleven are used, giving tags 51 to 61. In
// the last row entry 0 of both lists is a plain string: it is skipped, but the block after it
// keeps index 1 and so gets tag 52, not 51. The lion there has no zOrder and must still appear.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedLayout,
    ::testing::Values(
        DataCase{"Missing",
                 std::nullopt,
                 0,
                 {0},
                 {kSled, kElephant, kCrocodile, kLion, kMouse},
                 "has no \"infoAry\""},
        DataCase{"NotAPropertyList", "garbage", 0, {0}, {kSled, kLion}, "has no \"infoAry\""},
        DataCase{"ArrayAtTheRoot",
                 "<plist version=\"1.0\"><array/></plist>",
                 0,
                 {0},
                 {kSled},
                 "has no \"infoAry\""},
        DataCase{"FiveIcePositions",
                 layoutXml(kCast, iceRow(5)),
                 5,
                 {kSled, kLion, kFirstIce + 4},
                 {kFirstIce + 5},
                 "lists 5 ice positions instead of 11"},
        DataCase{"FourteenIcePositions",
                 layoutXml(kCast, iceRow(14)),
                 11,
                 {kFirstIce + 10},
                 {kFirstIce + 11, kFirstIce + 12, kFirstIce + 13},
                 "lists 14 ice positions instead of 11"},
        DataCase{"NoLion",
                 layoutXml(castWithout(kLion), iceRow(11)),
                 11,
                 {kSled, kMouse, kElephant},
                 {kLion},
                 "no lion (tag 23)"},
        DataCase{
            "NoSled", layoutXml(castWithout(kSled), iceRow(11)), 11, {kLion}, {kSled}, "no sled (tag 3)"},
        DataCase{"EntriesThatAreNotDictionaries",
                 "<plist version=\"1.0\"><dict><key>infoAry</key><array><string>3</string>"
                 "<dict><key>tag</key><string>23</string><key>img</key><string>s77lionhallo1.png</string>"
                 "<key>img_x</key><string>250</string><key>img_y</key><string>332</string></dict></array>"
                 "<key>icePosition</key><array><string>1</string><dict><key>img_x</key><string>500</string>"
                 "<key>img_y</key><string>450</string></dict></array></dict></plist>",
                 1,
                 {kLion, kFirstIce + 1},
                 {kSled, kFirstIce},
                 "entry 0 of \"infoAry\""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
