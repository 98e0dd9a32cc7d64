#include "engine/services/HeaderTextureLoader.h"

#include <cstdint>

#include "engine/core/BigEndian.h"
#include "engine/core/Log.h"
#include "engine/services/TextureContainer.h"

namespace engine {
namespace {

unsigned char byteAt(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data[at]);
}

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// coding conditioning) share the range but are not frames.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length field.
bool isStandalone(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

}  // namespace

std::optional<PixelSize> HeaderTextureLoader::pngSize(std::string_view data) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the first chunk, which must be IHDR: length, type, width, height, ...
    if (data.size() < 33 || data.substr(0, 8) != kSignature || data.substr(12, 4) != "IHDR" ||
        bigEndian32(data, 8) != 13) {
        return std::nullopt;
    }
    const std::uint32_t width = bigEndian32(data, 16);
    const std::uint32_t height = bigEndian32(data, 20);
    // The format caps both sides at 2^31 - 1 and forbids zero.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PixelSize> HeaderTextureLoader::jpegSize(std::string_view data) {
    if (data.size() < 4 || byteAt(data, 0) != 0xFF || byteAt(data, 1) != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at < data.size()) {
        if (byteAt(data, at) != 0xFF) {
            return std::nullopt;
        }
        while (at < data.size() && byteAt(data, at) == 0xFF) {  // fill bytes before the marker
            ++at;
        }
        if (at >= data.size()) {
            return std::nullopt;
        }
        const unsigned char marker = byteAt(data, at++);
        if (isStandalone(marker)) {
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA || at + 2 > data.size()) {  // end of image, or scan data
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian16(data, at);
        if (length < 2 || at + length > data.size()) {
            return std::nullopt;
        }
        if (isStartOfFrame(marker)) {
            // Length, sample precision, height, width.
            if (length < 7) {
                return std::nullopt;
            }
            const std::uint32_t height = bigEndian16(data, at + 3);
            const std::uint32_t width = bigEndian16(data, at + 5);
            if (width == 0 || height == 0) {  // a zero height is deferred to a later marker; not supported
                return std::nullopt;
            }
            return PixelSize{static_cast<int>(width), static_cast<int>(height)};
        }
        at += length;
    }
    return std::nullopt;
}

DecodeResult HeaderTextureLoader::decode(const std::string& fullPath, std::string_view fileData) const {
    if (TextureContainer::hasMagic(fileData)) {
        const TextureContainer::Result<TextureContainer::Header> header =
            TextureContainer::readHeader(fileData);
        if (!header.value) {
            return DecodeResult::failed(
                formatString("Texture \"%s\": %s", fullPath.c_str(), header.error.c_str()),
                "texture:" + fullPath);
        }
        return {std::make_unique<ImageSize>(
                    PixelSize{static_cast<int>(header.value->width), static_cast<int>(header.value->height)}),
                {},
                {}};
    }
    std::optional<PixelSize> size = pngSize(fileData);
    if (!size) {
        size = jpegSize(fileData);
    }
    if (!size) {
        return {};
    }
    return {std::make_unique<ImageSize>(*size), {}, {}};
}

RefPtr<Texture> HeaderTextureLoader::upload(const std::string& fullPath, DecodedImage& image) {
    const PixelSize size = static_cast<const ImageSize&>(image).size;
    return Texture::create(fullPath, size.width, size.height);
}

}  // namespace engine
