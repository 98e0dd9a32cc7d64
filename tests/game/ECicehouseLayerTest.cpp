/*
 * Plays an ice house building game with simulated touches on a controlled clock and checks what it
 * shows, sounds and allows at each step. The IceHouse fixture prepares the art and layout, then
 * offers the moves the tests are made of: waitForTurn runs frames until a turn's brick can be
 * picked up, and placeNow drags it onto its outline. They belong in that order, since placeNow
 * reads the current turn and the wanted picture from the row. Times given to advanceTo count from
 * the last markEntered, which enter sets before the first frame and placeNow sets again at the
 * placement.
 */
#include "Classes/ECicehouseLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Classes/ZWMainScene.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"
#include "tests/game/support/GameFixture.h"
#include "tools/assetgen/DataFiles.h"

namespace {

using engine::Vec2;
using winter::test::near;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kLayoutFile = "iceHouse/image/icehouseThing.plist";
constexpr const char* kMusic = "snowHome/audio/s74backgroundmusic.mp3";
constexpr const char* kFlyIn = "iceHouse/audio/s79iceflyin.wav";
constexpr const char* kRight = "iceHouse/audio/s79iceright.wav";
constexpr const char* kWrong = "iceHouse/audio/s79icewrong.wav";
constexpr const char* kWalk = "iceHouse/audio/s79lionwalk.wav";
constexpr const char* kAllDone = "iceHouse/audio/s79alldone.wav";
constexpr const char* kLoveWinter = "SnowBallFight/audio/s76ilovewinter.mp3";
// Indexed by word number less one: word 1 is the first entry and word 14 the last.
constexpr const char* kWordSounds[] = {"PublicAudio/pubsnow.mp3",     "PublicAudio/pubsnowflake.mp3",
                                       "PublicAudio/pubsnowball.mp3", "PublicAudio/pubsnowman.mp3",
                                       "PublicAudio/pubskating.mp3",  "PublicAudio/pubskiing.mp3",
                                       "PublicAudio/pubice.mp3",      "PublicAudio/pubcold.mp3",
                                       "PublicAudio/pubjacket.mp3",   "PublicAudio/pubhat.mp3",
                                       "PublicAudio/pubscarf.mp3",    "PublicAudio/pubgloves.mp3",
                                       "PublicAudio/pubpants.mp3",    "PublicAudio/pubair-conditioning.mp3"};
constexpr Vec2 kBackButton{64, 718};
constexpr Vec2 kIceHouseItem{732, 100};
constexpr Vec2 kLionHome{141, 290};
// Where bricks land in the rows of four, turns 1 to 8; the three points below serve the shorter
// rows after that. Their heights of 110 and 113 lie within what onRow accepts.
constexpr Vec2 kRowPoints4[] = {{165, 110}, {407, 110}, {639, 110}, {883, 110}};
constexpr Vec2 kRowPoints3[] = {{181, 113}, {527, 113}, {870, 113}};
// The tag a brick takes once it is placed; until then brick n carries 100 + n.
constexpr int kSettledTag = 999;

// Creates missing directories and replaces a file that is already there. The stream is a
// temporary, so the file is closed when the statement ends and the game can read it whole.
void writeFile(const std::string& relative, const std::string& content) {
    const std::filesystem::path path =
        std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string picture(int word) {
    return "s79pic" + std::to_string(word) + ".png";
}

// The word whose brick picture the sprite shows; 0 for none.
int wordOf(const engine::Sprite* sprite) {
    for (int word = 1; word <= 14; ++word) {
        // The sprite is tested first, so a null one is never dereferenced; it fails for each word
        // and the result is 0.
        if (sprite && sprite->isFrameDisplayed(
                          engine::SpriteFrameCache::getInstance().spriteFrameByName(picture(word)))) {
            return word;
        }
    }
    return 0;
}

// Tells the row at the bottom from the rest of the screen: a point at (165, 110) is in it, an
// outline at (454, 360) is too high, and a brick that has flown off to a negative x is out as
// well.
bool onRow(Vec2 at) {
    return at.x > 0 && at.x < 1280 && at.y < 200;
}

class IceHouse : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(writeArt("ECicehouseLayer"));
        ASSERT_TRUE(writeArt("ZWMainScene"));
        // The layout comes from the asset generator's own data, so the outline places and tags the
        // tests meet are taken from there and not repeated here.
        writeFile(kLayoutFile, winter::assetgen::dataFileContent(kLayoutFile).toXml());
    }

    void enter() {
        harness.runScene(ECicehouseLayer::scene());
        // Marked before the first frame, so that frame is part of the times given to advanceTo.
        markEntered();
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ECicehouseLayer");
    }

    [[nodiscard]] ECicehouseLayer* game() const {
        // Gives nullptr once another layer runs, so the helpers built on it may be used only while
        // the ice house is on screen.
        return dynamic_cast<ECicehouseLayer*>(harness.runningLayer());
    }
    // Null until the brick has been delivered, as brick 1 is before the first turn.
    [[nodiscard]] engine::Sprite* brick(int n) const { return game()->getBrick(n); }
    // Outline tags start at 2, so brick n belongs to tag n + 1: brick 1 to tag 2 and brick 14 to
    // tag 15.
    [[nodiscard]] Vec2 outlineOf(int n) const { return game()->getOutline(n + 1)->getPosition(); }

