/*
 * Plays the dressing game through a headless harness: simulated touches at fixed points, stepped
 * time, then checks on sprites, tags, sounds, logs and analytics. DressingUp is the shared
 * fixture; its helpers build on one another, from open through useRemote and openDoor to
 * untilJacket, and dressUpTo then puts on as many garments as a test needs. That order matters,
 * because the game refuses a touch that comes before its phase. The kGarments table supplies tags,
 * voices and drop zones, indexed by the animal that the opening's second selects. Most timing
 * checks sit just before and just after an event, so changing a duration in the game usually means
 * changing the constants here too.
 */
#include "Classes/ECinhouseLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Classes/ZWSnowHomeLayer.h"
#include "engine/backend/headless/SceneQuery.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"
#include "tests/game/support/GameFixture.h"
#include "tools/assets/AssetManifest.h"

namespace {

using engine::Rect;
using engine::Vec2;
using winter::test::near;

// The values double as the result of lrand48() % 2, as what getIsRabbit returns and as the index
// into each two-element array below, so the dog's entry must come first everywhere.
constexpr int kDog = 0;
constexpr int kRabbit = 1;
constexpr double kStart = 1451606400.0;  // 2016-01-01T00:00:00Z

// Touch points are scene coordinates with y growing upward: a zone starting at y 230 with height
// 60 ends at 290, and a finger at 291 is above it.
constexpr Vec2 kAirConditioner{300, 676};
constexpr Vec2 kHand{88, 160};
constexpr Vec2 kDoor{957, 287};
// Where a garment rests once the hand has brought it, and where a refused one returns. A press
// here grabs the current garment only after its move has ended.
constexpr Vec2 kPieceHeld{236, 186};
constexpr Vec2 kBackButton{49, 733};
constexpr Vec2 kHouseDoor{718, 425};  // the winter home's house
constexpr Vec2 kHomeFlake{506, 705};

// The times of the opening and of the phases the child starts.
constexpr double kHandArrived = 4.7;  // the remote control is in reach from 4.65 s
// DoorGuard brackets this moment: a tap 2.9 s after the remote control is refused, one at 3.1 s
// opens the door.
constexpr double kRoomWarm = 3.1;     // after the remote control
// The jacket's move ends at 3.15 s, so this leaves a small margin for frame steps.
constexpr double kJacketReady = 3.3;  // after the door
// The next piece is ready about 2.3 s after the last one went on; a shorter wait would press while
// touches are still ignored.
constexpr double kNextReady = 2.4;    // after a piece is put on

constexpr const char* kAirVoices[] = {"inHouse/audio/s75dogairconditioning.mp3",
                                      "inHouse/audio/s75rabbitairconditioning.mp3"};

// The clothing table as a child meets it, with each animal's drop zone.
struct Garment {
    const char* name;
    // Tag of the piece while it can be dragged. Once worn it carries this value plus 100, so the
    // jacket goes from 11 to 111.
    int readyTag;
    const char* word;
    const char* voices[2];
    // The dressing animations differ in length per animal, so the last frame does too: the dog's
    // jacket ends on frame 5, the rabbit's on frame 4.
    const char* lastDressedFrames[2];
    // The finger's position is tested against this rectangle, not the garment's picture. Fields
    // are x, y, width and height.
    Rect zones[2];
};
// Rows are in the order in which the hand brings the pieces, and the row number is also the
// argument of piece(). File names must stay exactly as spelled, s75rabbitsarf.mp3 included:
// WholeDressing expects that very name to be played and to exist on disk.
constexpr Garment kGarments[] = {
    {"jacket",
     11,
     "S75Word_Jacket.png",
     {"inHouse/audio/s75dogjacket.mp3", "inHouse/audio/s75rabbitjacket.mp3"},
     {"s75DogD_Jacket5.png", "s75RabbitD_Jacket4.png"},
     {{301, 230, 100, 60}, {300, 228, 173, 75}}},
    {"pants",
     12,
     "S75Word_Pants.png",
     {"inHouse/audio/s75dogpants.mp3", "inHouse/audio/s75rabbitpants.mp3"},
     {"s75DogD_Tr4.png", "s75RabbitD_Tr3.png"},
     {{350, 200, 141, 68}, {350, 200, 140, 70}}},
    {"hat",
     13,
     "S75Word_Hat.png",
     {"inHouse/audio/s75doghat.mp3", "inHouse/audio/s75rabbithat.mp3"},
     {"s75DogD_Cat4.png", "s75RabbitD_Hat3.png"},
     {{322, 400, 191, 142}, {306, 480, 177, 81}}},
    {"scarf",
     14,
     "S75Word_Scarf.png",
     {"inHouse/audio/s75dogscarf.mp3", "inHouse/audio/s75rabbitsarf.mp3"},
     {"s75DogD_Scarf3.png", "s75RabbitD_Scarf4.png"},
     {{337, 220, 175, 64}, {300, 290, 180, 81}}},
    {"gloves",
     15,
     "S75Word_Gloves.png",
     {"inHouse/audio/s75doggloves.mp3", "inHouse/audio/s75rabbitgloves.mp3"},
     {"s75DogD_Glove6.png", "s75RabbitD_Glove4.png"},
     {{301, 220, 179, 100}, {300, 220, 173, 100}}},
};
// Index of the last row. dressUpTo(kGloves) therefore stops with the gloves in the hand, while
// dressUpTo(kGloves + 1) puts them on as well.
constexpr std::size_t kGloves = 4;

// For the dog's jacket zone {301, 230, 100, 60} this gives (351, 260), a point well inside, so
// rounding at the edges plays no part.
Vec2 centreOf(const Rect& zone) {
    return {zone.getMidX(), zone.getMidY()};
}

// The first whole second from `from` on whose first draw of srand48(t) % 2 is `animal`.
double secondDrawing(int animal, double from = kStart) {
    // Tries one second after another, seeding exactly as the game is expected to, until the parity
    // fits. There is no upper limit because both parities turn up within a few seconds. The search
    // leaves the process-wide generator seeded.
    for (long t = static_cast<long>(from);; ++t) {
        srand48(t);
        if (lrand48() % 2 == animal) {
            return static_cast<double>(t);
        }
    }
}

const char* animalName(int animal) {
    return animal == kDog ? "Dog" : "Rabbit";
}

// Holds the steps shared by the tests. Time given to advanceTo counts from the last markEntered,
// while harness.advance adds to the present moment.
class DressingUp : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Art has to be on disk before a scene is created. A failed ASSERT in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(writeArt("ECinhouseLayer"));
        ASSERT_TRUE(writeArt("ZWSnowBaseLayer"));
    }

    void open(int animal) {
        // The clock must be set before the scene is built, since the animal is drawn from the
        // second of the opening.
        harness.startAt(secondDrawing(animal));
        harness.runScene(ECinhouseLayer::scene());
        markEntered();
        harness.advanceFrames(1);
        // These ASSERTs leave only this helper, not the test that called it; the test body goes on
        // after a failure here.
        ASSERT_EQ(harness.runningLayerClass(), "ECinhouseLayer");
        ASSERT_EQ(game()->getIsRabbit(), animal);
    }

    // Null whenever another layer is running, because the cast then fails. Callers use the result
    // unchecked, so the game must be on screen.
    [[nodiscard]] ECinhouseLayer* game() const {
        return dynamic_cast<ECinhouseLayer*>(harness.runningLayer());
    }
    // Tags reveal the state of the room: 100 is the door inviting a tap and 99 the opened door,
    // 101 is the hand before its remote control is used and 102 afterwards. Null means that no
    // node is in that state.
    [[nodiscard]] engine::Node* tagged(int tag) const { return harness.find({tag}); }
    // The one sprite showing the frame; null when none or several do.
    [[nodiscard]] engine::Sprite* showing(const std::string& frame) const {
        const std::vector<engine::Sprite*> found = harness.spritesShowing(frame);
        return found.size() == 1 ? found[0] : nullptr;
    }
    // True needs exactly one sprite with the frame, and that one must be shown. False therefore
    // covers a hidden sprite, no sprite at all, and several sprites with the same frame.
    [[nodiscard]] bool shown(const std::string& frame) const {
        const engine::Sprite* sprite = showing(frame);
        return sprite && engine::scene_query::isShown(*sprite);
    }

    // A set, so the order of the calls and repeated unloading of one file make no difference to
    // the comparison.
    [[nodiscard]] std::set<std::string> unloaded() const {
        std::set<std::string> files;
        for (const engine::AudioEvent& call : harness.audioCalls()) {
            if (call.op == "unloadEffect") {
                files.insert(call.file);
            }
        }
        return files;
    }

    // The phases up to the jacket in the hand, each as early as it is allowed.
    void useRemote() {
        // An absolute time, unlike the waits in the later helpers: call this before 4.7 s have
        // passed since markEntered.
        advanceTo(kHandArrived);
        harness.tap(kHand);
    }
    void openDoor() {
        harness.advance(kRoomWarm);
        harness.tap(kDoor);
    }
    // Ends 4.7 + 3.1 + 3.3 = 11.1 s after the opening, with the jacket ready at kPieceHeld and
    // nothing else put on.
    void untilJacket(int animal) {
        open(animal);
        useRemote();
        openDoor();
        harness.advance(kJacketReady);
    }
    // Finger down on the held piece, one move to `to`, finger up there.
    void dropAt(Vec2 to) {
        // The piece is put on by the move itself if `to` lies in its zone, so the release then has
        // nothing left to do. Outside the zone it is the release that sends the piece back.
        harness.press(0, kPieceHeld);
        harness.move(0, to);
        harness.release(0, to);
    }
    // Puts the pieces before `row` on, waiting for each next one.
    void dressUpTo(std::size_t row) {
        // Asks the game which animal it shows, so that the right column of zones is used. Counting
        // starts at row 0, so the jacket must be in the hand when this is called.
        const int animal = game()->getIsRabbit();
        for (std::size_t before = 0; before < row; ++before) {
            dropAt(centreOf(kGarments[before].zones[animal]));
            harness.advance(kNextReady);
        }
    }

  private:
};

