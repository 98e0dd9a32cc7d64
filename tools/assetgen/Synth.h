#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace winter::assetgen {

// Mono 16-bit sounds made from formulas, so that the same name always gives the same samples.
class Synth final {
  public:
    static constexpr int kSampleRate = 22050;

    // The effect a name asks for ("click", "crack", "applause", ...); an unknown name gets a
    // short tone whose pitch comes from the name.
    [[nodiscard]] static std::vector<std::int16_t> effect(std::string_view name);
    // A calm looping tune of about twelve seconds; `theme` picks its notes.
    [[nodiscard]] static std::vector<std::int16_t> music(std::string_view theme);
};

// A 44-byte-header PCM WAV file of 16-bit mono samples.
[[nodiscard]] std::string wavBytes(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace winter::assetgen