    // Runs frames until turn n's bricks lie still in the row and touches are open; false after 10 s.
    bool waitForTurn(int n) {
        // 600 frames of 1/60 s make the 10 s limit. The state is tested before each frame, so a
        // turn that is ready already costs no time.
        for (int frame = 0; frame < 600; ++frame) {
            // The brick is asked for only when the turn is right. Open touches alone are not
            // enough: a brick with a running action is still moving, and its position would be out
            // of date by the press.
            const engine::Sprite* b = game()->getTurn() == n ? brick(n) : nullptr;
            if (b && game()->isTouchAllowed() && b->numberOfRunningActions() == 0) {
                return true;
            }
            harness.advanceFrames(1);
        }
        return false;
    }

    // Where the picture of the wanted word lies in the row, as a child sees it.
    [[nodiscard]] Vec2 wantedPicture() const {
        for (const engine::Sprite* sprite : harness.spritesShowing(picture(game()->getWantedWord()))) {
            // The picture may be shown by a hidden sprite or by one elsewhere on the screen, so
            // only a visible one in the row counts.
            if (sprite->isVisible() && onRow(sprite->getPosition())) {
                return sprite->getPosition();
            }
        }
        // Does not stop the test: it is marked as failed and goes on with the point (0, 0).
        ADD_FAILURE() << "no picture of word " << game()->getWantedWord() << " in the row";
        return {};
    }

    // Picks up the wanted brick and puts it straight onto its outline; the placement happens on
    // the move, so later times count from that moment.
    void placeNow() {
        // Kept from before the press, so the move and the release go to the same outline whatever
        // the turn is by then.
        const int n = game()->getTurn();
        harness.press(0, wantedPicture());
        harness.move(0, outlineOf(n));
        markEntered();
        harness.release(0, outlineOf(n));
    }

    // From a new game, places bricks 1 to `last`.
    void playThrough(int last) {
        // Does nothing for 0, which lets a test ask for the turns before the first. It returns
        // straight after the last placement, so the caller has to wait for the next turn itself.
        for (int n = 1; n <= last; ++n) {
            ASSERT_TRUE(waitForTurn(n)) << "turn " << n;
            placeNow();
        }
    }

  private:
};

// ---- The whole game, from the main menu to the finished house and back ----

// On the generated asset tree: every file, frame and sound the game names is there.
TEST_F(IceHouse, MainMenuItemThreeOpensTheGameAChildBuildsTheWholeHouseAndTheBackButtonReturns) {
    // Set before the first scene is made, so this game loads the generated tree and not the files
    // that SetUp wrote.
    harness.setAssetRoot(WINTER_ASSET_DIR);
    harness.runScene(ZWMainScene::scene());
    harness.advanceFrames(1);
    harness.tap(kIceHouseItem);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ECicehouseLayer");
    EXPECT_EQ(harness.audio().currentMusic(), kMusic);
    EXPECT_TRUE(harness.audio().isMusicLooping());

    std::set<int> wanted;
    for (int n = 1; n <= 14; ++n) {
        // The word is said at the delivery, before waitForTurn returns, so a mark set after the
        // wait would miss it.
        markAudio();
        ASSERT_TRUE(waitForTurn(n)) << "turn " << n;
        const int word = game()->getWantedWord();
        EXPECT_TRUE(wanted.insert(word).second) << "word " << word << " wanted twice";
        // The bubble appears 1.7 s after the delivery, so 1.8 s is past it however long the bricks
        // took to land.
        harness.advance(1.8);  // the word is said, then shown in the bubble
        EXPECT_EQ(played(kWordSounds[word - 1]), 1) << "turn " << n;
        EXPECT_TRUE(game()->getWantPicture()->isVisible());
        EXPECT_TRUE(game()->getWantPicture()->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance().spriteFrameByName("s79want" + std::to_string(word) +
                                                                      ".png")));

        harness.drag(wantedPicture(), outlineOf(n), 0.3);
        EXPECT_EQ(played(kRight), 1) << "turn " << n;
        EXPECT_EQ(played(kWrong), 0) << "turn " << n;
        // A placed brick is at rest 0.2 s and a frame after the placement, so 0.3 s is enough for
        // position and z order to be final.
        harness.advance(0.3);
        EXPECT_TRUE(near(brick(n)->getPosition(), outlineOf(n))) << "brick " << n;
        EXPECT_EQ(brick(n)->getZOrder(), 1);
        EXPECT_EQ(brick(n)->getTag(), kSettledTag);
    }
    EXPECT_EQ(wanted.size(), 14u);

    // The last row's walk, then the smoke, the doors, the sparkles, the cheer and the last words.
    markAudio();
    // Comes to 2.55 s. The lion sets off 0.7 s after the placement and is home 0.75 s later, and
    // the remaining terms let the steps of the finale follow one another.
    harness.advance(0.7 + 0.75 + 0.25 + 0.25 + 0.5 + 0.1);
    EXPECT_EQ(played(kWalk), 1);
    EXPECT_EQ(played(kAllDone), 1);
    EXPECT_EQ(played(kLoveWinter), 1);
    ASSERT_EQ(harness.spritesShowing("s79doorA.png").size(), 1u);
    EXPECT_TRUE(near(harness.spritesShowing("s79doorA.png")[0]->getPosition(), {294, 435}));
    EXPECT_TRUE(near(harness.spritesShowing("s79doorB.png")[0]->getPosition(), {886, 351}));
    EXPECT_TRUE(near(game()->getLion()->getPosition(), {512, 290}));
    EXPECT_EQ(game()->getLion()->getZOrder(), 20);
    harness.advance(5);
    // Every brick stands in its outline; the copies that came back as decoys have flown away.
    for (int n = 1; n <= 14; ++n) {
        const std::vector<engine::Sprite*> copies =
            harness.spritesShowing("s79brick" + std::to_string(n) + ".png");
        // A brick that was placed before its row was full has more than one copy. One copy in the
        // outline and one with a positive x together mean that the copy in the house is the only
        // one left in view.
        const long inHouse = std::count_if(copies.begin(), copies.end(), [&](const engine::Sprite* b) {
            return near(b->getPosition(), outlineOf(n));
        });
        const long onScreen = std::count_if(copies.begin(), copies.end(),
                                            [](const engine::Sprite* b) { return b->getPosition().x > 0; });
        EXPECT_EQ(inHouse, 1) << "brick " << n;
        EXPECT_EQ(onScreen, 1) << "brick " << n;
    }
    for (const std::string& line : harness.logs().lines()) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }

    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    std::vector<int> pages;
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        if (record.name == "ECicehouseLayer") {
            pages.push_back(record.kind);
        }
    }
    // Compares the whole list, so the layer must send exactly two records, kind 1 before kind 2.
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

