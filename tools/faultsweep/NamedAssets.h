#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winter::faultsweep {

// A file the game names, with the screens that name it.
struct NamedAsset {
    std::string path;  // relative to the asset root
    std::vector<std::string_view> screens;
};

// Every file the asset checker holds a tree to (images, both files of each sprite sheet, data
// files, particle effects with their shared particle image, sounds), once each, in that order.
[[nodiscard]] std::vector<NamedAsset> namedAssets();

}  // namespace winter::faultsweep
