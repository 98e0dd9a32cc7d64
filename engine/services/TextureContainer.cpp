/*
 * Packs RGBA pixels into a compressed container and unpacks them again. Encoding checks the sides,
 * compresses with zlib and puts the fixed header in front. Decoding lets readHeader() check the
 * header against the file's length before the pixel buffer is allocated; inflatePixels() then
 * tries libdeflate and, if that fails, runs zlib over the same data to find the reason.
 * inflatePixels() skips the header without checking it, so readHeader() must have accepted the
 * bytes first.
 */
#include "engine/services/TextureContainer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <limits>
#include <memory>

#include "engine/core/BigEndian.h"

namespace engine {
namespace {

// zlib cannot compress better than about 1032 to 1; a smaller stream cannot hold the stated image.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// Allowance on top of the approximate ratio, so that a borderline stream is left for inflating to
// judge.
constexpr std::uint64_t kRatioSlack = 64;

// Most significant byte first: 300 becomes 00 00 01 2C. The shift has to be signed, because the
// loop ends when it reaches -8.
void append32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void append16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

bool validSide(std::uint32_t side) {
    return side >= 1 && side <= TextureContainer::kMaxSide;
}

// Widening the first factor makes the whole product 64-bit. For the largest accepted sides it is
// 4096 * 4096 * 4 = 67108864.
std::uint64_t pixelBytes(std::uint32_t width, std::uint32_t height) {
    return static_cast<std::uint64_t>(width) * height * 4;
}

template <typename T>
TextureContainer::Result<T> failure(std::string why) {
    return TextureContainer::Result<T>{std::nullopt, std::move(why)};
}

// Lets unique_ptr free the decompressor on every way out of inflateWhole().
struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// libdeflate inflates the whole stream into the exact size at about twice zlib's pace; it tells
// only that a stream failed, not how, so zlib inflates the rare one that fails to say why.
bool inflateWhole(std::string_view data, std::span<std::uint8_t> out) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    std::size_t consumed = 0;
    // With no place given for the actual output size, libdeflate reports success only if out is
    // filled exactly. It does accept bytes after the stream's end, which the comparison with
    // consumed rules out.
    return decompressor &&
           libdeflate_zlib_decompress_ex(decompressor.get(), data.data(), data.size(), out.data(), out.size(),
                                         &consumed, nullptr) == LIBDEFLATE_SUCCESS &&
           consumed == data.size();
}

}  // namespace

