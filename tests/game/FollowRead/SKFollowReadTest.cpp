/*
 * Plays the follow-read screen from its opening until it is left and checks what is shown, said,
 * recorded and logged. The tests act as the host: finishPlaying() and finishRecording() deliver
 * the reports that move the screen through Prompting, Speaking, Listening and Waiting. enter()
 * stops at the opening, enterWaiting() goes on until touches are accepted, and turn() starts from
 * Waiting and ends there again. Sounds and requests are compared with counts taken earlier or
 * after markAudio(), because they add up over a test. Layout replaces the generated asset tree
 * with a temporary one, so that it can write the layout file itself.
 */
#include "Classes/FollowRead/SKFollowRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/FollowRead/SKFollowReadMenu.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/ZWMainScene.h"
#include "WavFile/WavInFile.h"
#include "engine/director/Director.h"
#include "engine/director/MainThread.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/services/TempDir.h"
#include "tests/game/support/FollowReadFixture.h"

namespace {

using engine::Vec2;
using winter::test::near;

constexpr const char* kMusic = "followMe/audio/t10bgmusic.mp3";
constexpr const char* kPageSound = "followMe/audio/t10page.wav";
// Where the characters stand, which is also where the tests tap them; the Character test compares
// these points with the sprite's position.
constexpr Vec2 kDogAt{603, 457};
constexpr Vec2 kRabbitAt{698, 497};
constexpr Vec2 kListenButton{409, 298};
constexpr Vec2 kBackButton{60, 708};
constexpr Vec2 kMenuDog{336, 211};
constexpr Vec2 kMenuRabbit{973, 152};
constexpr Vec2 kMainMenuReadItem{510, 100};
// Tags the arrows carry in the layout file, not indexes; the props use 501 to 503 in the same way.
constexpr int kPreviousArrow = 504;
constexpr int kNextArrow = 505;
constexpr double kTurnSeconds = 0.35 + 0.5;  // the turn animation, then the pause before the page is said
constexpr double kIdleSeconds = 8;

using State = FollowReadState;

// The first whole second from `from` on whose first draw of srand48(t) % 4 is `draw`.
double secondWithFirstDraw(long draw, double from) {
    // The search has no upper end, so `draw` must lie between 0 and 3, the possible remainders of
    // a division by 4. `from` is cut to a whole second before the search starts, and that second
    // itself may be the answer. Seeding again in each round makes the draw depend on t alone.
    for (long t = static_cast<long>(from);; ++t) {
        srand48(t);
        if (lrand48() % 4 == draw) {
            return static_cast<double>(t);
        }
    }
}

class FollowRead : public winter::test::FollowReadFixture {
  protected:
    void SetUp() override {
        FollowReadFixture::SetUp();
        harness.setAssetRoot(WINTER_ASSET_DIR);
    }
    // Leaves the screen in Prompting with the opening instruction requested and touches still off.
    // The frame is needed before the layer is checked, since a requested scene is not running
    // until then.
    void enter(bool dog) {
        harness.runScene(SKFollowRead::scene(dog));
        markEntered();
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "SKFollowRead");
    }
    // The opening instruction, page 1 said and recorded: the child may act.
    void enterWaiting(bool dog) {
        // Three reports lead from here to Waiting: the end of the opening, the end of page 1's
        // voice and the end of the recording. The first two are playbacks, so the host has been
        // asked to play twice and to record once when this returns.
        enter(dog);
        finishPlaying();
        sayAndRecord();
        ASSERT_EQ(screen()->getState(), State::Waiting);
    }

    // Gives null for a tag the layout does not hold, so tapLayout() is meant for tags that are
    // present. The node's position serves directly as the point to touch.
    [[nodiscard]] static engine::Node* layout(int tag) { return screen()->getBgBatch()->getChildByTag(tag); }
    void tapLayout(int tag) { harness.tap(layout(tag)->getPosition()); }
    // A tap on the next or previous arrow, and the new page said and recorded.
    void turn(bool next) {
        // The tap leaves the state at Waiting until the sheet has turned and the pause is over,
        // 0.85 s in all. A report delivered earlier would find Waiting and merely restart the idle
        // period, so the time has to pass before sayAndRecord().
        tapLayout(next ? kNextArrow : kPreviousArrow);
        harness.advance(kTurnSeconds);
        ASSERT_EQ(screen()->getState(), State::Speaking);
        sayAndRecord();
        ASSERT_EQ(screen()->getState(), State::Waiting);
    }

    // The pages whose word, and whose picture, are shown.
    [[nodiscard]] static std::vector<int> shownTags(const engine::Node& batch) {
        // Tags in the two batches are page numbers, so a result of {2} means that page 2 is shown
        // and that no other page is left visible beside it.
        std::vector<int> tags;
        for (const auto& child : batch.getChildren()) {
            if (child->isVisible()) {
                tags.push_back(child->getTag());
            }
        }
        return tags;
    }
    [[nodiscard]] bool lionShows(const char* prefix, int count) const {
        return shows(*screen()->getLion(), prefix, count);
    }
};

// ---- The whole screen ----

