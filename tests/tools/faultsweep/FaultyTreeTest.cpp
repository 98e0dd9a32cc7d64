/*
 * Checks that a FaultyTree mirrors a source directory with one chosen file absent, cut to half or
 * cut to a few bytes, while the originals stay as they were. The fixture builds a two-file source
 * tree in a fresh temporary directory for each of its tests, and the copy goes beside it. Inode
 * numbers tell a file shared with the source from one of the copy's own.
 */
#include "tools/faultsweep/FaultyTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace winter::faultsweep {
namespace {

namespace fs = std::filesystem;

class FaultyTreeTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern must be a mutable string;
        // after the call it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "winter-faulty-tree-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
        // The size is odd to pin the rounding: half of 101 bytes is expected to be 50.
        write(source() / "PublicImage" / "loading.png", std::string(101, 'p'));
        write(source() / "followMe" / "audio" / "t10gendu.wav", "RIFF....WAVEfmt data");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_directory, ignored);
    }

    [[nodiscard]] fs::path source() const { return m_directory / "assets"; }
    [[nodiscard]] fs::path copy() const { return m_directory / "faulty"; }

    static void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Gives 0 when stat fails. stat follows symbolic links, so a link of either kind has the inode
    // of its original.
    static ino_t inode(const fs::path& file) {
        struct stat info {};
        return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

  private:
    fs::path m_directory;
};

TEST_F(FaultyTreeTest, OneFileSuffersTheFaultAndTheOriginalsStayWhole) {
    struct Case {
        Fault fault;
        std::optional<std::uintmax_t> size;  // of the faulty file; none: absent
    };
    for (const Case& c :
         {Case{Fault::Missing, std::nullopt}, Case{Fault::Half, 50}, Case{Fault::FewBytes, kFewBytes}}) {
        SCOPED_TRACE(std::string(faultName(c.fault)));
        {
            const FaultyTree tree(source(), copy(), "PublicImage/loading.png", c.fault);
            const fs::path faulty = tree.root() / "PublicImage" / "loading.png";
            EXPECT_EQ(fs::exists(faulty), c.size.has_value());
            if (c.size) {
                EXPECT_EQ(fs::file_size(faulty), *c.size);
                // A separate inode shows that the cut was made on a file of its own; shortening a
                // linked one would shorten the original too.
                EXPECT_NE(inode(faulty), inode(source() / "PublicImage" / "loading.png"));
            }
            const fs::path other = tree.root() / "followMe" / "audio" / "t10gendu.wav";
            EXPECT_EQ(inode(other), inode(source() / "followMe" / "audio" / "t10gendu.wav"));
        }
        // The inner scope has ended here, so the tree's destructor must have removed the whole
        // copy.
        EXPECT_FALSE(fs::exists(copy()));
        EXPECT_EQ(fs::file_size(source() / "PublicImage" / "loading.png"), 101u);
    }
}

TEST_F(FaultyTreeTest, AFileOutsideTheTreeIsRefusedAndLeavesNothing) {
    EXPECT_THROW(FaultyTree(source(), copy(), "PublicImage/none.png", Fault::Missing), std::invalid_argument);
    // A directory inside the source is refused as well: the fault needs a file.
    EXPECT_THROW(FaultyTree(source(), copy(), "PublicImage", Fault::Half), std::invalid_argument);
    EXPECT_FALSE(fs::exists(copy()));
}

TEST(FaultNames, EachNameReadsBackAsItsFault) {
    for (const Fault fault : {Fault::Missing, Fault::Half, Fault::FewBytes}) {
        EXPECT_EQ(faultNamed(faultName(fault)), fault);
    }
    EXPECT_EQ(faultNamed("truncated"), std::nullopt);
}

}  // namespace
}  // namespace winter::faultsweep
