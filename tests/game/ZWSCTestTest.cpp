/*
 * Plays a picture quiz in a simulated game: the fixture sets the clock, enters the scene, advances
 * time in frames and taps points on the screen. What the quiz did is then read back from node
 * tags, displayed sprite frames, the score label and the harness's logs of audio, analytics and
 * scene changes. Most tests call start(), then toFirstAnswer(), then tap and advance, since the
 * pictures ignore taps until a question has been laid out. The quiz draws its random numbers from
 * generators seeded by the clock's second, so the starting second decides which words, layout and
 * background come up. The later tests replace the quiz's data file before starting it, to see how
 * gaps in it are handled.
 */
#include "Classes/ZWSCTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Classes/ZWMainScene.h"
#include "engine/core/Values.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/services/FileUtils.h"
#include "tests/game/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using winter::test::near;

// Relative to the asset root: FileUtils takes it as it stands, while direct file access joins it
// to the root first.
constexpr const char* kDataFile = "Test/image/s73InFoList.plist";

// The quiz's word order: word w shows "s80pic<w + 1>.png" and says this sound.
constexpr const char* kWordSounds[] = {"PublicAudio/pubsnow.mp3",     "PublicAudio/pubsnowflake.mp3",
                                       "PublicAudio/pubsnowball.mp3", "PublicAudio/pubsnowman.mp3",
                                       "PublicAudio/pubskating.mp3",  "PublicAudio/pubskiing.mp3",
                                       "PublicAudio/pubcold.mp3",     "PublicAudio/pubice.mp3",
                                       "PublicAudio/pubscarf.mp3",    "PublicAudio/pubjacket.mp3",
                                       "PublicAudio/pubhat.mp3",      "PublicAudio/pubgloves.mp3",
                                       "PublicAudio/pubpants.mp3",    "PublicAudio/pubair-conditioning.mp3"};
// Must equal the number of entries in kWordSounds. Words are numbered 0 to 13, while the picture
// files count from 1.
constexpr int kWords = 14;

// Screen points the tests tap. They repeat positions set by the scenes, so moving the lion, the
// back button or the menu item there means changing them here.
constexpr Vec2 kLion{1026, 122};
constexpr Vec2 kBackButton{64, 718};
constexpr Vec2 kQuizItem{952, 100};

// The timeline: the first question starts 0.5 s after entering; its pictures take taps 1.8 s
// later. After a right tap the next question starts 2.5 s later, after a second wrong one 2.3 s.
constexpr double kFirstQuestion = 0.5;
// Added to the first question's start this gives 0.5 + 1.8 = 2.3 s, the earliest moment at which a
// tap can answer.
constexpr double kUntilAnswering = 1.8;
constexpr double kSpare = 0.1;  // frames rounded up along a chain of waits
// A full step from one right tap to the next answerable moment is 2.5 + 1.8 + 0.1 = 4.4 s.
constexpr double kRightToNextQuestion = 2.5;

// A copy of one board's state at the moment of reading. It doesn't follow the nodes, so boards
// must be read again after time has passed.
struct Board {
    int index;  // 0 to 3; its tags are 21 + 10 i (rope), 22 + 10 i (board), 23 + 10 i (picture)
    // 0 to 13, or -1 when the picture shows none of the quiz's word frames.
    int word;
    Vec2 picture;
    Vec2 board;
    Vec2 rope;
    // The x scale of the board node; the picture's own scale is not recorded.
    float scale;
};

// One place of a layout exactly as the data file gives it, before the shift of 100 in x that the
// quiz adds on screen.
struct Spot {
    Vec2 rope;
    Vec2 board;
};

// What a question showed once its pictures took taps.
struct Question {
    int level;
    int word;  // the word the lion said
    std::vector<Board> boards;
    bool band;               // the word band was up
    int variant;             // bgIndex
    bool onVariant;          // the background and every board are of that variant
    std::string scoreAfter;  // the score shown right after the answer
};

// Read in binary so that the copy is byte for byte. A file that can't be opened gives an empty
// string instead of an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first second from `from` on whose first draw r gives r % modulus == remainder.
double secondWithFirstDraw(long modulus, long remainder, double from) {
    // The search has no upper end, so the remainder must lie between 0 and modulus - 1. A fraction
    // in `from` is cut off, and the generator is left seeded with the second found.
    for (long t = static_cast<long>(from);; ++t) {
        srand48(t);
        if (lrand48() % modulus == remainder) {
            return static_cast<double>(t);
        }
    }
}

// The fixture for all tests here. Its helpers look nodes up by tag at each call and hold no
// pointers, so they stay usable while the quiz replaces its boards.
class PictureQuiz : public winter::test::GameFixture {
  protected:
    // The base set-up has to come first, because the links are made inside the asset root that
    // FileUtils reports after it.
    void SetUp() override {
        GameFixture::SetUp();
        linkGeneratedTree();
    }

    // The generated tree behind the harness's own asset root, linked entry by entry, with a copy
    // of the quiz's data file that a test may replace.
    void linkGeneratedTree() {
        const fs::path root = engine::FileUtils::getInstance().getAssetRoot();
        const fs::path generated = WINTER_ASSET_DIR;
        for (const fs::directory_entry& entry : fs::directory_iterator(generated)) {
            // A link to the whole "Test" folder would make a later write to the data file land in
            // the generated tree, which other tests share. That folder is therefore built as a
            // real directory below.
            if (entry.path().filename() != "Test") {
                // Used for plain files as well as folders; on POSIX systems both kinds of symbolic
                // link are the same.
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
            }
        }
        fs::create_directories(root / "Test/image");
        // The audio can be one link for the whole folder, since no test writes into it.
        fs::create_directory_symlink(generated / "Test/audio", root / "Test/audio");
        for (const fs::directory_entry& entry : fs::directory_iterator(generated / "Test/image")) {
            // Left out of the links so that the file written below is a real one.
            if (entry.path().filename() != "s73InFoList.plist") {
                fs::create_symlink(entry.path(), root / "Test/image" / entry.path().filename());
            }
        }
        writeDataFile(readFile(generated / kDataFile));
    }

