/*
 * Checks the asset generator and the asset checker against each other. The tree the build
 * generated has to pass the checker without a problem; a copy of it with one fault of each kind
 * planted has to yield one problem line per fault; and two fresh generations have to agree byte
 * for byte. Copies and fresh trees live in a scratch directory, so the build's own tree is only
 * read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "tools/assetcheck/AssetChecker.h"
#include "tools/assetgen/AssetGenerator.h"

namespace winter::assetcheck {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the comparisons and the edits at fixed
// offsets need. A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the whole file; truncation matters where the damage makes it shorter, as with the
// halved texture container.
void spit(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Joins the problems one per line, both as failure text and as the report searched for expected
// fragments.
std::string lines(const std::vector<Problem>& problems) {
    std::string all;
    for (const Problem& problem : problems) {
        all += problem.line() + "\n";
    }
    return all;
}

// A scratch directory of the test's own, removed afterwards.
class AssetTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep tests apart when they run side by side in
        // separate processes.
        m_scratch =
            fs::temp_directory_path() / ("winter_asset_tree_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was killed may have left a directory of this name;
        // remove_all does nothing when there is none.
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    fs::path m_scratch;
};

TEST_F(AssetTreeTest, GeneratedTreeMatchesTheManifest) {
    const std::vector<Problem> problems = checkAssetTree(WINTER_ASSET_DIR);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST_F(AssetTreeTest, DamagedCopyListsEveryFault) {
    const fs::path tree = m_scratch / "assets";
    fs::copy(WINTER_ASSET_DIR, tree, fs::copy_options::recursive);

    // One planted fault: change gets the file's whole content and returns the damaged content, and
    // expected is searched for in the joined report.
    struct Damage {
        const char* path;
        std::function<std::string(std::string)> change;  // empty result: delete the file
        const char* expected;                            // part of the problem line
    };
    // The first `from` (and, with `through`, everything up to the next `through`) becomes `with`.
    const auto replaceFirst = [](std::string_view from, std::string_view with,
                                 std::string_view through = {}) {
        // The returned function keeps views, not copies, so the arguments must outlive it; the
        // string literals passed below do.
        return [from, with, through](std::string text) {
            const std::size_t start = text.find(from);
            // Text without a match comes back unchanged, which the ASSERT_NE in the loop below
            // turns into a failure.
            if (start == std::string::npos) {
                return text;
            }
            std::size_t end = start + from.size();
            if (!through.empty()) {
                // The search starts behind the match and stops at the first hit. For lion.png it
                // removes the key and its dictionary up to the nearest closing tag, so this suits
                // only dictionaries without nested ones. If the end mark is not found, only the
                // match itself is replaced.
                const std::size_t last = text.find(through, end);
                end = last == std::string::npos ? end : last + through.size();
            }
            return text.replace(start, end - start, with);
        };
    };
    const std::vector<Damage> damages = {
        {"winLayer/applause.mp3", [](std::string) { return std::string(); },
         "winLayer/applause.mp3: missing"},
        {"MainScene/images/unitMenu.plist", replaceFirst("<key>lion.png</key>", "", "</dict>"),
         "MainScene/images/unitMenu.plist: frame \"lion.png\" missing"},
        {"Skate/image/s77InFoList.plist", replaceFirst("<integer>973</integer>", "<string>left</string>"),
         "\"infoAry\" entry 0 \"img_x\": expected an integer, found string \"left\""},
        {"DecoratSnow/images/s78RightThings.plist",
         replaceFirst("<integer>10</integer>", "<integer>11</integer>"),
         "root entry 0: tag 11, expected 10 (tag order)"},
        {"followMe/SKFollowReadSprite.plist",
         replaceFirst("<integer>505</integer>", "<integer>506</integer>"),
         "\"FollowRead\": tag 505 appears 0 times among the entries read, expected once"},
        {"FlashCrad/image/winterFlashcardList.plist",
         replaceFirst("<string>N</string>", "<string>M</string>"),
         "\"info\" entry 0: rows spell \"smow\", expected \"snow\""},
        {"followMe/word/pubsnow.wav",
         [](std::string bytes) {
             // Offset 24 of a canonical WAV header holds the sample rate as four little-endian
             // bytes: 0x44 + 0xAC * 256 = 68 + 44032 = 44100. The explicit length 4 is needed
             // because the literal contains zero bytes, at which the string would otherwise end
             // after two.
             bytes.replace(24, 4, std::string("\x44\xAC\x00\x00", 4));  // 44100 Hz
             return bytes;
         },
         "followMe/word/pubsnow.wav: voice is 44100 Hz, 1 channel(s), 16 bit; expected 22050 Hz, mono, 16 "
         "bit"},
        // The quiz's decorations keep clear of its own tags; its first layout holds three boards.
        {"Test/image/s73InFoList.plist",
         replaceFirst("<integer>3</integer>\n      <key>zOrder</key>",
                      "<integer>6</integer>\n      <key>zOrder</key>"),
         "\"infoAry\" entry 0 \"tag\": 6 is outside 1 to 5"},
        {"Test/image/s73InFoList.plist", replaceFirst("<dict>\n        <key>rope_x</key>", "", "</dict>"),
         "\"giftsPosition\" layout 0: expected an array of at least 3 board positions"},
        {"Test/image/s73ImgTwo-ipad.pvr.ccz",
         [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); },
         "Test/image/s73ImgTwo-ipad.pvr.ccz: texture container rejected"},
    };
    for (const Damage& damage : damages) {
        const fs::path file = tree / damage.path;
        // Each file is read again for each damage, so the two faults in s73InFoList.plist add up
        // instead of the second undoing the first.
        const std::string before = slurp(file);
        const std::string after = damage.change(before);
        ASSERT_NE(after, before) << "the damage to " << damage.path << " changed nothing";
        if (after.empty()) {
            fs::remove(file);
        } else {
            spit(file, after);
        }
    }

    const std::vector<Problem> problems = checkAssetTree(tree);
    const std::string report = lines(problems);
    for (const Damage& damage : damages) {
        EXPECT_NE(report.find(damage.expected), std::string::npos)
            << "not reported: " << damage.expected << "\n"
            << report;
    }
    // Each fault must give exactly one line: ten damages, ten problems. A new entry whose fault
    // sets off follow-up problems would break this count even though its own line is found.
    EXPECT_EQ(problems.size(), damages.size()) << report;
}

TEST_F(AssetTreeTest, GeneratingTwiceGivesTheSameBytes) {
    // hardware_concurrency() may return 0 when the number is unknown; the bounds turn that into 2,
    // and 16 into 8.
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    ASSERT_TRUE(assetgen::generateAssets(m_scratch / "first", workers).empty());
    ASSERT_TRUE(assetgen::generateAssets(m_scratch / "second", workers).empty());
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_scratch / "first")) {
        if (entry.is_regular_file()) {
            const fs::path relative = fs::relative(entry.path(), m_scratch / "first");
            // A file that the second run did not produce reads as empty and so differs from any
            // first file that has content.
            EXPECT_EQ(slurp(entry.path()), slurp(m_scratch / "second" / relative)) << relative;
            ++files;
        }
    }
    // Keeps the loop from passing on a nearly empty tree, where there would be little to compare.
    EXPECT_GT(files, 250u);
}

}  // namespace
}  // namespace winter::assetcheck
