/*
 * Plays the flash cards through touches at fixed screen points and checks what each one leaves in
 * the node tree, the sound record and the log. A test that needs its own cards writes the data
 * file before enter(), then lets the clock run until the card takes touches, and finds slots,
 * letters and pictures by tag. Random choices are seeded with the whole second, so a test can pick
 * its starting second and work out where the letters go. The last two tests run on the generated
 * asset tree.
 */
#include "Classes/ZWSCFlashCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Classes/ZWMainScene.h"
#include "engine/core/Values.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/services/FileUtils.h"
#include "tests/game/support/GameFixture.h"
#include "tools/assetgen/DataFiles.h"
#include "tools/assets/AssetManifest.h"

namespace {

using engine::Vec2;
using winter::assetgen::PlistValue;
using winter::test::near;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kStart = 1451606400;  // 2016-01-01T00:00:00Z
constexpr const char* kDataFile = "FlashCrad/image/winterFlashcardList.plist";

constexpr Vec2 kMenuItemOne{288, 100};
constexpr Vec2 kBackButton{64, 718};
constexpr Vec2 kNextArrow{863, 315};
constexpr Vec2 kPreviousArrow{400, 314};
constexpr Vec2 kToggle{1180, 700};
constexpr Vec2 kWordPicture{651, 508};
constexpr Vec2 kNowhere{640, 700};  // above the picture, clear of every slot and button

constexpr int kBackgroundTag = 0;
constexpr int kPreviousArrowTag = 11;
constexpr int kNextArrowTag = 12;
constexpr int kPreviousBackdropTag = 16;
constexpr int kNextBackdropTag = 17;
constexpr int kToggleTag = 21;
constexpr int kFlashTag = 28;
// Each row has 18 tags: slots 51 to 68 and 81 to 98, with the letters 50 higher at 101 to 118 and
// 131 to 148.
constexpr int kFirstSlotTag = 51;
constexpr int kFirstSlotTag2 = 81;
constexpr int kLetterOfSlot = 50;  // letter tag - slot tag, in both rows
// The same number as the letter over slot 51. The two do not meet, because Chinese mode builds no
// letters, but tag 101 alone does not tell which of them is there.
constexpr int kChinesePictureTag = 101;
// Card n, counted from 0, has its picture at 201 + n, so the fourteen cards use 201 to 214.
constexpr int kFirstWordPictureTag = 201;
constexpr int kCompleteEffectTag = 500;

constexpr const char* kSnowWord = "PublicAudio/pubsnow.mp3";
constexpr const char* kButtonSound = "FlashCrad/video/fcBtnMusic.mp3";
constexpr const char* kScatterSound = "FlashCrad/video/FcSankai.wav";
constexpr const char* kRightSound = "FlashCrad/video/fcwordRight.wav";
constexpr const char* kWrongSound = "FlashCrad/video/wrongback.mp3";

// A letter becomes draggable this long after its card is built: the longest scatter delay, 2.5 s,
// and 0.3 s more.
constexpr double kCardTouchable = 2.9;
constexpr double kAfterDrop = 0.55;  // touches come back 0.5 s after a drop
constexpr double kDragSeconds = 0.1;

// The first draw after seeding with a whole second: every draw made within that second.
long firstDraw(long second) {
    // The same seed gives the same first number, so this foretells a draw of the game without
    // running it.
    srand48(second);
    return lrand48();
}

// The first whole second from kStart on that `wanted` accepts.
double secondWhere(const std::function<bool(long)>& wanted) {
    // Ends only when `wanted` accepts a second, so the condition must be one that turns up: a
    // given remainder by 2520 is met about once in 2520 seconds tried.
    for (auto second = static_cast<long>(kStart);; ++second) {
        if (wanted(second)) {
            return static_cast<double>(second);
        }
    }
}

// ---- Data files written by the tests ----

struct TestCard {
    // One entry for each place: a capital letter, "0" for the raised hyphen glyph, or "1" for a
    // place left empty.
    std::vector<std::string> row;
    std::vector<std::string> row2 = {};
    std::optional<int> count = {};  // "wCount" when it is not the row's length
};

PlistValue entries(const std::vector<std::string>& row) {
    PlistValue array = PlistValue::array();
    for (const std::string& entry : row) {
        array.push(entry);
    }
    return array;
}

// Home spots on a grid left of the picture and right of it.
Vec2 leftSpot(int k) {
    // Three columns, filled row by row: spot 7 is in column 1 of row 2, which is (200, 570).
    return {100.0f + 100.0f * static_cast<float>(k % 3), 330.0f + 120.0f * static_cast<float>(k / 3)};
}
Vec2 rightSpot(int k) {
    return {990.0f + 100.0f * static_cast<float>(k % 3), 330.0f + 120.0f * static_cast<float>(k / 3)};
}

PlistValue spots(int count, Vec2 (*at)(int)) {
    PlistValue array = PlistValue::array();
    for (int k = 0; k < count; ++k) {
        // The grid's coordinates are whole numbers, so the casts lose nothing and tests can
        // compare the spots exactly.
        array.push(PlistValue::dictionary()
                       .set("w_x", static_cast<int>(at(k).x))
                       .set("w_y", static_cast<int>(at(k).y)));
    }
    return array;
}

// Writes the keys the cards read. A spot count of 0 leaves the list out altogether instead of
// writing an empty one, and a card's `count` replaces the true length of its row; the malformed
// cases are made this way.
std::string dataFile(const std::vector<TestCard>& cards, int leftSpots = 9, int rightSpots = 10) {
    PlistValue info = PlistValue::array();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const TestCard& card = cards[i];
        // Cards are counted from 0 but pictures from 1: card 0 shows Flashcard_pic1.png.
        const std::string number = std::to_string(i + 1);
        info.push(PlistValue::dictionary()
                      .set("wordImg", "Flashcard_pic" + number + ".png")
                      .set("lineNum", card.row2.empty() ? 1 : 2)
                      .set("wCount", card.count.value_or(static_cast<int>(card.row.size())))
                      .set("wCount2", static_cast<int>(card.row2.size()))
                      .set("wordStr", entries(card.row))
                      .set("wordStr2", entries(card.row2))
                      .set("wordC", "Flashcard_picC" + number + ".png"));
    }
    PlistValue root = PlistValue::dictionary().set("info", std::move(info));
    if (leftSpots > 0) {
        root.set("PositionLeft", spots(leftSpots, leftSpot));
    }
    if (rightSpots > 0) {
        root.set("PositionRight", spots(rightSpots, rightSpot));
    }
    return root.toXml();
}

