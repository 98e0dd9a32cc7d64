/*
 * Scans the sources of the screens for quoted strings that look like asset names and requires the
 * manifest to describe each one. assetLiterals cuts the strings out of the text, looksLikeAsset
 * decides which of them count, and isDescribed looks them up, bare names among frames and images
 * and paths among the files. A last test fixes the filter's decisions by example, since a filter
 * that is too strict would let missing assets pass unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assets/AssetManifest.h"

namespace winter::assets {
namespace {

namespace fs = std::filesystem;

// Compared with case and from the end of the name; an asset type whose ending is not listed here
// is not checked at all.
constexpr std::array<std::string_view, 6> kAssetEndings = {".png", ".jpg", ".plist",
                                                           ".mp3", ".wav", ".pvr.ccz"};

// Pictures the game writes into the writable directory: named like frames, but not assets.
constexpr std::array<std::string_view, 1> kWrittenPictures = {"quobiabc.png"};

bool looksLikeAsset(std::string_view text) {
    if (std::ranges::find(kWrittenPictures, text) != kWrittenPictures.end()) {
        return false;
    }
    const auto ending =
        std::ranges::find_if(kAssetEndings, [text](std::string_view e) { return text.ends_with(e); });
    // A literal that is just an ending, such as ".plist", is something code appends to a name, not
    // a name itself.
    if (ending == kAssetEndings.end() || text.size() == ending->size()) {
        return false;
    }
    // Formats and placeholders ("%d", "<n>") are expanded by the screens; the manifest lists what
    // they expand to.
    if (!std::ranges::all_of(text, [](char c) {
            // The cast is required: std::isalnum is undefined for negative values, which the bytes
            // of non-ASCII text have where char is signed.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                   c == '/';
        })) {
        return false;
    }
    // A bare name is a sheet frame when it is a picture; anything else bare lives in the
    // writable directory (the recorder's working files), not among the assets.
    return text.find('/') != std::string_view::npos || text.ends_with(".png") || text.ends_with(".jpg");
}

// Every double-quoted literal in the source that names an asset file or a sheet frame.
std::vector<std::string> assetLiterals(const fs::path& source) {
    // Works on plain text, pairing quotes in the order they occur, so quoted names inside comments
    // count as well. Include paths are picked up too, but their ending drops them in
    // looksLikeAsset.
    std::ifstream in(source);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string code = text.str();
    std::vector<std::string> names;
    for (std::size_t open = code.find('"'); open != std::string::npos;) {
        const std::size_t close = code.find('"', open + 1);
        if (close == std::string::npos) {
            break;
        }
        // The view excludes both quotes: in f("a.png") the quotes are at 2 and 8, so it starts at
        // 3 and has 8 - 2 - 1 = 5 characters. It points into code, hence the copy into names.
        const std::string_view literal(code.data() + open + 1, close - open - 1);
        if (looksLikeAsset(literal)) {
            names.emplace_back(literal);
        }
        open = code.find('"', close + 1);
    }
    return names;
}

// Collected once by the test and passed to isDescribed, so the sheets are not expanded again for
// each literal.
std::set<std::string> allFrameNames() {
    std::set<std::string> names;
    for (const SheetSpec& sheet : sheets()) {
        for (std::string& name : frameNames(sheet)) {
            names.insert(std::move(name));
        }
    }
    return names;
}

// A sheet stands for two files, its frame list and its texture, and code may name either one.
bool isSheetFile(std::string_view path) {
    return std::ranges::any_of(sheets(), [path](const SheetSpec& sheet) {
        return sheet.plistPath() == path || sheet.texturePath() == path;
    });
}

// The slash decides where to look: "lion.png" is sought among the frames and then the images,
// while "winLayer/winbg.png" is never compared with frame names.
bool isDescribed(const std::string& name, const std::set<std::string>& frames) {
    if (name.find('/') == std::string::npos) {
        return frames.contains(name) || findImage(name);  // mostly frames looked up by name
    }
    return findImage(name) || findDataFile(name) || findParticle(name) || findSound(name) ||
           isSheetFile(name);
}

TEST(AssetNamesInCodeTest, EveryAssetTheScreensNameIsInTheManifest) {
    const std::set<std::string> frames = allFrameNames();
    std::size_t checked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(WINTER_SCREEN_SOURCES)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        for (const std::string& name : assetLiterals(entry.path())) {
            EXPECT_TRUE(isDescribed(name, frames)) << entry.path().filename().string() << " names " << name
                                                   << ", which the manifest does not describe";
            // Counts occurrences, so a name used in two places adds 2; only the comparison with
            // zero below depends on it.
            ++checked;
        }
    }
    // An empty source directory would pass the loop without a single check; this makes it a
    // failure.
    EXPECT_GT(checked, 0u) << "no asset names found under " << WINTER_SCREEN_SOURCES;
}

TEST(AssetNamesInCodeTest, LiteralsAreTakenForAssetsOnlyWhenTheyNameOne) {
    struct Case {
        std::string_view text;
        bool asset;
    };
    // The rejected cases fail at different steps: "s73bg%d.jpg" at the percent sign, "a name.png"
    // at the space, "UnitScene" for want of an ending, and "tempwavfile.wav" because it is bare
    // and not a picture. "quobiabc.png" would pass all of these steps and is stopped by
    // kWrittenPictures alone.
    for (const Case c : {Case{"winLayer/winbg.png", true}, Case{"lion.png", true}, Case{"s73bg%d.jpg", false},
                         Case{"FlashCrad/image/winterFCImgOne-ipad.pvr.ccz", true}, Case{"UnitScene", false},
                         Case{"a name.png", false}, Case{"<prefix><n>.png", false}, Case{".plist", false},
                         Case{"tempwavfile.wav", false}, Case{"quobiabc.png", false}, Case{"", false}}) {
        EXPECT_EQ(looksLikeAsset(c.text), c.asset) << c.text;
    }
}

}  // namespace
}  // namespace winter::assets
