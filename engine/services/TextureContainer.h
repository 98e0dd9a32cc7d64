#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The ".pvr.ccz" texture container, a format of this engine's own: one RGBA image, zlib-compressed.
//
// Layout (integers big-endian):
//   offset  size  field
//   0       4     magic "WTEX"
//   4       2     version, 1
//   6       2     pixel format, 1 = RGBA8 (straight alpha, rows from the top)
//   8       4     width in pixels, 1 to kMaxSide
//   12      4     height in pixels, 1 to kMaxSide
//   16      4     length of the compressed data; the data runs exactly to the end of the file
//   20      ...   zlib stream (RFC 1950) that inflates to exactly width * height * 4 bytes
//
// Decoding validates every field before it allocates, so a corrupt or truncated file is rejected
// with a reason instead of crashing or reserving memory its size does not justify.
class TextureContainer final {
  public:
    static constexpr std::string_view kMagic = "WTEX";
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint16_t kFormatRgba8 = 1;
    static constexpr std::size_t kHeaderSize = 20;
    static constexpr std::uint32_t kMaxSide = 4096;

    struct Image {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    };

    struct Header {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t compressedLength = 0;
    };

    template <typename T>
    struct Result {
        std::optional<T> value;
        std::string error;  // why decoding failed; empty on success
    };

    // The container bytes; nullopt when a side is 0 or above kMaxSide or the pixel count does not
    // match the sides.
    [[nodiscard]] static std::optional<std::string> encode(std::uint32_t width, std::uint32_t height,
                                                           std::span<const std::uint8_t> rgba);

    // Whether the bytes start with the magic, so that a damaged container is reported as one
    // rather than as an unknown picture.
    [[nodiscard]] static bool hasMagic(std::string_view bytes) {
        return bytes.substr(0, kMagic.size()) == kMagic;
    }

    // Checks the header against the file's length without inflating anything.
    [[nodiscard]] static Result<Header> readHeader(std::string_view bytes);
    [[nodiscard]] static Result<Image> decode(std::string_view bytes);
    // The pixels of a container whose header readHeader() accepted, inflated into `rgba` (width *
    // height * 4 bytes): for a caller with memory of its own. Why not, or empty on success.
    [[nodiscard]] static std::string inflatePixels(std::string_view bytes, std::span<std::uint8_t> rgba);
};

}  // namespace engine
