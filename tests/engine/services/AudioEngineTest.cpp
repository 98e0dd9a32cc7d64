/*
 * Checks the audio engine through a backend that records calls instead of playing sound. Each test
 * calls the shared engine and then reads the recorder: its list of calls, or the music, effects
 * and volumes it believes are active. The engine outlives every test, so the fixture installs a
 * new recorder and a virtual clock and puts both back afterwards. Some tests swap the backend
 * halfway, or chain a second one behind the recorder, to see which state carries over.
 */
#include "engine/services/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backend/headless/RecordingAudioBackend.h"
#include "engine/services/Clock.h"

namespace engine {
namespace {

using Op = AudioCall::Operation;

class AudioEngineTest : public testing::Test {
  public:
    AudioEngineTest() {
        Clock::getInstance().setTime(1000.0);
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr
        // empty.
        recorder = backend.get();
        audio.setBackend(std::move(backend));
    }
    ~AudioEngineTest() override {
        // The backend goes first, so that the volume resets below cannot reach a recorder whose
        // listener refers to locals of a test that has already ended.
        audio.setBackend(nullptr);
        // Volumes are kept in the engine, not in the backend, and would otherwise leak into the
        // next test.
        audio.setBackgroundMusicVolume(1.0f);
        audio.setEffectsVolume(1.0f);
        Clock::getInstance().useSystemClock();
    }

