/*
 * Synthesises effects and music as mono samples. Recipes and the music loop add tones and noise
 * bursts into a shared floating-point buffer that grows as needed, so overlapping sounds simply
 * sum. The finished buffer is then scaled and converted to 16-bit samples, which wavBytes can wrap
 * in a WAV header. Randomness comes from seeded generators, so a name or theme gives the same
 * sequence of random choices on each run.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace winter::assetgen {
namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Float samples in -1..1, converted at the end.
using Buffer = std::vector<double>;

// A small deterministic generator for noise (the same sequence on every machine).
class Noise final {
  public:
    // An xorshift state of zero would stay zero for ever, so the low bit is forced on. An even
    // seed therefore gives the same sequence as the next odd one: 30 and 31 match.
    explicit Noise(std::uint32_t seed) : m_state(seed | 1u) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Maps the non-zero 32-bit state to a value strictly between -1 and 1.
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t m_state;
};

// FNV-1a. The cast to unsigned char makes bytes above 127 hash alike whether plain char is signed
// or not.
std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

// Adds a tone from `start` seconds: frequency sweeping from f0 to f1, exponential decay.
void tone(Buffer& out, double start, double seconds, double f0, double f1, double level, double decay,
          double harmonics = 0) {
    const std::size_t first = samplesFor(start);
    const std::size_t count = samplesFor(seconds);
    // Only ever grows the buffer, so a short tone added later cannot cut off a longer one.
    out.resize(std::max(out.size(), first + count), 0.0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Linear sweep: from 700 to 200 Hz over 0.12 s, the frequency at 0.06 s is 450 Hz.
        const double f = f0 + (f1 - f0) * (t / seconds);
        // Accumulating the phase keeps the wave continuous while the frequency changes; computing
        // it from f * t would bend the sweep to wrong pitches.
        phase += kTwoPi * f / kRate;
        // A 5 ms fade-in here and a 10 ms fade-out in the next line keep the tone from starting or
        // stopping with a click.
        const double attack = std::min(1.0, t / 0.005);
        const double envelope = attack * std::exp(-decay * t) * std::min(1.0, (seconds - t) / 0.01);
        const double wave =
            std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * 0.5 * std::sin(3 * phase);
        // The three partials can sum to at most 1 + 1.5 * harmonics, so dividing by that keeps the
        // tone within its level.
        out[first + i] += level * envelope * wave / (1 + 1.5 * harmonics);
    }
}

// Adds filtered noise; `cutoff` 0..1 (one-pole low-pass coefficient), `shape` gives the envelope.
void noise(Buffer& out, double start, double seconds, double level, double cutoff, std::uint32_t seed,
           const std::function<double(double)>& shape) {
    const std::size_t first = samplesFor(start);
    const std::size_t count = samplesFor(seconds);
    out.resize(std::max(out.size(), first + count), 0.0);
    Noise source(seed);
    double smooth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Here t runs from 0 to 1 over the burst whatever its length, unlike in tone, where it is
        // in seconds. The shape functions rely on that.
        const double t = static_cast<double>(i) / seconds / kRate;
        // Moves a `cutoff` share of the way to each new noise value: 1 passes the noise unchanged,
        // while small values give a duller sound.
        smooth += cutoff * (source.next() - smooth);
        out[first + i] += level * shape(t) * smooth;
    }
}

// Swells from 0 to full level at the middle and back to 0.
double rise(double t) {
    return std::sin(std::numbers::pi * t);
}
// Starts at full level and decays to about 0.0025 by the end.
double fall(double t) {
    return std::exp(-6 * t);
}
// Full level between 0.05 and 0.95 with short ramps outside: t = 0.02 gives 0.4.
double flat(double t) {
    return std::min(1.0, std::min(t, 1 - t) * 20);
}

std::vector<std::int16_t> toSamples(const Buffer& in) {
    double peak = 0;
    for (const double v : in) {
        peak = std::max(peak, std::abs(v));
    }
    // Loud buffers are scaled down and quiet ones left alone: a peak of 1.8 gives gain 0.5, a peak
    // of 0.4 stays. An empty buffer keeps gain 1 and yields no samples.
    const double gain = peak > 0.9 ? 0.9 / peak : 1.0;
    std::vector<std::int16_t> out;
    out.reserve(in.size());
    for (const double v : in) {
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767)));
    }
    return out;
}

using Recipe = std::function<void(Buffer&)>;

const std::map<std::string_view, Recipe>& recipes() {
    // Built once, on the first call. The string_view keys point at literals, so they stay valid
    // for the whole run.
    static const std::map<std::string_view, Recipe> table = {
        {"click",
         [](Buffer& b) {
             tone(b, 0, 0.04, 2000, 1500, 0.6, 80);
             noise(b, 0, 0.02, 0.4, 0.9, 1, fall);
         }},
        {"tick", [](Buffer& b) { tone(b, 0, 0.02, 3000, 3000, 0.5, 150); }},
        {"pop", [](Buffer& b) { tone(b, 0, 0.12, 700, 200, 0.8, 20); }},
        {"chime",
         [](Buffer& b) {
             // Partials in the ratio 2:3:4, with the higher ones softer and fading sooner.
             tone(b, 0, 0.9, 880, 880, 0.4, 4);
             tone(b, 0, 0.9, 1320, 1320, 0.3, 5);
             tone(b, 0, 0.9, 1760, 1760, 0.2, 6);
         }},
        {"sparkle",
         [](Buffer& b) {
             const double notes[] = {1568, 1760, 2093, 2349, 2637};
             for (int i = 0; i < 5; ++i) {
                 // Notes start 0.09 s apart but last 0.3 s, so they ring over each other.
                 tone(b, i * 0.09, 0.3, notes[i], notes[i], 0.4, 9);
             }
         }},
        {"bells",
         [](Buffer& b) {
             tone(b, 0, 0.8, 660, 660, 0.5, 4, 0.3);
             tone(b, 0.25, 0.8, 990, 990, 0.5, 4, 0.3);
         }},
        {"ding",
         [](Buffer& b) {
             tone(b, 0, 0.6, 1200, 1200, 0.5, 6);
             tone(b, 0, 0.6, 2400, 2400, 0.25, 8);
         }},
        {"buzz", [](Buffer& b) { tone(b, 0, 0.35, 180, 160, 0.6, 2, 1.0); }},
        {"sad",
         [](Buffer& b) {
             tone(b, 0, 0.3, 440, 440, 0.5, 3, 0.3);
             tone(b, 0.3, 0.3, 392, 392, 0.5, 3, 0.3);
             tone(b, 0.6, 0.5, 330, 310, 0.5, 3, 0.3);
         }},
        {"whoosh", [](Buffer& b) { noise(b, 0, 0.5, 0.9, 0.15, 7, rise); }},
        {"swish", [](Buffer& b) { noise(b, 0, 0.3, 0.8, 0.6, 11, rise); }},
        {"slide", [](Buffer& b) { noise(b, 0, 0.8, 0.8, 0.08, 13, flat); }},
        {"wind",
         [](Buffer& b) {
             // Over t from 0 to 1 the sine makes about three gusts, varying the level between 0.4
             // and 1.
             noise(b, 0, 1.5, 0.9, 0.05, 17,
                   [](double t) { return rise(t) * (0.7 + 0.3 * std::sin(t * 20)); });
         }},
        {"crack",
         [](Buffer& b) {
             noise(b, 0, 0.08, 1.0, 0.9, 19, fall);
             tone(b, 0.02, 0.25, 900, 300, 0.4, 12);
         }},
        {"applause",
         [](Buffer& b) {
             Noise claps(23);
             for (int i = 0; i < 60; ++i) {
                 // Claps come every 0.03 s, shifted by up to 0.02 s either way. The first could
                 // land before zero, which samplesFor cannot turn into an index, hence the max
                 // below.
                 const double at = 1.8 * (i / 60.0) + 0.02 * claps.next();
                 noise(b, std::max(0.0, at), 0.05, 0.5, 0.7, 29 + static_cast<std::uint32_t>(i), fall);
             }
         }},
        {"growl", [](Buffer& b) { tone(b, 0, 0.6, 90, 80, 0.7, 1, 1.0); }},
        {"munch",
         [](Buffer& b) {
             for (int i = 0; i < 3; ++i) {
                 noise(b, i * 0.18, 0.1, 0.8, 0.3, 31 + static_cast<std::uint32_t>(i), fall);
             }
         }},
        {"boing",
         [](Buffer& b) {
             tone(b, 0, 0.5, 300, 600, 0.6, 4);
             tone(b, 0.1, 0.4, 600, 300, 0.3, 5);
         }},
        {"rattle",
         [](Buffer& b) {
             for (int i = 0; i < 10; ++i) {
                 noise(b, i * 0.05, 0.03, 0.7, 0.8, 37 + static_cast<std::uint32_t>(i), fall);
             }
         }},
        {"rub",
         [](Buffer& b) {
             // About eight strokes, as 50 radians is nearly eight turns; the level swings between
             // 0 and 1.
             noise(b, 0, 0.4, 0.8, 0.2, 41, [](double t) { return 0.5 + 0.5 * std::sin(t * 50); });
         }},
        {"wheee", [](Buffer& b) { tone(b, 0, 0.6, 400, 1200, 0.5, 1); }},
        {"steps",
         [](Buffer& b) {
             for (int i = 0; i < 4; ++i) {
                 tone(b, i * 0.2, 0.1, 110, 70, 0.8, 25);
             }
         }},
        {"fanfare",
         [](Buffer& b) {
             const double notes[] = {523, 659, 784, 1047};
             for (int i = 0; i < 4; ++i) {
                 // The last note is held for 0.7 s with a slower decay, while the first three
                 // overlap the next by 0.01 s.
                 tone(b, i * 0.15, i == 3 ? 0.7 : 0.16, notes[i], notes[i], 0.5, i == 3 ? 2 : 6, 0.5);
             }
         }},
        {"beep",
         [](Buffer& b) {
             tone(b, 0, 0.12, 1000, 1000, 0.5, 1);
             tone(b, 0.18, 0.12, 1000, 1000, 0.5, 1);
         }},
        {"shutter",
         [](Buffer& b) {
             noise(b, 0, 0.03, 0.9, 0.9, 43, fall);
             noise(b, 0.07, 0.04, 0.9, 0.7, 47, fall);
         }},
    };
    return table;
}

}  // namespace

std::vector<std::int16_t> Synth::effect(std::string_view name) {
    Buffer buffer;
    const auto found = recipes().find(name);
    if (found != recipes().end()) {
        found->second(buffer);
    } else {
        // An unknown name still gets a sound: its hash picks a steady pitch from 300 to 1199 Hz,
        // the same one each time.
        const double pitch = 300 + hashOf(name) % 900;
        tone(buffer, 0, 0.3, pitch, pitch, 0.5, 6);
    }
    return toSamples(buffer);
}

std::vector<std::int16_t> Synth::music(std::string_view theme) {
    // C major pentatonic over two octaves; a melody walks it, a bass plays the root of each bar.
    constexpr double kScale[] = {261.6, 293.7, 329.6, 392.0, 440.0, 523.3, 587.3, 659.3, 784.0, 880.0};
    // One note per bar, repeating after four, so the eight bars play the bass line twice.
    constexpr double kBass[] = {130.8, 110.0, 174.6, 196.0};
    constexpr double kBeat = 60.0 / 104;
    constexpr int kBars = 8;
    // The theme text only seeds the walk; tempo, scale and bass are shared by all themes.
    Noise walk(hashOf(theme));
    Buffer buffer;
    int step = 4;
    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 4 * kBeat;
        tone(buffer, barStart, 4 * kBeat, kBass[bar % 4], kBass[bar % 4], 0.25, 0.6, 0.4);
        // Counts half beats: eight of them fill the four beats of a bar.
        for (int beat = 0; beat < 8; ++beat) {
            // The draw moves the melody by -2 to 2 scale steps, and the clamp keeps the index
            // within the ten notes of kScale.
            step = std::clamp(step + static_cast<int>(std::lround(walk.next() * 2)), 0, 9);
            // Leaves about a fifth of the slots silent. This second draw happens for every slot,
            // so adding or removing a draw changes the rest of the tune.
            if (walk.next() > -0.6) {
                tone(buffer, barStart + beat * kBeat / 2, kBeat / 2 * 0.95, kScale[step], kScale[step], 0.3,
                     3, 0.2);
            }
        }
    }
    // Sets the length to exactly eight bars, about 18.5 s, whatever the truncated note lengths add
    // up to.
    buffer.resize(samplesFor(kBars * 4 * kBeat), 0.0);
    return toSamples(buffer);
}

// Writes a 44-byte header followed by the samples, which are taken as one channel.
std::string wavBytes(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::string out;
    // Shifting out the low byte first gives the little-endian order WAV needs on any host.
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes, a size of
    // 2036 and a file of 2044.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, at two bytes for each mono sample; it must agree with the block size and
    // bit depth that follow.
    put32(static_cast<std::uint32_t>(sampleRate * 2));
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (const std::int16_t s : samples) {
        // The cast keeps the two's complement bits, so -1 is stored as FF FF.
        put16(static_cast<std::uint16_t>(s));
    }
    return out;
}

}  // namespace winter::assetgen