    // Replaces the data file in the test's own asset root. Tests that need other content call it
    // before start(), as the quiz reads the file when it is set up.
    static void writeDataFile(const std::string& content) {
        const fs::path file = fs::path(engine::FileUtils::getInstance().getAssetRoot()) / kDataFile;
        // Removing first makes the write below create a new file rather than write through
        // whatever stood there. A file that is already gone is no error.
        fs::remove(file);
        // The temporary stream is destroyed at the end of the statement, so the content is flushed
        // and closed before the quiz can read it.
        std::ofstream(file, std::ios::binary) << content;
    }

    // Enters the quiz with the clock at `second`, which fixes the first random draws. A failed
    // assertion leaves only this function, and the calling test runs on unless it checks for that
    // itself.
    void start(double second) {
        harness.startAt(second);
        harness.runScene(engine::sceneHolding(ZWSCTest::create()));
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWSCTest");
        // Marks the moment of entry, so that the times given to advanceTo() count from here rather
        // than from the clock's second.
        markEntered();
    }
    // Stops at 0.5 + 1.8 + 0.1 = 2.4 s, when the first question takes taps.
    void toFirstAnswer() { advanceTo(kFirstQuestion + kUntilAnswering + kSpare); }

    // Null once another layer is running, for example on the win screen, so callers may only use
    // the result while the quiz is on stage.
    [[nodiscard]] ZWSCTest* quiz() const { return dynamic_cast<ZWSCTest*>(harness.runningLayer()); }

