/*
 * Builds small asset files in memory for the scene tests: PNGs, JPEG skeletons and XML frame
 * lists. A PNG is wrapped from the inside out: raw rows go into a zlib stream, the stream becomes
 * the data of a chunk, and `putChunk` adds the length and the CRC. Numbers are written big-endian
 * except for the lengths of the deflate blocks, which are little-endian.
 */
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneFixtures.h"

#include <algorithm>

namespace engine::test {
namespace {

void putBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

void putBigEndian16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 8) & 0xFFu));
    out.push_back(static_cast<char>(value & 0xFFu));
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // The mask `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise,
            // so the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Both sums are reduced at each step, so they stay below 65521 and fit the 16-bit halves of the
// result. Empty input gives 1.
std::uint32_t adler32(const std::string& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    return b << 16 | a;
}

void putChunk(std::string& out, const std::string& type, const std::string& data) {
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length.
    const std::string typed = type + data;
    out += typed;
    putBigEndian32(out, crc32(typed));
}

// zlib stream of stored deflate blocks (at most 65535 bytes each).
std::string zlibStored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    // Runs at least once: a deflate stream needs a final block, so empty input still yields one
    // block of length 0.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        // The length and then its bitwise complement, low byte first. A 10 x 10 PNG has 10 * (1 +
        // 40) = 410 bytes of rows, written as 9A 01 65 FE.
        out.push_back(static_cast<char>(length & 0xFFu));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFFu));
        out.push_back(static_cast<char>((~length >> 8) & 0xFFu));
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    putBigEndian32(out, adler32(raw));
    return out;
}

}  // namespace

std::string pngBytes(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    // The explicit count keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no filter, no interlace
    putChunk(png, "IHDR", header);
    std::string rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back('\0');  // filter type none
        rows.append(static_cast<std::size_t>(width) * 4, '\0');
    }
    putChunk(png, "IDAT", zlibStored(rows));
    putChunk(png, "IEND", "");
    return png;
}

std::string jpegBytes(std::uint16_t width, std::uint16_t height, const std::string& extra) {
    std::string jpeg("\xFF\xD8", 2);
    jpeg += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // Has to consist of whole segments with their own markers and lengths, or a reader stepping
    // from segment to segment misses the frame.
    jpeg += extra;
    jpeg += std::string("\xFF\xC0\x00\x11\x08", 5);
    // Height comes before width here, the reverse of a PNG header.
    putBigEndian16(jpeg, height);
    putBigEndian16(jpeg, width);
    jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    jpeg += std::string("\xFF\xD9", 2);
    return jpeg;
}

std::string frameList(const std::vector<FrameSpec>& frames, const std::string& textureName) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
        "version=\"1.0\"><dict>\n<key>frames</key><dict>\n";
    for (const FrameSpec& f : frames) {
        // The name goes in unescaped, so it must be free of `<` and `&`.
        text += "<key>" + f.name + "</key><dict>";
        text += "<key>x</key><integer>" + std::to_string(f.x) + "</integer>";
        text += "<key>y</key><integer>" + std::to_string(f.y) + "</integer>";
        text += "<key>w</key><integer>" + std::to_string(f.w) + "</integer>";
        text += "<key>h</key><integer>" + std::to_string(f.h) + "</integer>";
        text += std::string("<key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>");
        text += "</dict>\n";
    }
    text += "</dict>\n";
    if (!textureName.empty()) {
        text += "<key>metadata</key><dict><key>texture</key><string>" + textureName + "</string></dict>\n";
    }
    text += "</dict></plist>\n";
    return text;
}

}  // namespace engine::test