class FlashCards : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* screen : {"ZWSCFlashCard", "GameBaseLayer", "ZWMainScene", "ZWMoreIconLayer"}) {
            ASSERT_TRUE(writeArt(screen)) << screen;
        }
        // The generated content is the default. A test with cards of its own calls writeData again
        // before enter(), which replaces the whole file.
        writeData(winter::assetgen::dataFileContent(kDataFile).toXml());
    }

    static std::filesystem::path dataPath() {
        return std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / kDataFile;
    }
    static void writeData(const std::string& content) {
        std::filesystem::create_directories(dataPath().parent_path());
        std::ofstream(dataPath(), std::ios::binary) << content;
    }

    void enter() {
        harness.runScene(engine::sceneHolding(ZWSCFlashCard::create()));
        // Marked before the first frame, so that frame already counts in the times given to
        // advanceTo.
        markEntered();
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWSCFlashCard");
    }

    // Null when no node has the tag. at() does not check for that, so its node must exist.
    [[nodiscard]] engine::Node* node(int tag) const { return harness.find({tag}); }
    [[nodiscard]] Vec2 at(int tag) const { return node(tag)->getPosition(); }
    // Looks for this very node among the sprites showing the frame, since several can show the
    // same one, such as the two L letters of "snowball".
    [[nodiscard]] bool shows(int tag, const std::string& frame) const {
        const std::vector<engine::Sprite*> found = harness.spritesShowing(frame);
        return node(tag) && std::find(found.begin(), found.end(), node(tag)) != found.end();
    }
    [[nodiscard]] bool showsImage(int tag, const std::string& file) const {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node(tag));
        return sprite && sprite->getTexture() && sprite->getTexture()->getPath().ends_with(file);
    }
    // The card on show, by its word picture.
    [[nodiscard]] std::optional<int> shownCard() const {
        for (int card = 0; card < 14; ++card) {
            if (node(kFirstWordPictureTag + card)) {
                return card;
            }
        }
        return std::nullopt;
    }
    // Grey slots and placed letters share tags; a slot shows a "grayletter" frame.
    [[nodiscard]] std::vector<int> slotTags() const {
        // Lists only slots still to be filled: a placed letter takes over the tag of its slot, but
        // the letter 50 higher is gone by then. The slot itself is tested as well, because tag 101
        // may be the Chinese picture.
        std::vector<int> tags;
        for (const int first : {kFirstSlotTag, kFirstSlotTag2}) {
            for (int tag = first; tag < first + 18; ++tag) {
                if (node(tag) && letterOnSlot(tag)) {
                    tags.push_back(tag);
                }
            }
        }
        return tags;
    }
    [[nodiscard]] bool letterOnSlot(int slotTag) const { return node(slotTag + kLetterOfSlot) != nullptr; }

    void dragLetter(int letterTag, Vec2 to) { harness.drag(at(letterTag), to, kDragSeconds); }
    // Each letter dragged onto its own slot, left to right, row by row.
    void spellCard() {
        // The list is made once, before the first drop, so filling slots does not disturb the
        // loop. The order matters: a drop also reaches neighbouring slots, and going left to right
        // means that those on the left are already filled and no longer refuse the letter. The
        // wait after each drop lets touches come back; without it the next drag would be lost.
        for (const int slot : slotTags()) {
            dragLetter(slot + kLetterOfSlot, at(slot));
            harness.advance(kAfterDrop);
        }
    }
    void tapAfter(double seconds, Vec2 point) {
        harness.advance(seconds);
        harness.tap(point);
        // Lets a page or mode change take effect before the caller looks at the card.
        harness.advanceFrames(1);
    }

    // The home spots of the data file as the engine reads them.
    [[nodiscard]] static std::vector<Vec2> spotsOf(const char* key) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        const engine::Dictionary* root =
            files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kDataFile));
        std::vector<Vec2> found;
        // A missing list gives an empty result. The dictionary is used unchecked, so the file
        // itself has to parse.
        if (const auto* list = root->get<engine::Array>(key)) {
            for (std::size_t i = 0; i < list->count(); ++i) {
                const auto* spot = list->get<engine::Dictionary>(i);
                found.emplace_back(static_cast<float>(spot->intForKey("w_x")),
                                   static_cast<float>(spot->intForKey("w_y")));
            }
        }
        return found;
    }

  private:
};

// ---- A whole card ----