// ---- Construction ----

TEST_F(IceHouse, OutlinesShowForTheFirstSecondsAndDecorationStays) {
    enter();
    for (int tag = 2; tag <= 15; ++tag) {
        ASSERT_NE(game()->getOutline(tag), nullptr) << tag;
        EXPECT_TRUE(game()->getOutline(tag)->isVisible()) << tag;
        EXPECT_EQ(game()->getOutline(tag)->getZOrder(), tag - 2);  // the entry's index
    }
    // One frame past 1.2 s, the moment the outlines go.
    advanceTo(1.2 + kFrame);
    for (int tag = 2; tag <= 15; ++tag) {
        EXPECT_FALSE(game()->getOutline(tag)->isVisible()) << tag;
    }
    const std::vector<engine::Sprite*> igloo = harness.spritesShowing("s79igloo.png");
    ASSERT_EQ(igloo.size(), 1u);
    EXPECT_TRUE(igloo[0]->isVisible());
    // at throws when no sprite shows the picture, so a missing one fails the test instead of
    // reading past the end.
    EXPECT_EQ(harness.spritesShowing("s79bg_Snow.png").at(0)->getZOrder(), 12);
    EXPECT_FLOAT_EQ(harness.spritesShowing("s79bg.png").at(0)->getScaleX(), 1.25f);
}

TEST_F(IceHouse, FirstTurnDeliversOneSecondAfterTheOutlinesGoAndSaysTheWordThenShowsIt) {
    enter();
    // The delivery is due at 1.2 + 1 = 2.2 s; the checks one frame before and one frame after pin
    // it down.
    advanceTo(1.2 + 1 - kFrame);
    EXPECT_EQ(game()->getTurn(), 0);
    EXPECT_EQ(brick(1), nullptr);
    advanceTo(1.2 + 1 + kFrame);
    ASSERT_EQ(game()->getTurn(), 1);
    EXPECT_EQ(played(kWordSounds[game()->getWantedWord() - 1]), 1);
    EXPECT_EQ(played(kFlyIn), 1);
    EXPECT_FALSE(game()->getWantPicture()->isVisible());
    // The picture follows the spoken word by 1.7 s, which makes 3.9 s from entering.
    advanceTo(1.2 + 1 + 1.7 + kFrame);
    EXPECT_TRUE(game()->getWantPicture()->isVisible());
    EXPECT_TRUE(harness.logs().contains("picspriteArray ->cout == 14"));
    EXPECT_TRUE(harness.logs().contains("picspriteArray ->cout == 13"));
}

// ---- Deliveries ----