TEST_F(FollowRead, TheDogSaysTheOpeningAndPageOneListensWaitsTurnsAPageAndTheChildLeaves) {
    harness.runScene(SKFollowReadMenu::scene());
    harness.advanceFrames(1);
    harness.tap(kMenuDog);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowRead");
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->getIsDog());
    EXPECT_EQ(harness.audio().currentMusic(), kMusic);
    EXPECT_TRUE(harness.audio().isMusicLooping());

    // The dog talks while the opening instruction plays in its voice.
    EXPECT_EQ(screen()->getState(), State::Prompting);
    EXPECT_TRUE(lionShows("t11Dog_saying", 6));
    EXPECT_EQ(plays(), 1u);
    EXPECT_TRUE(harness.logs().contains("followMe/audio/t10gendu.wav"));
    EXPECT_TRUE(harness.logs().contains("needChange:0"));
    // The opening counts as a play request but not as a spoken word, so plays() stays one ahead of
    // the voices said: two requests and one word after page 1 has begun.
    EXPECT_TRUE(voicesSaid().empty());
    EXPECT_FALSE(screen()->isTouchEnabled());

    // Page 1 follows without a touch.
    finishPlaying();
    EXPECT_EQ(screen()->getState(), State::Speaking);
    EXPECT_EQ(voicesSaid(), std::vector<std::string>{"followMe/word/pubsnow.wav"});
    EXPECT_EQ(plays(), 2u);

    // Then the host records the child while the dog listens and the music pauses.
    finishPlaying();
    EXPECT_EQ(screen()->getState(), State::Listening);
    EXPECT_EQ(recordings(), 1u);
    EXPECT_TRUE(harness.audio().isMusicPaused());
    EXPECT_TRUE(lionShows("t11Dog_hear", 3));

    // The recording is over: the dog breathes, the arrows blink, the child may act.
    finishRecording();
    EXPECT_EQ(screen()->getState(), State::Waiting);
    EXPECT_TRUE(screen()->isTouchEnabled());
    EXPECT_FALSE(harness.audio().isMusicPaused());
    EXPECT_TRUE(lionShows("t11Dog_breathe", 6));
    EXPECT_GT(layout(kNextArrow)->numberOfRunningActions(), 0u);

    // The next page is turned and said, and recorded.
    turn(true);
    EXPECT_EQ(screen()->getPageIndex(), 2);
    EXPECT_EQ(shownTags(*screen()->getWordBatch()), std::vector<int>{2});
    EXPECT_EQ(shownTags(*screen()->getPictureBatch()), std::vector<int>{2});
    EXPECT_EQ(voicesSaid().back(), "followMe/word/pubsnowflake.wav");
    EXPECT_EQ(recordings(), 2u);

    // The back button leaves for the menu and stops the music.
    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(harness.audio().currentMusic(), std::nullopt);
    // Gathers this screen's own page records and skips those of the menu on either side of it. One
    // 1 and one 2 mean it was entered once and left once.
    std::vector<int> kinds;
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        if (record.name == "SKFollowRead") {
            kinds.push_back(record.kind);
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2}));
    EXPECT_EQ(linesNotFound(), std::vector<std::string>{});
}

// ---- The state machine ----

enum class Report { Playback, Recording };

// The expected counts include what the run before the report has asked for. With no report before
// it, for example, the opening's request is followed by page 1's, which makes 2 plays and 0
// recordings.
struct ReportCase {
    const char* name;
    int reportsBefore;  // played, played, recorded ... from the start
    Report report;
    State after;
    std::size_t plays;       // requests made in all
    std::size_t recordings;  // requests made in all
    bool touches;
};

class StateMachine : public FollowRead, public ::testing::WithParamInterface<ReportCase> {};

// Whatever the report, its meaning comes from the state it finds.
TEST_P(StateMachine, AReportAdvancesTheStateItFinds) {
    const ReportCase& c = GetParam();
    enter(true);
    const auto deliver = [this](Report report) {
        report == Report::Playback ? finishPlaying() : finishRecording();
    };
    // The reports of a normal run. Taking the first 0, 1, 2 or 3 of them ends in Prompting,
    // Speaking, Listening or Waiting, so `reportsBefore` must not go beyond 3, the length of the
    // array.
    constexpr Report kRun[] = {Report::Playback, Report::Playback, Report::Recording};
    for (int i = 0; i < c.reportsBefore; ++i) {
        deliver(kRun[i]);
    }
    deliver(c.report);
    EXPECT_EQ(screen()->getState(), c.after);
    EXPECT_EQ(plays(), c.plays);
    EXPECT_EQ(recordings(), c.recordings);
    EXPECT_EQ(screen()->isTouchEnabled(), c.touches);
    // The idle timer belongs to Waiting. If it ran in another state, an idle animation could break
    // into the talking or the listening one.
    EXPECT_EQ(screen()->isScheduled("randomAnimationCall"), c.after == State::Waiting);
}

