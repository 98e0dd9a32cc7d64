/*
 * Writes asset files below a root folder from the entries of the asset manifest: images reduced to
 * the header that carries their size, sheets with their frame lists, and particle effects.
 * writeScreen looks up a screen and passes its names to writeImage, writeSheet and writeParticle,
 * which look up their own entries and store the results through writeFile. A name that the
 * manifest lacks yields false, and writeScreen carries on with the rest before reporting it.
 */
#include "tests/game/support/ManifestAssetTree.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/TextureContainer.h"
#include "tools/assets/AssetManifest.h"

namespace winter::test {
namespace {

namespace assets = winter::assets;

// Writes the lowest `bytes` bytes of the value, highest first: 640 in 2 bytes becomes 02 80.
// Higher bits are dropped, so a 2-byte field holds at most 65535.
void putBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xffu);
    }
}

// The PNG signature and header chunk: all a size-reading loader needs.
std::string pngHeader(int width, int height) {
    std::string data("\x89PNG\r\n\x1a\n", 8);
    // The chunk length is 13: two 4-byte sides and the five bytes that follow them.
    data += std::string("\0\0\0\x0dIHDR", 8);
    putBigEndian(data, static_cast<std::uint32_t>(width), 4);
    putBigEndian(data, static_cast<std::uint32_t>(height), 4);
    data += std::string("\x08\x06\0\0\0", 5);
    // The checksum field is filled with zeros, so the result suits loaders that stop at the size,
    // not full decoders.
    data += std::string(4, '\0');
    return data;
}