// The row's bricks stand on the row points, the turn's brick under the wanted picture; bricks
// placed earlier in the row come back with decoy pictures.
TEST_F(IceHouse, EveryTurnFillsTheRowPointsWithTheRowsBricksTheTurnsBrickUnderTheWantedPicture) {
    enter();
    // Stops at 12 because the last two turns use the bricks and pictures that turn 12 brought.
    for (int n = 1; n <= 12; ++n) {
        ASSERT_TRUE(waitForTurn(n));
        // The bounds of the row that turn n belongs to: turn 6 gives bricks 5 to 8, turn 12 gives
        // 12 to 14.
        const int first = n <= 4 ? 1 : n <= 8 ? 5 : n <= 11 ? 9 : 12;
        const int last = n <= 4 ? 4 : n <= 8 ? 8 : n <= 11 ? 11 : 14;
        std::vector<Vec2> points = n <= 8 ? std::vector<Vec2>(std::begin(kRowPoints4), std::end(kRowPoints4))
                                          : std::vector<Vec2>(std::begin(kRowPoints3), std::end(kRowPoints3));
        EXPECT_TRUE(near(brick(n)->getPosition(), wantedPicture())) << "turn " << n;
        for (int b = first; b <= last; ++b) {
            // Holds for bricks placed earlier in the row too: brick 1 settles with tag 999 in turn
            // 1, yet brick(1) carries 101 again in turn 2.
            EXPECT_EQ(brick(b)->getTag(), 100 + b);
            const auto at = std::find_if(points.begin(), points.end(),
                                         [&](Vec2 p) { return near(p, brick(b)->getPosition()); });
            ASSERT_NE(at, points.end()) << "brick " << b << " off the row points in turn " << n;
            // A point is used up once a brick stands on it, so two bricks on one point fail. The
            // assertion above matters here, since erasing the end iterator is undefined.
            points.erase(at);
            if (b != n) {
                // A decoy picture lies on it.
                bool covered = false;
                // Slot 0 holds the wanted picture and the decoys follow it. A row of three leaves
                // one slot null, hence the test before use.
                for (int p = 1; p < 4; ++p) {
                    const engine::Sprite* decoy = game()->getTurnPicture(p);
                    covered = covered || (decoy && near(decoy->getPosition(), brick(b)->getPosition()));
                }
                EXPECT_TRUE(covered) << "brick " << b << " in turn " << n;
            }
        }
        placeNow();
    }
}

struct SeedCase {
    const char* name;
    double start;
};

class EveryGame : public IceHouse, public ::testing::WithParamInterface<SeedCase> {};

// Over whole games started at different seconds: each decoy differs from the others of its turn
// and from every word wanted so far, and each word is wanted exactly once.
TEST_P(EveryGame, DecoysNeverShowAWordAlreadyWantedOrWantedNow) {
    // The clock is set before the scene is made, so construction and the whole game run from the
    // case's second.
    harness.startAt(GetParam().start);
    enter();
    std::set<int> wanted;
    for (int n = 1; n <= 14; ++n) {
        ASSERT_TRUE(waitForTurn(n));
        const int word = game()->getWantedWord();
        EXPECT_TRUE(wanted.insert(word).second);
        // Turns 13 and 14 draw no new pictures: their words are the former decoys on the roof, so
        // the checks on decoys end with turn 12.
        if (n <= 12) {
            EXPECT_EQ(wordOf(game()->getTurnPicture(0)), word);
            std::set<int> decoys;
            for (int p = 1; p < 4; ++p) {
                if (const engine::Sprite* decoy = game()->getTurnPicture(p)) {
                    const int shown = wordOf(decoy);
                    // The word of this turn went into the set above, so this rules out the current
                    // word as well as the earlier ones.
                    EXPECT_FALSE(wanted.contains(shown)) << "turn " << n << " shows wanted word " << shown;
                    EXPECT_TRUE(decoys.insert(shown).second)
                        << "turn " << n << " shows " << shown << " twice";
                }
            }
            // One decoy for each brick of the row except the turn's own: three in a row of four,
            // two in a row of three.
            EXPECT_EQ(decoys.size(), n <= 8 ? 3u : 2u);
        }
        placeNow();
    }
    EXPECT_EQ(wanted.size(), 14u);
}

INSTANTIATE_TEST_SUITE_P(Seconds, EveryGame,
                         ::testing::Values(SeedCase{"NewYear2016", 1451606400.0},
                                           SeedCase{"OneLater", 1451606401.0},
                                           SeedCase{"Christmas2026", 1798156800.0}, SeedCase{"Epoch", 0.0},
                                           SeedCase{"Odd", 1234567891.0}),
                         [](const auto& c) { return std::string(c.param.name); });

// The whole delivery is one step on a clock that does not move: its decoys must still be drawn
// distinct, without waiting for the next second.
TEST_F(IceHouse, ADeliveryOnAStandingClockDrawsDistinctDecoysAtOnce) {
    for (long second = 1451606400; second < 1451606400 + 40; ++second) {
        harness.startAt(static_cast<double>(second));
        // The layer is created but never run, and its steps are called directly, so no frame
        // passes between them. The RefPtr keeps it alive until the end of the iteration.
        engine::RefPtr<ECicehouseLayer> layer(ECicehouseLayer::create());
        layer->randomaction1();
        layer->icebrickmove1();
        const int wantedWord = layer->getWantedWord();
        // Starting with the wanted word makes a decoy that repeats it fail the insertion, just
        // like two equal decoys.
        std::set<int> shown{wantedWord};
        for (int p = 1; p < 4; ++p) {
            EXPECT_TRUE(shown.insert(wordOf(layer->getTurnPicture(p))).second) << "second " << second;
        }
        EXPECT_EQ(layer->getTurn(), 1);
        EXPECT_FALSE(std::ranges::count(layer->getPicturePool(), wantedWord));
    }
}