// ---- The whole game, from the winter home's house to its end and back, on the generated tree ----

class WholeDressing : public DressingUp, public ::testing::WithParamInterface<int> {};

TEST_P(WholeDressing, FromTheHouseDoorThroughEveryPieceToTheEmptyRoomAndBack) {
    const int animal = GetParam();
    // Replaces the fixture's own art with the asset tree, so that missing files and misspelled
    // names show up in this test.
    harness.setAssetRoot(WINTER_ASSET_DIR);
    harness.startAt(secondDrawing(animal));
    harness.runScene(ZWSnowHomeLayer::scene());
    harness.advanceFrames(1);
    harness.tap(kHouseDoor);
    // The limit keeps a door that leads nowhere from looping forever; the ASSERT after the loop
    // then reports it.
    while (harness.runningLayerClass() != "ECinhouseLayer" && harness.elapsed() < 2) {
        harness.advanceFrames(1);
    }
    ASSERT_EQ(harness.runningLayerClass(), "ECinhouseLayer");
    markEntered();
    // The second was chosen for the start at the winter home, yet the animal is drawn when the
    // game is created. This confirms that the way through the house kept the expected draw.
    ASSERT_EQ(game()->getIsRabbit(), animal);
    EXPECT_EQ(harness.audio().currentMusic(), "inHouse/audio/s75backgroundmusic.mp3");
    EXPECT_TRUE(shown("75Winteriscoming.png"));

    // The animal trembles and says it is cold; the title goes; the air conditioner says its word.
    advanceTo(1);
    EXPECT_TRUE(
        played(animal == kDog ? "inHouse/audio/s75dogsocold.mp3" : "inHouse/audio/s75rabbitsocold.mp3"));
    // Late enough for the air conditioner, which is silent for the first 4 s, and still before the
    // hand arrives, so that useRemote can advance to 4.7 s.
    advanceTo(4.2);
    EXPECT_FALSE(shown("75Winteriscoming.png"));
    // Starts a fresh list for effectsPlayed, which lets the next check demand exactly one sound
    // instead of searching among earlier ones.
    markAudio();
    harness.tap(kAirConditioner);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kAirVoices[animal]});

    // The remote control: the room warms up, then the door pulses.
    useRemote();
    EXPECT_TRUE(shown("s75Hand_AirOn.png"));
    harness.advance(1);
    EXPECT_TRUE(shown("s75Img_Air3.png"));
    EXPECT_EQ(tagged(100), nullptr);
    // Together with the second above this makes 3.1 s, the time the room needs to get warm.
    harness.advance(2.1);
    ASSERT_NE(tagged(100), nullptr) << "the door does not invite a tap";

    // The door: the wind blows in and the hand brings the jacket.
    markAudio();
    harness.tap(kDoor);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"inHouse/audio/s75windblow.wav"});
    harness.advance(1);
    EXPECT_TRUE(shown("75Iwanttoget.png"));
    EXPECT_TRUE(shown("S75Door4.png"));
    harness.advance(kJacketReady - 1);

    // Each piece dragged onto the animal: the finger enters the zone on the way and the piece goes.
    for (std::size_t row = 0; row < std::size(kGarments); ++row) {
        const Garment& garment = kGarments[row];
        engine::Sprite* piece = game()->piece(row);
        ASSERT_NE(piece, nullptr) << garment.name;
        ASSERT_EQ(piece->getTag(), garment.readyTag) << garment.name;
        markAudio();
        // A drag spread over 0.3 s rather than one jump: the piece must go on as soon as the
        // finger enters the zone, and the rest of the movement must do no harm.
        harness.drag(kPieceHeld, centreOf(garment.zones[animal]), 0.3);
        EXPECT_EQ(piece->getTag(), garment.readyTag + 100) << garment.name;
        EXPECT_TRUE(played("inHouse/audio/s75clothesok.wav")) << garment.name;
        EXPECT_TRUE(played(garment.voices[animal])) << garment.name;
        harness.advance(1);
        EXPECT_TRUE(shown(garment.lastDressedFrames[animal])) << garment.name;
        EXPECT_FALSE(piece->isVisible()) << garment.name;
        harness.advance(kNextReady - 1);
    }

    // The animal says it wants to play and leaves; the room switches off and closes.
    harness.advance(5.5 - kNextReady);
    EXPECT_TRUE(played(animal == kDog ? "inHouse/audio/s75dogwanttoplay.mp3"
                                      : "inHouse/audio/s75rabbitwanttoplay.mp3"));
    EXPECT_TRUE(played("inHouse/audio/s75animalout.wav"));
    EXPECT_FALSE(shown(animal == kDog ? "dog111.png" : "rabbit111.png"));
    EXPECT_FALSE(shown("s75Bj_Shadow.png"));
    EXPECT_TRUE(shown("s75Img_Air1.png"));
    EXPECT_TRUE(shown("S75Door1.png"));

    // Back to the winter home, whose sounds and pictures are all still there.
    harness.tap(kBackButton);
    harness.advanceFrames(2);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    EXPECT_EQ(harness.audio().currentMusic(), "snowHome/audio/s74backgroundmusic.mp3");
    markAudio();
    harness.tap(kHomeFlake);
    EXPECT_EQ(effectsPlayed(),
              (std::vector<std::string>{"PublicAudio/pubsnowflake.mp3", "snowHome/audio/s74snowflake1.wav"}));
    EXPECT_TRUE(harness.audio().isEffectPlaying("snowHome/audio/s74snowflake1.wav"));

    // "not found" is what gets logged for missing art, as the tests without art at the end
    // confirm. One such line anywhere on the way fails this test.
    for (const std::string& line : harness.logs().lines()) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    const std::filesystem::path root(WINTER_ASSET_DIR);
    for (const engine::AudioEvent& call : harness.audioCalls()) {
        if (call.op == "playEffect" || call.op == "playBackgroundMusic") {
            EXPECT_TRUE(std::filesystem::exists(root / call.file)) << call.file;
        }
    }
    // The visit must leave one record of kind 1 followed by one of kind 2; a repeated, missing or
    // swapped record fails.
    std::vector<int> pages;
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        if (record.name == "ECinhouseLayer") {
            pages.push_back(record.kind);
        }
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Animals, WholeDressing, ::testing::Values(kDog, kRabbit),
                         [](const auto& c) { return animalName(c.param); });