// Each state meets both kinds of report and must answer them alike. A recording report in
// Prompting still starts page 1, and a playback report in Listening still ends the listening. In
// Waiting neither asks the host for anything more.
INSTANTIATE_TEST_SUITE_P(
    EveryState, StateMachine,
    ::testing::Values(ReportCase{"PromptingPlayback", 0, Report::Playback, State::Speaking, 2, 0, false},
                      ReportCase{"PromptingRecording", 0, Report::Recording, State::Speaking, 2, 0, false},
                      ReportCase{"SpeakingPlayback", 1, Report::Playback, State::Listening, 2, 1, false},
                      ReportCase{"SpeakingRecording", 1, Report::Recording, State::Listening, 2, 1, false},
                      ReportCase{"ListeningRecording", 2, Report::Recording, State::Waiting, 2, 1, true},
                      ReportCase{"ListeningPlayback", 2, Report::Playback, State::Waiting, 2, 1, true},
                      ReportCase{"WaitingPlayback", 3, Report::Playback, State::Waiting, 2, 1, true},
                      ReportCase{"WaitingRecording", 3, Report::Recording, State::Waiting, 2, 1, true}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(FollowRead, AReportInWaitingOnlyGivesTheIdleAnimationsAFreshPeriod) {
    enterWaiting(true);
    markAudio();
    // Six seconds are short of the 8 s period, so nothing has played yet. Without the fresh period
    // the animation would come 2 s after the report, and the silence at 13 s would fail. The last
    // 1.1 s bring the time since the report to 8.1 s, just past the new limit.
    harness.advance(6);
    finishPlaying();
    harness.advance(kIdleSeconds - 1);  // 13 s into waiting, 7 s after the report
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(lionShows("t11Dog_breathe", 6));
    harness.advance(1.1);
    EXPECT_EQ(effectsPlayed().size(), 1u);
    EXPECT_EQ(screen()->getState(), State::Waiting);
    EXPECT_EQ(screen()->getPageIndex(), 1);
    EXPECT_EQ(plays(), 2u);
}

TEST_F(FollowRead, ReportsWithNoScreenRunningAreDropped) {
    enterWaiting(true);
    harness.back();
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    // Both counts are taken after the screen has gone, so leaving it does not blur the comparison:
    // whatever is added later can come from the two reports alone.
    const std::size_t before = harness.hostRequests().size();
    const std::size_t changes = harness.logs().count("SKFollowRead::changeLionState");
    finishPlaying();
    finishRecording();
    harness.advance(1);
    EXPECT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    EXPECT_EQ(harness.hostRequests().size(), before);
    EXPECT_EQ(harness.logs().count("SKFollowRead::changeLionState"), changes);
    // The opening, page 1 and the dropped playback make three. The report is logged even with no
    // screen to receive it, and the empty queue below shows that it was taken off rather than kept
    // for the next screen.
    EXPECT_EQ(harness.logs().count("播放结束！！！～～～@@～～～～"), 3u);
    EXPECT_EQ(engine::MainThread::getInstance().pending(), 0u);
}

TEST_F(FollowRead, ListenWhileSpeakingGivesTwoPlaybacksAndTheirReportsDriveTheStatesOnward) {
    enter(true);
    finishPlaying();
    ASSERT_EQ(screen()->getState(), State::Speaking);
    harness.tap(kListenButton);
    // The opening, page 1 and its repetition. The tap asks for the voice again without waiting for
    // the first playback to end, so two reports are now due for the same page.
    EXPECT_EQ(plays(), 3u);
    EXPECT_EQ(voicesSaid(), (std::vector<std::string>(2, "followMe/word/pubsnow.wav")));
    // One report per finished playback: the first starts the recording, the second ends the
    // listening although the host still records; the recording's report then only restarts
    // the idle period.
    finishPlaying();
    EXPECT_EQ(screen()->getState(), State::Listening);
    finishPlaying();
    EXPECT_EQ(screen()->getState(), State::Waiting);
    finishRecording();
    EXPECT_EQ(screen()->getState(), State::Waiting);
    EXPECT_EQ(recordings(), 1u);
    EXPECT_EQ(plays(), 3u);
}

struct ListenCase {
    const char* name;
    int reportsBefore;
};

class ListenButton : public FollowRead, public ::testing::WithParamInterface<ListenCase> {};

// In Prompting the tap skips the rest of the opening and says page 1; in Listening it goes back to
// Speaking. Both counts are read just before the tap because they differ from state to state, and
// the next playback report must then add exactly one recording.
TEST_P(ListenButton, SaysTheCurrentPageInAnyStateAndANewRecordingFollows) {
    enter(false);
    for (int i = 0; i < GetParam().reportsBefore; ++i) {
        // The first two reports are playbacks and the third is the recording, the same order as in
        // a normal run.
        i < 2 ? finishPlaying() : finishRecording();
    }
    const std::size_t playsBefore = plays();
    const std::size_t recordingsBefore = recordings();
    harness.tap(kListenButton);
    EXPECT_EQ(plays(), playsBefore + 1);
    EXPECT_EQ(voicesSaid().back(), "followMe/word/pubsnow.wav");
    EXPECT_EQ(screen()->getState(), State::Speaking);
    EXPECT_FALSE(screen()->isTouchEnabled());
    EXPECT_TRUE(lionShows("t13r_say", 3));
    finishPlaying();
    EXPECT_EQ(screen()->getState(), State::Listening);
    EXPECT_EQ(recordings(), recordingsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryState, ListenButton,
                         ::testing::Values(ListenCase{"Prompting", 0}, ListenCase{"Speaking", 1},
                                           ListenCase{"Listening", 2}, ListenCase{"Waiting", 3}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(FollowRead, ListeningStopsTheArrowsWhereTheyAre) {
    enterWaiting(true);
    harness.advance(0.6);  // the arrows are on their second frame
    harness.tap(kListenButton);
    for (int tag : {kPreviousArrow, kNextArrow}) {
        EXPECT_EQ(layout(tag)->numberOfRunningActions(), 0u) << tag;
    }
    // Stopping leaves the arrow on the frame it had reached, the second one, and does not put it
    // back to the first.
    const auto* next = dynamic_cast<engine::Sprite*>(layout(kNextArrow));
    EXPECT_TRUE(
        next->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName("t14next2.png")));
}

// ---- Pages ----

TEST_F(FollowRead, PageOneBackOnlySoundsAndHidesThePreviousArrow) {
    enterWaiting(true);
    const std::size_t playsBefore = plays();
    markAudio();
    tapLayout(kPreviousArrow);
    EXPECT_EQ(screen()->getPageIndex(), 1);
    EXPECT_FALSE(layout(kPreviousArrow)->isVisible());
    EXPECT_TRUE(layout(kNextArrow)->isVisible());
    EXPECT_TRUE(screen()->isTouchEnabled());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kPageSound});
    // Waits 1.35 s, longer than a whole turn with its pause, so that a voice started late by
    // mistake would show up in the count.
    harness.advance(kTurnSeconds + 0.5);
    EXPECT_EQ(plays(), playsBefore);
    EXPECT_EQ(screen()->getState(), State::Waiting);
    EXPECT_FALSE(screen()->getChildByTag(507)->isVisible());

    // Its place still takes taps while it is hidden.
    markAudio();
    tapLayout(kPreviousArrow);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kPageSound});
    EXPECT_EQ(screen()->getPageIndex(), 1);

    // A turn forward shows it again; it blinks once the child may act.
    turn(true);
    EXPECT_TRUE(layout(kPreviousArrow)->isVisible());
    EXPECT_GT(layout(kPreviousArrow)->numberOfRunningActions(), 0u);
}

TEST_F(FollowRead, TheLastPageHidesTheNextArrowAndTappingItsPlaceKeepsPageTwenty) {
    enterWaiting(false);
    // Page 1 was said by enterWaiting(), so the loop makes 19 turns and the voices add up to 20.
    // Each turn() ends in Waiting, without which the next tap on the arrow would not be accepted.
    for (int page = 2; page <= SKFollowRead::kPages; ++page) {
        turn(true);
        ASSERT_EQ(screen()->getPageIndex(), page);
    }
    EXPECT_FALSE(layout(kNextArrow)->isVisible());
    EXPECT_EQ(layout(kNextArrow)->numberOfRunningActions(), 0u);
    EXPECT_EQ(voicesSaid().back(), "followMe/word/pubiamasnowman.wav");
    EXPECT_EQ(voicesSaid().size(), 20u);

    // Past the last page the tap behaves as on page 1 backwards: the sound alone, no new request
    // to play and no change of page, also after the time a turn would need.
    const std::size_t playsBefore = plays();
    markAudio();
    tapLayout(kNextArrow);
    harness.advance(kTurnSeconds + 0.5);
    EXPECT_EQ(screen()->getPageIndex(), SKFollowRead::kPages);
    EXPECT_EQ(plays(), playsBefore);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kPageSound});
    EXPECT_TRUE(screen()->isTouchEnabled());

    // And back again: the next arrow returns, page 19 is said.
    turn(false);
    EXPECT_EQ(screen()->getPageIndex(), 19);
    EXPECT_TRUE(layout(kNextArrow)->isVisible());
    EXPECT_EQ(voicesSaid().back(), "followMe/word/pubiwanttogoskiing.wav");
    EXPECT_EQ(linesNotFound(), std::vector<std::string>{});
}