TEST_F(FlashCards, SpellingTheFirstCardFromItsBuildToItsCompletion) {
    // The build's draws take the first candidate each time: the first two spots of each group.
    const double start = secondWhere([](long s) { return firstDraw(s) % 360 == 0; });
    // With nine candidates on the left and ten on the right, the four draws choose among 9, 8, 10
    // and 9. 360 is divisible by all of these, so a remainder of 0 means candidate 0 each time.
    harness.startAt(start);
    enter();

    // Built: the slots and the letters over them, the letters at 0.7; nothing said yet.
    const char* const word[] = {"S", "N", "O", "W"};
    // Steps of 60, except for 65 between O and W, as in the later half of any row with an even
    // count.
    const float slotX[] = {543, 603, 663, 728};
    ASSERT_TRUE(shows(kFirstWordPictureTag, "Flashcard_pic1.png"));
    EXPECT_TRUE(near(at(kFirstWordPictureTag), kWordPicture));
    for (int i = 0; i < 4; ++i) {
        const int slot = kFirstSlotTag + i;
        EXPECT_TRUE(shows(slot, std::string("grayletter") + word[i] + ".png")) << i;
        EXPECT_TRUE(near(at(slot), {slotX[i], 170})) << i;
        EXPECT_TRUE(shows(slot + kLetterOfSlot, std::string("letter") + word[i] + ".png")) << i;
        EXPECT_TRUE(near(at(slot + kLetterOfSlot), {slotX[i], 170})) << i;
        EXPECT_FLOAT_EQ(node(slot + kLetterOfSlot)->getScale(), 0.7f);
    }
    EXPECT_TRUE(effectsPlayed().empty());

    advanceTo(1.0);  // the word is said 0.6 s after entering
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kSnowWord});
    // Still on its slot: 1.45 s after entering the scatter has not moved it yet.
    advanceTo(1.45);
    EXPECT_TRUE(near(at(101), {543, 170}));

    advanceTo(2.2);  // scattered, with one tilt drawn in the scatter's second
    // Repeats the game's two draws after one seeding, the first for the sign and the second for
    // the size. The remainder keeps the sign of what is divided, so tilts run from -9 to 9: an odd
    // first draw and a size of 1237 give -7, and the letters' rotation is then 7.
    srand48(static_cast<long>(start) + 1);
    const long sign = lrand48();
    const long size = lrand48();
    const auto tilt = static_cast<float>((sign % 2 != 0 ? -size : size) % 10);
    const std::vector<Vec2> left = spotsOf("PositionLeft");
    const std::vector<Vec2> right = spotsOf("PositionRight");
    const std::set<std::pair<float, float>> homes{
        {left[0].x, left[0].y}, {left[1].x, left[1].y}, {right[0].x, right[0].y}, {right[1].x, right[1].y}};
    // Compared as sets, because it does not matter which letter took which spot; two letters on
    // one spot would leave fewer than four entries.
    std::set<std::pair<float, float>> taken;
    for (int i = 0; i < 4; ++i) {
        taken.emplace(at(101 + i).x, at(101 + i).y);
        EXPECT_FLOAT_EQ(node(101 + i)->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(node(101 + i)->getRotation(), -tilt);
    }
    EXPECT_EQ(taken, homes);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kSnowWord, kScatterSound}));

    // Each letter onto its slot: said, flashed, and replaced by a small placed letter.
    for (int i = 0; i < 4; ++i) {
        const int slot = kFirstSlotTag + i;
        // Read before the drop, which replaces the grey slot under this tag by the placed letter.
        const Vec2 slotAt = at(slot);
        dragLetter(101 + i, slotAt);
        EXPECT_EQ(node(101 + i), nullptr) << word[i];
        ASSERT_TRUE(shows(slot, std::string("letterSmall") + word[i] + ".png")) << word[i];
        EXPECT_TRUE(near(at(slot), slotAt));
        // The placed letter starts enlarged and is back at 1 by the time its flash is gone.
        EXPECT_GT(node(slot)->getScale(), 1.1f);
        ASSERT_NE(node(kFlashTag), nullptr);
        EXPECT_TRUE(near(at(kFlashTag), slotAt));
        harness.advance(kAfterDrop);
        EXPECT_EQ(node(kFlashTag), nullptr);
        EXPECT_FLOAT_EQ(node(slot)->getScale(), 1.0f);
    }

    // The last letter's flash is over: the word is said again, the effect plays, the arrow pulses.
    const std::vector<std::string> expected{kSnowWord,
                                            kScatterSound,
                                            "FlashCrad/video/s.mp3",
                                            kRightSound,
                                            "FlashCrad/video/n.mp3",
                                            kRightSound,
                                            "FlashCrad/video/o.mp3",
                                            kRightSound,
                                            "FlashCrad/video/w.mp3",
                                            kRightSound,
                                            kSnowWord};
    // No wrong sound is in the list: when N is dropped at 603, the S slot 60 units away is within
    // reach, but it is already filled and is not asked.
    EXPECT_EQ(effectsPlayed(), expected);
    ASSERT_NE(node(kCompleteEffectTag), nullptr);
    EXPECT_TRUE(near(at(kCompleteEffectTag), {640, 170}));
    EXPECT_EQ(node(kCompleteEffectTag)->getZOrder(), 500);
    harness.advance(1.0);
    // A second later the arrow is near the top of its pulse. There is no previous arrow to pulse
    // on the first card.
    EXPECT_NEAR(node(kNextArrowTag)->getScale(), 1.2f, 0.03f);
    EXPECT_EQ(node(kPreviousArrowTag), nullptr);
}

TEST_F(FlashCards, MainMenuItemOneOpensTheCardsAndTheBackButtonReturns) {
    harness.runScene(ZWMainScene::scene());
    harness.advance(0.5);
    harness.tap(kMenuItemOne);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSCFlashCard");
    harness.advance(kCardTouchable);
    spellCard();
    EXPECT_NE(node(kCompleteEffectTag), nullptr);

    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    std::vector<int> pages;
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        if (record.name == "ZWSCFlashCard") {
            pages.push_back(record.kind);
        }
    }
    // One visit leaves exactly two records under the layer's name, kind 1 and then kind 2; records
    // with other names are passed over.
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

TEST_F(FlashCards, BackKeyReturnsToTheMainMenu) {
    enter();
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
}

// ---- The rows ----

struct RowCase {
    const char* name;
    int card;
    std::size_t slotCount;
    std::vector<std::pair<int, Vec2>> slots;  // tag and position of some of them
};

class Rows : public FlashCards, public ::testing::WithParamInterface<RowCase> {};

// Reached in Chinese mode, which pages half a second after each build, then back in English.
TEST_P(Rows, LayTheSlotsAndLettersOfTheWord) {
    enter();
    // English mode would need the full scatter wait before each page. This way card 13 takes 13 x
    // 0.55 s, about 7 s, instead of 13 x 2.9 s, about 38 s.
    tapAfter(kCardTouchable, kToggle);
    for (int page = 0; page < GetParam().card; ++page) {
        tapAfter(0.55, kNextArrow);
    }
    tapAfter(0.55, kToggle);
    ASSERT_EQ(shownCard(), GetParam().card);
    EXPECT_EQ(slotTags().size(), GetParam().slotCount);
    for (const auto& [tag, position] : GetParam().slots) {
        ASSERT_NE(node(tag), nullptr) << tag;
        EXPECT_TRUE(near(at(tag), position)) << tag;
        // Checked right after the switch back to English, while each letter still lies over its
        // slot; once the scatter starts this no longer holds.
        EXPECT_TRUE(near(at(tag + kLetterOfSlot), position)) << tag;
    }
}

