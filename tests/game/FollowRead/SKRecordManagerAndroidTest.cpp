/*
 * Runs the record manager's voice change end to end on real WAV files. A test writes a voice into
 * a temporary asset directory, calls mackChangeSound, then examines the copy and the changed
 * output in the writable directory, the captured log and the play requests that reached a
 * recording Java host. The voice is picked through shareRecordManager, which hands back one shared
 * object, so a choice made there affects the pointer the fixture holds. Results are checked by
 * measured pitch, by exact comparison with a plain SoundTouch loop, and by log lines on the
 * failure paths.
 */
#include <gtest/gtest.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "WavFile/WavInFile.h"
#include "WavFile/WavOutFile.h"
#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JniHelper.h"
#include "tests/engine/services/TempDir.h"
#include "tests/game/support/ToneAnalysis.h"

namespace {

using engine::JavaValue;
using winter::test::dominantFrequency;
using winter::test::sine;

constexpr const char* kRecorder = "com/zelkoria/english/winter/RecordManager";
constexpr double kRate = 22050.0;

// A file that cannot be opened reads as an empty string, the same as an empty file, so size checks
// matter where presence has to be proved.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the values of all channels interleaved, and the count given to the writer is of single
// values, not frames. Parent directories are created first because several assets lie in
// subfolders such as followMe/word.
void writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int bits = 16) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WavOutFile out(path.c_str(), static_cast<int>(kRate), bits, channels);
    out.write(interleaved.data(), static_cast<int>(interleaved.size()));
    out.close();
}

// Picks one channel out of the interleaved data by starting at its index and stepping by the
// channel count: channel 1 of a stereo file takes values 1, 3, 5 and so on.
std::vector<float> readChannel(const std::string& path, unsigned channel, unsigned* channelsOut = nullptr) {
    WavInFile in(path.c_str());
    const unsigned channels = in.getNumChannels();
    if (channelsOut) {
        *channelsOut = channels;
    }
    // getNumSamples counts per channel, so the buffer needs that number times the channels. The
    // loop below runs to what was really read, not to the size the header promised.
    std::vector<float> all(in.getNumSamples() * channels);
    const int got = in.read(all.data(), static_cast<int>(all.size()));
    std::vector<float> out;
    for (int i = static_cast<int>(channel); i < got; i += static_cast<int>(channels)) {
        out.push_back(all[static_cast<std::size_t>(i)]);
    }
    return out;
}

// Paths are joined by plain concatenation, so the temporary directories' path() has to end in a
// separator.
class SKRecordManagerAndroidTest : public ::testing::Test {
  protected:
    // The engine services are process-wide, so they are pointed at this test's directories and
    // host before the manager is used. Both Java methods are registered with the exact signatures
    // the calls look up. Tests that choose no voice run with the dog's, set here.
    void SetUp() override {
        engine::FileUtils::getInstance().setAssetRoot(assets.path());
        engine::FileUtils::getInstance().setWritablePath(writable.path());
        engine::JniHelper::setJavaVM(host.vm());
        host.addStaticMethod(kRecorder, "play", "(Ljava/lang/String;)V");
        host.addStaticMethod(kRecorder, "startRecord", "()V");
        manager = SKRecordManagerAndroid::shareRecordManager(true);
    }
    // The class cache is emptied while the host's VM is still set, and the VM is detached before
    // the host is destroyed with the fixture. The reference and misuse checks come last so that
    // they cover the cleanup too.
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::JniHelper::clearClassCache();
        engine::JniHelper::setJavaVM(nullptr);
        EXPECT_EQ(host.outstandingLocalRefs(), 0u);
        EXPECT_TRUE(host.misuses().empty());
    }

    [[nodiscard]] std::string outputPath() const { return writable.path() + "tempoutputwavfile.wav"; }
    // A request without a string as its first argument throws here and fails the test, rather than
    // being skipped.
    [[nodiscard]] std::vector<std::string> playedPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : host.requestsTo("play")) {
            paths.push_back(std::get<std::string>(request.arguments.at(0)));
        }
        return paths;
    }

    engine::test::TempDir assets;
    engine::test::TempDir writable;
    engine::RecordingJavaHost host;
    engine::LogCapture log;
    SKRecordManagerAndroid* manager = nullptr;
};

