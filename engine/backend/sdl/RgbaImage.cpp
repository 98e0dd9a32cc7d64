/*
 * Reads single pixels from an RgbaImage and encodes the image as PNG. encodePng wraps the pixels
 * in an SDL surface without copying them and has SDL_image write into a string through a custom
 * stream. savePng hands the finished bytes to FileUtils, so an encoding failure never touches the
 * file.
 */
#include "engine/backend/sdl/RgbaImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// A write-only SDL stream appending to `buffer`; closing frees the stream, not the buffer.
SDL_RWops* appendingStream(std::string& buffer) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        return nullptr;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream holds only this pointer, so the string must outlive it and stay at the same
    // address.
    stream->hidden.unknown.data1 = &buffer;
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Only "where am I" is answered: the encoder writes straight through.
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items written, not bytes.
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

}  // namespace

Rgba RgbaImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return {};
    }
    // Widened before multiplying so that large images do not overflow int. In an image 10 pixels
    // wide, column 3 of row 2 starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = m_pixels.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::optional<std::string> RgbaImage::encodePng() const {
    if (empty()) {
        log("SDL: no pixels to encode as PNG");
        return std::nullopt;
    }
    // SDL only reads through the surface while encoding; the cast does not lead to a write.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(m_pixels.data()), m_width, m_height, 32, pitch(), SDL_PIXELFORMAT_RGBA32);
    std::string bytes;
    SDL_RWops* stream = surface ? appendingStream(bytes) : nullptr;
    // The final 1 makes SDL_image close the stream, which runs the close callback; closing it
    // again here would free it twice.
    const bool encoded = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
    if (!encoded) {
        log("SDL: cannot encode a PNG: %s", SDL_GetError());
    }
    // Frees the surface alone, as the pixels still belong to m_pixels. A null surface is accepted.
    SDL_FreeSurface(surface);
    return encoded ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

bool RgbaImage::savePng(const std::string& fullPath) const {
    const std::optional<std::string> bytes = encodePng();
    return bytes && FileUtils::writeFileAtomically(fullPath, *bytes);
}

}  // namespace engine