TEST_F(FollowRead, APageTurnShowsThePageTurnAndSwapsWordAndPictureOnEitherSideOfIt) {
    enterWaiting(true);
    tapLayout(kNextArrow);
    // Forward: the picture at once, the word when the sheet has turned.
    engine::Node* pageTurn = screen()->getChildByTag(507);
    EXPECT_TRUE(pageTurn->isVisible());
    EXPECT_EQ(shownTags(*screen()->getPictureBatch()), std::vector<int>{2});
    EXPECT_EQ(shownTags(*screen()->getWordBatch()), std::vector<int>{1});
    EXPECT_FALSE(screen()->isTouchEnabled());
    // Just beyond the 0.35 s of the turn. Another 0.5 s make 0.86 s, just beyond the 0.85 s at
    // which the page is said, so the two checks stand on either side of the pause.
    harness.advance(0.36);
    EXPECT_FALSE(pageTurn->isVisible());
    EXPECT_EQ(shownTags(*screen()->getWordBatch()), std::vector<int>{2});
    EXPECT_EQ(screen()->getState(), State::Waiting);  // the page is said after a pause
    harness.advance(0.5);
    EXPECT_EQ(screen()->getState(), State::Speaking);
    sayAndRecord();

    // Back: the word at once, the picture after.
    tapLayout(kPreviousArrow);
    EXPECT_EQ(shownTags(*screen()->getWordBatch()), std::vector<int>{1});
    EXPECT_EQ(shownTags(*screen()->getPictureBatch()), std::vector<int>{2});
    // Turning back uses the same sprite and the same seven frames as turning forward; what differs
    // is which of word and picture changes first.
    EXPECT_TRUE(shows(*dynamic_cast<engine::Sprite*>(pageTurn), "t14turn", 7));
    harness.advance(0.36);
    EXPECT_EQ(shownTags(*screen()->getPictureBatch()), std::vector<int>{1});
    EXPECT_FALSE(pageTurn->isVisible());
}

// `page` is the tag of the sprites and `frame` the number in their frame names. The two are equal
// up to page 14; page 15 shows frame 16.
struct PageCase {
    int page;
    int frame;
    float wordScale;
};

class PageFrames : public FollowRead, public ::testing::WithParamInterface<PageCase> {};

// The sprites of later pages can be checked without turning to them, because they exist from the
// start and are merely hidden. That is why a word is expected to be visible for page 1 alone.
TEST_P(PageFrames, FromPageFifteenOnTheFramesAreNumberedOneHigher) {
    const PageCase& c = GetParam();
    enter(true);
    const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const auto* picture = dynamic_cast<engine::Sprite*>(screen()->getPictureBatch()->getChildByTag(c.page));
    const auto* word = dynamic_cast<engine::Sprite*>(screen()->getWordBatch()->getChildByTag(c.page));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(
        picture->isFrameDisplayed(cache.spriteFrameByName("t13picture" + std::to_string(c.frame) + ".png")));
    EXPECT_TRUE(
        word->isFrameDisplayed(cache.spriteFrameByName("t13word" + std::to_string(c.frame) + ".png")));
    EXPECT_FLOAT_EQ(word->getScale(), c.wordScale);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
    EXPECT_TRUE(near(word->getPosition(), {475, 188}));
    EXPECT_TRUE(near(picture->getPosition(), {762, 188}));
    EXPECT_EQ(word->isVisible(), c.page == 1);
}

// Pages 14 and 15 stand on either side of the change in numbering and in word size, from 2.0 to
// 1.0. Pages 1 and 20 cover the ends, where page 20 shows frame 21.
INSTANTIATE_TEST_SUITE_P(Pages, PageFrames,
                         ::testing::Values(PageCase{1, 1, 2.0f}, PageCase{2, 2, 2.0f}, PageCase{14, 14, 2.0f},
                                           PageCase{15, 16, 1.0f}, PageCase{16, 17, 1.0f},
                                           PageCase{20, 21, 1.0f}),
                         [](const auto& entry) { return "Page" + std::to_string(entry.param.page); });

TEST_F(FollowRead, TurningFromPageFourteenToFifteenShowsTheSentenceFramesSixteen) {
    enterWaiting(true);
    for (int page = 2; page <= 14; ++page) {
        turn(true);
    }
    // The sprite is found by its frame name and kept across the turn. It can still be asked
    // afterwards, because a turn hides the old page's word instead of removing it.
    const std::vector<engine::Sprite*> word14 = harness.spritesShowing("t13word14.png");
    ASSERT_EQ(word14.size(), 1u);
    EXPECT_TRUE(word14[0]->isVisible());
    EXPECT_FLOAT_EQ(word14[0]->getScale(), 2.0f);
    turn(true);
    EXPECT_EQ(screen()->getPageIndex(), 15);
    EXPECT_FALSE(word14[0]->isVisible());
    const std::vector<engine::Sprite*> word16 = harness.spritesShowing("t13word16.png");
    ASSERT_EQ(word16.size(), 1u);
    EXPECT_TRUE(word16[0]->isVisible());
    EXPECT_FLOAT_EQ(word16[0]->getScale(), 1.0f);
    EXPECT_TRUE(harness.spritesShowing("t13picture16.png").at(0)->isVisible());
    // No sprite shows frame 15, neither before the change of numbering nor after it; the step goes
    // from 14 straight to 16.
    EXPECT_TRUE(harness.spritesShowing("t13word15.png").empty());
    EXPECT_EQ(voicesSaid().back(), "followMe/word/pubiwanttogetdressed.wav");
}

// ---- The character, the props and the idle animations ----

