#include "Classes/AssetRoot.h"

#include <filesystem>
#include <system_error>

namespace winter {
namespace {

namespace fs = std::filesystem;

// Every generated tree has the loading picture, the first one the game shows: its presence is the
// cheap sign that a directory holds a tree rather than being some other directory.
constexpr const char* kTreeMarker = "PublicImage/loading.png";

// The directory as a person would look for it: absolute, normalised, without a trailing '/'.
fs::path shownPath(const std::string& root) {
    std::error_code error;
    fs::path path = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), error);
    if (error) {
        return root;
    }
    path = path.lexically_normal();
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

}  // namespace

std::optional<std::string> assetRootProblem(const std::string& root) {
    const fs::path directory = shownPath(root);
    const std::string named = "no asset tree at \"" + directory.string() + "\": ";
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        return named + "there is no such directory";
    }
    if (!fs::is_regular_file(directory / kTreeMarker, error)) {
        return named + "it has no " + kTreeMarker + " (winter-assetgen DIR writes a tree)";
    }
    return std::nullopt;
}

}  // namespace winter