// isDog selects the voice and semitones is the pitch shift that voice is expected to apply.
struct VoiceCase {
    bool isDog;
    double semitones;
};

class VoiceChangeTest : public SKRecordManagerAndroidTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(VoiceChangeTest, PitchAndLengthOfAPureToneMatchTheCharacter) {
    writeWav(assets.path() + "followMe/audio/tone.wav", sine(440.0, 2.0, kRate), 1);
    // The returned pointer can be ignored because manager refers to the same object.
    SKRecordManagerAndroid::shareRecordManager(GetParam().isDog);
    manager->mackChangeSound("followMe/audio/tone.wav");

    unsigned channels = 0;
    const std::vector<float> out = readChannel(outputPath(), 0, &channels);
    EXPECT_EQ(channels, 1u);
    // Tempo and rate are both one per cent faster, on top of the pitch shift.
    const double expectedFrequency = 440.0 * std::pow(2.0, GetParam().semitones / 12.0) * 1.01;
    // The first and last fifth are dropped so that the start and the flushed end of the stream do
    // not disturb the measurement.
    const std::vector<float> middle(out.begin() + out.size() / 5, out.end() - out.size() / 5);
    // The dog's tone is expected near 470.8 Hz and the rabbit's near 705.4 Hz, both inside the
    // searched range. The half per cent tolerance is tighter than the one per cent rate change, so
    // leaving that change out would fail.
    EXPECT_NEAR(dominantFrequency(middle, kRate, 300, 1500), expectedFrequency, expectedFrequency * 0.005);
    // A pitch shift keeps the length, while tempo and rate each shorten it by the factor 1.01, so
    // two seconds become about 1.96.
    const double expectedSeconds = 2.0 / (1.01 * 1.01);
    EXPECT_NEAR(double(out.size()) / kRate, expectedSeconds, expectedSeconds * 0.01);
    EXPECT_EQ(playedPaths(), std::vector<std::string>{outputPath()});
    EXPECT_TRUE(log.contains("<<<<<<<<<<<<<<<<<<<<Process Done!"));
}

INSTANTIATE_TEST_SUITE_P(Characters, VoiceChangeTest,
                         ::testing::Values(VoiceCase{true, 1.0}, VoiceCase{false, 8.0}),
                         [](const auto& voice) { return voice.param.isDog ? "Dog" : "Rabbit"; });

TEST_F(SKRecordManagerAndroidTest, CopyIsByteIdenticalAndOutputHeaderCountsItsData) {
    writeWav(assets.path() + "word.wav", sine(300.0, 0.8, kRate), 1);
    manager->mackChangeSound("word.wav");
    EXPECT_EQ(readAll(writable.path() + "tempwavfile.wav"), readAll(assets.path() + "word.wav"));
    const std::string output = readAll(outputPath());
    // The fixed offsets read below lie within the first 44 bytes, and anything beyond them is
    // sample data.
    ASSERT_GT(output.size(), 44u);
    std::uint32_t dataLength = 0;
    std::uint32_t riffLength = 0;
    std::memcpy(&riffLength, output.data() + 4, 4);
    std::memcpy(&dataLength, output.data() + 40, 4);
    // Finding the data tag at byte 36 confirms the plain header layout that makes offset 40 the
    // data length. The RIFF length at offset 4 leaves out its own tag and length field, hence the
    // 8 below.
    EXPECT_EQ(output.compare(36, 4, "data"), 0);
    EXPECT_EQ(dataLength, output.size() - 44);
    EXPECT_EQ(riffLength, output.size() - 8);
}