// ---- Dragging ----

TEST_F(IceHouse, TouchingABrickOutsideItsPictureDragsNothing) {
    enter();
    ASSERT_TRUE(waitForTurn(1));
    const Vec2 at = brick(1)->getPosition();
    // The picture ends 45 units from its centre, so 50 is outside it.
    harness.press(0, {at.x + 50, at.y});  // on the brick, beside its 90-unit picture
    harness.move(0, outlineOf(1));
    harness.release(0, outlineOf(1));
    EXPECT_TRUE(near(brick(1)->getPosition(), at));
    // Neither sound is heard because no drag began; a wrong drop would have played one.
    EXPECT_EQ(played(kWrong), 0);
    EXPECT_EQ(played(kRight), 0);
}

struct DecoyCase {
    const char* name;
    int turn;
    int brick;
    // A brick number like the one above; outlineOf turns it into the tag.
    int outlineOfBrick;  // where it is dropped
};

class DecoyBrick : public IceHouse, public ::testing::WithParamInterface<DecoyCase> {};

TEST_P(DecoyBrick, NeverSettlesNeverShowsAnOutlineAndJumpsBackWithTheWrongSound) {
    const DecoyCase& c = GetParam();
    enter();
    // For turn 1 this plays nothing.
    playThrough(c.turn - 1);
    ASSERT_TRUE(waitForTurn(c.turn));
    engine::Sprite* b = brick(c.brick);
    const Vec2 home = b->getPosition();
    engine::Sprite* decoy = nullptr;
    for (int p = 1; p < 4; ++p) {
        engine::Sprite* candidate = game()->getTurnPicture(p);
        // The slots are not tied to brick numbers, so the decoy is found by where it lies. This
        // has to happen before the drag, while brick and picture are still at home.
        if (candidate && near(candidate->getPosition(), home)) {
            decoy = candidate;
        }
    }
    ASSERT_NE(decoy, nullptr) << "no decoy picture on brick " << c.brick;
    markAudio();

    harness.press(0, home);
    harness.move(0, outlineOf(c.outlineOfBrick));
    // A dragged brick rises above the outlines, which lie at 0 to 13, and its picture stays one
    // step above it. The release puts both back to 0 and 1.
    EXPECT_EQ(b->getZOrder(), 50);
    EXPECT_EQ(decoy->getZOrder(), 51);
    EXPECT_TRUE(near(decoy->getPosition(), outlineOf(c.outlineOfBrick)));
    // All outlines are checked, the one of the turn's own brick included, so dragging a decoy
    // gives no hint.
    for (int tag = 2; tag <= 15; ++tag) {
        EXPECT_FALSE(game()->getOutline(tag)->isVisible()) << tag;
    }
    harness.release(0, outlineOf(c.outlineOfBrick));
    // No frame runs between the release and this check: the jump back is immediate.
    EXPECT_TRUE(near(b->getPosition(), home));
    EXPECT_TRUE(near(decoy->getPosition(), home));
    EXPECT_EQ(b->getZOrder(), 0);
    EXPECT_EQ(decoy->getZOrder(), 1);
    EXPECT_EQ(b->getTag(), 100 + c.brick);
    // Equality of the whole list means the wrong sound played once and nothing else did.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWrong});
    EXPECT_EQ(game()->getTurn(), c.turn);
    EXPECT_TRUE(game()->isTouchAllowed());
}

// The cases reach into all four rows, with bricks from before and after the turn's own.
INSTANTIATE_TEST_SUITE_P(Table, DecoyBrick,
                         ::testing::Values(DecoyCase{"LaterBrickOnItsOwnOutline", 1, 2, 2},
                                           DecoyCase{"LaterBrickOnTheTurnsOutline", 1, 4, 1},
                                           DecoyCase{"PlacedBrickBackAsDecoy", 2, 1, 1},
                                           DecoyCase{"SecondRowPlacedBrick", 8, 6, 6},
                                           DecoyCase{"ThirdRowLaterBrick", 9, 11, 9},
                                           DecoyCase{"RoofBrickBeforeItsTurn", 12, 14, 14}),
                         [](const auto& c) { return std::string(c.param.name); });

struct MissCase {
    const char* name;
    // An outline reaches 112 / 2 = 56 units sideways and 72 / 2 = 36 up and down, so the offsets
    // of 57 and 37 leave the centre one unit outside.
    Vec2 offset;  // from the outline's centre, where the brick is let go
};

class RightBrickMissing : public IceHouse, public ::testing::WithParamInterface<MissCase> {};