    // Recognises a picture by comparing its displayed frame with the frame of each word in turn. A
    // null node, or one that isn't a sprite, skips the loop and gives no word.
    [[nodiscard]] static std::optional<int> wordShownBy(const engine::Node* node) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        for (int word = 0; sprite && word < kWords; ++word) {
            if (sprite->isFrameDisplayed(
                    frames.spriteFrameByName("s80pic" + std::to_string(word + 1) + ".png"))) {
                return word;
            }
        }
        return std::nullopt;
    }

    // Reads the four possible board places by tag. A place that lacks its picture, board or rope
    // is left out, so a question of three boards gives three entries, in index order.
    [[nodiscard]] std::vector<Board> boards() const {
        std::vector<Board> found;
        for (int i = 0; i < 4; ++i) {
            const engine::Node* picture = harness.find({23 + 10 * i});
            const engine::Node* board = harness.find({22 + 10 * i});
            const engine::Node* rope = harness.find({21 + 10 * i});
            if (picture && board && rope) {
                // An unknown picture is kept as word -1 rather than dropped, so the tests can
                // notice it.
                found.push_back({i, wordShownBy(picture).value_or(-1), picture->getPosition(),
                                 board->getPosition(), rope->getPosition(), board->getScaleX()});
            }
        }
        return found;
    }
    [[nodiscard]] std::optional<Board> boardOf(int word) const {
        for (const Board& board : boards()) {
            if (board.word == word) {
                return board;
            }
        }
        return std::nullopt;
    }
    // The first board with another word than the given one, after passing over `skip` such boards.
    [[nodiscard]] std::optional<Board> wrongBoard(int word, int skip = 0) const {
        for (const Board& board : boards()) {
            // The count goes down only at wrong boards, because && stops early at the right one.
            // With skip 1 the first wrong board compares 1 with 0 and leaves 0, and the second one
            // is returned.
            if (board.word != word && skip-- == 0) {
                return board;
            }
        }
        return std::nullopt;
    }

    // Effects played since the last markAudio().
    [[nodiscard]] std::vector<std::string> effects() const { return effectsSince(m_audioMark); }
    // The argument is a position in the harness's whole audio log, not a time. Music and stop
    // calls are passed over, and a position at the end of the log gives an empty list.
    [[nodiscard]] std::vector<std::string> effectsSince(std::size_t audioCall) const {
        std::vector<std::string> files;
        const std::vector<engine::AudioEvent> calls = harness.audioCalls();
        for (std::size_t i = audioCall; i < calls.size(); ++i) {
            if (calls[i].op == "playEffect") {
                files.push_back(calls[i].file);
            }
        }
        return files;
    }
    // Later calls of effects(), wordsSaid() and countOf() see only what is played from here on.
    // Until the first mark they cover the whole session.
    void markAudio() { m_audioMark = harness.audioCalls().size(); }
    [[nodiscard]] std::vector<int> wordsSaid() const { return wordsSaidSince(m_audioMark); }
    // Turns sounds back into words by their position in kWordSounds. Effects outside that table,
    // such as the judging sounds, are dropped, so the result holds spoken words in order.
    [[nodiscard]] std::vector<int> wordsSaidSince(std::size_t audioCall) const {
        std::vector<int> words;
        for (const std::string& file : effectsSince(audioCall)) {
            const auto at = std::find(std::begin(kWordSounds), std::end(kWordSounds), file);
            if (at != std::end(kWordSounds)) {
                words.push_back(static_cast<int>(at - std::begin(kWordSounds)));
            }
        }
        return words;
    }
    [[nodiscard]] int countOf(const std::string& file) const {
        const std::vector<std::string> played = effects();
        return static_cast<int>(std::count(played.begin(), played.end(), file));
    }
    // The word the lion said last in the whole session.
    [[nodiscard]] int lastWordSaid() const {
        // Reads from the start of the log and not from the mark, so the asked word is still known
        // after a test has called markAudio().
        const std::vector<int> words = wordsSaidSince(0);
        return words.empty() ? -1 : words.back();
    }

    // The style the lion shows, by the prefix of its frame: "s65wait", "s65say", ...
    [[nodiscard]] std::string lionStyle() const {
        // The number of frames must match the sprite sheet: a frame beyond it would go
        // unrecognised and the style would come back empty.
        struct Style {
            const char* prefix;
            int frames;
        };
        constexpr Style kStyles[] = {{"s65wait", 7},   {"s65say", 11}, {"s65point", 8},
                                     {"s65happy", 10}, {"s65no", 4},   {"s65sad", 4}};
        const auto* lion = dynamic_cast<const engine::Sprite*>(harness.find({6}));
        const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        for (const Style& style : kStyles) {
            // Frames count from 1. Whichever frame of the animation is up identifies the style, so
            // the moment of the call within the animation doesn't matter. Without a lion the
            // result is empty.
            for (int n = 1; lion && n <= style.frames; ++n) {
                if (lion->isFrameDisplayed(
                        frames.spriteFrameByName(style.prefix + std::to_string(n) + ".png"))) {
                    return style.prefix;
                }
            }
        }
        return {};
    }
    // Takes the first label among the layer's direct children to be the score. A label added to
    // the quiz before it would be read instead.
    [[nodiscard]] std::string scoreText() const {
        for (const auto& child : harness.runningLayer()->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child.get())) {
                return label->getString();
            }
        }
        return {};
    }

    // Taps the picture of the word just said, at a moment its pictures take taps.
    void answerRight() {
        const std::optional<Board> right = boardOf(lastWordSaid());
        // On failure this returns from answerRight() only; playToTheEnd() checks HasFatalFailure()
        // to stop its loop as well.
        ASSERT_TRUE(right) << "no board shows word " << lastWordSaid();
        harness.tap(right->picture);
    }
    // Must be called while the quiz runs and before the tap, because the answer takes the word
    // band away.
    [[nodiscard]] Question seen() const {
        const int variant = quiz()->getBgIndex();
        const auto* background = dynamic_cast<const engine::Sprite*>(harness.find({0}));
        // Starts with the background and is then narrowed by each board, so one piece from another
        // variant is enough to make it false.
        bool onVariant =
            background && background->getTexture() &&
            background->getTexture()->getPath().ends_with("s73bg" + std::to_string(variant) + ".jpg");
        const engine::SpriteFrame* board = engine::SpriteFrameCache::getInstance().spriteFrameByName(
            "s65board" + std::to_string(variant) + ".png");
        for (const Board& b : boards()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(harness.find({22 + 10 * b.index}));
            onVariant = onVariant && sprite->isFrameDisplayed(board);
        }
        // The score is left empty here, as it is known only after the tap; playToTheEnd() fills it
        // in.
        return {quiz()->getLevel(),
                lastWordSaid(),
                boards(),
                harness.find({7}) != nullptr,
                variant,
                onVariant,
                {}};
    }
    // Answers every question right from the first one on; returns what each showed.
    std::vector<Question> playToTheEnd() {
        std::vector<Question> questions;
        toFirstAnswer();
        // 14 questions are two levels of seven. A failed answer ends the loop, so that one missing
        // board doesn't cause a chain of further failures.
        for (int q = 0; q < 14 && !HasFatalFailure(); ++q) {
            questions.push_back(seen());
            answerRight();
            // Read before any time is advanced, so this also shows that the score changes with the
            // tap itself.
            questions.back().scoreAfter = scoreText();
            // Moves on 4.4 s, into the answerable part of the next question. After the last
            // question this ends on the win screen instead.
            harness.advance(kRightToNextQuestion + kUntilAnswering + kSpare);
        }
        return questions;
    }

    // The board layouts of the data file in use.
    [[nodiscard]] static std::vector<std::vector<Spot>> layouts() {
        // Reads the file afresh, so the expected places follow whatever content the test has
        // written.
        engine::FileUtils& files = engine::FileUtils::getInstance();
        const engine::Dictionary* data = files.createDictionaryWithContentsOfFile(kDataFile);
        std::vector<std::vector<Spot>> all;
        const auto* positions = data->get<engine::Array>("giftsPosition");
        for (std::size_t l = 0; positions && l < positions->count(); ++l) {
            // Added even when the entry turns out not to be an array, which keeps the indexes
            // equal to those in the file.
            std::vector<Spot>& spots = all.emplace_back();
            const auto* layout = positions->get<engine::Array>(l);
            for (std::size_t i = 0; layout && i < layout->count(); ++i) {
                const auto* p = layout->get<engine::Dictionary>(i);
                spots.push_back(
                    {{static_cast<float>(p->intForKey("rope_x")), static_cast<float>(p->intForKey("rope_y"))},
                     {static_cast<float>(p->intForKey("img_x")), static_cast<float>(p->intForKey("img_y"))}});
            }
        }
        return all;
    }
    // The layout whose resting points the boards stand on (x shifted by 100); -1 for none.
    [[nodiscard]] static int layoutOf(const std::vector<Board>& shown) {
        // Returns the lowest layout that fits. A layout with more places than there are boards can
        // match too, so callers check the number of boards separately.
        const std::vector<std::vector<Spot>> all = layouts();
        for (std::size_t l = 0; l < all.size(); ++l) {
            // An empty list must not match, since otherwise layout 0 would be reported when no
            // board is up.
            bool matches = !shown.empty();
            for (const Board& b : shown) {
                // The place comes from the tags and not from the position in the list, so a
                // missing board doesn't shift the ones after it.
                const std::size_t i = static_cast<std::size_t>(b.index);
                // The bounds test has to stay in front, as the comparisons after it index the
                // layout. A place with img_x 100 is expected on screen at x 200.
                matches = matches && i < all[l].size() &&
                          near(b.board, {all[l][i].board.x + 100, all[l][i].board.y}) &&
                          near(b.picture, b.board) &&
                          near(b.rope, {all[l][i].rope.x + 100, all[l][i].rope.y});
            }
            if (matches) {
                return static_cast<int>(l);
            }
        }
        return -1;
    }

    // No picture or frame was missing, and every sound played is in the tree.
    void expectEverythingFound() {
        // Missing pictures and frames show up only as log lines, so the log is searched rather
        // than the scene.
        for (const std::string& line : harness.logs().lines()) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        }
        // A set, so that a sound played many times is reported once if it's missing.
        std::set<std::string> played;
        for (const engine::AudioEvent& call : harness.audioCalls()) {
            // Calls that name no file have nothing to look up.
            if (!call.file.empty()) {
                played.insert(call.file);
            }
        }
        for (const std::string& file : played) {
            EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(file)) << file;
        }
    }

  private:
    std::size_t m_audioMark = 0;
};

constexpr double kStart = 1451606400.0;  // 2016-01-01T00:00:00Z

// ---- The whole quiz ----

TEST_F(PictureQuiz, MainMenuItemFourOpensTheQuizAndItsBackButtonReturns) {
    // Comes in through the main menu rather than start(), so the menu item, the music and the page
    // records are covered together.
    harness.runScene(ZWMainScene::scene());
    harness.advanceFrames(1);
    harness.tap(kQuizItem);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSCTest");
    EXPECT_EQ(harness.audio().currentMusic(), "Test/audio/s65backgroundmusic.mp3");
    EXPECT_TRUE(harness.audio().isMusicLooping());
    // By 3 s the first question is open, so the back button is tried during play.
    harness.advance(3);

    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    std::vector<int> pageKinds;
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        if (record.name == "ZWSCTest") {
            pageKinds.push_back(record.kind);
        }
    }
    // The exact list matters: one record of kind 1 and then one of kind 2, which ends the page. A
    // page ended twice would fail here.
    EXPECT_EQ(pageKinds, (std::vector<int>{1, 2}));
}