// The pitch shift done the plain way: the copy's 16-bit values through the library in blocks of
// 2048, each float stored as the writer stores it (scaled, limited, truncated, NaN as silence).
std::vector<std::int16_t> libraryLoopOver(const std::string& copyPath, float semitones) {
    // Results are compared value for value, so the processor settings here must stay in step with
    // those the manager uses.
    WavInFile in(copyPath.c_str());
    const unsigned channels = in.getNumChannels();
    soundtouch::SoundTouch processor;
    processor.setSampleRate(in.getSampleRate());
    processor.setChannels(channels);
    // Tempo and rate changes are percentages, so 1.0 means one per cent faster, not unchanged
    // speed.
    processor.setTempoChange(1.0f);
    processor.setPitchSemiTones(semitones);
    processor.setRateChange(1.0f);
    processor.setSetting(SETTING_USE_QUICKSEEK, 0);
    processor.setSetting(SETTING_USE_AA_FILTER, 1);
    processor.setSetting(SETTING_AA_FILTER_LENGTH, 32);
    processor.setSetting(SETTING_SEQUENCE_MS, 40);
    processor.setSetting(SETTING_SEEKWINDOW_MS, 16);
    processor.setSetting(SETTING_OVERLAP_MS, 8);
    std::vector<std::int16_t> out;
    std::vector<float> buffer(2048);
    // receiveSamples counts frames, so stereo asks for 1024 frames to fill 2048 floats, and the
    // result is multiplied by the channels again. It repeats until the processor has nothing
    // ready.
    const auto drain = [&] {
        while (const unsigned got = processor.receiveSamples(buffer.data(), 2048 / channels)) {
            for (unsigned i = 0; i < got * channels; ++i) {
                // Full scale 1.0 scales to 32768, which does not fit in 16 bits and is limited to
                // 32767. The argument order lets a NaN pass through both calls, so the x == x test
                // on the next line can catch it before a cast that would be undefined.
                const float x = std::min(std::max(buffer[i] * 32768.0f, -32768.0f), 32767.0f);
                out.push_back(x == x ? static_cast<std::int16_t>(x) : std::int16_t{0});
            }
        }
    };
    std::vector<short> values(2048);
    // read returns single values, and zero ends the loop. Dividing by 32768 maps 16384 to 0.5 and
    // -32768 to -1.0.
    while (const int got = in.read(values.data(), 2048)) {
        for (int i = 0; i < got; ++i) {
            buffer[static_cast<std::size_t>(i)] = float(values[static_cast<std::size_t>(i)]) / 32768.0f;
        }
        // The same buffer serves input and output, so the block must be handed over before drain
        // overwrites it. The 2048 values divide evenly by one or two channels, so no full block
        // splits a frame.
        processor.putSamples(buffer.data(), static_cast<unsigned>(got) / channels);
        drain();
    }
    // The processor still holds the end of the voice after the last block. Flushing pushes it out,
    // and the second drain collects it.
    processor.flush();
    drain();
    return out;
}

// The name becomes part of the generated test name, so it has to be unique and made of letters,
// digits or underscores.
struct LoopCase {
    const char* name;
    bool isDog;
    int channels;
};

class OutputTest : public SKRecordManagerAndroidTest, public ::testing::WithParamInterface<LoopCase> {};