// ---- The draw ----

TEST_F(DressingUp, BothAnimalsAppearOverManyOpeningsAndOneOpeningKeepsItsAnimal) {
    std::set<int> seen;
    for (int second = 0; second < 16; ++second) {
        // Sixteen neighbouring seconds give sixteen different seeds, enough for both animals to
        // occur.
        harness.startAt(kStart + second);
        engine::RefPtr<ECinhouseLayer> layer(ECinhouseLayer::create());
        // Seeds again after the layer was created, so the expected draw is the first one from this
        // second whatever the layer did to the shared generator.
        srand48(static_cast<long>(kStart) + second);
        EXPECT_EQ(layer->getIsRabbit(), lrand48() % 2) << "drawn from the opening's second";
        seen.insert(layer->getIsRabbit());
    }
    EXPECT_EQ(seen, (std::set<int>{kDog, kRabbit}));

    open(kRabbit);
    advanceTo(kHandArrived);
    harness.tap(kHand);
    harness.advance(10);  // other draws are made meanwhile by nobody; the rabbit stays
    EXPECT_EQ(game()->getIsRabbit(), kRabbit);
    EXPECT_TRUE(shown("s75RabbitC_Cold1.png"));
}

// ---- The guards of each phase ----

TEST_F(DressingUp, TheAirConditionerIsSilentForFourSecondsThenSaysItsWordOnceAtATime) {
    open(kDog);
    // Traced: the tap at 4.1 s is accepted and shows the board until about 6.1 s, so those at 5.0
    // and 6.0 s are refused. The one at 6.3 s is accepted and keeps the board up until about 8.3
    // s, which is why it is gone at 8.4 s.
    struct Tap {
        double at;
        bool speaks;
    };
    // The board shows 2 s from each accepted tap; taps meanwhile are not.
    for (const Tap tap : {Tap{0.5, false}, Tap{3.9, false}, Tap{4.1, true}, Tap{5.0, false}, Tap{6.0, false},
                          Tap{6.3, true}}) {
        advanceTo(tap.at);
        markAudio();
        harness.tap(kAirConditioner);
        EXPECT_EQ(played(kAirVoices[kDog]), tap.speaks) << "at " << tap.at;
        EXPECT_EQ(shown("S75Word_Air.png"), tap.at > 4) << "at " << tap.at;
    }
    advanceTo(8.4);
    EXPECT_FALSE(shown("S75Word_Air.png"));
    EXPECT_NE(tagged(56), nullptr);
}

