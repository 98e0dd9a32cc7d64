#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace winter::assetcheck {

struct Problem {
    std::string path;     // relative to the asset root
    std::string message;  // what is wrong with it
    [[nodiscard]] std::string line() const { return path + ": " + message; }
};

// Holds the asset tree at `root` against the manifest: every file present, every frame in its
// sheet and inside its texture, property-list keys, types and layout invariants, particle keys,
// sound containers and the follow-read voice format. Empty when the tree is complete.
[[nodiscard]] std::vector<Problem> checkAssetTree(const std::filesystem::path& root);

}  // namespace winter::assetcheck