TEST_F(PictureQuiz, BackKeyReturnsToTheMainMenuAndLeavingStopsTheMusicAndEndsThePage) {
    start(kStart);
    toFirstAnswer();
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    const std::vector<engine::AudioEvent> calls = harness.audioCalls();
    // The main menu is already running at this point, so the call is looked for anywhere in the
    // log and not expected to be the last one.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const engine::AudioEvent& call) { return call.op == "stopBackgroundMusic"; }));
    const std::vector<engine::AnalyticsEvent> records = harness.analytics();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const engine::AnalyticsEvent& record) {
        return record.name == "ZWSCTest" && record.kind == 2;
    }));
}

TEST_F(PictureQuiz, FourteenRightAnswersOverTwoLevelsOfTheSameSevenWordsEndOnTheWinScreen) {
    start(kStart);
    const std::vector<Question> questions = playToTheEnd();
    ASSERT_EQ(questions.size(), 14u);

    std::vector<int> levelOne;
    std::vector<int> levelTwo;
    for (std::size_t q = 0; q < questions.size(); ++q) {
        EXPECT_EQ(questions[q].level, q < 7 ? 1 : 2) << "question " << q;
        EXPECT_EQ(questions[q].band, q < 7) << "question " << q;  // the word band is level 1's help
        // The score runs from 1 to 14 and is not reset when level 2 begins.
        EXPECT_EQ(questions[q].scoreAfter, std::to_string(q + 1));
        EXPECT_TRUE(questions[q].onVariant) << "question " << q;
        // Question 0 has nothing before it, and question 7 opens level 2, where a new variant is
        // allowed.
        if (q > 0 && q != 7) {
            EXPECT_EQ(questions[q].variant, questions[q - 1].variant) << "a new variant within a level";
        }
        (q < 7 ? levelOne : levelTwo).push_back(questions[q].word);
    }
    // Seven different words in seven questions means that none was asked twice. The next check
    // compares sets, so level 2 may ask them in another order.
    EXPECT_EQ(std::set<int>(levelOne.begin(), levelOne.end()).size(), 7u);
    EXPECT_EQ(std::set<int>(levelOne.begin(), levelOne.end()),
              std::set<int>(levelTwo.begin(), levelTwo.end()));

    // The quiz leaves the stage 2 s after the last right tap; its page ends then.
    EXPECT_EQ(harness.runningLayerClass(), "WinLayer");
    const std::vector<engine::AnalyticsEvent> records = harness.analytics();
    ASSERT_FALSE(records.empty());
    // Read while the win screen is up, so the quiz's own page end must be the newest record.
    EXPECT_EQ(records.back().name, "ZWSCTest");
    EXPECT_EQ(records.back().kind, 2);
    // About 2.4 s on the win screen have already passed in the last step of playToTheEnd(); 3.1 s
    // more carry it past its end.
    harness.advance(3.1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    expectEverythingFound();
}

// Wrong taps, lion taps, sad endings and both levels on the generated tree: every picture, frame
// and sound the quiz names is there.
TEST_F(PictureQuiz, APlaythroughWithEveryStyleOfTheLionNamesNoMissingAsset) {
    start(kStart + 7);
    // Taps the lion before the first question has started.
    harness.tap(kLion);
    toFirstAnswer();
    // The check of the running layer ends the loop if the quiz leaves earlier than expected.
    for (int q = 0; q < 14 && harness.runningLayerClass() == "ZWSCTest"; ++q) {
        const int word = lastWordSaid();
        ASSERT_TRUE(wrongBoard(word));
        // Each question begins with a wrong tap. Even ones are then answered right, odd ones get a
        // second wrong tap, so both endings occur in both levels.
        harness.tap(wrongBoard(word)->picture);
        // Time for the judging of the first tap to finish; a tap made at once would be ignored.
        harness.advance(0.6);
        if (q % 2 == 0) {
            harness.tap(boardOf(word)->picture);
            harness.advance(kRightToNextQuestion + kUntilAnswering + kSpare);
        } else {
            harness.tap(wrongBoard(word, 1)->picture);
            // 2.3 + 1.8 + 0.1 = 4.2 s, a little shorter than after a right answer.
            harness.advance(2.3 + kUntilAnswering + kSpare);
            harness.tap(kLion);
        }
    }
    harness.advance(3);
    std::vector<std::string> screens;
    for (const engine::SceneEvent& change : harness.sceneChanges()) {
        screens.push_back(change.layer);
    }
    // Also shows that the quiz ends after 14 questions even when half of them were lost.
    EXPECT_EQ(screens, (std::vector<std::string>{"ZWSCTest", "WinLayer", "ZWMainScene"}));
    std::set<std::string> played;
    for (const engine::AudioEvent& call : harness.audioCalls()) {
        played.insert(call.file);
    }
    // expectEverythingFound() looks only at sounds that were played, so this list makes sure that
    // each kind of reaction really took place.
    for (const char* sound :
         {"Test/audio/s65pointlion.mp3", "Test/audio/s65lionsad.wav", "Test/audio/s65carddown.mp3",
          "Test/audio/s65right.mp3", "Test/audio/s65wrong.mp3", "Test/audio/s65cardseekvoice.wav",
          "Test/audio/s65backgroundmusic.mp3", "winLayer/applause.mp3"}) {
        EXPECT_TRUE(played.contains(sound)) << sound;
    }
    expectEverythingFound();
}

// ---- Questions ----

// Seconds after kStart.
class QuizFromSecond : public PictureQuiz, public ::testing::WithParamInterface<double> {};

// Level 1 may ask any of the 14 words, but the wrong pictures come from words 0 to 9.
TEST_P(QuizFromSecond, EveryQuestionShowsTheAskedWordOnceAmongDistinctDecoysFromTheFirstTen) {
    start(kStart + GetParam());
    const std::vector<Question> questions = playToTheEnd();
    ASSERT_EQ(questions.size(), 14u);
    for (const Question& q : questions) {
        std::set<int> shown;
        for (const Board& board : q.boards) {
            shown.insert(board.word);
            if (board.word != q.word) {
                // A picture showing no known word is read as -1 and fails here.
                EXPECT_GE(board.word, 0);
                EXPECT_LT(board.word, 10) << "a decoy from beyond the first ten words";
            }
        }
        // The set drops repeats: boards with words 3, 3, 5 and 7 would give 3 against 4 boards.
        EXPECT_EQ(shown.size(), q.boards.size()) << "a word on two boards";
        EXPECT_EQ(shown.count(q.word), 1u) << "word " << q.word;
    }
}

TEST_P(QuizFromSecond, ThreeBoardsStandOnLayoutZeroAndFourOnLayoutOneOrTwoAllAtTheLayoutsScaleAndVariant) {
    start(kStart + GetParam());
    // Indexed by layout: the three larger boards of layout 0 stand at 1.2, the four of layout 2 at
    // full size.
    constexpr float kScaleOfLayout[] = {1.2f, 1.1f, 1.0f};
    for (const Question& q : playToTheEnd()) {
        const int layout = layoutOf(q.boards);
        // Has to end the test, because the layout is used as an array index below.
        ASSERT_NE(layout, -1);
        EXPECT_EQ(q.boards.size(), layout == 0 ? 3u : 4u);
        EXPECT_TRUE(q.onVariant) << "the background or a board is not of variant " << q.variant;
        // Every board is scaled in the second of the question's first draw, which picked the layout.
        for (const Board& board : q.boards) {
            EXPECT_FLOAT_EQ(board.scale, kScaleOfLayout[layout]);
        }
    }
}

// The last value starts halfway through a second, so the first question, 0.5 s later, opens about
// as the next second begins.
INSTANTIATE_TEST_SUITE_P(Quiz, QuizFromSecond, ::testing::Values(0.0, 1.0, 2.0, 3.0, 11.5));

// Starting in a second whose first draw asks a target from words 10 to 13 first.
class HighTarget : public PictureQuiz, public ::testing::WithParamInterface<long> {};

// Words 10 to 13 can't come up among the decoys, so the asked word reaches a board only if the
// quiz puts it there in place of a decoy.
TEST_P(HighTarget, AlwaysReplacesOneOfTheDecoys) {
    const double second = secondWithFirstDraw(14, GetParam(), kStart);
    start(second);
    toFirstAnswer();
    // Confirms the search itself: the seed found for remainder 10 must really make the lion say
    // word 10.
    EXPECT_EQ(lastWordSaid(), GetParam());
    int showing = 0;
    for (const Board& board : boards()) {
        showing += board.word == GetParam() ? 1 : 0;
        EXPECT_TRUE(board.word == GetParam() || board.word < 10) << board.word;
    }
    EXPECT_EQ(showing, 1);
    // Set just before the tap, so the count below covers this answer alone.
    markAudio();
    answerRight();
    EXPECT_EQ(countOf("Test/audio/s65right.mp3"), 1);
    EXPECT_EQ(scoreText(), "1");
}

INSTANTIATE_TEST_SUITE_P(Quiz, HighTarget, ::testing::Values(10L, 11L, 12L, 13L));

// One expected outcome per remainder. The layout equals the remainder and the variant is one more,
// so remainder 0 means layout 0, background 1, three boards and scale 1.2.
struct SameSecondCase {
    long firstDraw;  // mod 3
    std::size_t boards;
    float scale;
};

class SameSecond : public PictureQuiz, public ::testing::WithParamInterface<SameSecondCase> {};

// Created, started and laid out in one second: the background, the layout and every board's scale
// all come from the same first draw.
TEST_P(SameSecond, TiesBackgroundLayoutAndScaleToTheFirstDraw) {
    const SameSecondCase& c = GetParam();
    // The search returns a whole second and the first question starts 0.5 s into it, so creation
    // and layout share the seed.
    start(secondWithFirstDraw(3, c.firstDraw, kStart));
    toFirstAnswer();
    EXPECT_EQ(quiz()->getBgIndex(), c.firstDraw + 1);
    const std::vector<Board> shown = boards();
    EXPECT_EQ(shown.size(), c.boards);
    EXPECT_EQ(layoutOf(shown), c.firstDraw);
    for (const Board& board : shown) {
        EXPECT_FLOAT_EQ(board.scale, c.scale);
        const auto* sprite = dynamic_cast<const engine::Sprite*>(harness.find({22 + 10 * board.index}));
        EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName(
            "s65board" + std::to_string(c.firstDraw + 1) + ".png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Quiz, SameSecond,
                         ::testing::Values(SameSecondCase{0, 3, 1.2f}, SameSecondCase{1, 4, 1.1f},
                                           SameSecondCase{2, 4, 1.0f}),
                         [](const ::testing::TestParamInfo<SameSecondCase>& named) {
                             // The suffix appears in the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return "FirstDraw" + std::to_string(named.param.firstDraw);
                         });

TEST_F(PictureQuiz, BoardsDropFromAboveOvershootAndSettleOnTheirRestingPoints) {
    start(kStart);
    // Only 0.05 s into the question, when the boards are still high above their places.
    advanceTo(kFirstQuestion + 0.05);
    const std::vector<Board> dropping = boards();
    ASSERT_FALSE(dropping.empty());
    advanceTo(kFirstQuestion + 0.3);  // past the fall, in the hold 50 below
    for (const Board& b : boards()) {
        // Uses the board's place as a position in the earlier list, which works because boards()
        // lists the places from 0 upwards.
        const Board& before = dropping[static_cast<std::size_t>(b.index)];
        // The hold lies 50 below the resting point, so more than 400 of travel is a real drop and
        // not just the overshoot.
        EXPECT_GT(before.board.y, b.board.y + 400) << "board " << b.index << " did not fall";
        EXPECT_NEAR(b.picture.y, b.board.y, 0.01);
    }
    // By now the boards have come back up, so they must match a layout of the data file exactly.
    advanceTo(kFirstQuestion + 0.5);
    const int layout = layoutOf(boards());
    EXPECT_NE(layout, -1);
    EXPECT_EQ(harness.find({6})->getZOrder(), 6);
    // Drawing order from back to front: rope, board, picture and then the lion.
    EXPECT_EQ(harness.find({21})->getZOrder(), 2);
    EXPECT_EQ(harness.find({22})->getZOrder(), 3);
    EXPECT_EQ(harness.find({23})->getZOrder(), 4);
}

// ---- Judging taps ----

enum class Tap { Right, Wrong, OtherWrong };

// One way of answering a question, and what must follow from it.
struct AnswerCase {
    const char* name;
    std::vector<Tap> taps;  // 0.6 s apart, from the moment the pictures take taps
    int score;
    const char* lionAfter;  // the lion's style 0.9 s after the last tap
    // Seconds from the last tap until the boards are back above the screen at y 1000.
    double untilBoardsLeave;
    std::vector<std::string> sounds;  // the judging sounds, in order
};

class Answer : public PictureQuiz, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, ScoresJudgesAndEndsTheQuestionOnTime) {
    const AnswerCase& c = GetParam();
    start(kStart);
    toFirstAnswer();
    // Kept for the whole test, so that each tap is chosen against the question's own word.
    const int word = lastWordSaid();
    markAudio();
    for (std::size_t i = 0; i < c.taps.size(); ++i) {
        if (i > 0) {
            harness.advance(0.6);
        }
        // OtherWrong skips one wrong board, so two wrong taps land on different pictures.
        const std::optional<Board> board = c.taps[i] == Tap::Right   ? boardOf(word)
                                           : c.taps[i] == Tap::Wrong ? wrongBoard(word)
                                                                     : wrongBoard(word, 1);
        ASSERT_TRUE(board);
        harness.tap(board->picture);
    }
    // If this tap were taken, the score and the list of judging sounds would both come out one too
    // high.
    harness.tap(boardOf(word)->picture);  // at once: the pictures take no tap while judging
    harness.advance(0.9);
    EXPECT_EQ(lionStyle(), c.lionAfter);
    EXPECT_EQ(scoreText(), std::to_string(c.score));
    std::vector<std::string> judged;
    for (const std::string& file : effects()) {
        if (file == "Test/audio/s65right.mp3" || file == "Test/audio/s65wrong.mp3") {
            judged.push_back(file);
        }
    }
    EXPECT_EQ(judged, c.sounds);
    EXPECT_EQ(harness.find({7}), nullptr) << "the word band stays after the question is decided";

    // Stops two frames before the boards are due to leave. For a right answer that is 2.0 - 0.9 -
    // 0.033, about 1.07 s.
    harness.advance(c.untilBoardsLeave - 0.9 - 2.0 / 60);
    EXPECT_LT(harness.find({23})->getPosition().y, 1000);
    // Four frames further is two past the due moment, so the departure is pinned to within two
    // frames either side.
    harness.advance(4.0 / 60);
    EXPECT_EQ(countOf("Test/audio/s65cardseekvoice.wav"), 1);
    EXPECT_EQ(harness.find({23})->getPosition().y, 1000);
    EXPECT_EQ(quiz()->getQuestionIndex(), 1);
}

// A lost question clears its boards 0.2 s earlier than a won one. Either way they leave 0.5 s
// before the next question starts: 2.5 - 2.0 and 2.3 - 1.8.
INSTANTIATE_TEST_SUITE_P(
    Quiz, Answer,
    ::testing::Values(
        AnswerCase{"RightAtOnce", {Tap::Right}, 1, "s65happy", 2.0, {"Test/audio/s65right.mp3"}},
        AnswerCase{"RightOnTheSecondTap",
                   {Tap::Wrong, Tap::Right},
                   1,
                   "s65happy",
                   2.0,
                   {"Test/audio/s65wrong.mp3", "Test/audio/s65right.mp3"}},
        AnswerCase{"TwoWrongTaps",
                   {Tap::Wrong, Tap::OtherWrong},
                   0,
                   "s65sad",
                   1.8,
                   {"Test/audio/s65wrong.mp3", "Test/audio/s65wrong.mp3"}}),
    [](const ::testing::TestParamInfo<AnswerCase>& named) { return std::string(named.param.name); });

TEST_F(PictureQuiz, ASecondWrongTapMakesTheLionSadAndIgnoresFurtherTaps) {
    start(kStart);
    toFirstAnswer();
    const int word = lastWordSaid();
    harness.tap(wrongBoard(word)->picture);
    harness.advance(0.6);
    harness.tap(wrongBoard(word, 1)->picture);
    harness.advance(0.3);
    // Marked 0.3 s after the second wrong tap, so the lion's sad sound counted below must come
    // later than that.
    markAudio();
    harness.tap(boardOf(word)->picture);  // a third tap on the question
    harness.advance(0.6);
    EXPECT_EQ(lionStyle(), "s65sad");
    EXPECT_EQ(countOf("Test/audio/s65lionsad.wav"), 1);
    EXPECT_EQ(countOf("Test/audio/s65right.mp3"), 0);
    EXPECT_EQ(scoreText(), "0");
}

TEST_F(PictureQuiz, ARightAnswerSparklesAtThePictureAndHidesTheSparkleASecondLater) {
    start(kStart);
    toFirstAnswer();
    // Copied before the tap, because the sparkle is compared with where the picture stood when it
    // was hit.
    const Board right = *boardOf(lastWordSaid());
    harness.tap(right.picture);
    const auto* sparkle = dynamic_cast<const engine::ParticleSystem*>(harness.find({100}));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(near(sparkle->getPosition(), right.picture));
    EXPECT_EQ(sparkle->getZOrder(), 1);
    EXPECT_TRUE(sparkle->isVisible());
    harness.advance(1.05);
    // The node may already be gone or still be there but hidden; both are accepted.
    if (const engine::Node* still = harness.find({100})) {
        EXPECT_FALSE(still->isVisible());
    }
    const std::vector<std::string> played = effects();
    const std::set<std::string> cheers{"Test/audio/s65yippee.mp3", "Test/audio/s65good.mp3",
                                       "Test/audio/s65welldone.mp3"};
    // Which of the three cheers is played is left open; one of them must be.
    EXPECT_TRUE(
        std::any_of(played.begin(), played.end(), [&](const std::string& f) { return cheers.contains(f); }));
}

// ---- The lion ----

TEST_F(PictureQuiz, TouchingTheWaitingLionMakesItPointWithoutSayingTheWord) {
    start(kStart);
    toFirstAnswer();
    // 2.8 s after entering. The lion reacts to a touch only while waiting, so the test has to
    // outlast its saying the word.
    advanceTo(kFirstQuestion + kUntilAnswering + 0.5);  // said, and back to waiting
    ASSERT_EQ(lionStyle(), "s65wait");
    markAudio();
    harness.tap(kLion);
    EXPECT_EQ(lionStyle(), "s65point");
    harness.tap(kLion);  // pointing: not again
    harness.advance(0.5);
    // Comparing the whole list shows two things: the second tap added no sound, and the word was
    // not said.
    EXPECT_EQ(effects(), (std::vector<std::string>{"Test/audio/s65pointlion.mp3"}));
    // Makes 0.9 s since the tap, just past the 0.8 s of pointing.
    harness.advance(0.4);
    EXPECT_EQ(lionStyle(), "s65wait");  // again after 0.8 s
    harness.tap(kLion);
    EXPECT_EQ(countOf("Test/audio/s65pointlion.mp3"), 2);
    EXPECT_TRUE(wordsSaid().empty());
    EXPECT_EQ(scoreText(), "0");
}

// ---- Saying the word again ----

TEST_F(PictureQuiz, InLevelOneTheWordIsSaidAgainTenSecondsAfterThePicturesTakeTaps) {
    start(kStart);
    const double answering = kFirstQuestion + kUntilAnswering;
    // 12.2 s after entering, just before the repeat; the next step goes to 12.4 s, just after it.
    advanceTo(answering + 10 - 0.1);
    // No mark has been set, so this counts from the start: the word has been said once so far.
    EXPECT_EQ(wordsSaid().size(), 1u);
    advanceTo(answering + 10 + 0.1);
    ASSERT_EQ(wordsSaid().size(), 2u);
    EXPECT_EQ(wordsSaid()[1], wordsSaid()[0]);
    EXPECT_EQ(lionStyle(), "s65say");
}

// A repeat judges the quiz when it comes due: the question it was armed on may be over.
TEST_F(PictureQuiz, ARepeatComingDueOnALaterOpenQuestionSaysThatQuestionsWord) {
    start(kStart);
    toFirstAnswer();
    answerRight();  // 2.4 s; its repeat comes due at 12.3 s
    // 0.5 + 1.8 + 0.1 + 2.5 + 1.8 = 6.7 s after entering, when the second question takes taps.
    const double nextAnswering =
        kFirstQuestion + kUntilAnswering + kSpare + kRightToNextQuestion + kUntilAnswering;
    advanceTo(nextAnswering + 0.1);
    markAudio();
    const int word = lastWordSaid();
    // 12.4 s is past the first question's repeat at 12.3 s but well before the second one's own at
    // 16.7 s, so the single word heard comes from the earlier repeat.
    advanceTo(kFirstQuestion + kUntilAnswering + 10 + 0.1);
    EXPECT_EQ(wordsSaid(), (std::vector<int>{word}));
}

TEST_F(PictureQuiz, InLevelTwoEachWordIsSaidOnlyOnce) {
    start(kStart);
    toFirstAnswer();
    for (int q = 0; q < 7; ++q) {
        answerRight();
        harness.advance(kRightToNextQuestion + kUntilAnswering + kSpare);
    }
    // Level 2 opened 4.4 s after the last level-1 tap, whose repeat comes due 5.7 s later.
    ASSERT_EQ(quiz()->getLevel(), 2);
    ASSERT_EQ(quiz()->getQuestionIndex(), 0);
    EXPECT_EQ(harness.find({7}), nullptr);
    markAudio();
    // Long enough for both the repeat left over from level 1 and the ten seconds after which level
    // 1 would say a word again.
    harness.advance(20);
    EXPECT_TRUE(wordsSaid().empty());
    // A wrong tap keeps the question open, and it must not bring a repeat with it either.
    harness.tap(wrongBoard(lastWordSaid())->picture);
    harness.advance(15);
    EXPECT_TRUE(wordsSaid().empty());
}

// ---- The word band (level 1) ----

TEST_F(PictureQuiz, ALevelOneQuestionShowsTheWordBandWhenThePicturesTakeTaps) {
    start(kStart);
    // At 2.2 s the boards are up but take no taps yet, and the band must still be missing.
    advanceTo(kFirstQuestion + kUntilAnswering - 0.1);
    EXPECT_EQ(harness.find({8}), nullptr);
    advanceTo(kFirstQuestion + kUntilAnswering + kSpare);
    const int word = lastWordSaid();
    const engine::Node* box = harness.find({8});
    const engine::Node* picture = harness.find({9});
    const auto* written = dynamic_cast<const engine::Sprite*>(harness.find({7}));
    ASSERT_TRUE(box && picture && written);
    EXPECT_TRUE(near(box->getPosition(), {520, 100}));
    EXPECT_TRUE(near(picture->getPosition(), {520, 120}));
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.7f);
    // The band shows the asked word's picture at a smaller scale, which is what makes level 1
    // easier.
    EXPECT_EQ(wordShownBy(picture), word);
    EXPECT_TRUE(written->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName(
        "s80word" + std::to_string(word + 1) + ".png")));
    EXPECT_EQ(box->getZOrder(), 99);
    // A tap on the band's picture is not an answer.
    harness.tap(picture->getPosition());
    // The band shows the right picture, so a tap counted there would have raised the score to 1.
    EXPECT_EQ(scoreText(), "0");
}

