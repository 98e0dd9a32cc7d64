/*
 * Builds small pictures in memory as byte strings. The PNG is put together chunk by chunk, with
 * zlib supplying the compressed rows and the checksums, while the JPEG comes from SDL_image's
 * encoder by way of a filled surface.
 */
#include "tests/game/support/IconImages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace winter::test {
namespace {

void appendBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// The length field counts the data alone, but the checksum covers type and data, which is why the
// two are joined first. An empty chunk such as IEND therefore has length 0 and still a checksum
// over its four letters.
void appendChunk(std::string& out, std::string_view type, std::string_view data) {
    appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + std::string(data);
    out += body;
    appendBigEndian32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                            static_cast<uInt>(body.size()))));
}

// The rows of a 1-bit image, each a filter byte and zero pixels, deflated a row at a time.
std::string zeroRows(int width, int height) {
    // The zeroed struct leaves zlib's allocator hooks null, which selects its default ones.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflateInit");
    }
    // Pixels are packed eight to a byte, rounded up: a width of 9 needs 2 bytes, 3 with the filter
    // byte.
    std::vector<unsigned char> row(1 + (static_cast<std::size_t>(width) + 7) / 8, 0);
    std::array<unsigned char, 1 << 16> chunk{};
    std::string out;
    // Runs height + 1 times. The additional pass brings no input and uses Z_FINISH to flush what
    // deflate still holds and end the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A completely filled chunk may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            (void)deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string blankPng(int width, int height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian32(header, static_cast<std::uint32_t>(width));
    appendBigEndian32(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at the first of which a plain C string would end.
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, deflate, no filter, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zeroRows(width, height));
    appendChunk(png, "IEND", "");
    return png;
}

std::string jpegIcon() {
    constexpr int kSide = 64;
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    if (!surface || SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 200, 40, 40)) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    // A memory stream cannot grow, so the whole encoded picture has to fit into these 65536 bytes.
    std::vector<char> buffer(1 << 16);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 leaves the stream open after saving, because its position is read next as the number
    // of bytes written.
    if (!stream || IMG_SaveJPG_RW(surface.get(), stream, 0, 90) != 0) {
        throw std::runtime_error(IMG_GetError());
    }
    const auto size = static_cast<std::size_t>(SDL_RWtell(stream));
    SDL_RWclose(stream);
    return {buffer.data(), size};
}

}  // namespace winter::test