// Place i of n, counted from 0. An odd row has its middle on 638 with steps of 60, so nine letters
// start at 638 - 4 x 60 = 398. An even row uses 663 + 60 x (i - n / 2) up to i = n / 2 and starts
// from 668 after it, so place 11 of twelve is at 668 + 5 x 60 = 968.
INSTANTIATE_TEST_SUITE_P(
    GeneratedCards, Rows,
    ::testing::Values(
        RowCase{"OddCountCentredOn638", 6, 3, {{51, {578, 170}}, {52, {638, 170}}, {53, {698, 170}}}},
        RowCase{"EvenCount663LeftAnd668Right",
                0,
                4,
                {{51, {543, 170}}, {52, {603, 170}}, {53, {663, 170}}, {54, {728, 170}}}},
        RowCase{"NineLetters", 1, 9, {{51, {398, 170}}, {55, {638, 170}}, {59, {878, 170}}}},
        // "air-" over "conditioning": the hyphen glyph "0" sits 10 units above its row.
        RowCase{"TwoRowsWithTheRaisedGlyph",
                13,
                16,
                {{51, {543, 205}},
                 {52, {603, 205}},
                 {53, {663, 205}},
                 {54, {728, 215}},
                 {81, {303, 138}},
                 {86, {603, 138}},
                 {87, {663, 138}},
                 {88, {728, 138}},
                 {92, {968, 138}}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlashCards, EmptyPlacesLeaveGapsAndTheRaisedGlyphIsPlacedRaisedAndSilently) {
    writeData(dataFile({{{"A", "1", "0", "1", "B"}}}));
    enter();
    // An empty place keeps its column and its tag, so B, the fifth entry, has slot 55 and stands
    // at 638 + 2 x 60 = 758.
    EXPECT_EQ(slotTags(), (std::vector<int>{51, 53, 55}));
    EXPECT_TRUE(near(at(51), {518, 170}));
    EXPECT_TRUE(near(at(53), {638, 180}));
    EXPECT_TRUE(near(at(103), {638, 180}));
    EXPECT_TRUE(near(at(55), {758, 170}));
    EXPECT_EQ(node(52), nullptr);
    EXPECT_EQ(node(102), nullptr);
    EXPECT_TRUE(shows(53, "grayletter0.png"));

    advanceTo(kCardTouchable);
    markAudio();
    // The slots of A and B are 120 units to either side, beyond the 112 that a drop reaches, so
    // neither refuses the glyph.
    dragLetter(103, at(53));
    EXPECT_TRUE(shows(53, "letterSmall0.png"));
    EXPECT_TRUE(near(at(53), {638, 180}));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kRightSound});  // no letter sound
    harness.advance(kAfterDrop);
    spellCard();
    EXPECT_NE(node(kCompleteEffectTag), nullptr);
}

TEST_F(FlashCards, ACardOfEmptyPlacesTakesTouchesAfterHalfASecondAndIsNeverComplete) {
    writeData(dataFile({{{"1", "1", "1"}}, {{"H", "A", "T"}}}));
    enter();
    EXPECT_TRUE(slotTags().empty());
    // Just inside the half second, so this tap is lost; the same tap at 10 s turns the page.
    advanceTo(0.45);
    harness.tap(kNextArrow);
    harness.advanceFrames(1);
    EXPECT_EQ(shownCard(), 0);
    advanceTo(10);
    EXPECT_EQ(node(kCompleteEffectTag), nullptr);
    // The word goes by the card's number and not by its letters: card 0 says "snow" even when its
    // row spells nothing.
    EXPECT_EQ(played(kSnowWord), 1);  // only on entering
    harness.tap(kNextArrow);
    harness.advanceFrames(1);
    EXPECT_EQ(shownCard(), 1);
}

// ---- Home spots ----

struct SpotCase {
    const char* name;
    std::function<bool(long)> buildSecond;
    std::vector<int> left;  // indices of the spots taken in each group
    std::vector<int> right;
};

class HomeSpots : public FlashCards, public ::testing::WithParamInterface<SpotCase> {};

// Every draw of one second repeats the same number r and takes candidate r % (those left).
TEST_P(HomeSpots, AreDrawnWithTheSameNumberForEveryDrawOfTheSecond) {
    // Seven letters take four spots on the left and three on the right; the odd one goes left.
    writeData(dataFile({{{"S", "N", "O", "W", "M", "A", "N"}}}));
    harness.startAt(secondWhere(GetParam().buildSecond));
    enter();
    advanceTo(kCardTouchable);
    // Which letter sits on which spot is left open, so only the set of taken spots is compared.
    std::set<std::pair<float, float>> taken;
    for (int letter = 101; letter < 108; ++letter) {
        taken.emplace(at(letter).x, at(letter).y);
    }
    std::set<std::pair<float, float>> expected;
    for (const int k : GetParam().left) {
        expected.emplace(leftSpot(k).x, leftSpot(k).y);
    }
    for (const int k : GetParam().right) {
        expected.emplace(rightSpot(k).x, rightSpot(k).y);
    }
    EXPECT_EQ(taken, expected);
}

// 2520 is divisible by each number from 6 to 10, so its remainder settles every draw here. With
// 2519 the left group draws 2519 % 9 = 8, % 8 = 7, % 7 = 6 and % 6 = 5, each time the last
// candidate still there.
INSTANTIATE_TEST_SUITE_P(Seconds, HomeSpots,
                         ::testing::Values(
                             // Four of nine on the left, three of ten on the right.
                             SpotCase{"FirstCandidateEachTime",
                                      [](long s) { return firstDraw(s) % 2520 == 0; },
                                      {0, 1, 2, 3},
                                      {0, 1, 2}},
                             SpotCase{"LastCandidateEachTime",
                                      [](long s) { return firstDraw(s) % 2520 == 2519; },
                                      {8, 7, 6, 5},
                                      {9, 8, 7}},
                             // r % 9 = 4, then 4 of the eight left, ...: 4, 5, 6, 7; on the right 4, 5, 6.
                             SpotCase{"SameNumberFromTheMiddle",
                                      [](long s) { return firstDraw(s) % 2520 == 4; },
                                      {4, 5, 6, 7},
                                      {4, 5, 6}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlashCards, ScatteredLettersShareOneTiltAndNoSpot) {
    enter();
    advanceTo(kCardTouchable);
    std::set<std::pair<float, float>> spots;
    for (int letter = 101; letter < 105; ++letter) {
        spots.emplace(at(letter).x, at(letter).y);
        // Equal rotations show that the tilt is drawn once for the whole scatter and not for each
        // letter.
        EXPECT_FLOAT_EQ(node(letter)->getRotation(), node(101)->getRotation());
        EXPECT_LE(std::abs(node(letter)->getRotation()), 9.0f);
    }
    EXPECT_EQ(spots.size(), 4u);
}

// ---- Dropping ----

struct DropCase {
    const char* name;
    int letter;
    Vec2 to;
    int wrongSounds;
    std::optional<int> placedIn;  // the slot that takes the letter
};

class Drop : public FlashCards, public ::testing::WithParamInterface<DropCase> {};

// "snow": S, N, O, W at x 543, 603, 663, 728; a slot overlaps a drop up to 112 units aside.
TEST_P(Drop, TriesTheOverlappingSlotsInOrderWithOneWrongSoundPerRefusal) {
    const DropCase& c = GetParam();
    enter();
    advanceTo(kCardTouchable);
    std::vector<Vec2> homes;
    for (int letter = 101; letter < 105; ++letter) {
        homes.push_back(at(letter));
    }
    markAudio();
    // Emptied so that the counts below cover this one drop only.
    harness.logs().clear();
    dragLetter(c.letter, c.to);
    EXPECT_EQ(played(kWrongSound), c.wrongSounds);
    if (c.placedIn) {
        EXPECT_EQ(node(c.letter), nullptr);
        EXPECT_TRUE(shows(*c.placedIn, "letterSmallS.png"));
    } else {
        // Every slot was tested and logged.
        EXPECT_EQ(harness.logs().count("tag:"), 4u);
        EXPECT_EQ(harness.logs().count("offX:"), 4u);
    }
    // By 0.4 s a refused letter is back at its home spot, a little before touches are accepted
    // again.
    harness.advance(0.4);
    if (!c.placedIn) {
        for (int letter = 101; letter < 105; ++letter) {
            EXPECT_TRUE(near(at(letter), homes[static_cast<std::size_t>(letter - 101)])) << letter;
        }
    }
    // Touches come back half a second after the drop.
    harness.advance(0.05);
    harness.tap(kNextArrow);
    harness.advanceFrames(1);
    EXPECT_EQ(shownCard(), 0);
    // The tap 0.45 s after the drop was lost. A frame and 0.1 s more take the clock past the half
    // second, and the same tap now turns the page.
    harness.advance(0.1);
    harness.tap(kNextArrow);
    harness.advanceFrames(1);
    EXPECT_EQ(shownCard(), 1);
}

// S dropped at 728 meets O, 65 units off, and W right under it; N at 603 is 125 off and is not
// reached. Two refusals and one sound for the failed drop make 3. Dropped at 603, S reaches its
// own slot 60 units away before N is asked, so it is placed without any wrong sound.
INSTANTIATE_TEST_SUITE_P(
    Drops, Drop,
    ::testing::Values(DropCase{"OnNothing", 101, kNowhere, 1, std::nullopt},
                      // O and W refuse S, then the drop is wrong once more.
                      DropCase{"OnTheSlotsOfOtherLetters", 101, {728, 170}, 3, std::nullopt},
                      DropCase{"BetweenRowsOfSlotsOutOfReach", 101, {543, 320}, 1, std::nullopt},
                      // The S slot comes before the N slot and takes it.
                      DropCase{"NearItsOwnSlotOnAnother", 101, {603, 170}, 0, 51}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlashCards, EitherCopyOfARepeatedLetterFitsEitherSlot) {
    enter();
    tapAfter(kCardTouchable, kNextArrow);
    tapAfter(kCardTouchable, kNextArrow);
    harness.advance(kCardTouchable);
    ASSERT_EQ(shownCard(), 2);  // "snowball": L at 788 (slot 57) and 848 (slot 58)
    markAudio();
    // The second L dropped on its own slot meets the first L slot first.
    dragLetter(108, at(58));
    // The slots are 848 - 788 = 60 units apart, so both L slots are in reach and the earlier one
    // is filled, although the later one lay under the drop. The A slot at 728 is 120 away and
    // takes no part.
    EXPECT_TRUE(shows(57, "letterSmallL.png"));
    EXPECT_TRUE(shows(58, "grayletterL.png"));
    harness.advance(kAfterDrop);
    // The first L dropped on the first L slot: A refuses it, the second L slot takes it.
    dragLetter(107, {788, 170});
    EXPECT_TRUE(shows(58, "letterSmallL.png"));
    // This is A's refusal alone. The drop ended in a slot, so the further sound of a failed drop
    // does not follow.
    EXPECT_EQ(played(kWrongSound), 1);
    EXPECT_EQ(played("FlashCrad/video/l.mp3"), 2);
}

TEST_F(FlashCards, ALetterFollowsTheFingerAndACancelledDragGoesHomeQuietly) {
    enter();
    advanceTo(kCardTouchable);
    const Vec2 home = at(102);
    markAudio();
    harness.press(1, home);
    harness.advanceFrames(1);
    harness.move(1, {640, 600});
    harness.advanceFrames(1);
    EXPECT_TRUE(near(at(102), {640, 600}));
    // A cancel sends the letter home as a failed drop does, but without the wrong sound.
    harness.cancel(1);
    harness.advance(0.4);
    EXPECT_TRUE(near(at(102), home));
    EXPECT_EQ(played(kWrongSound), 0);
    // With the 0.4 s above this makes 0.6 s, enough for the next drag to be accepted.
    harness.advance(0.2);
    dragLetter(102, at(52));
    EXPECT_TRUE(shows(52, "letterSmallN.png"));
}

TEST_F(FlashCards, ASecondFingerDuringADragLetsTheLetterGoHome) {
    enter();
    advanceTo(kCardTouchable);
    const Vec2 home = at(101);
    markAudio();
    harness.press(1, home);
    harness.advanceFrames(1);
    // The second press ends the drag, so the first finger's later move and release over the S slot
    // place nothing and neither the right nor the wrong sound plays.
    harness.press(2, {640, 650});
    harness.advanceFrames(1);
    harness.move(1, {543, 170});
    harness.release(1, {543, 170});
    harness.advance(0.4);
    EXPECT_TRUE(near(at(101), home));
    EXPECT_EQ(node(51) != nullptr && shows(51, "grayletterS.png"), true);
    EXPECT_TRUE(effectsPlayed().empty());
    harness.release(2, {640, 650});
}

// Called again, the scatter leaves letters already scattered where they are and playable.
TEST_F(FlashCards, AScatterOfAScatteredCardChangesNothing) {
    enter();
    advanceTo(kCardTouchable);
    std::vector<Vec2> homes;
    for (int letter = 101; letter < 105; ++letter) {
        homes.push_back(at(letter));
    }
    // Calls the scatter directly, a second time on the same card. It must not draw new spots, move
    // the letters or leave them unable to be dragged.
    dynamic_cast<ZWSCFlashCard*>(harness.runningLayer())->chageWordPosition();
    harness.advance(0.5);
    for (int letter = 101; letter < 105; ++letter) {
        EXPECT_TRUE(near(at(letter), homes[static_cast<std::size_t>(letter - 101)])) << letter;
    }
    spellCard();
    EXPECT_NE(node(kCompleteEffectTag), nullptr);
}

TEST_F(FlashCards, ALetterNotYetScatteredIsRefused) {
    enter();
    markAudio();
    // S against the S slot, so the letters match and only the missing scatter can be the reason
    // for the refusal. A frame after entering, the word due at 0.6 s has not been said yet, which
    // leaves the wrong sound alone in the record.
    EXPECT_FALSE(dynamic_cast<ZWSCFlashCard*>(harness.runningLayer())->compearWords(101, 51));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWrongSound});
    EXPECT_TRUE(shows(51, "grayletterS.png"));
    EXPECT_NE(node(101), nullptr);
}

// ---- The word picture ----

struct PictureTap {
    const char* name;
    Vec2 point;
    bool saysTheWord;
};

// The part that answers runs from x 501 to 801 and from y 438 to 578. The point (506, 577) is 5
// units inside the left edge and 1 below the top of the band, while (651, 583) is still on the
// picture but 5 above the band.
class WordPicture : public FlashCards, public ::testing::WithParamInterface<PictureTap> {};

TEST_P(WordPicture, RepeatsTheWordInsideABandAcrossItsMiddleAndHoldsTouchesASecond) {
    enter();
    advanceTo(kCardTouchable);
    markAudio();
    harness.tap(GetParam().point);
    EXPECT_EQ(played(kSnowWord), GetParam().saysTheWord ? 1 : 0);
    // After the word was said, this tap comes too early and the card stays; the next one, 0.15 s
    // later, is past the full second and pages. A tap outside the band holds nothing back, so here
    // the page turns at once.
    tapAfter(0.9, kNextArrow);
    EXPECT_EQ(shownCard(), GetParam().saysTheWord ? 0 : 1);
    if (GetParam().saysTheWord) {
        tapAfter(0.15, kNextArrow);
        EXPECT_EQ(shownCard(), 1);
    }
}

// The picture is 300 x 260 at (651, 508); the band is 70 units above and below its centre.
INSTANTIATE_TEST_SUITE_P(Taps, WordPicture,
                         ::testing::Values(PictureTap{"Centre", {651, 508}, true},
                                           PictureTap{"NearTheLeftEdgeAtTheTopOfTheBand", {506, 577}, true},
                                           PictureTap{"NearTheRightEdgeAtTheFootOfTheBand", {796, 439}, true},
                                           PictureTap{"AboveTheBand", {651, 583}, false},
                                           PictureTap{"BelowTheBand", {651, 433}, false},
                                           PictureTap{"BesideThePicture", {806, 508}, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- Arrows and paging ----

struct ArrowCase {
    int card;
    bool previous;
    bool next;
};

class Arrows : public FlashCards, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, LeaveOutThePreviousArrowOnTheFirstCardAndTheNextOnTheLast) {
    enter();
    tapAfter(kCardTouchable, kToggle);
    // Chinese mode needs only 0.55 s for each page, and the arrows follow the same rule in it.
    for (int page = 0; page < GetParam().card; ++page) {
        tapAfter(0.55, kNextArrow);
    }
    ASSERT_EQ(shownCard(), GetParam().card);
    EXPECT_EQ(node(kPreviousArrowTag) != nullptr, GetParam().previous);
    EXPECT_EQ(node(kPreviousBackdropTag) != nullptr, GetParam().previous);
    EXPECT_EQ(node(kNextArrowTag) != nullptr, GetParam().next);
    EXPECT_EQ(node(kNextBackdropTag) != nullptr, GetParam().next);
    if (GetParam().previous) {
        EXPECT_TRUE(near(at(kPreviousArrowTag), kPreviousArrow));
        EXPECT_TRUE(near(at(kPreviousBackdropTag), {401, 314}));
        EXPECT_EQ(node(kPreviousArrowTag)->getZOrder(), 50);
        EXPECT_EQ(node(kPreviousBackdropTag)->getZOrder(), 49);
    }
    if (GetParam().next) {
        EXPECT_TRUE(near(at(kNextArrowTag), kNextArrow));
        // A scale of -1 in x mirrors the backdrop for the arrow on the right.
        EXPECT_FLOAT_EQ(node(kNextBackdropTag)->getScaleX(), -1.0f);
    }
    // A tap where a missing arrow would be changes nothing.
    tapAfter(0.55, GetParam().next ? kNowhere : kNextArrow);
    // Where the arrow does exist the tap goes to an empty place instead, so in each case both taps
    // must leave the card unchanged.
    tapAfter(0.55, GetParam().previous ? kNowhere : kPreviousArrow);
    EXPECT_EQ(shownCard(), GetParam().card);
}

// Both ends of the fourteen cards, and the neighbour of each end.
INSTANTIATE_TEST_SUITE_P(Cards, Arrows,
                         ::testing::Values(ArrowCase{0, false, true}, ArrowCase{1, true, true},
                                           ArrowCase{12, true, true}, ArrowCase{13, true, false}),
                         [](const auto& c) { return "Card" + std::to_string(c.param.card); });

TEST_F(FlashCards, PagingMidWordRebuildsTheCardsFromScratch) {
    enter();
    advanceTo(kCardTouchable);
    dragLetter(101, at(51));
    harness.advance(kAfterDrop);
    markAudio();
    harness.tap(kNextArrow);
    harness.advanceFrames(1);
    ASSERT_EQ(shownCard(), 1);
    // After a page change the word is said at once, not 0.6 s later as on entering.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kButtonSound, "PublicAudio/pubsnowflake.mp3"}));
    EXPECT_EQ(slotTags().size(), 9u);
    EXPECT_TRUE(harness.spritesShowing("letterSmallS.png").empty());
    // Tag 101 now belongs to a newly built letter at its size before the scatter; the one placed
    // earlier is gone with its card.
    EXPECT_FLOAT_EQ(node(101)->getScale(), 0.7f);

    tapAfter(kCardTouchable, kPreviousArrow);
    ASSERT_EQ(shownCard(), 0);
    // Slot 51 was filled before the page was turned. It is open again here, so no progress is kept
    // for a card that is left.
    EXPECT_EQ(slotTags(), (std::vector<int>{51, 52, 53, 54}));
    EXPECT_TRUE(near(at(101), at(51)));
    // In English mode the arrows wait for the word, not for the page change.
    harness.advance(3.0);
    EXPECT_FLOAT_EQ(node(kNextArrowTag)->getScale(), 1.0f);
}

// ---- Chinese mode ----

TEST_F(FlashCards, SwitchingModesMidWordRebuildsTheCardInTheOtherMode) {
    enter();
    advanceTo(kCardTouchable);
    dragLetter(101, at(51));
    harness.advance(kAfterDrop);
    markAudio();
    harness.tap(kToggle);
    harness.advanceFrames(2);
    EXPECT_TRUE(showsImage(kBackgroundTag, "Flashcard_Bj2.jpg"));
    EXPECT_TRUE(shows(kToggleTag, "Flashcard_jack02.png"));
    ASSERT_TRUE(shows(kChinesePictureTag, "Flashcard_picC1.png"));
    EXPECT_TRUE(near(at(kChinesePictureTag), {640, 177}));
    EXPECT_FLOAT_EQ(node(kChinesePictureTag)->getScale(), 0.65f);
    EXPECT_TRUE(shows(kFirstWordPictureTag, "Flashcard_pic1.png"));
    EXPECT_TRUE(slotTags().empty());
    // slotTags() is empty as soon as either the slot or its letter is missing, so the absence of
    // the slot node is checked on its own.
    EXPECT_EQ(node(kFirstSlotTag), nullptr);
    // Said by the build and once more by the switch.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kButtonSound, "FlashCrad/video/snowC.mp3",
                                                         "FlashCrad/video/snowC.mp3"}));

    tapAfter(0.55, kToggle);
    harness.advanceFrames(1);
    EXPECT_TRUE(showsImage(kBackgroundTag, "Flashcard_Bj1.jpg"));
    EXPECT_TRUE(shows(kToggleTag, "Flashcard_jack01.png"));
    EXPECT_EQ(slotTags(), (std::vector<int>{51, 52, 53, 54}));
    // Counted since markAudio, which leaves out the word said on entering: once by the build and
    // once by the switch, as on the way into Chinese mode.
    EXPECT_EQ(played(kSnowWord), 2);
}

TEST_F(FlashCards, ChineseModeTakesTouchesHalfASecondAfterEachBuild) {
    enter();
    tapAfter(kCardTouchable, kToggle);
    tapAfter(0.45, kNextArrow);
    EXPECT_EQ(shownCard(), 0);
    // The lost tap does not start the half second again, so 0.1 s later the next one counts. The
    // new card then begins a half second of its own.
    tapAfter(0.1, kNextArrow);
    ASSERT_EQ(shownCard(), 1);
    EXPECT_TRUE(shows(kChinesePictureTag, "Flashcard_picC2.png"));
    EXPECT_EQ(played("FlashCrad/video/snowflakeC.mp3"), 1);
    tapAfter(0.45, kNextArrow);
    EXPECT_EQ(shownCard(), 1);
    tapAfter(0.1, kNextArrow);
    EXPECT_EQ(shownCard(), 2);
}

TEST_F(FlashCards, ChineseModeArrowsPulseTwoSecondsAfterTheSwitch) {
    enter();
    tapAfter(kCardTouchable, kToggle);
    // Shortly before the two seconds are up the arrow is still at rest. After 3 s in all it is
    // about one second into its pulse and close to the top.
    harness.advance(1.9);
    EXPECT_FLOAT_EQ(node(kNextArrowTag)->getScale(), 1.0f);
    harness.advance(0.6);
    EXPECT_GT(node(kNextArrowTag)->getScale(), 1.05f);
    harness.advance(0.5);
    EXPECT_NEAR(node(kNextArrowTag)->getScale(), 1.2f, 0.03f);
}

// The pulse a page change asked for 2 s later reaches the card shown by then.
TEST_F(FlashCards, TimedCallsOfAnEarlierCardCarryOverToTheNextOne) {
    enter();
    tapAfter(kCardTouchable, kToggle);
    tapAfter(0.6, kNextArrow);
    ASSERT_EQ(shownCard(), 1);
    harness.advance(1.7);  // 2.3 s after the switch, 1.7 s after the page
    // Only the switch's call is due so far, since the page's own comes 2 s after the page. Yet the
    // arrows seen here belong to card 1, which was built after that call had been asked for.
    EXPECT_GT(node(kNextArrowTag)->getScale(), 1.02f);
    EXPECT_GT(node(kPreviousArrowTag)->getScale(), 1.02f);
    // The page's own call finds the arrows pulsing and leaves them be: one pulse, at its top.
    harness.advance(0.75);
    // Now 2.45 s after the page. Had the page's call started the pulse anew, the arrow would be
    // only 0.45 s into it and not yet at its top.
    EXPECT_NEAR(node(kNextArrowTag)->getScale(), 1.2f, 0.025f);
}

// ---- Data files that are missing, short or malformed ----

struct DataCase {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    std::size_t slots;                   // on the first card
    const char* logged;
};

class BrokenData : public FlashCards, public ::testing::WithParamInterface<DataCase> {};

TEST_P(BrokenData, IsLoggedAndTheCardsShowWhatTheyCan) {
    if (GetParam().content) {
        writeData(*GetParam().content);
    } else {
        std::filesystem::remove(dataPath());
    }
    enter();
    EXPECT_TRUE(harness.logs().contains(GetParam().logged)) << GetParam().logged;
    EXPECT_EQ(slotTags().size(), GetParam().slots);
    EXPECT_NE(node(kToggleTag), nullptr);
    EXPECT_NE(node(kNextArrowTag), nullptr);
    harness.advance(kCardTouchable);
    // Does nothing on a card without slots. On the others the word must still be completed, even
    // when there are too few home spots for its letters.
    spellCard();
    EXPECT_EQ(node(kCompleteEffectTag) != nullptr, GetParam().slots > 0);
    // None of these files has a second card, so paging and then switching modes also runs through
    // a card without data; the layer has to stay up.
    harness.tap(kNextArrow);
    harness.advance(kCardTouchable);
    harness.tap(kToggle);
    harness.advance(kCardTouchable);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSCFlashCard");
}

// The count is cut to the entries that exist and to 18 at most: 6 for three entries shows 3, 20
// shows 18 and -2 shows none. An entry that is no letter drops out by itself, so H, at, T keeps
// two slots.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenData,
    ::testing::Values(
        DataCase{"Missing", std::nullopt, 0, "winterFlashcardList.plist"},
        DataCase{"NotAPropertyList", "snow, snowflake, snowball", 0, "winterFlashcardList.plist"},
        DataCase{"NoCards", dataFile({}), 0, "has no \"info\" entry 0"},
        DataCase{"CountLongerThanItsRow", dataFile({{{"I", "C", "E"}, {}, 6}}), 3,
                 "\"wCount\" is 6, 3 entries shown"},
        DataCase{"NegativeCount", dataFile({{{"I", "C", "E"}, {}, -2}}), 0,
                 "\"wCount\" is -2, 0 entries shown"},
        DataCase{"MoreThanEighteenEntries", dataFile({{{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                                        "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"}}}),
                 18, "\"wCount\" is 20, 18 entries shown"},
        DataCase{"UnknownEntry", dataFile({{{"H", "at", "T"}}}), 2, "entry \"at\" is not a letter"},
        DataCase{"NoHomeSpots", dataFile({{{"S", "N", "O", "W"}}}, 0, 0), 4,
                 "too few \"PositionLeft\" spots"},
        DataCase{"TooFewHomeSpots", dataFile({{{"S", "N", "O", "W"}}}, 1, 1), 4,
                 "too few \"PositionLeft\" spots"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlashCards, ACardMissingFromAShortFileShowsNoWordButPagesOn) {
    writeData(dataFile({{{"S", "N", "O", "W"}}}));
    enter();
    tapAfter(kCardTouchable, kNextArrow);
    // Without an entry there is no word picture, and so no card number to read, although the layer
    // has moved on to its second card.
    EXPECT_EQ(shownCard(), std::nullopt);
    EXPECT_TRUE(harness.logs().contains("has no \"info\" entry 1"));
    EXPECT_EQ(played("PublicAudio/pubsnowflake.mp3"), 1);  // the word table still says it
    // A short wait is enough, because this card has no letters to scatter.
    tapAfter(0.55, kPreviousArrow);
    EXPECT_EQ(shownCard(), 0);
}

// ---- The generated asset tree ----

// Read as the cards read it: every word spelled in at most 18 entries, and enough home spots, each
// leaving a scattered letter clear of the slots, the picture and the buttons.
TEST_F(FlashCards, TheGeneratedDataFileSpellsEveryWordAndKeepsItsSpotsClear) {
    // From here on the engine reads the generated tree and not the files that SetUp wrote; spotsOf
    // follows, since it goes through the same lookup.
    harness.setAssetRoot(WINTER_ASSET_DIR);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const engine::Dictionary* root =
        files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kDataFile));
    const auto* info = root->get<engine::Array>("info");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->count(), 14u);
    const auto words = winter::assets::unitWords();
    for (std::size_t i = 0; i < 14; ++i) {
        const auto* card = info->get<engine::Dictionary>(i);
        ASSERT_NE(card, nullptr);
        std::string spelled;
        int entries = 0;
        for (const char* row : {"wordStr", "wordStr2"}) {
            const auto* items = card->get<engine::Array>(row);
            for (std::size_t k = 0; items && k < items->count(); ++k) {
                const std::string entry = items->get<engine::String>(k)->getString();
                // Entries are capitals, or "0" where the word has a hyphen: "A", "I", "R", "0"
                // reads as "air-".
                spelled += entry == "0" ? '-' : static_cast<char>(std::tolower(entry[0]));
                ++entries;
            }
            EXPECT_EQ(card->intForKey(row == std::string("wordStr") ? "wCount" : "wCount2"),
                      items ? static_cast<int>(items->count()) : 0);
        }
        EXPECT_EQ(spelled, words[i]);
        // Counted over both rows together. Eighteen letters split into nine and nine, which the
        // nine left and ten right spots asked for below can hold.
        EXPECT_LE(entries, 18);
        EXPECT_EQ(card->intForKey("lineNum"), card->intForKey("wCount2") > 0 ? 2 : 1);
    }

    const std::vector<Vec2> left = spotsOf("PositionLeft");
    const std::vector<Vec2> right = spotsOf("PositionRight");
    EXPECT_GE(left.size(), 9u);
    EXPECT_GE(right.size(), 10u);
    // Each area is widened by 28 at the sides and 35 above and below, half of a 56 x 70 letter, so
    // testing the centre of an upright letter covers all of it. The slot area spans the longest
    // row: place 0 of eighteen is at 663 - 9 x 60 = 123 and place 17 at 668 + 8 x 60 = 1148, with
    // y from the lower row at 138 up to the raised glyph at 215.
    const engine::Rect keepClear[] = {
        {123 - 28, 138 - 35, 1148 - 123 + 56, 215 - 138 + 70},  // every slot of every row
        {651 - 150 - 28, 508 - 130 - 35, 300 + 56, 260 + 70},   // the word picture
        {400 - 45 - 28, 314 - 45 - 35, 90 + 56, 90 + 70},       // the previous arrow
        {863 - 45 - 28, 315 - 45 - 35, 90 + 56, 90 + 70},       // the next arrow
        {1180 - 65 - 28, 700 - 40 - 35, 130 + 56, 80 + 70},     // the toggle
        {64 - 50 - 28, 718 - 40 - 35, 100 + 56, 80 + 70},       // the back button
    };
    // Only the first nine and the first ten spots are tested, the counts required above; further
    // ones in the file are not looked at.
    std::vector<Vec2> spots(left.begin(), left.begin() + 9);
    spots.insert(spots.end(), right.begin(), right.begin() + 10);
    for (const Vec2 spot : spots) {
        for (const engine::Rect& area : keepClear) {
            EXPECT_FALSE(area.containsPoint(spot)) << spot.x << ", " << spot.y;
        }
    }
}