TEST_F(DressingUp, TheRemoteControlAnswersOnlyOnceTheHandHoldsItOut) {
    open(kRabbit);
    advanceTo(4.4);
    // Not repeated before the second tap, on purpose for the list below: the hand comes in between
    // 4.4 s and 4.7 s, so its sound heads the expected effects.
    markAudio();
    harness.tap(kHand);  // the hand is still outside the room
    EXPECT_TRUE(effectsPlayed().empty());
    ASSERT_NE(tagged(101), nullptr);

    advanceTo(kHandArrived);
    harness.tap(kHand);
    EXPECT_EQ(effectsPlayed(),
              (std::vector<std::string>{"inHouse/audio/s75handin.wav", "inHouse/audio/s75aircontrol.wav",
                                        kAirVoices[kRabbit], "inHouse/audio/s75windblow.wav"}));
    EXPECT_NE(tagged(102), nullptr);
    EXPECT_TRUE(shown("S75Word_Air.png"));
    EXPECT_TRUE(shown("s75Hotwind1.png"));
    harness.advance(0.7);
    // The used hand withdraws to this point outside the room, within 0.7 s.
    EXPECT_TRUE(near(tagged(102)->getPosition(), {-132, -60}, 1)) << "the hand has not left";
    // Any frame from 2 to 21 will do, so the check does not depend on how far the animation has
    // run at this moment.
    bool happy = false;
    for (int frame = 2; frame <= 21; ++frame) {
        happy = happy || shown("s75RabbitB_Happy" + std::to_string(frame) + ".png");
    }
    EXPECT_TRUE(happy);

    markAudio();
    harness.tap(kHand);  // used: it never answers again
    EXPECT_TRUE(effectsPlayed().empty());
}

