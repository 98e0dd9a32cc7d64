#pragma once

#include <string>
#include <string_view>

#include "tools/assetgen/PlistWriter.h"

namespace winter::assetgen {

// The content of a layout or data property list of the manifest, laid out on the 1280 x 768
// design area; throws std::invalid_argument for a path the manifest does not list.
[[nodiscard]] PlistValue dataFileContent(std::string_view path);

// A particle property list in the engine's format; `style` is "snowfall", "sparkle" or "burst",
// `path` varies the snowfalls against each other.
[[nodiscard]] PlistValue particleContent(std::string_view path, std::string_view style);

}  // namespace winter::assetgen