struct ClickCase {
    bool dog;
    Vec2 at;
    const char* reaction;
    int reactionFrames;
};

class CharacterTaps : public FollowRead, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CharacterTaps, EveryThirdTapGetsAReaction) {
    const ClickCase& c = GetParam();
    enterWaiting(c.dog);
    // The counter goes back to 0 on the third tap, and that is the moment of the reaction. Six
    // taps cover two rounds, so a counter that did not start again would be noticed.
    const std::vector<int> expectedClicks{1, 2, 0, 1, 2, 0};
    for (std::size_t tap = 0; tap < expectedClicks.size(); ++tap) {
        harness.tap(c.at);
        EXPECT_EQ(screen()->getLionClicks(), expectedClicks[tap]) << "tap " << tap + 1;
        EXPECT_EQ(lionShows(c.reaction, c.reactionFrames), expectedClicks[tap] == 0) << "tap " << tap + 1;
        harness.advance(3);  // the reaction is over: the character breathes again
    }
    EXPECT_FALSE(lionShows(c.reaction, c.reactionFrames));
    EXPECT_EQ(screen()->getState(), State::Waiting);
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterTaps,
                         ::testing::Values(ClickCase{true, kDogAt, "t11Dog_pointmuch", 9},
                                           ClickCase{false, kRabbitAt, "t13r_sad", 2}),
                         [](const auto& entry) { return entry.param.dog ? "Dog" : "Rabbit"; });

TEST_F(FollowRead, TheRabbitsSadReactionPlaysTwiceAroundItsPauseThenItBreathes) {
    enterWaiting(false);
    for (int tap = 0; tap < 3; ++tap) {
        harness.tap(kRabbitAt);
    }
    harness.advanceFrames(1);
    EXPECT_TRUE(lionShows("t13r_sad", 2));
    harness.advance(0.3 + 0.5);  // the first round, and into the pause
    EXPECT_TRUE(lionShows("t13r_sad", 2));
    harness.advance(0.5 + 0.2);  // the second round
    EXPECT_TRUE(lionShows("t13r_sad", 2));
    harness.advance(0.2);
    EXPECT_TRUE(lionShows("t13r_breath", 3));
}

struct PropCase {
    int tag;
    const char* sound;
};

class Props : public FollowRead, public ::testing::WithParamInterface<PropCase> {};

// The sound and the lock on touches come with the press, before the finger is lifted. The prop is
// 20 above its place after 0.1 s, 10 above it after 0.25 s and back after 0.3 s. Touches return
// with the landing, so a second press cannot start a new hop from a point in mid-air.
TEST_P(Props, APropHopsWithItsSoundAndTouchesWaitUntilItHasLanded) {
    const PropCase& c = GetParam();
    enterWaiting(true);
    engine::Node* prop = layout(c.tag);
    const Vec2 rest = prop->getPosition();
    markAudio();
    harness.press(1, rest);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{c.sound});
    EXPECT_FALSE(screen()->isTouchEnabled());
    harness.release(1, rest);
    harness.advance(0.1);
    EXPECT_TRUE(near(prop->getPosition(), rest + Vec2(0, 20), 0.5f));
    harness.advance(0.1 + 0.05);
    EXPECT_TRUE(near(prop->getPosition(), rest + Vec2(0, 10), 0.5f));
    EXPECT_FALSE(screen()->isTouchEnabled());
    harness.advance(0.05);
    EXPECT_TRUE(near(prop->getPosition(), rest));
    EXPECT_TRUE(screen()->isTouchEnabled());
    // A tap on a prop must count neither as a tap on the character nor as one on an arrow.
    EXPECT_EQ(screen()->getLionClicks(), 0);
    EXPECT_EQ(screen()->getPageIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Layout, Props,
                         ::testing::Values(PropCase{501, "followMe/audio/t10clickpen.wav"},
                                           PropCase{502, "followMe/audio/t10clickpen.wav"},
                                           PropCase{503, "followMe/audio/t10clickeraser.wav"}),
                         [](const auto& entry) { return "Tag" + std::to_string(entry.param.tag); });

struct IdleCase {
    bool dog;
    long draw;
    const char* frames;
    int frameCount;
    const char* sound;
};

class IdleAnimation : public FollowRead, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleAnimation, EveryEightSecondsOfWaitingADrawPicksTheAnimationAndItsSound) {
    const IdleCase& c = GetParam();
    // The clock starts at a second that, used as the seed, gives the wanted draw first, so a
    // random choice can be checked by name. It is set before the screen is built and not touched
    // again.
    harness.startAt(secondWithFirstDraw(c.draw, 1451606400.0));
    enterWaiting(c.dog);
    markAudio();
    // Silence at 7.9 s and the sound at 8.1 s enclose the 8 s period without depending on the
    // exact frame in which it ends.
    harness.advance(kIdleSeconds - 0.1);
    EXPECT_TRUE(effectsPlayed().empty());
    harness.advance(0.2);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{c.sound});
    EXPECT_TRUE(lionShows(c.frames, c.frameCount));
    harness.advance(2);  // every idle animation is over by then, back to breathing
    EXPECT_TRUE(c.dog ? lionShows("t11Dog_breathe", 6) : lionShows("t13r_breath", 3));
}

// The four draws are shared evenly: 0 and 1 make the character point, 2 and 3 make it wait. Each
// character has its own frames and sounds for both.
INSTANTIATE_TEST_SUITE_P(
    Draws, IdleAnimation,
    ::testing::Values(IdleCase{true, 0, "t11Dog_point", 6, "followMe/audio/dogpointbook.wav"},
                      IdleCase{true, 1, "t11Dog_point", 6, "followMe/audio/dogpointbook.wav"},
                      IdleCase{true, 2, "t11Dog_wait", 11, "followMe/audio/dogeat.wav"},
                      IdleCase{true, 3, "t11Dog_wait", 11, "followMe/audio/dogeat.wav"},
                      IdleCase{false, 0, "t13r_point", 2, "followMe/audio/t10catshake.wav"},
                      IdleCase{false, 1, "t13r_point", 2, "followMe/audio/t10catshake.wav"},
                      IdleCase{false, 2, "t13r_wait", 2, "followMe/audio/t10catwait.wav"},
                      IdleCase{false, 3, "t13r_wait", 2, "followMe/audio/t10catwait.wav"}),
    [](const auto& entry) {
        return std::string(entry.param.dog ? "Dog" : "Rabbit") + std::to_string(entry.param.draw);
    });

