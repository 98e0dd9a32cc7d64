#pragma once

#include <filesystem>
#include <string>

#include "tools/assets/AssetManifest.h"

namespace winter::assetgen {

// Writes one sound of the manifest under the output root: speech through espeak-ng, effects and
// music synthesised, ".mp3" names encoded with lame. Returns an empty string on success.
[[nodiscard]] std::string makeSound(const assets::SoundSpec& sound, const std::filesystem::path& root);

}  // namespace winter::assetgen
