// The whole voice change as the follow-read screen runs it (copy, read, pitch-shift, write)
// beside the bare library loop on samples already in memory, with the same settings and buffer.

#include <benchmark/benchmark.h>
#include <soundtouch/SoundTouch.h>

#include <unistd.h>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "WavFile/WavOutFile.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
constexpr int kBufferValues = 2048;

std::vector<float> voiceLikeSignal(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 180 * t) +
                           0.15 * std::sin(2 * std::numbers::pi * 540 * t));
    }
    return samples;
}

// A private asset root and writable directory holding one voice file of the given length.
class VoiceFixture {
  public:
    explicit VoiceFixture(double seconds)
        : m_root(fs::temp_directory_path() / ("winter-voice-bench-" + std::to_string(::getpid()))),
          m_samples(voiceLikeSignal(seconds)) {
        fs::create_directories(m_root / "assets");
        fs::create_directories(m_root / "writable");
        WavOutFile out((m_root / "assets" / "voice.wav").c_str(), kRate, 16, 1);
        out.write(m_samples.data(), static_cast<int>(m_samples.size()));
        out.close();
        engine::FileUtils::getInstance().setAssetRoot((m_root / "assets").string());
        engine::FileUtils::getInstance().setWritablePath((m_root / "writable").string());
        engine::Log::setEcho(false);
    }
    ~VoiceFixture() {
        engine::Log::setEcho(true);
        fs::remove_all(m_root);
    }
    VoiceFixture(const VoiceFixture&) = delete;
    VoiceFixture& operator=(const VoiceFixture&) = delete;

    [[nodiscard]] const std::vector<float>& samples() const { return m_samples; }

  private:
    fs::path m_root;
    std::vector<float> m_samples;
};

void changeVoice(benchmark::State& state, double seconds) {
    const VoiceFixture fixture(seconds);
    SKRecordManagerAndroid* manager = SKRecordManagerAndroid::shareRecordManager(false);
    for (auto _ : state) {
        manager->mackChangeSound("voice.wav");
    }
    state.counters["audio_s_per_s"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VoiceChange60s(benchmark::State& state) {
    changeVoice(state, 60.0);
}
void BM_VoiceChangeWord(benchmark::State& state) {
    changeVoice(state, 0.78);
}

// The library alone: same settings, same buffer, samples from memory, output discarded.
void BM_BareLibraryLoop60s(benchmark::State& state) {
    const std::vector<float> input = voiceLikeSignal(60.0);
    std::array<float, kBufferValues> buffer{};
    for (auto _ : state) {
        soundtouch::SoundTouch processor;
        processor.setSampleRate(kRate);
        processor.setChannels(1);
        processor.setTempoChange(1.0f);
        processor.setPitchSemiTones(8.0f);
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
        benchmark::DoNotOptimize(produced);
    }
}

}  // namespace

BENCHMARK(BM_VoiceChange60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibraryLoop60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoiceChangeWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
