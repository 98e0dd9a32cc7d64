/*
 * Tests the plain PNG decoder against files built here byte by byte. encode() filters, compresses
 * and wraps known pixels, so a decoded image can be compared with the source pixels and also with
 * what SDL_image gives for the same file. A second group holds files the decoder must turn down
 * with an empty result, because they are left to SDL_image. The chunk sizes written by encode()
 * also fix the byte offsets at which those files are damaged or cut.
 */
#include "engine/backend/sdl/PlainPngDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// PNG stores its integers with the highest byte first: 16 becomes 00 00 00 10.
void append32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The length counts the data alone, while the CRC covers type and data together. A chunk is thus
// 12 bytes longer than its data.
void appendChunk(std::string& png, const std::string& type, const std::string& data) {
    append32(png, static_cast<std::uint32_t>(data.size()));
    const std::string covered = type + data;
    png += covered;
    append32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(covered.data()),
                                                   static_cast<uInt>(covered.size()))));
}

// Picks the neighbour closest to left + up - upLeft. Ties go to left, then up, and the order
// matters: for left 0, up 3 and upLeft 2 the estimate is 1, left and upLeft are both 1 away, and
// left wins. A decoder with another order would restore different pixels.
int paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : (toUp <= toUpLeft ? up : upLeft);
}

// A PNG written by the book, each row with the filter `row % 5`, so that every filter type and
// its first-pixel edge are decoded.
struct PngShape {
    int width = 0;
    int height = 0;
    int channels = 4;  // 3: colour type 2, 4: colour type 6
    int bitDepth = 8;
    int interlace = 0;
    bool transparencyChunk = false;
    int levels = 251;  // distinct sample values: few make the Paeth predictor's ties common
};

// GoogleTest finds this by its name and uses it to describe the parameter in its output.
void PrintTo(const PngShape& shape, std::ostream* out) {
    *out << shape.width << "x" << shape.height << ", " << shape.channels << " channels, " << shape.levels
         << " levels";
}

std::vector<std::uint8_t> noise(const PngShape& shape) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(shape.width * shape.height * shape.channels));
    // The fixed seed gives the same pixels in every run, so a failure can be repeated.
    std::minstd_rand random(7);
    for (std::uint8_t& sample : pixels) {
        // Gives values from 0 to levels - 1, so levels must be from 1 to 256: zero would divide by
        // zero and more would not fit a sample.
        sample = static_cast<std::uint8_t>(random() % static_cast<unsigned>(shape.levels));
    }
    return pixels;
}

std::string encode(const PngShape& shape, const std::vector<std::uint8_t>& pixels) {
    const auto rowBytes = static_cast<std::size_t>(shape.width * shape.channels);
    const auto stride = static_cast<std::size_t>(shape.channels);
    std::string filtered;
    for (std::size_t row = 0; row < static_cast<std::size_t>(shape.height); ++row) {
        const std::uint8_t* line = pixels.data() + row * rowBytes;
        // Reads the original samples, not the filtered ones, because a decoder predicts from the
        // rows it has already restored.
        const auto at = [&](std::size_t r, std::size_t i) -> int { return pixels[r * rowBytes + i]; };
        const int type = static_cast<int>(row % 5);
        filtered.push_back(static_cast<char>(type));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The left neighbour is the same channel one pixel back, hence the step by stride.
            // Neighbours outside the image count as 0, which is the edge case in the first pixel
            // and the first row.
            const int left = i >= stride ? line[i - stride] : 0;
            const int up = row > 0 ? at(row - 1, i) : 0;
            const int upLeft = row > 0 && i >= stride ? at(row - 1, i - stride) : 0;
            // The sum for filter 3 is formed in int, so two large samples do not wrap before the
            // halving.
            const int predicted = type == 0   ? 0
                                  : type == 1 ? left
                                  : type == 2 ? up
                                  : type == 3 ? (left + up) / 2
                                              : paeth(left, up, upLeft);
            // The difference is kept modulo 256: a sample of 3 predicted as 5 is stored as 254,
            // and the decoder's addition wraps back to 3.
            filtered.push_back(static_cast<char>((line[i] - predicted) & 0xFF));
        }
    }
    // compressBound() gives the largest size the result can have; compress2() replaces it with the
    // real one, and the resize below drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    std::string compressed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
              reinterpret_cast<const Bytef*>(filtered.data()), static_cast<uLong>(filtered.size()), 6);
    compressed.resize(size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    append32(header, static_cast<std::uint32_t>(shape.width));
    append32(header, static_cast<std::uint32_t>(shape.height));
    // Depth, colour type, compression method, filter method and interlacing, in the order IHDR
    // requires.
    header += {static_cast<char>(shape.bitDepth), static_cast<char>(shape.channels == 4 ? 6 : 2), 0, 0,
               static_cast<char>(shape.interlace)};
    appendChunk(png, "IHDR", header);
    // The length is given because the text contains a zero byte, at which a plain literal would
    // stop. These 26 bytes are part of the offset to the first IDAT.
    appendChunk(png, "tEXt", std::string("Comment\0ancillary, skipped", 26));
    if (shape.transparencyChunk) {
        // Six bytes are three 16-bit samples, the form tRNS takes for colour type 2, so the shape
        // should have 3 channels.
        appendChunk(png, "tRNS", std::string(6, '\0'));
    }
    // Two IDAT chunks: the stream may be split anywhere.
    appendChunk(png, "IDAT", compressed.substr(0, compressed.size() / 2));
    appendChunk(png, "IDAT", compressed.substr(compressed.size() / 2));
    appendChunk(png, "IEND", "");
    return png;
}

