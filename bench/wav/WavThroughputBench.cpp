// Reader and writer throughput beside libsndfile on the same 60 s, 44.1 kHz, 16-bit file, read from the
// page cache and written to the same directory. Each iteration opens, streams the whole file in blocks
// of 4096 values and closes.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "WavFile/WavInFile.h"
#include "WavFile/WavOutFile.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;
constexpr int kBlockValues = 4096;

// The directory is made on the first call and its path kept for the process; one left by an
// earlier run is accepted as it is.
std::filesystem::path benchDir() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / "winter-wav-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

// The seed is fixed, so the same count gives the same values on each call: the input files and the
// source values for writing hold the same signal.
std::vector<short> noise(std::size_t count) {
    std::vector<short> values(count);
    std::uint32_t state = 12345;
    for (auto& v : values) {
        state = state * 1664525u + 1013904223u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods; the cast folds 0..65535 into the range of a short.
        v = static_cast<short>(state >> 16);
    }
    return values;
}

std::size_t valueCount(int channels) {
    // Counts values, not frames: 2,646,000 for mono and 5,292,000 for stereo. The cast comes first
    // so that the product is formed in size_t.
    return static_cast<std::size_t>(kSampleRate) * kSeconds * channels;
}

// The input file for a channel count, made once per process and kept warm by the first pass.
const std::string& inputFile(int channels) {
    static std::string files[3];
    // The channel count itself is the index, so it must stay below 3.
    std::string& path = files[channels];
    if (path.empty()) {
        path = (benchDir() / ("input-" + std::to_string(channels) + "ch.wav")).string();
        const std::vector<short> values = noise(valueCount(channels));
        WavOutFile writer(path.c_str(), kSampleRate, 16, channels);
        writer.write(values.data(), static_cast<int>(values.size()));
        writer.close();
    }
    return path;
}

// Each T has its own cache, filled on the first call, which the benchmarks make before their timed
// loops. The vector is not changed afterwards, so the reference stays good.
template <typename T>
const std::vector<T>& sourceValues(int channels) {
    static std::vector<T> values[3];
    std::vector<T>& v = values[channels];
    if (v.empty()) {
        for (const short s : noise(valueCount(channels))) {
            // Floats land in -1.0 up to just below 1.0, e.g. 16384 becomes 0.5. For short, the
            // conditional still yields a float, which holds any 16-bit value exactly, so the cast
            // gives back s.
            v.push_back(static_cast<T>(std::is_same_v<T, float> ? s / 32768.0f : s));
        }
    }
    return v;
}

template <typename T>
void ReadOurs(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const std::string& path = inputFile(channels);
    std::vector<T> buffer(kBlockValues);
    std::int64_t total = 0;
    for (auto _ : state) {
        // Constructed inside the loop, so that opening and closing count towards the time, as they
        // do for sf_open and sf_close.
        WavInFile reader(path.c_str());
        int got;
        while ((got = reader.read(buffer.data(), kBlockValues)) > 0) {
            total += got;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // Two bytes per value as stored in the file, for float buffers too, so that the short and
    // float rates can be compared.
    state.SetBytesProcessed(total * 2);
}

template <typename T>
void ReadSndfile(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const std::string& path = inputFile(channels);
    std::vector<T> buffer(kBlockValues);
    std::int64_t total = 0;
    for (auto _ : state) {
        // libsndfile expects a zero format when it opens a file for reading, and fills the fields
        // in from the header.
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        sf_count_t got;
        // Both calls count single values rather than frames, so a stereo block is 2048 frames, the
        // same amount the other reader is asked for.
        if constexpr (std::is_same_v<T, float>) {
            while ((got = sf_read_float(file, buffer.data(), kBlockValues)) > 0) {
                total += got;
            }
        } else {
            while ((got = sf_read_short(file, buffer.data(), kBlockValues)) > 0) {
                total += got;
            }
        }
        sf_close(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(total * 2);
}

template <typename T>
void WriteOurs(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const std::vector<T>& values = sourceValues<T>(channels);
    const std::string path = (benchDir() / "output-ours.wav").string();
    for (auto _ : state) {
        WavOutFile writer(path.c_str(), kSampleRate, 16, channels);
        for (std::size_t at = 0; at < values.size(); at += kBlockValues) {
            // The last block is cut to what is left: mono takes 645 full blocks and one of 4080
            // values.
            writer.write(values.data() + at,
                         static_cast<int>(std::min<std::size_t>(kBlockValues, values.size() - at)));
        }
        writer.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * 2));
}

template <typename T>
void WriteSndfile(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const std::vector<T>& values = sourceValues<T>(channels);
    const std::string path = (benchDir() / "output-sndfile.wav").string();
    for (auto _ : state) {
        SF_INFO info{};
        // For writing, the caller must describe the file before the open; 16-bit PCM matches the
        // 16 passed to WavOutFile.
        info.samplerate = kSampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        for (std::size_t at = 0; at < values.size(); at += kBlockValues) {
            const auto n = static_cast<sf_count_t>(std::min<std::size_t>(kBlockValues, values.size() - at));
            if constexpr (std::is_same_v<T, float>) {
                sf_write_float(file, values.data() + at, n);
            } else {
                sf_write_short(file, values.data() + at, n);
            }
        }
        // Closing is part of the timed work, since the library completes the file there.
        sf_close(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * 2));
}

void channelArgs(benchmark::internal::Benchmark* b) {
    // The argument reaches the benchmarks as state.range(0) and indexes the three-slot caches, so
    // a larger channel count needs larger arrays.
    b->ArgName("channels")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}

BENCHMARK(ReadOurs<short>)->Apply(channelArgs);
BENCHMARK(ReadSndfile<short>)->Apply(channelArgs);
BENCHMARK(ReadOurs<float>)->Apply(channelArgs);
BENCHMARK(ReadSndfile<float>)->Apply(channelArgs);
BENCHMARK(WriteOurs<short>)->Apply(channelArgs);
BENCHMARK(WriteSndfile<short>)->Apply(channelArgs);
BENCHMARK(WriteOurs<float>)->Apply(channelArgs);
BENCHMARK(WriteSndfile<float>)->Apply(channelArgs);

}  // namespace
