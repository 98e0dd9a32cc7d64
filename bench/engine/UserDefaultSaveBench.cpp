#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

namespace {

namespace fs = std::filesystem;

// The writable directory of one benchmark: under $WINTER_BENCH_DIR when set (to measure another
// disk), else the system temp directory; removed afterwards.
class BenchDirectory {
  public:
    BenchDirectory() {
        const char* base = std::getenv("WINTER_BENCH_DIR");
        std::string pattern =
            ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "winter-bench-XXXXXX";
        m_path = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        engine::FileUtils::getInstance().setWritablePath(m_path);
        engine::UserDefault::getInstance().reload();
    }
    ~BenchDirectory() {
        (void)engine::UserDefault::getInstance().finishBackgroundFlushes();
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

  private:
    std::string m_path;
};

// The settings a played game holds: the unit scene, the three door flags and the language.
void storeAsTheGameDoes(engine::UserDefault& settings, int tap) {
    settings.setIntegerForKey("UnitScene", tap % 2);
    settings.setBoolForKey("Skate", true);
    settings.setBoolForKey("House", tap % 3 == 0);
    settings.setBoolForKey("SnowMan", true);
    settings.setIntegerForKey("gameLanguage", 1);
}

// A menu tap saving on the frame's thread, as before: the whole atomic write with both fsyncs.
void BM_TapSaveOnTheFrame(benchmark::State& state) {
    const BenchDirectory directory;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    int tap = 0;
    for (auto _ : state) {
        storeAsTheGameDoes(settings, ++tap);
        benchmark::DoNotOptimize(settings.flush());
    }
}
BENCHMARK(BM_TapSaveOnTheFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);

// A menu tap as the game does it now: the frame's thread only renders the file and hands it to
// the writer. The wait for the writer, outside the timing, keeps taps one save apart as a player's
// taps are (a tap every few frames at most).
void BM_TapSaveHandedToTheWriter(benchmark::State& state) {
    const BenchDirectory directory;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    int tap = 0;
    for (auto _ : state) {
        storeAsTheGameDoes(settings, ++tap);
        settings.flushInBackground();
        state.PauseTiming();
        (void)settings.finishBackgroundFlushes();
        state.ResumeTiming();
    }
}
// A fixed count: the untimed wait is a whole save, hundreds of times the timed part.
BENCHMARK(BM_TapSaveHandedToTheWriter)->Unit(benchmark::kMicrosecond)->Iterations(500);

// The wait at the flush points (leaving the screen, ending) right after a tap: at most one save.
void BM_FinishAfterATap(benchmark::State& state) {
    const BenchDirectory directory;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    int tap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        storeAsTheGameDoes(settings, ++tap);
        settings.flushInBackground();
        state.ResumeTiming();
        benchmark::DoNotOptimize(settings.finishBackgroundFlushes());
    }
}
BENCHMARK(BM_FinishAfterATap)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