// The rows libpng gives through SDL_image, in the same byte layout.
std::vector<std::uint8_t> libpngPixels(const std::string& png, int channels) {
    // The memory is read in place, so png must stay alive until the load is done; the 1 makes
    // SDL_image close the reader.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) {
        return {};
    }
    // The loaded surface may have another format; these two fix the bytes as R, G, B and, with
    // four channels, A on any machine.
    SDL_Surface* bytes =
        SDL_ConvertSurfaceFormat(loaded, channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < bytes->h; ++row) {
        // Rows lie pitch bytes apart, which can be more than width * channels, so each is copied
        // without its padding.
        const auto* line = static_cast<const std::uint8_t*>(bytes->pixels) + row * bytes->pitch;
        pixels.insert(pixels.end(), line, line + bytes->w * channels);
    }
    SDL_FreeSurface(bytes);
    SDL_FreeSurface(loaded);
    return pixels;
}

class PlainPngDecoderSame : public ::testing::TestWithParam<PngShape> {};

TEST_P(PlainPngDecoderSame, GivesTheSamePixelsAsLibpng) {
    const PngShape shape = GetParam();
    const std::vector<std::uint8_t> pixels = noise(shape);
    const std::string png = encode(shape, pixels);
    const std::optional<PlainPngDecoder::Image> image = PlainPngDecoder::decode(png);
    // The image is dereferenced below, so an empty result has to end the test here.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, static_cast<std::uint32_t>(shape.width));
    EXPECT_EQ(image->height, static_cast<std::uint32_t>(shape.height));
    EXPECT_EQ(image->channels, shape.channels);
    const std::vector<std::uint8_t> decoded(image->pixels.bytes().begin(), image->pixels.bytes().end());
    EXPECT_EQ(decoded, pixels);
    // The independent reading shows that encode() wrote a proper file, and not one that merely
    // suits the decoder under test.
    EXPECT_EQ(decoded, libpngPixels(png, shape.channels));
}

// Each shape has at least five rows, so all five filters occur. Width 1 leaves only first pixels,
// and the last shape has just three sample values, which makes predictor ties frequent.
INSTANTIATE_TEST_SUITE_P(Sizes, PlainPngDecoderSame,
                         ::testing::Values(PngShape{1, 10, 4}, PngShape{37, 11, 4}, PngShape{64, 15, 3},
                                           PngShape{2, 5, 3}, PngShape{33, 20, 4, 8, 0, false, 3}));

// Each of these is SDL_image's to decode or to refuse with its own words.
struct Refused {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string png;
};

void PrintTo(const Refused& refused, std::ostream* out) {
    *out << refused.name;
}

std::string plain() {
    const PngShape shape{16, 8, 4};
    return encode(shape, noise(shape));
}

// Works on its own copy; at must lie inside the file.
std::string withByte(std::string png, std::size_t at, char value) {
    png[at] = value;
    return png;
}

class PlainPngDecoderRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(PlainPngDecoderRefuses, LeavesTheFileToSdlImage) {
    EXPECT_FALSE(PlainPngDecoder::decode(GetParam().png));
}

const PngShape kSixteenBits{16, 8, 4, 16};
const PngShape kInterlaced{16, 8, 4, 8, 1};
const PngShape kKeyedColour{16, 8, 3, 8, 0, true};

// The first IDAT's data starts after the signature, IHDR (25 bytes), the tEXt chunk (38) and
// its own length and type.
constexpr std::size_t kFirstIdatByte = 8 + 25 + 38 + 8;

// Changing a byte of the first IDAT leaves its stored CRC as it was, so the two no longer agree.
// Cutting 12 bytes removes exactly the IEND chunk, while cutting 20 also takes the last IDAT's CRC
// and four bytes of its data.
INSTANTIATE_TEST_SUITE_P(
    Files, PlainPngDecoderRefuses,
    ::testing::Values(Refused{"sixteen_bits", encode(kSixteenBits, std::vector<std::uint8_t>(16 * 8 * 8, 9))},
                      Refused{"interlaced", encode(kInterlaced, noise(kInterlaced))},
                      Refused{"colour_key", encode(kKeyedColour, noise(kKeyedColour))},
                      Refused{"damaged_data", withByte(plain(), kFirstIdatByte + 3, 'x')},
                      Refused{"cut_short", plain().substr(0, plain().size() - 20)},
                      Refused{"no_end_chunk", plain().substr(0, plain().size() - 12)},
                      Refused{"not_png", "GIF89a"}),
    [](const ::testing::TestParamInfo<Refused>& param) { return std::string(param.param.name); });

// One RGBA pixel in one row, stored with the given filter type byte.
std::string onePixel(char filterType) {
    const std::string raw = std::string(1, filterType) + "\x01\x02\x03\x04";
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    compressed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length keeps the zero bytes: width 1, height 1, depth 8, colour type 6 and
    // three zeros.
    appendChunk(png, "IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13));
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", "");
    return png;
}

TEST(PlainPngDecoderTest, RefusesAnUnknownFilterType) {
    // Shows that the file is good apart from its filter byte, so the refusal of 5, the first value
    // past the known filters 0 to 4, can only come from that byte.
    ASSERT_TRUE(PlainPngDecoder::decode(onePixel(0)));
    EXPECT_FALSE(PlainPngDecoder::decode(onePixel(5)));
}

}  // namespace
}  // namespace engine::test