  protected:
    AudioEngine& audio = AudioEngine::getInstance();
    RecordingAudioBackend* recorder = nullptr;  // owned by the audio engine
};

TEST_F(AudioEngineTest, RecordsAScreenVisitWithVirtualTimes) {
    audio.preloadBackgroundMusic("followMe/audio/t10bgmusic.mp3");
    audio.playBackgroundMusic("followMe/audio/t10bgmusic.mp3", true);
    // Virtual time makes the stamps exact: 1000.0 at the start, 1000.5 after this step and 1001.5
    // after the next. All three can be represented exactly as doubles, so they compare equal.
    Clock::getInstance().advance(0.5);
    const unsigned click = audio.playEffect("PublicAudio/pubclick.mp3");
    audio.pauseBackgroundMusic();
    Clock::getInstance().advance(1.0);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    // Whole calls are compared, in order, so an extra call or a stray flag fails the test too.
    // Fields that are not named keep their defaults.
    const std::vector<AudioCall> expected = {
        {.operation = Op::PreloadMusic, .file = "followMe/audio/t10bgmusic.mp3", .time = 1000.0},
        {.operation = Op::PlayMusic, .file = "followMe/audio/t10bgmusic.mp3", .loop = true, .time = 1000.0},
        {.operation = Op::PlayEffect, .file = "PublicAudio/pubclick.mp3", .id = click, .time = 1000.5},
        {.operation = Op::PauseMusic, .time = 1000.5},
        {.operation = Op::StopAllEffects, .time = 1001.5},
        {.operation = Op::StopMusic, .releaseData = false, .time = 1001.5},
    };
    EXPECT_EQ(recorder->calls(), expected);
    // Zero is what playEffect returns when nothing can play, so a started effect must have another
    // id.
    EXPECT_NE(click, 0u);
}

TEST_F(AudioEngineTest, MusicPlaysUntilStoppedAndPausingSuspendsIt) {
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The early pause must not leave the recorder paused for music that starts later.
    audio.pauseBackgroundMusic();  // nothing to pause
    EXPECT_FALSE(recorder->isMusicPaused());

    audio.playBackgroundMusic("Skate/audio/s77backgroundmusic.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(recorder->isMusicLooping());

    audio.pauseBackgroundMusic();
    // Paused music counts as not playing but remains the current track, which is what lets the
    // resume below continue it.
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(recorder->currentMusic(), "Skate/audio/s77backgroundmusic.mp3");

    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // A new track replaces the running one without an explicit stop, and brings its own loop
    // setting.
    audio.playBackgroundMusic("snowHome/audio/s74backgroundmusic.mp3", true);
    EXPECT_EQ(recorder->currentMusic(), "snowHome/audio/s74backgroundmusic.mp3");
    EXPECT_TRUE(recorder->isMusicLooping());

    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(recorder->currentMusic().has_value());
    // The argument of the stop has to reach the backend unchanged.
    EXPECT_TRUE(recorder->calls().back().releaseData);
}

TEST_F(AudioEngineTest, EffectsPlayUntilStoppedOrUnloaded) {
    const unsigned wind = audio.playEffect("inHouse/audio/s75windblow.wav", true);
    const unsigned hand = audio.playEffect("inHouse/audio/s75handin.wav");
    const unsigned windAgain = audio.playEffect("inHouse/audio/s75windblow.wav");
    // Ids grow with each play, not with each file, so two plays of the same sound can be told
    // apart.
    EXPECT_LT(wind, hand);
    EXPECT_LT(hand, windAgain);
    ASSERT_EQ(recorder->playingEffects().size(), 3u);
    EXPECT_TRUE(recorder->playingEffects()[0].loop);

    audio.stopEffect(hand);
    EXPECT_FALSE(recorder->isEffectPlaying("inHouse/audio/s75handin.wav"));
    EXPECT_EQ(recorder->calls().back().id, hand);

    // Stopping works on one id, unloading on a file: this ends both plays of the wind sound, the
    // looping one included. The other effect was stopped above, so nothing is left.
    audio.unloadEffect("inHouse/audio/s75windblow.wav");
    EXPECT_TRUE(recorder->playingEffects().empty());

    audio.playEffect("winLayer/applause.mp3");
    audio.playEffect("moreapp/more.mp3");
    audio.stopAllEffects();
    EXPECT_TRUE(recorder->playingEffects().empty());
    audio.stopEffect(9999);  // an id that never played is harmless
}

TEST_F(AudioEngineTest, SharedEffectIsLoadedOnceAndUnloadedWithItsLastOwner) {
    const std::string click = "PublicAudio/pubclick.mp3";
    // Counts the first recorder's calls of one kind for this file; it must not be used after the
    // backend is replaced below.
    const auto count = [&](Op op) {
        return std::count_if(recorder->calls().begin(), recorder->calls().end(), [&](const AudioCall& call) {
            return call.operation == op && call.file == click;
        });
    };
    audio.retainEffect(click);  // the old screen
    audio.retainEffect(click);  // the next one, built before the old one goes
    EXPECT_EQ(count(Op::PreloadEffect), 1);
    audio.releaseEffect(click);
    // One of the two owners is left at this point, so neither the release nor the unload may reach
    // the backend.
    audio.unloadEffect(click);  // a plain unload must not pull it from under its owner
    EXPECT_EQ(count(Op::UnloadEffect), 0);
    EXPECT_EQ(audio.ownersOfEffect(click), 1);

    auto second = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* secondRecorder = second.get();
    audio.setBackend(std::move(second));
    // The new backend has loaded nothing yet, so the engine preloads the effect that still has an
    // owner. The volumes are at their default of 1 and cause no call, which leaves exactly one.
    ASSERT_EQ(secondRecorder->calls().size(), 1u);
    EXPECT_EQ(secondRecorder->calls()[0].operation, Op::PreloadEffect);
    EXPECT_EQ(secondRecorder->calls()[0].file, click);

    audio.releaseEffect(click);
    // The last release brings the owners from 1 to 0, and only now is the effect unloaded.
    EXPECT_EQ(audio.ownersOfEffect(click), 0);
    ASSERT_EQ(secondRecorder->calls().size(), 2u);
    EXPECT_EQ(secondRecorder->calls()[1].operation, Op::UnloadEffect);
    audio.releaseEffect(click);  // without owners a release unloads, as a plain unload does
    EXPECT_EQ(secondRecorder->calls().size(), 3u);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNaNIgnored) {
    struct Case {
        float requested;
        float kept;
    };
    // The row of 2.0 is clamped to 1, while the NaN row keeps 1 because the request is ignored.
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Starting each case from 1 gives the ignored request a known value to fall back on, and
        // undoes the volume of the previous row.
        audio.setEffectsVolume(1.0f);
        audio.setBackgroundMusicVolume(1.0f);
        audio.setEffectsVolume(c.requested);
        audio.setBackgroundMusicVolume(c.requested);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept) << c.requested;
        EXPECT_EQ(recorder->effectsVolume(), c.kept) << c.requested;
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.requested;
        EXPECT_EQ(recorder->musicVolume(), c.kept) << c.requested;
    }
}

TEST_F(AudioEngineTest, NewBackendReceivesLoweredVolumesOnly) {
    audio.setEffectsVolume(0.25f);
    auto second = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* secondRecorder = second.get();
    audio.setBackend(std::move(second));

    EXPECT_EQ(secondRecorder->effectsVolume(), 0.25f);
    // Only the effects volume was lowered. The music volume is still 1, so the new backend gets a
    // single call.
    ASSERT_EQ(secondRecorder->calls().size(), 1u);
    EXPECT_EQ(secondRecorder->calls()[0].operation, Op::SetEffectsVolume);
}

TEST_F(AudioEngineTest, WithoutBackendEverythingIsSilent) {
    audio.setBackend(nullptr);
    audio.preloadEffect("a.wav");
    // Without a backend the id is 0, and handing that id to stopEffect below has to be harmless.
    EXPECT_EQ(audio.playEffect("a.wav"), 0u);
    audio.playBackgroundMusic("music.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.stopEffect(0);
    audio.stopAllEffects();
    // The engine remembers the volume by itself, so it can be read back with no backend installed.
    audio.setEffectsVolume(0.5f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
}

TEST_F(AudioEngineTest, ListenerSeesEachCallAsRecorded) {
    std::vector<std::string> seen;
    // The listener holds a reference to the local vector, so it must not be called once the test
    // has returned.
    recorder->setListener([&seen](const AudioCall& call) {
        seen.push_back(std::string(toString(call.operation)) + ":" + call.file);
    });
    audio.playEffect("x.wav");
    audio.stopAllEffects();
    audio.resumeBackgroundMusic();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"playEffect:x.wav", "stopAllEffects:", "resumeBackgroundMusic:"}));
}