std::optional<std::string> TextureContainer::encode(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> rgba) {
    if (!validSide(width) || !validSide(height) || rgba.size() != pixelBytes(width, height)) {
        return std::nullopt;
    }
    // compressBound() gives the worst case, so compress2() has enough room. It then sets
    // compressedSize to the real length, and the string is cut to that.
    uLongf compressedSize = compressBound(static_cast<uLong>(rgba.size()));
    std::string compressed(compressedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize, rgba.data(),
                  static_cast<uLong>(rgba.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return std::nullopt;
    }
    compressed.resize(compressedSize);

    // The order and widths of these fields must match the offsets readHeader() uses: 4, 6, 8, 12
    // and 16 after the magic.
    std::string out(kMagic);
    append16(out, kVersion);
    append16(out, kFormatRgba8);
    append32(out, width);
    append32(out, height);
    append32(out, static_cast<std::uint32_t>(compressed.size()));
    out += compressed;
    return out;
}

TextureContainer::Result<TextureContainer::Header> TextureContainer::readHeader(std::string_view bytes) {
    // Comes first because the reads below reach up to byte 19.
    if (bytes.size() < kHeaderSize) {
        return failure<Header>("file is shorter than the " + std::to_string(kHeaderSize) + "-byte header");
    }
    if (!hasMagic(bytes)) {
        return failure<Header>("magic is not \"" + std::string(kMagic) + "\"");
    }
    if (const std::uint16_t version = bigEndian16(bytes, 4); version != kVersion) {
        return failure<Header>("unsupported version " + std::to_string(version));
    }
    if (const std::uint16_t format = bigEndian16(bytes, 6); format != kFormatRgba8) {
        return failure<Header>("unsupported pixel format " + std::to_string(format));
    }
    Header header{bigEndian32(bytes, 8), bigEndian32(bytes, 12), bigEndian32(bytes, 16)};
    if (!validSide(header.width) || !validSide(header.height)) {
        return failure<Header>("size " + std::to_string(header.width) + " x " +
                               std::to_string(header.height) + " is outside 1 to " +
                               std::to_string(kMaxSide));
    }
    const std::size_t available = bytes.size() - kHeaderSize;
    // Needs an exact match, so both a cut-off file and one with extra bytes are refused. It also
    // means the data length fits in 32 bits, which inflatePixels() relies on when it narrows it
    // for zlib.
    if (header.compressedLength != available) {
        return failure<Header>("header states " + std::to_string(header.compressedLength) +
                               " bytes of pixel data, the file holds " + std::to_string(available));
    }
    // A 1024 x 1024 image needs 4194304 bytes. 4064 compressed bytes allow at most 4064 * 1032 +
    // 64 = 4194112 and are refused; 4065 pass.
    if (static_cast<std::uint64_t>(header.compressedLength) * kMaxInflateRatio + kRatioSlack <
        pixelBytes(header.width, header.height)) {
        return failure<Header>("pixel data is too short for the stated size");
    }
    return Result<Header>{header, {}};
}

TextureContainer::Result<TextureContainer::Image> TextureContainer::decode(std::string_view bytes) {
    Result<Header> header = readHeader(bytes);
    if (!header.value) {
        return failure<Image>(std::move(header.error));
    }
    Image image{header.value->width, header.value->height, {}};
    image.rgba.resize(pixelBytes(image.width, image.height));
    // A failure may leave the buffer partly filled; the image is then dropped and only the reason
    // returned.
    std::string error = inflatePixels(bytes, image.rgba);
    if (!error.empty()) {
        return failure<Image>(std::move(error));
    }
    return Result<Image>{std::move(image), {}};
}

std::string TextureContainer::inflatePixels(std::string_view bytes, std::span<std::uint8_t> rgba) {
    const std::string_view data = bytes.substr(kHeaderSize);
    if (inflateWhole(data, rgba)) {
        return {};
    }

    // Zeroed fields select zlib's default allocators. This second run starts again at the
    // beginning of rgba and overwrites whatever the first attempt left.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return "cannot start decompression";
    }
    static_assert(kMaxSide * kMaxSide * 4ull <= std::numeric_limits<uInt>::max());
    // zlib declares next_in without const by default, but inflate() does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = rgba.data();
    stream.avail_out = static_cast<uInt>(rgba.size());
    // All input and all output space are present from the start, so one call with Z_FINISH is
    // enough.
    const int status = inflate(&stream, Z_FINISH);
    // What the checks below need is copied out before inflateEnd() releases the stream's state.
    const std::string message = stream.msg ? stream.msg : "";
    const bool inputLeft = stream.avail_in != 0;
    const bool outputLeft = stream.avail_out != 0;
    inflateEnd(&stream);

    if (status == Z_STREAM_END) {
        if (outputLeft) {
            return "pixel data inflates to fewer bytes than width * height * 4";
        }
        if (inputLeft) {
            return "bytes follow the end of the compressed pixel data";
        }
        // zlib has the last word: if libdeflate could not even allocate its decompressor, the
        // pixels are still delivered here.
        return {};
    }
    // Z_BUF_ERROR is no sign of corruption: with Z_FINISH it means that input or output space ran
    // out.
    if (status != Z_OK && status != Z_BUF_ERROR) {
        std::string why = "corrupt compressed pixel data";
        if (!message.empty()) {
            why += ": ";
            why += message;
        }
        return why;
    }
    // The stream neither ended nor failed: it ran out of room or out of input.
    if (inputLeft && !outputLeft) {
        return "pixel data inflates to more bytes than width * height * 4";
    }
    // Includes a stream cut within its closing checksum, where the output is already full but no
    // input is left.
    return "compressed pixel data is truncated";
}

}  // namespace engine