struct DoorCase {
    const char* name;
    // When false, the wait is counted from the hand's arrival. The 5 s of that row exceed the
    // warming time, which shows that time alone does not open the door.
    bool remoteUsed;
    double tapAfter;  // seconds after the remote control (or after the hand came)
    bool opens;
};

class DoorGuard : public DressingUp, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorGuard, OpensOnlyOnceTheRoomIsWarm) {
    const DoorCase& c = GetParam();
    open(kDog);
    advanceTo(kHandArrived);
    if (c.remoteUsed) {
        harness.tap(kHand);
    }
    harness.advance(c.tapAfter);
    // Must come after the wait and right before the tap: the remote control plays s75windblow.wav
    // too, and that earlier call would otherwise pass for the door's.
    markAudio();
    harness.tap(kDoor);
    EXPECT_EQ(played("inHouse/audio/s75windblow.wav"), c.opens);
    EXPECT_EQ(tagged(99) != nullptr, c.opens);
    harness.advance(1);
    EXPECT_EQ(shown("S75Door4.png"), c.opens);
    EXPECT_EQ(shown("75Iwanttoget.png"), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Table, DoorGuard,
                         ::testing::Values(DoorCase{"BeforeTheRemoteControl", false, 5, false},
                                           DoorCase{"WhileTheRoomWarms", true, 2.9, false},
                                           DoorCase{"OnceTheRoomIsWarm", true, 3.1, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(DressingUp, TheOpenDoorNeverReactsAgainAndTheJacketWaitsForTheHand) {
    open(kDog);
    useRemote();
    openDoor();
    harness.advance(1);
    markAudio();
    harness.tap(kDoor);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_NE(tagged(99), nullptr);
    EXPECT_EQ(tagged(100), nullptr);

    // The jacket comes at 3 s and is ready when its move ends at 3.15 s.
    harness.advance(2.05);
    engine::Sprite* jacket = game()->piece(0);
    ASSERT_NE(jacket, nullptr);
    EXPECT_TRUE(jacket->isVisible());
    // Pressed where the jacket is right now, so a refusal can only come from its not being ready,
    // not from a finger that missed it.
    harness.press(0, jacket->getPosition());
    EXPECT_EQ(game()->getDraggedTag(), -1) << "grabbed while the hand still brought it";
    harness.release(0, jacket->getPosition());
    harness.advance(0.2);
    EXPECT_TRUE(near(jacket->getPosition(), kPieceHeld, 0.5f));
    harness.press(0, kPieceHeld);
    // getDraggedTag gives the tag of the piece under the finger, or -1 when nothing is held.
    EXPECT_EQ(game()->getDraggedTag(), 11);
    harness.release(0, kPieceHeld);
    EXPECT_EQ(game()->getDraggedTag(), -1);
}

// ---- Dragging and the drop zones ----

TEST_F(DressingUp, APieceLetGoOutsideItsZoneJumpsBackAndCanBeDraggedAgain) {
    untilJacket(kRabbit);
    engine::Sprite* jacket = game()->piece(0);
    harness.press(0, kPieceHeld);
    harness.move(0, {700, 300});
    EXPECT_TRUE(near(jacket->getPosition(), {700, 300}));
    harness.release(0, {700, 300});
    EXPECT_TRUE(near(jacket->getPosition(), kPieceHeld));
    EXPECT_EQ(jacket->getTag(), 11);
    EXPECT_EQ(game()->getDraggedTag(), -1);

    dropAt(centreOf(kGarments[0].zones[kRabbit]));
    EXPECT_EQ(jacket->getTag(), 111);
    // The next piece exists as soon as the previous one is on, well before it becomes visible or
    // can be grabbed.
    EXPECT_NE(game()->piece(1), nullptr) << "the pants are on their way";
}

TEST_F(DressingUp, ASecondFingerNeitherMovesThePieceNorLetsGoOfIt) {
    untilJacket(kDog);
    engine::Sprite* jacket = game()->piece(0);
    harness.press(0, kPieceHeld);
    harness.press(1, {700, 100});  // a palm resting on the screen
    // This is the centre of the dog's jacket zone: if the game followed the wrong finger, the
    // jacket would be put on here.
    harness.move(1, {351, 260});   // even over the jacket's zone
    EXPECT_TRUE(near(jacket->getPosition(), kPieceHeld));
    harness.release(1, {351, 260});
    EXPECT_EQ(game()->getDraggedTag(), 11);
    EXPECT_EQ(jacket->getTag(), 11);

    harness.move(0, {600, 300});
    EXPECT_TRUE(near(jacket->getPosition(), {600, 300}));
    harness.move(0, centreOf(kGarments[0].zones[kDog]));
    // Checked before the release, because entering the zone is enough to put the piece on.
    EXPECT_EQ(jacket->getTag(), 111);
    harness.release(0, centreOf(kGarments[0].zones[kDog]));
}

struct ZoneCase {
    const char* name;
    int animal;
    std::size_t row;
    Vec2 finger;
    bool accepted;
};

class DropZone : public DressingUp, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(DropZone, TheFingerDecidesWhetherThePieceGoesOn) {
    const ZoneCase& c = GetParam();
    untilJacket(c.animal);
    // Earlier rows must be worn first, as the hand brings one piece at a time; row 0 skips this
    // loop entirely.
    dressUpTo(c.row);
    engine::Sprite* piece = game()->piece(c.row);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->getTag(), kGarments[c.row].readyTag);
    markAudio();
    dropAt(c.finger);
    // Example: the dog's jacket zone spans x 301 to 401 and y 230 to 290. (302, 231) turns tag 11
    // into 111, while (300, 260) and (350, 291) leave it at 11. Only the zone of the piece in the
    // hand counts, so the jacket is also refused at (417, 471) in the dog's hat zone.
    EXPECT_EQ(piece->getTag(), kGarments[c.row].readyTag + (c.accepted ? 100 : 0));
    EXPECT_EQ(played(kGarments[c.row].voices[c.animal]), c.accepted);
    if (!c.accepted) {
        EXPECT_TRUE(near(piece->getPosition(), kPieceHeld));
    }
}

// Just inside and outside each zone's corners, a piece over another body part, and the hats: the
// rabbit's zone begins at y 480, the dog's at y 400; a finger below the rabbit's hat zone does not
// put the hat on even though the hat's picture reaches into it.
INSTANTIATE_TEST_SUITE_P(
    Table, DropZone,
    ::testing::Values(ZoneCase{"DogJacketInside", kDog, 0, {302, 231}, true},
                      ZoneCase{"DogJacketLeftOfIt", kDog, 0, {300, 260}, false},
                      ZoneCase{"DogJacketAboveIt", kDog, 0, {350, 291}, false},
                      ZoneCase{"DogJacketOverTheHatZone", kDog, 0, {417, 471}, false},
                      ZoneCase{"RabbitJacketWiderThanTheDogs", kRabbit, 0, {470, 300}, true},
                      ZoneCase{"DogPantsInside", kDog, 1, {490, 267}, true},
                      ZoneCase{"DogPantsBelowIt", kDog, 1, {420, 199}, false},
                      ZoneCase{"RabbitPantsOverTheScarfZone", kRabbit, 1, {390, 360}, false},
                      ZoneCase{"DogHatLow", kDog, 2, {400, 450}, true},
                      ZoneCase{"RabbitHatLowIsRefused", kRabbit, 2, {400, 450}, false},
                      ZoneCase{"RabbitHatJustBelowItsZone", kRabbit, 2, {400, 479}, false},
                      ZoneCase{"RabbitHatAboveY480", kRabbit, 2, {400, 481}, true},
                      ZoneCase{"DogHatAboveItsZone", kDog, 2, {400, 543}, false},
                      ZoneCase{"RabbitScarfInside", kRabbit, 3, {390, 330}, true},
                      ZoneCase{"DogScarfOverTheHatZone", kDog, 3, {417, 471}, false},
                      ZoneCase{"DogGlovesInside", kDog, 4, {479, 319}, true},
                      ZoneCase{"RabbitGlovesRightOfIt", kRabbit, 4, {474, 270}, false}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- The hand-over between pieces ----

TEST_F(DressingUp, TouchesAreIgnoredFromTheHandsReturnUntilTheNextPieceIsReady) {
    untilJacket(kDog);
    dropAt(centreOf(kGarments[0].zones[kDog]));
    // Put on between frames: the hand leaves at once, returns after 2.15 s, the pants are ready
    // at 2.3 s.
    harness.advance(2.1);
    // Touches work until the hand returns; the press below fails merely because no piece is there
    // yet. From 2.15 s to 2.3 s they are ignored altogether, which is the different case tested
    // next.
    EXPECT_TRUE(game()->isTouchAllowed());
    harness.press(0, kPieceHeld);
    EXPECT_EQ(game()->getDraggedTag(), -1) << "the pants are not in the hand yet";
    harness.release(0, kPieceHeld);

    harness.advance(0.1);  // 2.2 s
    EXPECT_FALSE(game()->isTouchAllowed());
    engine::Sprite* pants = game()->piece(1);
    ASSERT_NE(pants, nullptr);
    EXPECT_TRUE(pants->isVisible());
    markAudio();
    harness.press(0, pants->getPosition());
    EXPECT_EQ(game()->getDraggedTag(), -1);
    harness.release(0, pants->getPosition());
    harness.tap(kAirConditioner);
    EXPECT_TRUE(effectsPlayed().empty()) << "the air conditioner answered during the hand-over";

    harness.advance(0.12);  // 2.33 s
    EXPECT_TRUE(game()->isTouchAllowed());
    EXPECT_EQ(pants->getTag(), 12);
    harness.press(0, kPieceHeld);
    EXPECT_EQ(game()->getDraggedTag(), 12);
    harness.move(0, centreOf(kGarments[1].zones[kDog]));
    EXPECT_EQ(pants->getTag(), 112);
    harness.release(0, centreOf(kGarments[1].zones[kDog]));
}

TEST_F(DressingUp, APieceOnShowsItsWordForItsWholeTimeAlsoOverTheDressingTitle) {
    untilJacket(kRabbit);  // 3.3 s after the door: "I want to get dressed" shows until 4.2 s
    EXPECT_TRUE(shown("75Iwanttoget.png"));
    dropAt(centreOf(kGarments[0].zones[kRabbit]));
    EXPECT_TRUE(shown("S75Word_Jacket.png"));
    // 3.3 s + 1.4 s = 4.7 s after the door, past the title's end at 4.2 s. The word must outlast
    // that end and vanish on its own time, between 1.4 s and 1.6 s after the jacket went on.
    harness.advance(1.4);
    EXPECT_TRUE(shown("S75Word_Jacket.png")) << "the title's end hid the jacket's word";
    harness.advance(0.2);
    EXPECT_FALSE(shown("S75Word_Jacket.png"));
}

// ---- After the gloves ----

TEST_F(DressingUp, AfterTheGlovesTheAnimalLeavesAndOnlyTheAirConditionerStillAnswers) {
    untilJacket(kRabbit);
    dressUpTo(kGloves);
    markAudio();
    dropAt(centreOf(kGarments[kGloves].zones[kRabbit]));
    // Moves the zero of advanceTo to this moment; without it the small times below would already
    // lie in the past.
    markEntered();  // times below count from the gloves going on
    // Found by the first glove frame and kept as a pointer, since the animation soon shows other
    // frames while the later checks need the same sprite.
    engine::Sprite* rabbit = showing("s75RabbitD_Glove1.png");
    ASSERT_NE(rabbit, nullptr);

    // From here times come in pairs around an event: the finishing sound between 0.15 s and 0.25
    // s, the farewell words between 2.95 s and 3.05 s, the exit between 4.75 s and 4.95 s.
    advanceTo(0.15);
    EXPECT_FALSE(played("inHouse/audio/s75allclothesfinish.wav"));
    advanceTo(0.25);
    EXPECT_TRUE(played("inHouse/audio/s75allclothesfinish.wav"));
    EXPECT_TRUE(near(tagged(102)->getPosition(), {-132, -60}, 1)) << "the hand stays out";

    advanceTo(2.95);
    EXPECT_FALSE(played("inHouse/audio/s75rabbitwanttoplay.mp3"));
    advanceTo(3.05);
    EXPECT_TRUE(played("inHouse/audio/s75rabbitwanttoplay.mp3"));
    EXPECT_TRUE(shown("75Iwanttoplay.png")) << "the board shows what the animal says";

    advanceTo(4.75);
    EXPECT_TRUE(rabbit->isVisible());
    EXPECT_TRUE(shown("rabbit111.png"));
    EXPECT_FALSE(shown("s75Bj_Shadow.png"));
    EXPECT_FALSE(shown("75Iwanttoplay.png"));
    EXPECT_FALSE(played("inHouse/audio/s75animalout.wav"));
    advanceTo(4.95);
    EXPECT_TRUE(near(rabbit->getPosition(), {1254, 311}, 0.5f));
    EXPECT_FALSE(rabbit->isVisible());
    EXPECT_TRUE(played("inHouse/audio/s75animalout.wav"));

    advanceTo(5.05);
    EXPECT_FALSE(shown("s75Hotwind1.png") || shown("s75Hotwind2.png") || shown("s75Hotwind3.png") ||
                 shown("s75Hotwind4.png"));
    advanceTo(5.6);
    EXPECT_TRUE(shown("s75Img_Air1.png"));
    EXPECT_TRUE(shown("S75Door1.png"));

    advanceTo(9);
    markAudio();
    for (const Vec2 point : {kDoor, kHand, kPieceHeld, Vec2{414, 472}}) {
        harness.tap(point);
    }
    EXPECT_TRUE(effectsPlayed().empty());
    harness.tap(kAirConditioner);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kAirVoices[kRabbit]});
    EXPECT_TRUE(shown("S75Word_Air.png"));
}

// ---- Leaving ----

struct LeaveCase {
    const char* name;
    int animal;
    bool backKey;  // or the back button
};

class Leaving : public DressingUp, public ::testing::WithParamInterface<LeaveCase> {
  protected:
    void SetUp() override {
        DressingUp::SetUp();
        // Leaving builds the winter home, and the test asks for one of its sprite frames, so its
        // art must be written as well.
        ASSERT_TRUE(writeArt("ZWSnowHomeLayer"));
    }
};

TEST_P(Leaving, UnloadsTheShownAnimalsSoundsAndNoneOfTheWinterHomes) {
    const LeaveCase& c = GetParam();
    open(c.animal);
    // The visit ends about 5.7 s after the opening, before any garment appears. The sounds
    // expected below thus include many that were not played: unloading goes by the shown animal,
    // not by what was heard.
    useRemote();
    harness.advance(1);
    if (c.backKey) {
        harness.back();
    } else {
        harness.tap(kBackButton);
    }
    harness.advanceFrames(2);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");

    const char* voice = c.animal == kDog ? "dog" : "rabbit";
    // Compared as a whole set, so an extra file fails just like a missing one. The other animal's
    // voices and the winter home's sounds must not appear.
    std::set<std::string> expected{
        "inHouse/audio/s75aircontrol.wav",       "inHouse/audio/s75airwind.wav",
        "inHouse/audio/s75allclothesfinish.wav", "inHouse/audio/s75animalout.wav",
        "inHouse/audio/s75handin.wav",           "inHouse/audio/s75clothesok.wav",
        "inHouse/audio/s75windblow.wav",         "inHouse/audio/s75backgroundmusic.mp3"};
    for (const char* said : {"socold", "airconditioning", "wanttodressed", "wanttoplay"}) {
        expected.insert(std::string("inHouse/audio/s75") + voice + said + ".mp3");
    }
    for (const Garment& garment : kGarments) {
        // Taken from the table instead of being put together like the names above, as the garment
        // voices do not all follow one pattern.
        expected.insert(garment.voices[c.animal]);
    }
    EXPECT_EQ(unloaded(), expected);

    // The winter home was built before the game went: whatever it names must still be loaded.
    const winter::assets::ScreenSpec* home = winter::assets::findScreen("ZWSnowHomeLayer");
    ASSERT_NE(home, nullptr);
    for (const std::string_view sound : home->sounds) {
        EXPECT_FALSE(unloaded().contains(std::string(sound))) << sound;
    }
    EXPECT_EQ(harness.audio().currentMusic(), "snowHome/audio/s74backgroundmusic.mp3");
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("s74point.png"));
    // The game's frames must be gone from the shared cache while the home's frame above stays,
    // although the home was built before the game was torn down.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("s75Hand.png"));
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(c.animal == kDog ? "dog111.png"
                                                                                         : "rabbit111.png"));
    const std::vector<engine::AnalyticsEvent> records = harness.analytics();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& r) { return r.name == "ECinhouseLayer" && r.kind == 2; }),
              1);
}

