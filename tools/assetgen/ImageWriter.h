#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace winter::assetgen {

// Writes a drawn picture in the format its file name asks for: ".png", ".jpg" (opaque pictures
// only) or ".pvr.ccz" (the engine's texture container). Returns an empty string on success.
[[nodiscard]] std::string writeImage(cairo_surface_t* surface, const std::filesystem::path& path);

}  // namespace winter::assetgen