TEST_P(RightBrickMissing, ShowsItsOutlineWhileDraggedAndJumpsBackWithTheWrongSound) {
    enter();
    ASSERT_TRUE(waitForTurn(1));
    const Vec2 home = brick(1)->getPosition();
    markAudio();
    harness.press(0, wantedPicture());
    harness.move(0, outlineOf(1) + GetParam().offset);
    // The outline of brick 1, which shows only for the right brick; the release hides it again.
    EXPECT_TRUE(game()->getOutline(2)->isVisible());
    harness.release(0, outlineOf(1) + GetParam().offset);
    EXPECT_FALSE(game()->getOutline(2)->isVisible());
    EXPECT_TRUE(near(brick(1)->getPosition(), home));
    EXPECT_TRUE(near(game()->getTurnPicture(0)->getPosition(), home));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWrong});

    // Another try still works.
    placeNow();
    EXPECT_EQ(played(kRight), 1);
    EXPECT_EQ(brick(1)->getTag(), kSettledTag);
}

// The generated outlines are 112 x 72.
INSTANTIATE_TEST_SUITE_P(Table, RightBrickMissing,
                         ::testing::Values(MissCase{"FarAway", {200, 250}}, MissCase{"JustRight", {57, 0}},
                                           MissCase{"JustLeft", {-57, 0}}, MissCase{"JustAbove", {0, 37}},
                                           MissCase{"JustBelow", {0, -37}}),
                         [](const auto& c) { return std::string(c.param.name); });

struct EnterCase {
    const char* name;
    // From the outline's centre; 55 and 35 lie one unit inside its half size of 56 by 36, so the
    // centre has just entered.
    Vec2 offset;
};

class PlacementOnTheMove : public IceHouse, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(PlacementOnTheMove, HappensAsTheCentreEntersTheOutlineAndTheReleaseOnlyFreesTheDrag) {
    enter();
    ASSERT_TRUE(waitForTurn(1));
    markAudio();
    harness.press(0, wantedPicture());
    // A stop outside the outline, to show that moving alone neither places the brick nor makes a
    // sound.
    harness.move(0, {640, 500});
    EXPECT_TRUE(effectsPlayed().empty());
    harness.move(0, outlineOf(1) + GetParam().offset);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kRight});
    EXPECT_EQ(brick(1)->getTag(), kSettledTag);
    // Touches close with the placement, before any frame has run.
    EXPECT_FALSE(game()->isTouchAllowed());
    EXPECT_FALSE(game()->getTurnPicture(0)->isVisible());
    EXPECT_FALSE(game()->getOutline(2)->isVisible());

    // The finger is still down here, but the placement has ended the drag.
    harness.move(0, {640, 200});  // the brick no longer follows
    harness.advance(0.2 + kFrame);
    // Even when let in at the edge, the brick comes to rest on the centre of its outline.
    EXPECT_TRUE(near(brick(1)->getPosition(), outlineOf(1)));
    EXPECT_EQ(brick(1)->getZOrder(), 1);
    harness.release(0, {640, 200});
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kRight});
    EXPECT_TRUE(near(brick(1)->getPosition(), outlineOf(1)));
}