TEST_F(FollowRead, TheNamedActionsAreBuiltOnceAndReusedAndTheTwoPointingOnesAreOne) {
    enterWaiting(false);
    // The pointers are kept and compared after a page turn. The same address shows that the action
    // was reused, whereas a rebuilt one would normally lie elsewhere.
    engine::Action* wait = screen()->actionNamed("wait");
    engine::Action* speak = screen()->actionNamed("speak_action");
    ASSERT_NE(wait, nullptr);
    // Two names lead to one action object here, so changing the action under one of them changes
    // it under the other as well.
    EXPECT_EQ(screen()->actionNamed("random_action2"), screen()->actionNamed("random_action3"));
    for (const char* key :
         {"random_action1", "listen_action", "click_action", "nextpage_action", "lastpage_action"}) {
        EXPECT_NE(screen()->actionNamed(key), nullptr) << key;
    }
    turn(true);
    EXPECT_EQ(screen()->actionNamed("wait"), wait);
    EXPECT_EQ(screen()->actionNamed("speak_action"), speak);
    // Reused, they still animate: the breathing runs again after a second page.
    harness.advance(0.16);
    EXPECT_TRUE(shows(*screen()->getLion(), "t13r_breath", 3));
}

// ---- Leaving ----

struct BackCase {
    const char* name;
    int reportsBefore;
    bool key;  // the Back key, else the back button
    bool leaves;
};

class Leaving : public FollowRead, public ::testing::WithParamInterface<BackCase> {};

// The Back key and the back button follow the same rule: before Waiting they leave the scene, the
// screen object and the music as they were. A player who waits until the recording is over is
// taken to the menu, and the music stops.
TEST_P(Leaving, OnlyTheWaitingScreenGoesBackToTheMenu) {
    const BackCase& c = GetParam();
    enter(true);
    for (int i = 0; i < c.reportsBefore; ++i) {
        i < 2 ? finishPlaying() : finishRecording();
    }
    // Kept to show that the very same screen is still there after a refused attempt. When the
    // screen is left, the pointer is not used again.
    SKFollowRead* const before = screen();
    if (c.key) {
        harness.back();
    } else {
        harness.tap(kBackButton);
    }
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), c.leaves ? "SKFollowReadMenu" : "SKFollowRead");
    EXPECT_EQ(screen(), c.leaves ? nullptr : before);
    EXPECT_EQ(harness.audio().currentMusic().has_value(), !c.leaves);
}

INSTANTIATE_TEST_SUITE_P(EveryState, Leaving,
                         ::testing::Values(BackCase{"PromptingKey", 0, true, false},
                                           BackCase{"SpeakingKey", 1, true, false},
                                           BackCase{"ListeningKey", 2, true, false},
                                           BackCase{"WaitingKey", 3, true, true},
                                           BackCase{"PromptingButton", 0, false, false},
                                           BackCase{"SpeakingButton", 1, false, false},
                                           BackCase{"ListeningButton", 2, false, false},
                                           BackCase{"WaitingButton", 3, false, true}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(FollowRead, AScreenReplacedBeforeItReachedTheStageLeavesNoScreenBehind) {
    // Both requests fall into one frame, so the reading screen is built but never runs. The shared
    // pointer must still be cleared when it is destroyed, or the report below would be passed on
    // to a dead object.
    harness.runScene(SKFollowRead::scene(true));
    harness.runScene(engine::Scene::create());  // the later replacement wins within the frame
    harness.advanceFrames(1);
    EXPECT_EQ(screen(), nullptr);
    finishPlaying();  // must not reach the destroyed screen
    EXPECT_EQ(harness.runningLayerClass(), "Scene");
}

TEST_F(FollowRead, LeavingRemovesTheSheetsItRegistered) {
    enterWaiting(true);
    const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // Makes sure the sheets were there before. Without this, the checks after leaving would also
    // pass if the frames had never been loaded.
    ASSERT_TRUE(frames.hasSpriteFrame("t11Dog_pointmuch1.png"));
    harness.back();
    harness.advanceFrames(2);
    // One frame from each of several sheets: breathing, listening, the reaction, the arrows and
    // the pictures. A sheet forgotten on leaving would still answer to its name here.
    for (const char* frame : {"t11Dog_breathe1.png", "t11Dog_hear1.png", "t11Dog_pointmuch1.png",
                              "t14next1.png", "t13picture1.png"}) {
        EXPECT_FALSE(frames.hasSpriteFrame(frame)) << frame;
    }
}

// ---- Each character ----

struct CharacterCase {
    bool dog;
    Vec2 at;
    const char* ownFrame;    // one frame of its sheets
    const char* otherFrame;  // one of the other character's
    std::size_t growls;
};

class Character : public FollowRead, public ::testing::WithParamInterface<CharacterCase> {};

// The dog growls once on entering and the rabbit not at all. Sounds are marked before enter(),
// because the greeting is played on the way in and would otherwise fall outside the count. The
// other character's frames must be absent, which shows that just one set of sheets is loaded.
TEST_P(Character, BringsItsOwnSheetsPlaceAndGreeting) {
    const CharacterCase& c = GetParam();
    markAudio();
    enter(c.dog);
    const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames.hasSpriteFrame(c.ownFrame));
    EXPECT_FALSE(frames.hasSpriteFrame(c.otherFrame));
    EXPECT_TRUE(near(screen()->getLion()->getPosition(), c.at));
    // The character hangs on the screen itself and not on the batch that holds the props and
    // arrows.
    EXPECT_EQ(screen()->getLion()->getParent(), screen());
    const std::vector<std::string> effects = effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "followMe/audio/dogangry.wav"), c.growls);
    EXPECT_TRUE(harness.logs().contains(c.dog ? "choose the 1" : "choose the 0"));
    EXPECT_TRUE(harness.logs().contains("create the voice 20"));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Character,
    ::testing::Values(CharacterCase{true, kDogAt, "t11Dog_pointmuch1.png", "t13r_breath1.png", 1},
                      CharacterCase{false, kRabbitAt, "t13r_sad2.png", "t11Dog_breathe1.png", 0}),
    [](const auto& entry) { return entry.param.dog ? "Dog" : "Rabbit"; });

