// The cost of a sound effect's first play on the main thread, through the AudioEngine and the
// SDL_mixer backend (dummy driver): cold, when the play itself reads and decodes the file (an
// effect nobody preloaded), and preloaded, when the screen that names it preloaded it at build.
// Each iteration times both in alternating order; the counters are the medians and their ratio.
//
//   build/bench/sdl/effect_first_play_bench

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "WavFile/WavOutFile.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kEffect = "PublicAudio/word.wav";

// A private asset root holding one spoken-word-sized effect (22050 Hz mono, as the game's WAV
// effects), which the mixer converts to its 44100 Hz stereo on loading; the SDL mixer on the dummy
// driver behind the engine's audio facade.
class EffectFixture {
  public:
    explicit EffectFixture(double seconds)
        : m_root(fs::temp_directory_path() / ("winter-effect-bench-" + std::to_string(::getpid()))) {
        const fs::path file = m_root / kEffect;
        fs::create_directories(file.parent_path());
        std::vector<float> samples(static_cast<std::size_t>(seconds * 22050));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 22050));
        }
        WavOutFile out(file.c_str(), 22050, 16, 1);
        out.write(samples.data(), static_cast<int>(samples.size()));
        out.close();
        engine::FileUtils::getInstance().setAssetRoot(m_root.string());
        engine::Log::setEcho(false);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::SdlAudioBackend>());
    }
    ~EffectFixture() {
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::Log::setEcho(true);
        fs::remove_all(m_root);
    }
    EffectFixture(const EffectFixture&) = delete;
    EffectFixture& operator=(const EffectFixture&) = delete;

  private:
    fs::path m_root;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The time of the play request alone; what happens before it (unloading, or preloading as the
// screen's build does) is not counted.
double timedFirstPlay(bool preloaded) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.unloadEffect(kEffect);
    if (preloaded) {
        audio.preloadEffect(kEffect);
    }
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(audio.playEffect(kEffect));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_EffectFirstPlay(benchmark::State& state, double seconds) {
    const EffectFixture fixture(seconds);
    std::vector<double> cold;
    std::vector<double> preloaded;
    for (auto _ : state) {
        const bool coldFirst = cold.size() % 2 == 0;
        const double first = timedFirstPlay(!coldFirst);
        const double second = timedFirstPlay(coldFirst);
        cold.push_back(coldFirst ? first : second);
        preloaded.push_back(coldFirst ? second : first);
        state.SetIterationTime(preloaded.back());
    }
    state.counters["cold_us"] = median(cold) * 1e6;
    state.counters["preloaded_us"] = median(preloaded) * 1e6;
    state.counters["cold_over_preloaded"] = median(cold) / median(preloaded);
}

}  // namespace

BENCHMARK_CAPTURE(BM_EffectFirstPlay, word1s, 1.0)
    ->UseManualTime()
    ->Iterations(201)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EffectFirstPlay, phrase3s, 3.0)
    ->UseManualTime()
    ->Iterations(201)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