// Start of image, a baseline frame header with the size, end of image.
std::string jpegHeader(int width, int height) {
    // The segment length 0x0011 is 17 and counts itself: 2 bytes of length, 1 of precision, 4 for
    // the sides and 10 for the components.
    std::string data("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    // JPEG stores the height before the width, the reverse of PNG.
    putBigEndian(data, static_cast<std::uint32_t>(height), 2);
    putBigEndian(data, static_cast<std::uint32_t>(width), 2);
    data += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    data += std::string("\xFF\xD9", 2);
    return data;
}

// A texture container's header and as many filler bytes as its size check asks for: all the
// header-only loader reads.
std::string containerHeader(int width, int height) {
    using engine::TextureContainer;
    // The 4ull and the casts keep the product in 64 bits. For 100 x 50 pixels it is 20000, which
    // gives 20000 / 1000 + 1 = 21 filler bytes; the + 1 leaves at least one for the smallest
    // picture.
    const std::uint64_t pixelBytes =
        4ull * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const auto filler = static_cast<std::uint32_t>(pixelBytes / 1000 + 1);
    std::string data(TextureContainer::kMagic);
    putBigEndian(data, TextureContainer::kVersion, 2);
    putBigEndian(data, TextureContainer::kFormatRgba8, 2);
    putBigEndian(data, static_cast<std::uint32_t>(width), 4);
    putBigEndian(data, static_cast<std::uint32_t>(height), 4);
    // This count must match the number of filler bytes appended after it.
    putBigEndian(data, filler, 4);
    data += std::string(filler, '\0');
    return data;
}

struct SizedFrame {
    std::string name;
    int width;
    int height;
};

// Flattens the three ways a sheet can describe frames into one list. Its order matters, since
// writeSheet places the frames in exactly this sequence.
std::vector<SizedFrame> sizedFrames(const assets::SheetSpec& sheet) {
    std::vector<SizedFrame> frames;
    for (const assets::FrameSpec& frame : sheet.frames) {
        frames.push_back({std::string(frame.name), frame.art.width, frame.art.height});
    }
    for (const assets::FrameRange& range : sheet.ranges) {
        // Both ends belong to the range: 1 to 3 gives three frames, and a first above last gives
        // none.
        for (int n = range.first; n <= range.last; ++n) {
            frames.push_back({assets::numberedFrame(range.prefix, n), range.art.width, range.art.height});
        }
    }
    for (const assets::FramePattern& pattern : sheet.patterns) {
        const std::string text(pattern.pattern);
        const std::size_t slot = text.find("%s");
        for (std::string_view entry : pattern.entries) {
            // Puts the entry in place of the first %s: "a_%s.png" with "b" becomes "a_b.png". The
            // + 2 steps over the two characters of the slot.
            frames.push_back({text.substr(0, slot) + std::string(entry) + text.substr(slot + 2),
                              pattern.art.width, pattern.art.height});
        }
    }
    return frames;
}

std::string fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void ManifestAssetTree::writeFile(std::string_view path, std::string_view content) const {
    // The path has to be relative, because joining an absolute one would discard m_root.
    const std::filesystem::path file = m_root / std::string(path);
    // An output stream does not create folders, so they must exist before it opens. Folders
    // already there are no error, and an existing file is overwritten.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

bool ManifestAssetTree::writeImage(std::string_view path) const {
    const assets::ImageSpec* image = assets::findImage(path);
    if (!image) {
        return false;
    }
    // Only a lowercase ".jpg" ending selects the JPEG header; any other path gets the PNG one.
    const bool jpeg = path.ends_with(".jpg");
    writeFile(path, jpeg ? jpegHeader(image->art.width, image->art.height)
                         : pngHeader(image->art.width, image->art.height));
    return true;
}

bool ManifestAssetTree::writeSheet(std::string_view base) const {
    const assets::SheetSpec* sheet = assets::findSheet(base);
    if (!sheet) {
        return false;
    }
    // Frames side by side in rows no wider than a texture container may be.
    std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
        "version=\"1.0\"><dict>\n<key>frames</key><dict>\n";
    constexpr int kMaxWidth = static_cast<int>(engine::TextureContainer::kMaxSide);
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    // Starting at 1, like the lower bound on the height below, gives a sheet without frames a 1 x
    // 1 texture instead of an empty one.
    int width = 1;
    for (const SizedFrame& frame : sizedFrames(*sheet)) {
        // Wraps before the row would exceed the limit. With a limit of 100 and widths 60, 50 and
        // 30, the second frame would reach 110 and starts a new row, the third lands at x = 50,
        // and the sheet becomes 80 wide. A frame that opens a row stays there whatever its width.
        if (x > 0 && x + frame.width > kMaxWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        list += "<key>" + frame.name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
                "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>w</key><integer>" +
                std::to_string(frame.width) + "</integer><key>h</key><integer>" +
                std::to_string(frame.height) + "</integer></dict>\n";
        x += frame.width;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, frame.height);
    }
    // The last row has not been added to y yet, so its height is added here.
    const int height = std::max(y + rowHeight, 1);
    const std::string texture = sheet->texturePath();
    list += "</dict>\n<key>metadata</key><dict><key>texture</key><string>" + fileName(texture) +
            "</string></dict>\n</dict></plist>\n";
    writeFile(sheet->plistPath(), list);
    // The texture gets the extent gathered while placing the frames, so each rectangle in the list
    // lies within it.
    writeFile(texture, sheet->texture == assets::TextureKind::PvrCcz ? containerHeader(width, height)
                                                                     : pngHeader(width, height));
    return true;
}

bool ManifestAssetTree::writeParticle(std::string_view path) const {
    // An unknown effect stops before anything is written. The texture, the same for every effect,
    // is written before the file that names it.
    if (!assets::findParticle(path) || !writeImage(assets::particleTexture())) {
        return false;
    }
    const std::string effect =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
        "<key>duration</key><real>-1</real><key>maxParticles</key><integer>20</integer>"
        "<key>particleLifespan</key><real>4</real><key>speed</key><real>60</real>"
        "<key>angle</key><real>270</real><key>startParticleSize</key><real>12</real>"
        "<key>sourcePositionVariancex</key><real>640</real>"
        "<key>textureFileName</key><string>" +
        std::string(assets::particleTexture()) + "</string>\n</dict></plist>\n";
    writeFile(path, effect);
    return true;
}

bool ManifestAssetTree::writeScreen(std::string_view screen) const {
    const assets::ScreenSpec* screenArt = assets::findScreen(screen);
    if (!screenArt) {
        return false;
    }
    bool complete = true;
    for (std::string_view image : screenArt->images) {
        // The call stands left of && so that an earlier failure does not skip it: every listed
        // file is still attempted, and one failure is enough to make the result false.
        complete = writeImage(image) && complete;
    }
    for (std::string_view sheet : screenArt->sheets) {
        complete = writeSheet(sheet) && complete;
    }
    for (std::string_view particle : screenArt->particles) {
        complete = writeParticle(particle) && complete;
    }
    return complete;
}

}  // namespace winter::test