// Nothing but the library's work lies between the copy and the output: their values are exactly
// those of the plain loop over the copy's samples, a second channel loud enough to be limited.
TEST_P(OutputTest, HoldsExactlyThePlainLibraryLoopOverTheCopy) {
    // Channel 0 gets a gain of 1.2 and channel 1 of 2.4, plus a quieter tone at five times the
    // pitch made by stepping through the sine five samples at a time. The modulo keeps that index
    // in range, and the clamp holds the input within full scale.
    const int channels = GetParam().channels;
    const std::vector<float> tone = sine(350.0, 1.3, kRate);
    std::vector<float> interleaved;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        for (int c = 0; c < channels; ++c) {
            interleaved.push_back(
                std::clamp(1.2f * tone[i] * float(c + 1) + 0.3f * tone[(i * 5) % tone.size()], -1.0f, 1.0f));
        }
    }
    writeWav(assets.path() + "followMe/word/loud.wav", interleaved, channels);
    SKRecordManagerAndroid::shareRecordManager(GetParam().isDog);
    manager->mackChangeSound("followMe/word/loud.wav");

    const std::string copyPath = writable.path() + "tempwavfile.wav";
    // The expected values are computed from the copy, so the copy is proved identical to the asset
    // first.
    ASSERT_EQ(readAll(copyPath), readAll(assets.path() + "followMe/word/loud.wav"));
    const std::vector<std::int16_t> expected = libraryLoopOver(copyPath, GetParam().isDog ? 1.0f : 8.0f);
    // Guards against a match between two nearly empty results. 1.3 seconds at 22050 Hz, shortened
    // by 1.01 twice, leaves roughly 28100 frames.
    ASSERT_GT(expected.size(), 20000u);
    const std::string output = readAll(outputPath());
    // Each value takes two bytes after the 44-byte header. This has to be an assertion that stops
    // the test, because the memcpy below relies on the sizes agreeing.
    ASSERT_EQ(output.size(), 44 + 2 * expected.size());
    std::vector<std::int16_t> stored(expected.size());
    std::memcpy(stored.data(), output.data() + 44, output.size() - 44);
    EXPECT_EQ(stored, expected);
    WavInFile header(outputPath().c_str());
    EXPECT_EQ(header.getNumChannels(), static_cast<unsigned>(channels));
    EXPECT_EQ(header.getSampleRate(), static_cast<unsigned>(kRate));
    EXPECT_EQ(header.getNumBits(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Voices, OutputTest,
                         ::testing::Values(LoopCase{"DogMono", true, 1}, LoopCase{"RabbitMono", false, 1},
                                           LoopCase{"RabbitStereo", false, 2}),
                         [](const auto& loop) { return std::string(loop.param.name); });

// The temporaries are written over, not recreated: a longer earlier voice must leave no trace.
TEST_F(SKRecordManagerAndroidTest, ShorterVoiceAfterALongerOneLeavesBothFilesAsAFreshRunDoes) {
    writeWav(assets.path() + "long.wav", sine(300.0, 1.0, kRate), 1);
    writeWav(assets.path() + "short.wav", sine(500.0, 0.3, kRate), 1);
    manager->mackChangeSound("long.wav");
    manager->mackChangeSound("short.wav");
    EXPECT_EQ(readAll(writable.path() + "tempwavfile.wav"), readAll(assets.path() + "short.wav"));
    const std::string afterLong = readAll(outputPath());

    // Running the short voice in an empty directory with the same manager gives the reference, so
    // the earlier long voice is the one difference. The changed path needs no restoring, since
    // SetUp sets it for the next test.
    const engine::test::TempDir fresh;
    engine::FileUtils::getInstance().setWritablePath(fresh.path());
    manager->mackChangeSound("short.wav");
    EXPECT_EQ(afterLong, readAll(fresh.path() + "tempoutputwavfile.wav"));
}

// The channels carry different tones so that a swap would show: the right one is expected near 529
// Hz, while the left one's 440 Hz would come out near 705 Hz.
TEST_F(SKRecordManagerAndroidTest, StereoInGivesStereoOutWithBothChannelsShifted) {
    const std::vector<float> left = sine(440.0, 1.5, kRate);
    const std::vector<float> right = sine(330.0, 1.5, kRate);
    std::vector<float> interleaved;
    for (std::size_t i = 0; i < left.size(); ++i) {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    writeWav(assets.path() + "stereo.wav", interleaved, 2);
    SKRecordManagerAndroid::shareRecordManager(false);
    manager->mackChangeSound("stereo.wav");
    unsigned channels = 0;
    const std::vector<float> outRight = readChannel(outputPath(), 1, &channels);
    EXPECT_EQ(channels, 2u);
    const double expected = 330.0 * std::pow(2.0, 8.0 / 12.0) * 1.01;
    const std::vector<float> middle(outRight.begin() + outRight.size() / 5,
                                    outRight.end() - outRight.size() / 5);
    EXPECT_NEAR(dominantFrequency(middle, kRate, 300, 1500), expected, expected * 0.005);
}

TEST_F(SKRecordManagerAndroidTest, ThreeChannelsEndOnTheErrorPathAndPlayIsStillRequested) {
    // A tenth of a second of three-channel data. The file itself is written normally, and it is
    // the channel count that ends the change with an error.
    writeWav(assets.path() + "three.wav", std::vector<float>(3 * 2205, 0.25f), 3);
    manager->mackChangeSound("three.wav");
    EXPECT_TRUE(log.contains("!!!!!!change vois error: Illegal number of channels\n"));
    EXPECT_FALSE(log.contains("Process Done!"));
    EXPECT_EQ(playedPaths(), std::vector<std::string>{outputPath()});
    EXPECT_TRUE(log.contains("jni:jni-java 执行完毕"));
}

// A voice file the reader refuses: the patched header field and the reason logged for it.
struct RefusedVoiceCase {
    const char* name;
    std::size_t offset;
    std::vector<unsigned char> bytes;
    const char* reason;
};

class RefusedVoiceTest : public SKRecordManagerAndroidTest,
                         public ::testing::WithParamInterface<RefusedVoiceCase> {};

TEST_P(RefusedVoiceTest, EndsOnTheErrorPathAndPlayIsStillRequested) {
    const std::string path = assets.path() + "refused.wav";
    writeWav(path, sine(440.0, 0.2, kRate), 1);
    // The file is read whole, patched in memory and written back, so everything but the chosen
    // field remains a valid voice.
    std::string image = readAll(path);
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(),
              image.begin() + static_cast<long>(GetParam().offset));
    // The temporary stream closes at the end of this statement, so the patched file is complete
    // before the manager opens it.
    std::ofstream(path, std::ios::binary) << image;

    manager->mackChangeSound("refused.wav");
    EXPECT_TRUE(log.contains(std::string("!!!!!!change vois error: ") + GetParam().reason + "\n"));
    EXPECT_TRUE(log.contains("the voice \"refused.wav\" was not changed"));
    EXPECT_FALSE(log.contains("Process Done!"));
    EXPECT_EQ(playedPaths(), std::vector<std::string>{outputPath()});
}

// Offset 20 holds the format tag, so the bytes 7, 0 read as 0x0007. Offset 24 holds the four-byte
// sample rate, tried just below the accepted range and at the largest value the field can hold.
INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedVoiceTest,
    ::testing::Values(
        RefusedVoiceCase{"MuLaw",
                         20,
                         {7, 0},
                         "\nOnly PCM WAV files supported. Can't open WAV file with format tag 0x0007. "},
        RefusedVoiceCase{"RateZero",
                         24,
                         {0, 0, 0, 0},
                         "\nOnly sample rates of 1 to 384000 Hz supported. Can't open WAV file with sample "
                         "rate 0 Hz. "},
        RefusedVoiceCase{"RateAllOnes",
                         24,
                         {0xFF, 0xFF, 0xFF, 0xFF},
                         "\nOnly sample rates of 1 to 384000 Hz supported. Can't open WAV file with sample "
                         "rate 4294967295 Hz. "}),
    [](const auto& refused) { return std::string(refused.param.name); });

