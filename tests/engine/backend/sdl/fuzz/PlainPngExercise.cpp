/*
 * Compares the engine's plain PNG decoder with SDL_image on the same bytes. A refusal ends the
 * check at once, while an accepted picture must have a consistent size, be loadable by SDL_image
 * as well and match it byte for byte. Each check guards the ones after it, so the order matters:
 * sizes are proven before rows are read from either buffer.
 */
#include "tests/engine/backend/sdl/fuzz/PlainPngExercise.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/backend/sdl/PlainPngDecoder.h"

namespace enginefuzz {
namespace {

using winterfuzz::Outcome;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The false marks a disagreement or a broken picture; a refusal returns a default outcome instead,
// and a full match returns true.
Outcome fault(std::string why) {
    return Outcome{false, std::move(why)};
}

}  // namespace

Outcome exercisePlainPng(std::string_view bytes) {
    const std::optional<engine::PlainPngDecoder::Image> image = engine::PlainPngDecoder::decode(bytes);
    if (!image) {
        return Outcome{};
    }
    if (image->width == 0 || image->height == 0 || (image->channels != 3 && image->channels != 4)) {
        return fault("a decoded picture without pixels or with " + std::to_string(image->channels) +
                     " channels");
    }
    // Widened before multiplying, so a large 32-bit width cannot overflow. A row of 5 pixels with
    // 3 channels takes 15 bytes.
    const std::size_t rowBytes = std::size_t{image->width} * static_cast<std::size_t>(image->channels);
    if (image->pixels.size() != rowBytes * image->height) {
        return fault("the pixels do not fill the picture's rows");
    }
    // SDL takes the length as an int, so a larger size must be stopped before the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return fault("a file too big for SDL_image was taken");
    }
    // The final 1 makes SDL_image close the stream, also when loading fails.
    const Surface loaded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    if (!loaded) {
        return fault(std::string("taken, but libpng refuses it: ") + IMG_GetError());
    }
    // SDL_image may return a palette or another layout. Converting to the decoder's channel count,
    // in byte order, makes a plain memory comparison possible.
    const Surface converted(SDL_ConvertSurfaceFormat(
        loaded.get(), image->channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0));
    if (!converted) {
        return fault(std::string("cannot convert libpng's picture: ") + SDL_GetError());
    }
    // Must come before the loop, which reads as many rows and bytes from SDL's surface as the
    // decoder's picture has.
    if (converted->w != static_cast<int>(image->width) || converted->h != static_cast<int>(image->height)) {
        return fault("a size other than libpng's");
    }
    const std::uint8_t* ours = image->pixels.bytes().data();
    for (std::uint32_t row = 0; row < image->height; ++row) {
        // SDL may pad its rows, so they are stepped by pitch while the decoder's are packed: a
        // 15-byte row can occupy 16 bytes. Only the pixel bytes are compared.
        const auto* theirs = static_cast<const std::uint8_t*>(converted->pixels) +
                             static_cast<std::size_t>(row) * static_cast<std::size_t>(converted->pitch);
        if (std::memcmp(ours + row * rowBytes, theirs, rowBytes) != 0) {
            return fault("row " + std::to_string(row) + " differs from libpng's");
        }
    }
    return Outcome{true, {}};
}

}  // namespace enginefuzz
