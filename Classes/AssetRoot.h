#pragma once

#include <optional>
#include <string>

namespace winter {

// Why `root` cannot serve as the game's asset root, naming the directory; nullopt when it holds an
// asset tree. Hosts ask before the game starts: a wrong root would otherwise run a black screen.
[[nodiscard]] std::optional<std::string> assetRootProblem(const std::string& root);

}  // namespace winter