TEST_F(SKRecordManagerAndroidTest, AVoiceCutShortIsChangedAsFarAsItGoesAndTheCutIsLogged) {
    const std::string path = assets.path() + "followMe/word/cut.wav";
    writeWav(path, sine(440.0, 0.4, kRate), 1);
    // The header still promises the full data, about 17640 bytes, while the halved file has about
    // 8800 left after it. The change is expected to use those and finish normally.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    manager->mackChangeSound("followMe/word/cut.wav");
    EXPECT_TRUE(log.contains("the voice \"followMe/word/cut.wav\" is cut short ("));
    EXPECT_TRUE(log.contains("Process Done!"));
    EXPECT_FALSE(readChannel(outputPath(), 0).empty());
    EXPECT_EQ(playedPaths(), std::vector<std::string>{outputPath()});

    // The same path is written again in full to show that the message depends on the file's
    // content. Without clearing the log, the line from the first run would still be found.
    log.clear();
    writeWav(path, sine(440.0, 0.4, kRate), 1);
    manager->mackChangeSound("followMe/word/cut.wav");
    EXPECT_FALSE(log.contains("cut short"));
}

TEST_F(SKRecordManagerAndroidTest, MissingAssetKeepsThePreviousOutputAndStillPlaysIt) {
    writeWav(assets.path() + "word.wav", sine(300.0, 0.5, kRate), 1);
    manager->mackChangeSound("word.wav");
    const std::string previous = readAll(outputPath());
    log.clear();
    manager->mackChangeSound("followMe/audio/none.wav");
    const auto lines = log.lines();
    // The error search starts from this line, so the test also fixes the order: the missing data
    // is reported first, then the failed change.
    const auto nullLine = std::find(lines.begin(), lines.end(), "ResponseData is null");
    ASSERT_NE(nullLine, lines.end());
    const auto errorLine = std::find_if(nullLine, lines.end(), [](const std::string& l) {
        return l.rfind("!!!!!!change vois error: ", 0) == 0;
    });
    EXPECT_NE(errorLine, lines.end());
    // The output keeps the earlier voice but the copy does not: it must read as empty, so a failed
    // load cannot be mistaken for the last word. Two play requests mean one per call, including
    // the failed one.
    EXPECT_EQ(readAll(outputPath()), previous);
    EXPECT_EQ(playedPaths().size(), 2u);
    EXPECT_EQ(readAll(writable.path() + "tempwavfile.wav"), "");
}

