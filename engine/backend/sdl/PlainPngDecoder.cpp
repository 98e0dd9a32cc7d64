#include "engine/backend/sdl/PlainPngDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BigEndian.h"

namespace engine {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// Larger pictures are rare enough to leave to libpng and its own limits.
constexpr std::uint32_t kMaxSide = 16384;

struct Header {
    std::uint32_t width;
    std::uint32_t height;
    int channels;
};

// Only 8 bits a sample, colour type 2 (RGB) or 6 (RGBA), the one compression and filter method,
// no interlacing.
std::optional<Header> plainHeader(std::string_view ihdr) {
    const std::uint32_t width = bigEndian32(ihdr, 0);
    const std::uint32_t height = bigEndian32(ihdr, 4);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(ihdr[at]); };
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || byte(8) != 8 ||
        (byte(9) != 2 && byte(9) != 6) || byte(10) != 0 || byte(11) != 0 || byte(12) != 0) {
        return std::nullopt;
    }
    return Header{width, height, byte(9) == 6 ? 4 : 3};
}

// Chunk types are four ASCII letters; libpng refuses a file with any other, and so is it left to it.
bool isChunkType(std::string_view type) {
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

bool isCritical(std::string_view type) {
    return (static_cast<unsigned char>(type[0]) & 0x20) == 0;
}

// Written as selections rather than branches: on noisy pictures the branches mispredict and
// cost most of the decode.
std::uint8_t paeth(int left, int up, int upLeft) {
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int upOrUpLeft = toUp <= toUpLeft ? up : upLeft;
    return static_cast<std::uint8_t>(toLeft <= toUp && toLeft <= toUpLeft ? left : upOrUpLeft);
}

// Undoes one row's filter into `out`; `prior` is the row above, already undone (zeros for the
// first), `stride` the bytes of a pixel. The first pixel has no left neighbour (taken as zero),
// so it is done apart and the loops over the rest need no test. False for an unknown filter type.
bool unfilter(std::uint8_t type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
              std::size_t length, std::size_t stride) {
    switch (type) {
        case 0:
            std::copy(in, in + length, out);  // forwards, so the overlap of an in-place move is safe
            return true;
        case 1:
            std::copy(in, in + stride, out);
            for (std::size_t i = stride; i < length; ++i) {
                out[i] = static_cast<std::uint8_t>(in[i] + out[i - stride]);
            }
            return true;
        case 2:
            for (std::size_t i = 0; i < length; ++i) {
                out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            }
            return true;
        case 3:
            for (std::size_t i = 0; i < stride; ++i) {
                out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
            }
            for (std::size_t i = stride; i < length; ++i) {
                out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - stride] + prior[i]) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < stride; ++i) {
                out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);  // Paeth of (0, up, 0) is up
            }
            for (std::size_t i = stride; i < length; ++i) {
                out[i] =
                    static_cast<std::uint8_t>(in[i] + paeth(out[i - stride], prior[i], prior[i - stride]));
            }
            return true;
        default:
            return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

}  // namespace

std::optional<PlainPngDecoder::Image> PlainPngDecoder::decode(std::string_view file) {
    if (!file.starts_with(kSignature)) {
        return std::nullopt;
    }
    std::optional<Header> header;
    std::string compressed;
    bool idatEnded = false;
    bool ended = false;
    for (std::size_t at = kSignature.size(); !ended;) {
        if (file.size() - at < 12) {
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian32(file, at);
        if (length > file.size() - at - 12) {
            return std::nullopt;
        }
        const std::string_view type = file.substr(at + 4, 4);
        const std::string_view data = file.substr(at + 8, length);
        const std::string_view covered = file.substr(at + 4, 4 + std::size_t{length});
        if (!isChunkType(type) ||
            libdeflate_crc32(0, covered.data(), covered.size()) != bigEndian32(file, at + 8 + length)) {
            return std::nullopt;
        }
        at += 12 + std::size_t{length};
        if (!header) {
            if (type != "IHDR" || length != 13 || !(header = plainHeader(data))) {
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            if (idatEnded) {
                return std::nullopt;
            }
            compressed += data;
        } else if (type == "IEND") {
            ended = true;
        } else if (type == "tRNS" || (isCritical(type) && type != "PLTE")) {
            return std::nullopt;
        } else {
            idatEnded = idatEnded || !compressed.empty();
        }
    }
    if (!header || compressed.empty()) {
        return std::nullopt;
    }

    const std::size_t rowBytes = std::size_t{header->width} * static_cast<std::size_t>(header->channels);
    Image image{header->width, header->height, header->channels,
                PixelBuffer((rowBytes + 1) * header->height)};
    if (image.pixels.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    // Without an out-size pointer libdeflate succeeds only when the stream fills the rows exactly.
    if (!decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(),
                                   image.pixels.data(), image.pixels.size(), nullptr) != LIBDEFLATE_SUCCESS) {
        return std::nullopt;
    }

    // Undone in place, each row moved up over the filter bytes before it: a row's output never
    // reaches input not read yet, and a second buffer's page faults would cost as much as the
    // inflating.
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const auto stride = static_cast<std::size_t>(header->channels);
    std::uint8_t* const base = image.pixels.data();
    for (std::size_t row = 0; row < header->height; ++row) {
        const std::uint8_t* in = base + row * (rowBytes + 1);
        std::uint8_t* out = base + row * rowBytes;
        const std::uint8_t* prior = row == 0 ? zeros.data() : out - rowBytes;
        if (!unfilter(in[0], in + 1, prior, out, rowBytes, stride)) {
            return std::nullopt;
        }
    }
    image.pixels.shrink(rowBytes * header->height);
    return image;
}

}  // namespace engine
