#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace winter::test {

// Magnitude of one frequency in a signal (a single DFT bin at any frequency).
inline double toneMagnitude(const std::vector<float>& samples, double frequency, double sampleRate) {
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    double re = 0.0;
    double im = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(step * double(i));
        im -= samples[i] * std::sin(step * double(i));
    }
    return std::hypot(re, im);
}

// The strongest frequency between `low` and `high`: a 2 Hz scan, then a 0.05 Hz refinement
// around the best coarse bin.
inline double dominantFrequency(const std::vector<float>& samples, double sampleRate, double low,
                                double high) {
    double best = low;
    double bestMagnitude = -1.0;
    for (double f = low; f <= high; f += 2.0) {
        const double m = toneMagnitude(samples, f, sampleRate);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = f;
        }
    }
    const double coarse = best;
    for (double f = coarse - 2.0; f <= coarse + 2.0; f += 0.05) {
        const double m = toneMagnitude(samples, f, sampleRate);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = f;
        }
    }
    return best;
}

inline std::vector<float> sine(double frequency, double seconds, double sampleRate, float amplitude = 0.5f) {
    std::vector<float> out(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * double(i) / sampleRate));
    }
    return out;
}

}  // namespace winter::test