TEST_F(SKRecordManagerAndroidTest, UnwritableDirectoryEndsOnTheErrorPathAndStillAsksToPlay) {
    writeWav(assets.path() + "word.wav", sine(300.0, 0.5, kRate), 1);
    manager->mackChangeSound("word.wav");
    // A directory below a plain file can never be created, whatever the process's rights.
    const std::string plainFile = writable.path() + "not-a-directory";
    std::ofstream(plainFile) << "x";
    const std::string blocked = plainFile + "/blocked/";
    engine::FileUtils::getInstance().setWritablePath(blocked);
    log.clear();
    manager->mackChangeSound("word.wav");
    EXPECT_TRUE(log.contains("!!!!!!change vois error: "));
    EXPECT_FALSE(log.contains("Process Done!"));
    EXPECT_TRUE(log.contains("write wav failed: "));
    // The first call already asked for the output in the working directory, so the last request is
    // the one to check. It names the blocked path even though nothing could be written there.
    EXPECT_EQ(playedPaths().back(), blocked + "tempoutputwavfile.wav");
}

TEST_F(SKRecordManagerAndroidTest, StartRecordAsksTheHostAndLogsWhenItCannot) {
    manager->startRecord();
    EXPECT_EQ(host.requestsTo("startRecord").size(), 1u);
    // The cached class belongs to the first host, so the cache is emptied before the VM is
    // swapped. The bare host knows the class but neither method, which makes the method lookup
    // fail rather than the class lookup.
    engine::JniHelper::clearClassCache();
    engine::RecordingJavaHost bare;
    bare.addClass(kRecorder);
    engine::JniHelper::setJavaVM(bare.vm());
    manager->startRecord();
    play("/tmp/x.wav");
    EXPECT_EQ(log.count("jni:此方法不存在"), 2u);
    // Three requests were made, one served and two without a method, and the closing line is
    // logged for each of them.
    EXPECT_EQ(log.count("jni:jni-java 执行完毕"), 3u);
    // The cache is emptied and the fixture's host put back while the bare host still exists,
    // because it is destroyed when this test body ends.
    engine::JniHelper::clearClassCache();
    engine::JniHelper::setJavaVM(host.vm());
}

TEST_F(SKRecordManagerAndroidTest, ARecorderThatThrowsIsClearedAndEachRequestStillEnds) {
    engine::JniHelper::clearClassCache();
    engine::RecordingJavaHost failing;
    failing.addStaticMethod(kRecorder, "play", "(Ljava/lang/String;)V")
        .throws("java/lang/IllegalStateException");
    failing.addStaticMethod(kRecorder, "startRecord", "()V").throws("java/lang/IllegalStateException");
    engine::JniHelper::setJavaVM(failing.vm());
    manager->startRecord();
    play("/tmp/x.wav");
    EXPECT_EQ(failing.requests().size(), 2u);
    // JNI forbids most calls while an exception is pending, so it has to be cleared for the next
    // request to work. These checks are repeated here because TearDown examines the fixture's
    // host, not this one.
    EXPECT_FALSE(failing.exceptionPending());
    EXPECT_EQ(failing.outstandingLocalRefs(), 0u);
    EXPECT_TRUE(failing.misuses().empty());
    EXPECT_EQ(log.count("jni: startRecord threw; the game carries on"), 1u);
    EXPECT_EQ(log.count("jni: play threw; the game carries on"), 1u);
    EXPECT_EQ(log.count("jni:jni-java 执行完毕"), 2u);
    engine::JniHelper::clearClassCache();
    engine::JniHelper::setJavaVM(host.vm());
}

TEST_F(SKRecordManagerAndroidTest, DogGetsTheLowVoiceAndRabbitTheHighOne) {
    // Each call sets the voice before isNeedChange is read: false goes with the dog and true with
    // the rabbit. The call without an argument must still return the fixture's object.
    EXPECT_FALSE(SKRecordManagerAndroid::shareRecordManager(true)->isNeedChange());
    EXPECT_TRUE(SKRecordManagerAndroid::shareRecordManager(false)->isNeedChange());
    EXPECT_EQ(SKRecordManagerAndroid::shareRecordManager(), manager);
}

}  // namespace
