/*
 * Encodes small generated images, reads them back, and damages valid containers one way at a time
 * to check which reason decode() gives. gradient() supplies the pixels, encoded() turns them into
 * a valid file, and put32() or a direct byte write then edits that file. The edits show the header
 * layout relied on here: magic at byte 0, version ending at byte 5, pixel format ending at byte 7,
 * then big-endian width at 8, height at 12 and data length at 16, with the compressed stream from
 * byte 20. A change to that layout must be matched in these offsets.
 */
#include "engine/services/TextureContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Sized first and filled in place: GCC 12 mistakes growing the vector by a four-byte list for a
// write past its end and would stop an optimised build.
std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height) {
    // Widening width first makes the whole product a std::size_t instead of a 32-bit value that
    // could wrap.
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    std::size_t at = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Channels differ so that swapped ones show up: pixel (5, 3) becomes 5, 3, 6, 250.
            // Values wrap at 256, so column 256 of the 257-wide case repeats column 0.
            rgba[at++] = static_cast<std::uint8_t>(x);
            rgba[at++] = static_cast<std::uint8_t>(y);
            rgba[at++] = static_cast<std::uint8_t>(x ^ y);
            rgba[at++] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return rgba;
}

// Overwrites four existing bytes, most significant first, so 5000 becomes 00 00 13 88. The string
// is not grown: at + 3 must already be inside it.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
}

// value() throws if encode() refuses, so a broken encoder fails the calling test here.
std::string encoded(std::uint32_t width, std::uint32_t height) {
    return TextureContainer::encode(width, height, gradient(width, height)).value();
}

TEST(TextureContainerTest, RoundTripKeepsSizeAndEveryPixel) {
    struct Case {
        std::uint32_t width, height;
    };
    for (const Case c : {Case{1, 1}, Case{3, 7}, Case{64, 32}, Case{257, 3}}) {
        const std::vector<std::uint8_t> pixels = gradient(c.width, c.height);
        const std::string bytes = TextureContainer::encode(c.width, c.height, pixels).value();
        const auto decoded = TextureContainer::decode(bytes);
        ASSERT_TRUE(decoded.value) << decoded.error;
        EXPECT_EQ(decoded.value->width, c.width);
        EXPECT_EQ(decoded.value->height, c.height);
        EXPECT_EQ(decoded.value->rgba, pixels);
        // The explicit length is needed because the fifth byte is zero and would otherwise end the
        // literal.
        EXPECT_EQ(bytes.substr(0, 6), std::string("WTEX\0\1", 6));
    }
}

TEST(TextureContainerTest, EncodeRefusesImpossibleImages) {
    // An empty buffer is the right size for 0 x 4, so only the zero side can cause the refusal;
    // the next call likewise pairs its oversized side with a matching buffer.
    EXPECT_FALSE(TextureContainer::encode(0, 4, {}));
    EXPECT_FALSE(TextureContainer::encode(TextureContainer::kMaxSide + 1, 1,
                                          std::vector<std::uint8_t>((TextureContainer::kMaxSide + 1) * 4)));
    EXPECT_FALSE(TextureContainer::encode(2, 2, std::vector<std::uint8_t>(15)));  // one byte short
}

TEST(TextureContainerTest, CorruptOrTruncatedFilesAreRejectedWithAReason) {
    // `reason` is a fragment that must occur in the error, which ties each kind of damage to its
    // own check rather than to just any refusal.
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"shorter than the header", [] { return encoded(4, 4).substr(0, 19); },
         "shorter than the 20-byte header"},
        {"wrong magic",
         [] {
             std::string b = encoded(4, 4);
             b[0] = 'X';
             return b;
         },
         "magic"},
        {"unknown version",
         [] {
             std::string b = encoded(4, 4);
             b[5] = 9;
             return b;
         },
         "unsupported version 9"},
        {"unknown pixel format",
         [] {
             std::string b = encoded(4, 4);
             b[7] = 2;
             return b;
         },
         "unsupported pixel format 2"},
        {"zero width",
         [] {
             std::string b = encoded(4, 4);
             put32(b, 8, 0);
             return b;
         },
         "outside 1 to 4096"},
        {"side too large",
         [] {
             std::string b = encoded(4, 4);
             put32(b, 12, 5000);
             return b;
         },
         "outside 1 to 4096"},
        {"truncated data",
         [] {
             std::string b = encoded(16, 16);
             // The length field still states the old size, five bytes more than are left.
             b.resize(b.size() - 5);
             return b;
         },
         "the file holds"},
        {"tiny data claiming a huge image",
         [] {
             std::string b = encoded(1, 1);
             // 4096 is still an allowed side, so the range check passes; the few stored bytes are
             // then set against a claim of 4096 * 4096 * 4 = 67108864.
             put32(b, 8, 4096);
             put32(b, 12, 4096);
             return b;
         },
         "too short for the stated size"},
        {"garbled stream",
         [] {
             std::string b = encoded(16, 16);
             // Damages the first two bytes of the stream and leaves header and length intact, so
             // the error has to come from decompression.
             b[20] = 0x00;
             b[21] = 0x00;
             return b;
         },
         "corrupt compressed pixel data"},
        {"stream ends early",
         [] {
             std::string b = encoded(2, 2);
             // Height 3 asks for 2 * 3 * 4 = 24 bytes while the stream inflates to 16.
             put32(b, 12, 3);
             return b;
         },
         "fewer bytes"},
        {"stream runs long",
         [] {
             std::string b = encoded(2, 2);
             // A 1 x 1 image needs 4 bytes, but the stream still holds the 16 of a 2 x 2 one.
             put32(b, 8, 1);
             put32(b, 12, 1);
             return b;
         },
         "more bytes"},
        {"bytes after the stream",
         [] {
             std::string b = encoded(2, 2);
             b += "junk";
             // Counts the four extra bytes in the length field; otherwise the mismatch in length
             // could be reported instead of the bytes behind the stream.
             put32(b, 16, static_cast<std::uint32_t>(b.size() - 20));
             return b;
         },
         "follow the end"},
    };
    for (const Case& c : cases) {
        const auto decoded = TextureContainer::decode(c.bytes());
        EXPECT_FALSE(decoded.value) << c.name;
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << c.name << ": " << decoded.error;
    }
}

TEST(TextureContainerTest, HeaderReadsSizeWithoutInflating) {
    // Unequal sides make a swap of width and height visible.
    const auto header = TextureContainer::readHeader(encoded(12, 5));
    ASSERT_TRUE(header.value) << header.error;
    EXPECT_EQ(header.value->width, 12u);
    EXPECT_EQ(header.value->height, 5u);
}

}  // namespace
}  // namespace engine