// ---- The voice for each character ----

struct VoiceCase {
    bool dog;
    bool needChange;
    const char* logged;
};

class Voice : public FollowRead, public ::testing::WithParamInterface<VoiceCase> {};

// The recording manager outlives the screens, so the choice made for the first character is still
// in it when the second one arrives. A screen that did not set the voice itself would speak with
// the wrong one.
TEST_P(Voice, EachScreenSetsItsCharactersVoiceAlsoAfterTheOtherCharacter) {
    const VoiceCase& c = GetParam();
    enterWaiting(!c.dog);  // the other character first
    harness.back();
    harness.advanceFrames(1);
    // The first character's lines go, so the count of 2 covers the second screen alone.
    harness.logs().clear();
    enter(c.dog);
    EXPECT_EQ(SKRecordManagerAndroid::shareRecordManager()->isNeedChange(), c.needChange);
    finishPlaying();
    EXPECT_EQ(harness.logs().count(c.logged), 2u);  // the opening and page 1
    EXPECT_EQ(harness.logs().count("!!!!!!change vois error"), 0u);
    // The changed voice keeps the voice files' format.
    WavInFile output((harness.writablePath() + "tempoutputwavfile.wav").c_str());
    EXPECT_EQ(output.getSampleRate(), 22050u);
    EXPECT_EQ(output.getNumChannels(), 1u);
    EXPECT_EQ(output.getNumBits(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Characters, Voice,
                         ::testing::Values(VoiceCase{true, false, "needChange:0"},
                                           VoiceCase{false, true, "needChange:1"}),
                         [](const auto& entry) { return entry.param.dog ? "DogLow" : "RabbitHigh"; });

// Needs no screen and no harness, so it reads the files of the tree directly. The values are those
// the Voice test expects of the changed voice, which keeps the format of its source.
TEST(FollowReadVoices, EveryVoiceFileOfTheTreeIsMono16BitAt22050Hz) {
    std::vector<std::string> voices{"followMe/audio/t10gendu.wav"};
    // In page order, from page 1 to page 20. The fourteen words come first and the six sentences
    // follow, from page 15 on, where the frame numbers shift too.
    const char* const pages[] = {"pubsnow",
                                 "pubsnowflake",
                                 "pubsnowball",
                                 "pubsnowman",
                                 "pubskating",
                                 "pubskiing",
                                 "pubice",
                                 "pubcold",
                                 "pubjacket",
                                 "pubhat",
                                 "pubscarf",
                                 "pubgloves",
                                 "pubpants",
                                 "pubair-conditioning",
                                 "pubiwanttogetdressed",
                                 "pubiwanttoplayin",
                                 "pubiwanttosnowball",
                                 "pubiwanttogoskating",
                                 "pubiwanttogoskiing",
                                 "pubiamasnowman"};
    for (const char* page : pages) {
        voices.push_back(std::string("followMe/word/") + page + ".wav");
    }
    for (const std::string& voice : voices) {
        WavInFile in((std::string(WINTER_ASSET_DIR) + "/" + voice).c_str());
        EXPECT_EQ(in.getSampleRate(), 22050u) << voice;
        EXPECT_EQ(in.getNumChannels(), 1u) << voice;
        EXPECT_EQ(in.getNumBits(), 16u) << voice;
        // At 22050 samples a second, 0.1 s is 2205 samples.
        EXPECT_GT(in.getNumSamples(), 2205u) << voice;  // a spoken word lasts more than 0.1 s
    }
}

// ---- The layout file ----

struct LayoutEntry {
    int x;
    int y;
    const char* name;
    int tag;
    int z;
    bool hidden = false;
    bool flipX = false;
};

class Layout : public FollowRead {
  protected:
    // The base class points the harness at the generated tree first, and the temporary one then
    // takes its place. The menu's art is written as well, because the back button and key lead
    // there.
    void SetUp() override {
        FollowRead::SetUp();
        harness.setAssetRoot(tree.path());
        ASSERT_TRUE(writeArt("SKFollowRead"));
        ASSERT_TRUE(writeArt("SKFollowReadMenu"));
    }

    // Numbers and names are written as strings and the three flags as true or false elements.
    // `flipy` is fixed to false, as no test here needs it.
    void writeLayout(const std::vector<LayoutEntry>& entries) const {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>FollowRead</key><array>\n";
        const auto value = [](const char* key, const std::string& text) {
            return "<key>" + std::string(key) + "</key><string>" + text + "</string>";
        };
        const auto flag = [](const char* key, bool on) {
            return "<key>" + std::string(key) + "</key>" + (on ? "<true/>" : "<false/>");
        };
        for (const LayoutEntry& e : entries) {
            xml += "<dict>" + value("x", std::to_string(e.x)) + value("y", std::to_string(e.y)) +
                   flag("flipx", e.flipX) + flag("flipy", false) + flag("hidden", e.hidden) +
                   value("name", e.name) + value("tag", std::to_string(e.tag)) +
                   value("z", std::to_string(e.z)) + "</dict>\n";
        }
        const std::filesystem::path file = layoutFile();
        // An output stream does not create missing folders, so the folder comes first. The unnamed
        // stream below is closed at the end of its statement, and the file is therefore complete
        // when the screen reads it.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << xml + "</array></dict></plist>\n";
    }

    [[nodiscard]] std::filesystem::path layoutFile() const {
        return std::filesystem::path(tree.path()) / "followMe/SKFollowReadSprite.plist";
    }

    engine::test::TempDir tree;
};

TEST_F(Layout, OnlyTheFirstEightEntriesArePlacedTheBoardItsOwnWay) {
    writeLayout({{490, 200, "t14board.png", 300, 0},
                 {940, 420, "t14pen.png", 501, 2, false, true},
                 {1030, 420, "t14crayon.png", 0, 2},
                 {985, 330, "t14eraser.png", 503, 2, true},
                 {80, 188, "t14last1.png", 504, 3},
                 {960, 188, "t14next1.png", 505, 3},
                 {1060, 600, "t14book.png", 0, 1},
                 {1000, 600, "t14book.png", 0, 4},
                 {1000, 500, "t14crayon.png", 502, 2}});  // the ninth: not read
    enter(true);
    engine::SpriteBatchNode* batch = screen()->getBgBatch();
    // Nine entries were written and eight children are there. Tag 502 belongs to the ninth and is
    // therefore not found.
    EXPECT_EQ(batch->getChildrenCount(), 8u);
    EXPECT_EQ(batch->getChildByTag(502), nullptr);

    const engine::Node* board = batch->getChildByTag(300);
    ASSERT_NE(board, nullptr);
    // The board moves 130 to the right, from 490 to 620, and grows to 1.3. The other elements move
    // 120 and keep their size, as the pen does from 940 to 1060.
    EXPECT_TRUE(near(board->getPosition(), {620, 200}));
    EXPECT_FLOAT_EQ(board->getScale(), 1.3f);
    EXPECT_EQ(board->getZOrder(), 0);

    const engine::Node* pen = batch->getChildByTag(501);
    EXPECT_TRUE(near(pen->getPosition(), {1060, 420}));
    EXPECT_TRUE(pen->isFlipX());
    EXPECT_FLOAT_EQ(pen->getScale(), 1.0f);
    EXPECT_EQ(pen->getZOrder(), 2);
    EXPECT_FALSE(batch->getChildByTag(503)->isVisible());
    EXPECT_TRUE(near(batch->getChildByTag(505)->getPosition(), {1080, 188}));
    // The crayon and both books were written with tag 0, and all three end up with the engine's
    // value for no tag.
    std::size_t untagged = 0;
    for (const auto& child : batch->getChildren()) {
        untagged += child->getTag() == engine::Node::kInvalidTag ? 1 : 0;
    }
    EXPECT_EQ(untagged, 3u);  // tag 0 is no tag
}

TEST_F(Layout, MissingPropsAndArrowsAreSkippedAndTheRestStillWorks) {
    writeLayout({{490, 200, "t14board.png", 300, 0}, {940, 420, "t14pen.png", 501, 2}});
    enterWaiting(true);
    // The places where the crayon, the eraser and the two arrows stand in the layout above, each
    // 120 to the right of its x. With no such elements here, the taps must do nothing.
    for (const Vec2 at : {Vec2{1150, 420}, Vec2{1105, 330}, Vec2{200, 188}, Vec2{1080, 188}}) {
        harness.tap(at);
    }
    EXPECT_EQ(screen()->getPageIndex(), 1);
    EXPECT_TRUE(screen()->isTouchEnabled());
    markAudio();
    harness.tap({1060, 420});
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"followMe/audio/t10clickpen.wav"});
    // Lets the pen land, since touches are off during its hop and the three taps on the dog would
    // be lost.
    harness.advance(0.5);
    for (int tap = 0; tap < 3; ++tap) {
        harness.tap(kDogAt);
    }
    EXPECT_EQ(screen()->getLionClicks(), 0);
    EXPECT_TRUE(lionShows("t11Dog_pointmuch", 9));
    // Called directly, as there is no arrow to tap. The page must still change and be said after
    // the usual 0.85 s.
    screen()->initQuestion(true);  // a turn with no arrows to show or hide
    harness.advance(kTurnSeconds);
    EXPECT_EQ(screen()->getPageIndex(), 2);
    EXPECT_EQ(screen()->getState(), State::Speaking);
}

