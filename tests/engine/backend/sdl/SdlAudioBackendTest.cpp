/*
 * Plays tones that the tests synthesise through SdlAudioBackend and checks what it reports: ids,
 * playing states, end callbacks and log lines. The fixture points FileUtils at a temporary folder,
 * fills it with WAV data and selects SDL's dummy driver before a test body creates its backend.
 * The end of an effect is reported from inside Director::mainLoop, so the tests run frames before
 * they look for the callback, while music state is polled. Tests of failing input count the
 * messages in a LogCapture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/TempDir.h"

namespace engine::test {
namespace {

// A mono 16-bit PCM WAV file of a 440 Hz tone.
std::string toneWav(double seconds) {
    // The sample count is cut to a whole number: 0.05 s gives 1102 samples from 1102.5, and 0.1 s
    // gives 2205. A 44-byte header and two bytes a sample then make 4454 bytes for 0.1 s.
    constexpr std::uint32_t kRate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::string bytes;
    // Appends the low `size` bytes of the value, lowest first, as WAV requires whatever the
    // machine's own byte order: 22050 is 0x5622 and goes out as 22 56 00 00.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes += "RIFF";
    // The RIFF size leaves out the first eight bytes of the file: 4 for WAVE, 24 for the format
    // chunk and 8 for the head of the data chunk make 36, and the samples come on top.
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double value = 8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
    }
    return bytes;
}

// Restores an environment variable when it goes.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied because setenv may overwrite or free the text getenv points
            // to. A variable that was unset leaves m_old empty, so the destructor can tell it from
            // one set to an empty string.
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    SdlAudioBackendTest() {
        FileUtils::getInstance().setAssetRoot(assets.path());
        assets.write("blip.wav", toneWav(0.05));
        assets.write("long.wav", toneWav(5.0));
        assets.write("tune.wav", toneWav(0.1));
        assets.write("PublicAudio/pubsnow.mp3", toneWav(0.1));  // named as MP3, holding WAV
    }
    // The destructor body runs before the members go, so the Director is reset while the asset
    // folder and the driver setting still exist. A test's backend is a local and has gone by then.
    ~SdlAudioBackendTest() override { Director::getInstance().reset(); }

    // The dummy driver on every machine: it consumes audio in real time, as a device would, and
    // the results do not depend on which sound card is there.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};

    // Runs engine frames (1/60 s of game time, a few milliseconds of real time each) until
    // `done` holds; false if it never does within the generous limit.
    static bool runFramesUntil(const std::function<bool()>& done) {
        // The condition is tested after a frame, so at least one frame runs. A condition that
        // stays false costs 1000 sleeps of 5 ms, five seconds or more, before the caller fails.
        for (int frame = 0; frame < 1000; ++frame) {
            Director::getInstance().mainLoop(1.0f / 60);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    TempDir assets;
};

TEST_F(SdlAudioBackendTest, EffectEndIsDeliveredOnTheEngineThread) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.driverName(), "dummy");
    std::vector<unsigned> finished;
    std::thread::id deliveredOn;
    audio.setEffectFinishedCallback([&](unsigned id) {
        finished.push_back(id);
        deliveredOn = std::this_thread::get_id();
    });

    const unsigned id = audio.playEffect("blip.wav", false);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    ASSERT_TRUE(runFramesUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<unsigned>{id});
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_FALSE(audio.isEffectPlaying(id));
}

TEST_F(SdlAudioBackendTest, EveryEffectGetsItsOwnIdAndStopEndsOnlyThatOne) {
    SdlAudioBackend audio;
    std::vector<unsigned> finished;
    audio.setEffectFinishedCallback([&](unsigned id) { finished.push_back(id); });
    std::vector<unsigned> ids;
    // The effects loop, so an end reported in this test comes from a stop and not from a sound
    // running out.
    for (int i = 0; i < 20; ++i) {  // more than the mixer's first channels
        ids.push_back(audio.playEffect("long.wav", true));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_NE(ids[i], 0u);
        for (std::size_t j = 0; j < i; ++j) {
            ASSERT_NE(ids[i], ids[j]);
        }
    }

    audio.stopEffect(ids[3]);
    Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(finished, std::vector<unsigned>{ids[3]});
    EXPECT_TRUE(audio.isEffectPlaying(ids[4]));

    audio.stopEffect(ids[3]);  // already ended: nothing more
    audio.stopAllEffects();
    Director::getInstance().mainLoop(1.0f / 60);
    // One end from the single stop and 19 from stopAllEffects make 20; a second report for ids[3]
    // would make 21.
    EXPECT_EQ(finished.size(), ids.size());
    for (const unsigned id : ids) {
        EXPECT_FALSE(audio.isEffectPlaying(id));
    }
}

TEST_F(SdlAudioBackendTest, UnloadingAPlayingEffectStopsItFirst) {
    SdlAudioBackend audio;
    const unsigned looping = audio.playEffect("long.wav", true);
    const unsigned other = audio.playEffect("blip.wav", true);
    audio.unloadEffect("long.wav");
    Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_FALSE(audio.isEffectPlaying(looping));
    EXPECT_TRUE(audio.isEffectPlaying(other));
    EXPECT_NE(audio.playEffect("long.wav", false), 0u);  // loads again on demand
}

TEST_F(SdlAudioBackendTest, LoopedMusicOutlastsItsLengthAndOnceMusicEnds) {
    SdlAudioBackend audio;
    audio.playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // No engine frames run during this sleep, so the looping has to go on without the main loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // four times the track
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // Starts over the looping track with no stop in between. The loop flag of this call has to
    // replace the earlier one, or the wait below runs out.
    audio.playBackgroundMusic("tune.wav", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(runFramesUntil([&] { return !audio.isBackgroundMusicPlaying(); }));
}

TEST_F(SdlAudioBackendTest, MusicIsRecognisedByContentAndPausesAndStops) {
    SdlAudioBackend audio;
    audio.playBackgroundMusic("PublicAudio/pubsnow.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("PublicAudio/pubsnow.mp3", false);  // released data loads again
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioBackendTest, MissingOrUndecodableSoundsPlayNothing) {
    assets.write("broken.wav", "RIFF but not really");
    assets.write("stub.mp3", std::string("\xFF\xF3\x80\xC4\0\0\0\0", 8));  // an MP3 file cut to 8 bytes
    SdlAudioBackend audio;
    LogCapture log;
    EXPECT_EQ(audio.playEffect("stub.mp3", false), 0u);
    EXPECT_EQ(log.count("cannot decode effect \"stub.mp3\""), 1u);
    EXPECT_EQ(audio.playEffect("missing.wav", false), 0u);
    EXPECT_EQ(audio.playEffect("broken.wav", false), 0u);
    // A second attempt at the same file fails again but must not add a second line to the log.
    EXPECT_EQ(audio.playEffect("broken.wav", false), 0u);
    audio.playBackgroundMusic("broken.wav", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(log.count("cannot decode effect \"broken.wav\""), 1u);
    EXPECT_EQ(log.count("cannot decode music \"broken.wav\""), 1u);
}

// The first frame of an MP3 stream whose Info tag states 8776 bytes, as an encoder writes it.
std::string mp3Head() {
    std::string bytes("\xFF\xF3\x80\xC4", 4);
    bytes.append(9, '\0');
    bytes += "Info";
    bytes.append("\0\0\0\x03\0\0\0\x29\0\0\x22\x48", 12);  // frames and bytes present; 41 frames
    bytes.resize(192, '\x55');
    return bytes;
}

TEST_F(SdlAudioBackendTest, SoundsCutShorterThanTheyStatePlayNothingAndAreLoggedOnce) {
    std::string cutWav = toneWav(0.1);
    // Halving leaves 2227 of 4454 bytes, while the header goes on stating 4410 bytes of samples.
    cutWav.resize(cutWav.size() / 2);
    assets.write("cut.wav", cutWav);
    assets.write("cut.mp3", mp3Head());
    SdlAudioBackend audio;
    LogCapture log;
    for (const char* file : {"cut.wav", "cut.mp3"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(audio.playEffect(file, false), 0u);
        audio.playBackgroundMusic(file, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        // One line covers both attempts, so the effect and the music call must not each log the
        // same file.
        EXPECT_EQ(log.count(std::string("\"") + file + "\": the sound is cut short"), 1u);
    }
    EXPECT_NE(audio.playEffect("blip.wav", false), 0u);
}

TEST_F(SdlAudioBackendTest, WithoutASoundDeviceItPlaysIntoTheDummyDriver) {
    const ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
    // The capture has to exist before the backend, because the message is logged while the backend
    // opens.
    LogCapture log;
    SdlAudioBackend audio;
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.driverName(), "dummy");
    EXPECT_EQ(log.count("no sound device"), 1u);
    EXPECT_NE(audio.playEffect("blip.wav", false), 0u);
}

}  // namespace
}  // namespace engine::test