// ---- The data file ----

struct DataCase {
    const char* name;
    std::string content;  // "" leaves no file
    std::size_t boards;   // on the first question; 0: none can be asked
    const char* logged;
};

// Wraps the body in a property list. The body must bring its own root element, which lets a case
// use an array as the root.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}
// `count` board places in a row.
std::string places(int count) {
    const auto key = [](const char* k, int v) {
        return "<key>" + std::string(k) + "</key><string>" + std::to_string(v) + "</string>";
    };
    std::string xml;
    for (int i = 0; i < count; ++i) {
        // Places stand at 100, 330, 560 and 790 in the file, so on screen at 200 to 890, far
        // enough apart to be tapped singly.
        const int x = 100 + 230 * i;
        xml += "<dict>" + key("rope_x", x) + key("rope_y", 570) + key("img_x", x) + key("img_y", 400) +
               "</dict>";
    }
    return xml;
}
// Gives a key with its array and no enclosing dictionary, so that it can be joined with an
// "infoAry" entry in the same one.
std::string layoutsOf(const std::vector<std::string>& layouts) {
    std::string body = "<key>giftsPosition</key><array>";
    for (const std::string& layout : layouts) {
        body += "<array>" + layout + "</array>";
    }
    return body + "</array>";
}
constexpr const char* kGoodDecoration =
    "<dict><key>img</key><string>s73tree.png</string><key>img_x</key><string>110</string>"
    "<key>img_y</key><string>260</string><key>tag</key><string>1</string><key>zOrder</key><string>1</"
    "string></dict>";

