/*
 * Checks that pixel sizes are found in the leading bytes of PNG and JPEG files and that damaged
 * headers give no size. The two static parsers are run over tables of byte strings, mostly made by
 * spoiling one spot of a valid image. The loader is then given whole files, including a compressed
 * container, and must return a texture with the right size or an empty handle.
 */
#include "engine/services/HeaderTextureLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/TextureContainer.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

struct SizeCase {
    const char* what;
    std::string bytes;
    std::optional<PixelSize> expected;
};

// Takes its copy by value, so calls can be nested and the base image stays intact for the other
// rows. An offset past the end makes replace throw.
std::string withByte(std::string bytes, std::size_t at, char value) {
    bytes.replace(at, 1, 1, value);
    return bytes;
}

TEST(HeaderTextureLoaderTest, ReadsThePngSizeFromIhdrAndRejectsDamagedHeaders) {
    const std::string png = pngBytes(37, 5);
    // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4, which makes 33, so a cut at
    // 33 still parses and one at 30 does not. The type starts at offset 12 and the big-endian
    // width at 16: clearing bytes 18 and 19 turns 37 into 0, and 0x80 at 16 sets the top bit.
    const SizeCase cases[] = {
        {"complete file", png, PixelSize{37, 5}},
        {"header only", png.substr(0, 33), PixelSize{37, 5}},
        {"wide", pngBytes(3000, 1), PixelSize{3000, 1}},
        {"cut inside IHDR", png.substr(0, 30), std::nullopt},
        {"bad signature", withByte(png, 1, 'Q'), std::nullopt},
        {"first chunk not IHDR", withByte(png, 12, 'X'), std::nullopt},
        {"zero width", withByte(withByte(png, 18, 0), 19, 0), std::nullopt},
        {"width above 2^31-1", withByte(png, 16, static_cast<char>(0x80)), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(HeaderTextureLoader::pngSize(c.bytes), c.expected) << c.what;
    }
}

TEST(HeaderTextureLoaderTest, FindsTheJpegStartOfFrameBehindOtherSegments) {
    const std::string huffmanTable("\xFF\xC4\x00\x05\x00\x01\x02",
                                   7);  // C4 lies in the SOF range but is no frame
    // The literal is split because "\x04ab" would be read as one long hexadecimal escape. The
    // segment length of 4 counts its own two bytes and the two letters.
    const std::string fillBytes(
        "\xFF\xFF\xFF\xFE\x00\x04"
        "ab",
        8);  // fill bytes, then a comment segment
    const std::string scanFirst("\xFF\xDA\x00\x02", 4);
    const std::string jpeg = jpegBytes(640, 480);
    // Offset 21 holds the second byte of the frame marker, so 0xC2 there turns a baseline frame
    // into a progressive one. Keeping 24 bytes leaves the marker and the length but cuts off the
    // dimensions.
    const SizeCase cases[] = {
        {"baseline", jpeg, PixelSize{640, 480}},
        {"after a Huffman table", jpegBytes(17, 9, huffmanTable), PixelSize{17, 9}},
        {"after fill bytes and a comment", jpegBytes(1, 2, fillBytes), PixelSize{1, 2}},
        {"progressive", withByte(jpeg, 21, static_cast<char>(0xC2)), PixelSize{640, 480}},
        {"scan before any frame", jpegBytes(5, 5, scanFirst), std::nullopt},
        {"cut inside the frame header", jpeg.substr(0, 24), std::nullopt},
        {"segment length past the end", jpegBytes(5, 5, std::string("\xFF\xE1\xFF\xFF", 4)), std::nullopt},
        {"no start of image", withByte(jpeg, 1, static_cast<char>(0xD9)), std::nullopt},
        {"zero height", jpegBytes(5, 0), std::nullopt},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(HeaderTextureLoader::jpegSize(c.bytes), c.expected) << c.what;
    }
}

TEST(HeaderTextureLoaderTest, LoadsImagesAndCompressedSheetsButNotOtherBytes) {
    HeaderTextureLoader loader;
    const RefPtr<Texture> png = loader.load("/a.png", pngBytes(4, 3));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->getContentSize(), Size(4, 3));
    EXPECT_EQ(png->getPath(), "/a.png");
    EXPECT_EQ(png->referenceCount(), 1u);  // owned by the handle alone, not by a pool
    const RefPtr<Texture> jpeg = loader.load("/a.jpg", jpegBytes(8, 6));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->getContentSize(), Size(8, 6));
    // Four bytes per pixel: 12 * 5 * 4 = 240. value() throws if encoding fails, so a broken setup
    // cannot pass for a loader fault.
    const RefPtr<Texture> container = loader.load(
        "/a.pvr.ccz", TextureContainer::encode(12, 5, std::vector<std::uint8_t>(12 * 5 * 4, 7)).value());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->getContentSize(), Size(12, 5));
    EXPECT_FALSE(loader.load("/a.txt", "hello, this is not a picture"));
}

TEST(HeaderTextureLoaderTest, DamagedContainerIsRefusedWithOneLogLine) {
    std::string bytes = TextureContainer::encode(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 1)).value();
    // The header stays whole while the data behind it falls three bytes short of what it promises.
    bytes.resize(bytes.size() - 3);
    HeaderTextureLoader loader;
    LogCapture log;
    // Clears the once-only state first, so the single expected line does not depend on what was
    // logged earlier in the process.
    Log::resetOnce();
    EXPECT_FALSE(loader.load("/cut.pvr.ccz", bytes));
    EXPECT_FALSE(loader.load("/cut.pvr.ccz", bytes));
    EXPECT_EQ(log.count("\"/cut.pvr.ccz\": header states"), 1u);
}

}  // namespace
}  // namespace engine::test
