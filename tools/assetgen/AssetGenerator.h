#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace winter::assetgen {

// Writes every asset of the manifest under `root` (pictures, sheets, layout and particle property
// lists, sounds), `workers` jobs at a time. The same manifest gives the same bytes. Returns the
// failures; empty when the whole tree was written.
[[nodiscard]] std::vector<std::string> generateAssets(const std::filesystem::path& root, unsigned workers);

}  // namespace winter::assetgen