// The runner forwards to a decoding backend; a stop must reach the effect the other backend started.
TEST_F(AudioEngineTest, ForwardedCallsReachTheNextBackendWithItsOwnEffectIds) {
    RecordingAudioBackend next;
    static_cast<void>(next.playEffect("earlier.wav", false));  // its ids now run ahead of ours
    recorder->forwardTo(&next);
    audio.playBackgroundMusic("music.mp3", true);
    const unsigned crack = audio.playEffect("crack.wav");
    const unsigned click = audio.playEffect("click.mp3", true);
    // The id belongs to the recorder and has to be translated for the next backend. Passed on as
    // it is, it could name another effect there, such as earlier.wav.
    audio.stopEffect(crack);
    audio.setEffectsVolume(0.25f);
    // Ending the forwarding before the last stop lets the two backends differ: the recorder drops
    // all its effects, while the next backend keeps the two that still play. It also keeps the
    // recorder from pointing at a local that is about to go.
    recorder->forwardTo(nullptr);
    audio.stopAllEffects();

    ASSERT_EQ(next.playingEffects().size(), 2u);
    EXPECT_EQ(next.playingEffects()[0].file, "earlier.wav");
    EXPECT_EQ(next.playingEffects()[1].file, "click.mp3");
    EXPECT_TRUE(next.playingEffects()[1].loop);
    EXPECT_NE(next.playingEffects()[1].id, click);
    EXPECT_EQ(next.currentMusic(), "music.mp3");
    EXPECT_EQ(next.effectsVolume(), 0.25f);
    EXPECT_EQ(recorder->playingEffects().size(), 0u);
}

}  // namespace
}  // namespace engine