INSTANTIATE_TEST_SUITE_P(Table, PlacementOnTheMove,
                         ::testing::Values(EnterCase{"Centre", {0, 0}}, EnterCase{"RightEdge", {55, 0}},
                                           EnterCase{"BottomLeftCorner", {-55, -35}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(IceHouse, WhileTouchesAreClosedTheLionStillAnswersATap) {
    enter();
    ASSERT_TRUE(waitForTurn(1));
    const engine::Sprite* lion = game()->getLion();
    // Needed for the count of 1 below to mean the tap's animation and not the opening one.
    EXPECT_EQ(lion->numberOfRunningActions(), 0u);  // its opening animation is over
    placeNow();
    ASSERT_FALSE(game()->isTouchAllowed());
    harness.tap(kLionHome);
    EXPECT_EQ(lion->numberOfRunningActions(), 1u);
    // Eighteen frames in 1.8 s are 0.1 s each; one more step lets the action end.
    harness.advance(1.8 + kFrame);  // nine frames twice
    EXPECT_EQ(lion->numberOfRunningActions(), 0u);
    EXPECT_TRUE(harness.logs().contains("Touch Began 141.000000 290.000000"));
    EXPECT_TRUE(harness.logs().contains("Touch End 141.000000 290.000000"));
}

// A quick child places the brick before its word shows in the bubble: the bubble stays hidden
// until the next word's time instead of coming back with it.
TEST_F(IceHouse, APlacementBeforeTheWordShowsKeepsTheBubbleHiddenUntilTheNextWord) {
    enter();
    ASSERT_TRUE(waitForTurn(1));
    placeNow();
    // Counted from the placement, since placeNow has marked the clock again.
    advanceTo(1.6);  // past the moment the first word would have shown
    EXPECT_FALSE(game()->getWantPicture()->isVisible());
    ASSERT_TRUE(waitForTurn(2));
    EXPECT_FALSE(game()->getWantPicture()->isVisible());
    // The 1.7 s before the bubble run from the delivery, and part of them passed while the bricks
    // flew in, so 1.5 s more is enough.
    harness.advance(1.5);
    EXPECT_TRUE(game()->getWantPicture()->isVisible());
}

// ---- Row ends ----

struct RowEndCase {
    const char* name;
    // Its placement ends the row; the bricks before it are played through first so that the marks
    // below belong to this one.
    int lastBrick;
    Vec2 from;
    Vec2 to;
    int firstBrick;  // of the row whose leftovers fly away; 0 at the roof
};

class RowEnd : public IceHouse, public ::testing::WithParamInterface<RowEndCase> {};

TEST_P(RowEnd, ClearsTheRowAndTheLionWalksAlongItThenGoesHome) {
    const RowEndCase& c = GetParam();
    enter();
    playThrough(c.lastBrick - 1);
    ASSERT_TRUE(waitForTurn(c.lastBrick));
    markAudio();
    placeNow();
    advanceTo(0.7 + kFrame);
    const engine::Sprite* lion = game()->getLion();
    EXPECT_FALSE(game()->isTouchAllowed());
    EXPECT_EQ(played(kWalk), 1);
    // The walk has begun by now. In the first row it covers about 412 units in 0.5 s, or some 14 a
    // frame, so 30 leaves room for two frames.
    EXPECT_LT(lion->getPosition().distance(c.from), 30.0f);
    EXPECT_TRUE(
        lion->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName("s79work1.png")));
    if (c.firstBrick > 0) {
        EXPECT_EQ(played(kFlyIn), 1);
        // Leaves out the last brick, which has no copy in the row. In the first row this looks at
        // bricks 1 to 3, which already carry the settled tag while they fly away.
        for (int b = c.firstBrick; b < c.lastBrick; ++b) {
            EXPECT_EQ(brick(b)->getTag(), kSettledTag) << b;
            EXPECT_GT(brick(b)->numberOfRunningActions(), 0u) << b;
        }
    }
    // The lion reaches the far end after 0.5 s and is home after 0.75 s; three frames of slack let
    // each step finish.
    advanceTo(0.7 + 0.5 + 3 * kFrame);
    EXPECT_TRUE(near(lion->getPosition(), c.to));
    EXPECT_TRUE(
        lion->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName("s79work3.png")));
    advanceTo(0.7 + 0.75 + 3 * kFrame);
    EXPECT_TRUE(near(lion->getPosition(), kLionHome));
    EXPECT_TRUE(
        lion->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName("s79ready1.png")));
    if (c.firstBrick > 0) {
        for (int b = c.firstBrick; b < c.lastBrick; ++b) {
            EXPECT_LT(brick(b)->getPosition().x, 0) << "brick " << b << " still on screen";
        }
        ASSERT_TRUE(waitForTurn(c.lastBrick + 1));  // the next row arrives
    } else {
        // After the roof no further row comes, so the doors stand for what follows the walk.
        EXPECT_EQ(harness.spritesShowing("s79doorA.png").size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RowEnd,
                         ::testing::Values(RowEndCase{"FirstRow", 4, {362, 421}, {774, 435}, 1},
                                           RowEndCase{"SecondRow", 8, {372, 497}, {766, 496}, 5},
                                           RowEndCase{"ThirdRow", 11, {404, 563}, {742, 573}, 9},
                                           RowEndCase{"Roof", 14, {456, 640}, {691, 637}, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- The roof ----

TEST_F(IceHouse, TheRoofsLastTwoWordsAreThePicturesAlreadyOnItsBricksInPoolOrder) {
    enter();
    playThrough(12);
    // Twelve of the fourteen words have been drawn by now, which leaves the two on the roof.
    const std::vector<int> left = game()->getPicturePool();
    ASSERT_EQ(left.size(), 2u);
    const engine::Sprite* onBrick13 = game()->getTurnPicture(1);
    const engine::Sprite* onBrick14 = game()->getTurnPicture(2);
    EXPECT_TRUE(near(onBrick13->getPosition(), brick(13)->getPosition()));
    EXPECT_TRUE(near(onBrick14->getPosition(), brick(14)->getPosition()));
    EXPECT_EQ(wordOf(onBrick13), left[0]);
    EXPECT_EQ(wordOf(onBrick14), left[1]);
    // Counted now and compared at the end, to show that turns 13 and 14 add no copy of the brick.
    const std::size_t bricks13 = harness.spritesShowing("s79brick13.png").size();

    // Marked before the wait, so a flight of bricks during it would appear in the list below.
    markAudio();
    ASSERT_TRUE(waitForTurn(13));
    EXPECT_EQ(game()->getWantedWord(), left[0]);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWordSounds[left[0] - 1]});  // no bricks fly in
    EXPECT_EQ(onBrick13->getTag(), left[0]);
    harness.advance(1.7);
    EXPECT_TRUE(game()->getWantPicture()->isVisible());
    placeNow();
    EXPECT_EQ(brick(13)->getTag(), kSettledTag);

    ASSERT_TRUE(waitForTurn(14));
    EXPECT_EQ(game()->getWantedWord(), left[1]);
    EXPECT_EQ(onBrick14->getTag(), left[1]);
    placeNow();
    EXPECT_EQ(harness.spritesShowing("s79brick13.png").size(), bricks13);
    // The last two words are read from the pool without being taken out, so it still equals the
    // copy made at the start.
    EXPECT_EQ(game()->getPicturePool(), left);
}

// The finished house idles: the lion still answers, no brick can be picked up again.
TEST_F(IceHouse, AfterTheFinaleNothingMovesButTheLion) {
    enter();
    playThrough(14);
    harness.advance(10);
    // Touches are open again, so the drag below fails because of the settled brick and not because
    // input is closed.
    EXPECT_TRUE(game()->isTouchAllowed());
    EXPECT_FALSE(game()->getWantPicture()->isVisible());  // the last word's bubble went with its brick
    // The smoke is one sprite that changes its picture, so the five counts must add up to one
    // whatever picture is up at this moment.
    EXPECT_EQ(
        harness.spritesShowing("s79smoke1.png").size() + harness.spritesShowing("s79smoke3.png").size() +
            harness.spritesShowing("s79smoke2.png").size() + harness.spritesShowing("s79smoke4.png").size() +
            harness.spritesShowing("s79smoke5.png").size(),
        1u);
    bool sparkles = false;
    for (const auto& child : game()->getChildren()) {
        sparkles = sparkles || dynamic_cast<engine::ParticleSystem*>(child.get()) != nullptr;
    }
    EXPECT_TRUE(sparkles);
    markAudio();
    harness.drag(outlineOf(14), {640, 110}, 0.2);
    EXPECT_TRUE(near(brick(14)->getPosition(), outlineOf(14)));
    // The lion's place after the finale, no longer its home beside the row.
    harness.tap({512, 290});
    EXPECT_EQ(game()->getLion()->numberOfRunningActions(), 1u);
    EXPECT_TRUE(effectsPlayed().empty());
}

// ---- Leaving ----

TEST_F(IceHouse, BackKeyReturnsToTheMainMenuAndLeavingStopsTheMusic) {
    enter();
    harness.advance(3);
    harness.back();
    harness.advanceFrames(2);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    const std::vector<engine::AudioEvent> calls = harness.audioCalls();
    EXPECT_NE(
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "stopBackgroundMusic"; }),
        calls.end());
    // Leaving also takes the game's frames out of the shared cache.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("s79brick1.png"));
}

// ---- A layout file that is missing, short or malformed ----

struct LayoutCase {
    const char* name;
    const char* content;  // nullptr: no file
    // A piece of text that some log line must contain, not a whole line.
    const char* logged;
    bool firstBrickPlaces;
};

class BrokenLayout : public IceHouse, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BrokenLayout, IsLoggedAndTheGameRunsWithWhatItHas) {
    const LayoutCase& c = GetParam();
    const std::filesystem::path file =
        std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / kLayoutFile;
    // SetUp has written a good layout, so it has to go first; otherwise the case without content
    // would run on that one. The change comes before enter, which builds the game.
    std::filesystem::remove(file);
    if (c.content) {
        writeFile(kLayoutFile, c.content);
    }
    enter();
    ASSERT_TRUE(waitForTurn(1));
    EXPECT_TRUE(harness.logs().contains(c.logged)) << c.logged;
    markAudio();
    if (c.firstBrickPlaces) {
        placeNow();
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kRight});
        // The second turn still arrives although the layout holds no outline for brick 2.
        ASSERT_TRUE(waitForTurn(2));
    } else {
        // Given as numbers because no outline exists to ask. It is the place kTwoOutlines gives to
        // tag 2.
        harness.drag(wantedPicture(), {454, 360}, 0.2);  // where the outline would be
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWrong});
        // Without an outline the brick cannot settle, so it must be back in the row.
        EXPECT_TRUE(onRow(brick(1)->getPosition()));
    }
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
}

