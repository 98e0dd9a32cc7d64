#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/Painter.h"
#include "tools/assets/AssetManifest.h"

namespace winter::assetgen {

// Where one frame sits in a sheet's texture (pixels, origin top-left).
struct PackedFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct SheetLayout {
    int width = 0;
    int height = 0;
    std::vector<PackedFrame> frames;  // in the sheet's frame order
};

// Shelf packing: tallest frames first (ties by name), rows no wider than `maxWidth`, a gap of two
// pixels around each frame so that filtering never bleeds a neighbour in.
[[nodiscard]] SheetLayout packFrames(const std::vector<PackedFrame>& sized, int maxWidth);

// Draws every frame of the sheet into one texture and writes it with its frame list (the
// engine's format: "frames" -> name -> x, y, w, h, rotated; "metadata" -> texture).
[[nodiscard]] std::string buildSheet(const assets::SheetSpec& sheet, const std::filesystem::path& root,
                                     Painter& painter);

}  // namespace winter::assetgen