class DataFile : public PictureQuiz, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataFile, ThatIsMissingShortOrMalformedIsLoggedAndTheRestShown) {
    const DataCase& c = GetParam();
    const fs::path file = fs::path(engine::FileUtils::getInstance().getAssetRoot()) / kDataFile;
    fs::remove(file);
    // The case without content leaves the file removed, which differs from an empty file.
    if (!c.content.empty()) {
        writeDataFile(c.content);
    }
    // The first draw asks four boards on layout 1.
    start(secondWithFirstDraw(3, 1, kStart));
    toFirstAnswer();
    // The problem has to be named in the log, while the checks after it show that the quiz still
    // starts.
    EXPECT_TRUE(harness.logs().contains(c.logged)) << c.logged;
    EXPECT_NE(harness.find({0}), nullptr);  // background
    EXPECT_NE(harness.find({6}), nullptr);  // lion
    EXPECT_EQ(scoreText(), "0");
    // With no usable layout the scene stays up without a question, and the score remains at 0.
    EXPECT_EQ(boards().size(), c.boards);
    if (c.boards > 0) {
        EXPECT_EQ(wordsSaid().size(), 1u);
        answerRight();
        EXPECT_EQ(scoreText(), "1");
    } else {
        EXPECT_TRUE(wordsSaid().empty());
    }
    harness.tap(kBackButton);
    harness.advanceFrames(1);
    // Whatever the file held, the back button must still leave the quiz.
    EXPECT_NE(harness.runningLayerClass(), "ZWSCTest");
}