// From the main menu through every card in both modes and back, on the tree the game ships with.
TEST_F(FlashCards, APlaythroughOnTheGeneratedTreeFindsEveryFileItNames) {
    harness.setAssetRoot(WINTER_ASSET_DIR);
    harness.runScene(ZWMainScene::scene());
    harness.advance(0.5);
    harness.tap(kMenuItemOne);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSCFlashCard");
    harness.advance(kCardTouchable);
    // A failed drop on purpose, so that the wrong sound is among the files checked at the end.
    dragLetter(101, kNowhere);
    harness.advance(kAfterDrop);
    for (int card = 0; card < 14; ++card) {
        // Card 0 had its wait before the failed drop; each later card is built by the tap at the
        // end of the loop and has to scatter first.
        harness.advance(card == 0 ? 0.0 : kCardTouchable);
        ASSERT_EQ(shownCard(), card);
        spellCard();
        harness.advance(0.1);
        ASSERT_NE(node(kCompleteEffectTag), nullptr) << "card " << card;
        // The last card has no next arrow, so there this tap does nothing and card 13 stays on
        // show for the switch to Chinese.
        harness.tap(kNextArrow);
        harness.advanceFrames(1);
    }
    tapAfter(0.1, kToggle);
    // Walks back to card 0 in Chinese mode, so that each card's second picture and word are loaded
    // as well.
    for (int card = 13; card > 0; --card) {
        ASSERT_TRUE(shows(kChinesePictureTag, "Flashcard_picC" + std::to_string(card + 1) + ".png"));
        tapAfter(0.55, kPreviousArrow);
    }
    tapAfter(0.55, kToggle);
    // The back button answers 0.1 s after the switch, without the wait that dragging a letter
    // needs.
    tapAfter(0.1, kBackButton);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");

    // Covers the pictures and data files of the whole playthrough; the sounds are looked up one by
    // one below.
    for (const std::string& line : harness.logs().lines()) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    std::set<std::string> sounds;
    for (const engine::AudioEvent& call : harness.audioCalls()) {
        if (call.op == "playEffect") {
            sounds.insert(call.file);
        }
    }
    // A lower bound: 21 letters and 14 words in two modes, with the button, scatter, right and
    // wrong sounds coming on top.
    EXPECT_GE(sounds.size(), 21u + 28u);  // the letters the words spell and the words in both modes
    for (const std::string& sound : sounds) {
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(sound)) << sound;
    }
}

}  // namespace