INSTANTIATE_TEST_SUITE_P(Table, Leaving,
                         ::testing::Values(LeaveCase{"DogByTheBackButton", kDog, false},
                                           LeaveCase{"RabbitByTheBackKey", kRabbit, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- Missing art ----

TEST_F(DressingUp, WithoutAnyArtTheGameStillRunsItsTimelineAndGoesBack) {
    // Deletes whatever directory the asset root points to at this moment. That must be the tree
    // written by SetUp, so never set WINTER_ASSET_DIR as the root before this line. It has to
    // precede open, which would otherwise load the art.
    std::filesystem::remove_all(engine::FileUtils::getInstance().getAssetRoot());
    open(kDog);
    // Taps all four points every half second from 1 s to 19.5 s, so that each phase meets both
    // early and valid touches with no pictures present.
    for (double at = 1; at < 20; at += 0.5) {
        advanceTo(at);
        for (const Vec2 point : {kAirConditioner, kHand, kDoor, kPieceHeld}) {
            harness.tap(point);
        }
    }
    harness.drag(kPieceHeld, {350, 260}, 0.2);
    EXPECT_EQ(harness.runningLayerClass(), "ECinhouseLayer");
    EXPECT_TRUE(harness.logs().contains("not found"));
    harness.back();
    harness.advanceFrames(2);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
}

TEST_F(DressingUp, WithoutTheAnimalsSheetTheRoomStillPlaysThrough) {
    // Only this sheet's plist is removed; the other art stays, so the room and its door can still
    // be checked by their frames.
    std::filesystem::remove(std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) /
                            "inHouse/image/inhouseImageOne.plist");
    untilJacket(kDog);
    dressUpTo(kGloves + 1);
    // 115 is the gloves' tag 15 plus 100: all five pieces went on although the animal's sheet is
    // missing.
    EXPECT_EQ(game()->piece(kGloves)->getTag(), 115);
    harness.advance(6);
    EXPECT_TRUE(shown("S75Door1.png"));
    EXPECT_TRUE(harness.logs().contains("inhouseImageOne.plist\" not found"));
}

TEST_F(DressingUp, TouchesAreLogged) {
    open(kDog);
    // Three different points, so each log line can only stem from its own phase of the touch. The
    // coordinates are expected with six decimals.
    harness.press(0, {640, 400});
    harness.move(0, {650, 410});
    harness.release(0, {660, 420});
    EXPECT_TRUE(harness.logs().contains("Touch Began 640.000000 400.000000"));
    EXPECT_TRUE(harness.logs().contains("Touch Move 650.000000 410.000000"));
    EXPECT_TRUE(harness.logs().contains("Touch End 660.000000 420.000000"));
}

}  // namespace