// Layout 1 is asked for in each case. With two places it shows two boards, when absent it falls
// back to the three of layout 0, and a broken entry costs only its own board.
INSTANTIATE_TEST_SUITE_P(
    Quiz, DataFile,
    ::testing::Values(
        DataCase{"Missing", "", 0, "cannot read file"},
        DataCase{"NotAPropertyList", "{ \"infoAry\": [] }", 0, "malformed property list"},
        DataCase{"ArrayRoot", plist("<array><string>1</string></array>"), 0, "does not hold a dictionary"},
        DataCase{"NoLayouts",
                 plist("<dict><key>infoAry</key><array>" + std::string(kGoodDecoration) + "</array></dict>"),
                 0, "no board layout holds a board"},
        DataCase{"NoDecorations", plist("<dict>" + layoutsOf({places(3), places(4), places(4)}) + "</dict>"),
                 4, "no \"infoAry\""},
        DataCase{"ShortLayouts", plist("<dict>" + layoutsOf({places(2), places(2), places(2)}) + "</dict>"),
                 2, "a question of 4 boards has 2 places"},
        DataCase{"OnlyTheThreeBoardLayout", plist("<dict>" + layoutsOf({places(3)}) + "</dict>"), 3,
                 "no \"giftsPosition\" layout 1"},
        DataCase{"LayoutEntryWithoutPosition",
                 plist("<dict>" +
                       layoutsOf({places(3), places(1) + "<dict><key>rope_x</key><string>5</string></dict>",
                                  places(4)}) +
                       "</dict>"),
                 1, "layout 1 entry 1 lacks a position"}),
    [](const ::testing::TestParamInfo<DataCase>& named) { return std::string(named.param.name); });