// One complete entry with tag 2, which is enough for brick 1, then a string where a dictionary
// belongs, then an entry with tag 3 but no picture or position. The bad ones must not stop the
// good one from being used.
constexpr const char* kTwoOutlines =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>icehouseImage</key><array>"
    "<dict><key>image-h</key><string>s79outline1.png</string><key>tag</key><string>2</string>"
    "<key>x-h</key><string>454</string><key>y-h</key><string>360</string></dict>"
    "<string>not an entry</string>"
    "<dict><key>tag</key><string>3</string></dict>"
    "</array></dict></plist>\n";

// The truncated file is expected to be logged by its name, while the missing file and the two
// without the array share one message. Only the last case has an outline for brick 1, so only
// there the first brick places.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenLayout,
    ::testing::Values(
        LayoutCase{"Missing", nullptr, "has no \"icehouseImage\" array", false},
        LayoutCase{"Truncated",
                   "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>icehouseImage</key><arr",
                   "iceHouse/image/icehouseThing.plist", false},
        LayoutCase{"RootIsAnArray", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array/></plist>\n",
                   "has no \"icehouseImage\" array", false},
        LayoutCase{"NoOutlinesKey",
                   "<?xml version=\"1.0\"?>\n<plist "
                   "version=\"1.0\"><dict><key>other</key><string>1</string></dict></plist>\n",
                   "has no \"icehouseImage\" array", false},
        LayoutCase{"ShortWithBadEntries", kTwoOutlines, "has no outline with tag 3", true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