// The first round writes no file at all, and the second one writes a file whose FollowRead entry
// is a string in place of a list. Each round leaves through the menu, so the next begins with a
// new screen.
TEST_F(Layout, AMissingOrMalformedLayoutFileLeavesAScreenWithoutPropsThatStillReads) {
    const std::string missing;
    const std::string noArray = "<plist><dict><key>FollowRead</key><string>none</string></dict></plist>";
    for (const std::string& content : {missing, noArray}) {
        // Removing a file that does not exist is no error, so the first round can pass here as
        // well.
        std::filesystem::remove(layoutFile());
        if (!content.empty()) {
            std::filesystem::create_directories(layoutFile().parent_path());
            std::ofstream(layoutFile()) << content;
        }
        enterWaiting(false);
        EXPECT_EQ(screen()->getBgBatch()->getChildrenCount(), 0u);
        harness.tap(kRabbitAt);
        // The next arrow would stand here. The tap changes nothing, while the one on the rabbit
        // before it is counted.
        harness.tap({1080, 188});
        EXPECT_EQ(screen()->getLionClicks(), 1);
        harness.back();
        harness.advanceFrames(1);
        EXPECT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    }
}

// ---- The generated tree holds everything the screen names ----

class Playthrough : public FollowRead, public ::testing::WithParamInterface<bool> {};

// Goes from the main menu through reactions, props, page turns and a repeated word, then back
// home. Anything the screens ask for and cannot find is gathered on the way, and the list must be
// empty at the end.
TEST_P(Playthrough, EveryFileFrameAndSoundOfAFullSessionIsInTheGeneratedTree) {
    harness.runScene(ZWMainScene::scene());
    harness.advanceFrames(1);
    harness.tap(kMainMenuReadItem);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    harness.tap(GetParam() ? kMenuDog : kMenuRabbit);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowRead");
    finishPlaying();
    sayAndRecord();
    // 33 s of waiting hold four idle periods, at 8, 16, 24 and 32 s.
    harness.advance(4 * kIdleSeconds + 1);  // a few idle animations
    for (int tap = 0; tap < 3; ++tap) {
        harness.tap(GetParam() ? kDogAt : kRabbitAt);
    }
    harness.advance(3);
    for (int tag : {501, 502, 503}) {
        tapLayout(tag);
        // The hop takes 0.3 s and blocks touches, so the next prop is not tapped until it is over.
        harness.advance(0.5);
    }
    turn(true);
    turn(false);
    harness.tap(kListenButton);
    // Listening again leaves Waiting, and the back key is refused in the other states. Both
    // reports are needed before the way back works.
    sayAndRecord();
    harness.back();
    harness.advanceFrames(1);
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    EXPECT_EQ(linesNotFound(), std::vector<std::string>{});
}

// Runs the session with false for the rabbit and true for the dog.
INSTANTIATE_TEST_SUITE_P(Characters, Playthrough, ::testing::Bool(),
                         [](const auto& entry) { return entry.param ? "Dog" : "Rabbit"; });

}  // namespace