// Five entries, numbered from 0: tree, ground, a plain string, a dictionary without a picture, and
// a cloud whose tag belongs to the lion.
TEST_F(PictureQuiz, DecorationsAreDrawnFromTheDataFileAndABrokenOneIsSkipped) {
    writeDataFile(
        plist("<dict><key>infoAry</key><array>" + std::string(kGoodDecoration) +
              "<dict><key>img</key><string>s73ground.png</string><key>img_x</key><string>640</string>"
              "<key>img_y</key><string>55</string><key>tag</key><string>3</string><key>zOrder</"
              "key><string>0</string></dict>"
              "<string>not an entry</string>"
              "<dict><key>img_x</key><string>5</string></dict>"
              "<dict><key>img</key><string>s73cloud.png</string><key>img_x</key><string>880</string>"
              "<key>img_y</key><string>560</string><key>tag</key><string>6</string><key>zOrder</"
              "key><string>1</string></dict>"
              "</array>" +
              layoutsOf({places(3), places(4), places(4)}) + "</dict>"));
    start(kStart);
    toFirstAnswer();
    const engine::Node* tree = harness.find({1});
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(near(tree->getPosition(), {110, 260}));
    EXPECT_EQ(tree->getZOrder(), 1);
    EXPECT_FLOAT_EQ(tree->getScaleX(), 1.0f);
    const engine::Node* ground = harness.find({3});
    ASSERT_NE(ground, nullptr);
    // The ground is the decoration that is enlarged, to 1.25; the tree keeps its size.
    EXPECT_FLOAT_EQ(ground->getScaleX(), 1.25f);
    EXPECT_TRUE(harness.logs().contains("infoAry entry 2 has no \"img\""));
    EXPECT_TRUE(harness.logs().contains("infoAry entry 3 has no \"img\""));
    EXPECT_TRUE(harness.logs().contains("infoAry entry 4 takes the quiz's tag 6"));
    // The cloud is shown, untagged, and the lion is still the lion.
    EXPECT_EQ(harness.spritesShowing("s73cloud.png").size(), 1u);
    // Tag 6 must still lead to the lion at x 1026 and not to the cloud at 880, since the quiz
    // finds its lion by that tag.
    EXPECT_EQ(harness.find({6})->getPosition().x, 1026);
    expectEverythingFound();
}

}  // namespace
