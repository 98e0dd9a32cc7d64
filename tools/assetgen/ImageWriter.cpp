/*
 * Stores a finished Cairo picture on disk, with the encoder picked from the end of the file name.
 * writeImage flushes the surface and makes the folder, then hands over to the container writer,
 * the JPEG writer or Cairo's own PNG writer. Failures of these writers travel back as text, empty
 * meaning success, and writeImage puts the file name in front. The helpers read the pixels
 * straight from the surface, so they rely on that flush having come first.
 */
#include "tools/assetgen/ImageWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/services/TextureContainer.h"

namespace winter::assetgen {
namespace {

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Cairo keeps premultiplied native-endian ARGB; the container holds straight RGBA bytes.
std::vector<std::uint8_t> straightRgba(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may be more than width * 4, so the row start is found
        // in bytes before the pixels are read as 32-bit values.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            const std::uint32_t a = pixel >> 24;
            // Undoes the premultiplication, rounding to nearest: a = 128 and c = 64 give (16320 +
            // 64) / 128 = 128. Zero alpha is caught first because it would divide by zero.
            const auto unpremultiply = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = unpremultiply((pixel >> 16) & 0xFF);
            out[1] = unpremultiply((pixel >> 8) & 0xFF);
            out[2] = unpremultiply(pixel & 0xFF);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return rgba;
}

std::string writeContainer(cairo_surface_t* surface, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> rgba = straightRgba(surface);
    const std::optional<std::string> bytes = engine::TextureContainer::encode(
        static_cast<std::uint32_t>(cairo_image_surface_get_width(surface)),
        static_cast<std::uint32_t>(cairo_image_surface_get_height(surface)), rgba);
    if (!bytes) {
        return "picture too large for the texture container";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    return out ? std::string() : "cannot write the file";
}

std::string writeJpeg(cairo_surface_t* surface, const std::filesystem::path& path) {
    // SDL only wraps Cairo's memory here, so the surface must outlive the wrapper, and
    // SDL_FreeSurface leaves the pixels alone.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface),
        SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) {
        return std::string("cannot wrap the picture: ") + SDL_GetError();
    }
    const int status = IMG_SaveJPG(pixels, path.c_str(), 90);
    SDL_FreeSurface(pixels);
    return status == 0 ? std::string() : std::string("cannot encode JPEG: ") + IMG_GetError();
}

}  // namespace

std::string writeImage(cairo_surface_t* surface, const std::filesystem::path& path) {
    cairo_surface_flush(surface);
    // An existing folder is fine; a folder that cannot be made throws
    // std::filesystem::filesystem_error instead of returning text.
    std::filesystem::create_directories(path.parent_path());
    const std::string name = path.string();
    std::string failure;
    if (endsWith(name, ".pvr.ccz")) {
        failure = writeContainer(surface, path);
    } else if (endsWith(name, ".jpg")) {
        failure = writeJpeg(surface, path);
    } else if (cairo_surface_write_to_png(surface, name.c_str()) != CAIRO_STATUS_SUCCESS) {
        failure = "cannot write PNG";
    }
    return failure.empty() ? failure : name + ": " + failure;
}

}  // namespace winter::assetgen
