// The voice change exactly as the follow-read screen runs it, from the asset name to the play
// request (copy, read, pitch-shift, write, ask the host to play), side by side with the bare
// library loop over the same samples already in memory, with the same settings and buffer.
// Each iteration runs both, in alternating order, so that both see the same machine; the
// counters are the medians of the rounds and their ratio.
//
//   build/bench/voice/bench_voice

#include <benchmark/benchmark.h>
#include <soundtouch/SoundTouch.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "WavFile/WavInFile.h"
#include "WavFile/WavOutFile.h"
#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JniHelper.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 22050;
constexpr int kBufferValues = 2048;
constexpr const char* kVoiceFile = "followMe/word/voice.wav";
constexpr const char* kRecorder = "com/zelkoria/english/winter/RecordManager";
// The rabbit: the manager's high voice, the pitch the bare loop uses as well.
constexpr bool kIsDog = false;
constexpr float kPitch = 8.0f;

std::vector<float> voiceLikeSignal(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 180 * t) +
                           0.15 * std::sin(2 * std::numbers::pi * 540 * t));
    }
    return samples;
}

// A private asset root and writable directory holding one 16-bit mono voice file, and a host
// that takes the play request; the samples as the screen's reader hands them out.
class VoiceFixture {
  public:
    explicit VoiceFixture(double seconds)
        : m_root(fs::temp_directory_path() / ("winter-voice-bench-" + std::to_string(::getpid()))) {
        const fs::path voice = m_root / "assets" / kVoiceFile;
        fs::create_directories(voice.parent_path());
        fs::create_directories(m_root / "writable");
        const std::vector<float> signal = voiceLikeSignal(seconds);
        WavOutFile out(voice.c_str(), kRate, 16, 1);
        out.write(signal.data(), static_cast<int>(signal.size()));
        out.close();
        WavInFile in(voice.c_str());
        m_samples.resize(in.getNumSamples());
        m_samples.resize(
            static_cast<std::size_t>(in.read(m_samples.data(), static_cast<int>(m_samples.size()))));

        engine::FileUtils::getInstance().setAssetRoot((m_root / "assets").string());
        engine::FileUtils::getInstance().setWritablePath((m_root / "writable").string());
        m_host.addStaticMethod(kRecorder, "play", "(Ljava/lang/String;)V");
        engine::JniHelper::setJavaVM(m_host.vm());
        // The lines are formatted as in the game; only the terminal is left out.
        engine::Log::setEcho(false);
    }
    ~VoiceFixture() {
        engine::Log::setEcho(true);
        engine::JniHelper::clearClassCache();
        engine::JniHelper::setJavaVM(nullptr);
        fs::remove_all(m_root);
    }
    VoiceFixture(const VoiceFixture&) = delete;
    VoiceFixture& operator=(const VoiceFixture&) = delete;

    [[nodiscard]] const std::vector<float>& samples() const { return m_samples; }
    [[nodiscard]] std::size_t playRequests() const { return m_host.requestsTo("play").size(); }

  private:
    fs::path m_root;
    engine::RecordingJavaHost m_host;
    std::vector<float> m_samples;
};

// What the screen runs when it starts a page's voice.
void screenVoiceChange() {
    SKRecordManagerAndroid::shareRecordManager(kIsDog)->mackChangeSound(kVoiceFile);
}

// The library alone: same settings, same buffer, samples from memory, output discarded.
std::size_t bareLibraryLoop(const std::vector<float>& input) {
    std::array<float, kBufferValues> buffer{};
    soundtouch::SoundTouch processor;
    processor.setSampleRate(kRate);
    processor.setChannels(1);
    processor.setTempoChange(1.0f);
    processor.setPitchSemiTones(kPitch);
    processor.setRateChange(1.0f);
    processor.setSetting(SETTING_USE_QUICKSEEK, 0);
    processor.setSetting(SETTING_USE_AA_FILTER, 1);
    processor.setSetting(SETTING_AA_FILTER_LENGTH, 32);
    processor.setSetting(SETTING_SEQUENCE_MS, 40);
    processor.setSetting(SETTING_SEEKWINDOW_MS, 16);
    processor.setSetting(SETTING_OVERLAP_MS, 8);
    std::size_t produced = 0;
    for (std::size_t at = 0; at < input.size(); at += kBufferValues) {
        const std::size_t count = std::min<std::size_t>(kBufferValues, input.size() - at);
        std::copy_n(input.data() + at, count, buffer.data());
        processor.putSamples(buffer.data(), static_cast<unsigned>(count));
        while (unsigned got = processor.receiveSamples(buffer.data(), kBufferValues)) {
            produced += got;
        }
    }
    processor.flush();
    while (unsigned got = processor.receiveSamples(buffer.data(), kBufferValues)) {
        produced += got;
    }
    return produced;
}

template <typename Run>
double secondsOf(Run&& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The iteration time is the screen's; the counters hold both medians in milliseconds and
// their ratio.
void BM_VoiceChangeBesideBareLoop(benchmark::State& state, double seconds) {
    const VoiceFixture fixture(seconds);
    screenVoiceChange();  // warm: the manager exists, the files are in place, as after a first page
    std::vector<double> screen;
    std::vector<double> bare;
    for (auto _ : state) {
        double screenSeconds = 0;
        double bareSeconds = 0;
        if (screen.size() % 2 == 0) {
            screenSeconds = secondsOf(screenVoiceChange);
            bareSeconds = secondsOf([&] { benchmark::DoNotOptimize(bareLibraryLoop(fixture.samples())); });
        } else {
            bareSeconds = secondsOf([&] { benchmark::DoNotOptimize(bareLibraryLoop(fixture.samples())); });
            screenSeconds = secondsOf(screenVoiceChange);
        }
        screen.push_back(screenSeconds);
        bare.push_back(bareSeconds);
        state.SetIterationTime(screenSeconds);
    }
    if (fixture.playRequests() != screen.size() + 1) {
        state.SkipWithError("a voice change did not reach the play request");
        return;
    }
    const double screenMedian = median(screen);
    const double bareMedian = median(bare);
    state.counters["screen_ms"] = screenMedian * 1e3;
    state.counters["bare_ms"] = bareMedian * 1e3;
    state.counters["ratio"] = screenMedian / bareMedian;
}

}  // namespace

BENCHMARK_CAPTURE(BM_VoiceChangeBesideBareLoop, file60s, 60.0)
    ->UseManualTime()
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VoiceChangeBesideBareLoop, word1s, 1.0)
    ->UseManualTime()
    ->Iterations(401)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
