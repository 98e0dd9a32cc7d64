/*
 * Changes files in a real temporary directory and checks what the watcher's next scan reports.
 * Each change is written as path and size in one string, so results compare as plain lists. A
 * watcher remembers what it has seen, so the steps within a test build on each other and must keep
 * their order.
 */
#include "engine/backend/headless/DirectoryWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class DirectoryWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("winter-watcher-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. The file written next
        // exists before the watcher is made, so the watcher must not report it as new.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "kept");
        write("kept/old.txt", "old");
    }
    void TearDown() override { fs::remove_all(m_root); }

  public:
    // Public: the cases' changes get the fixture by reference.
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories((m_root / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the full size is on disk
        // before a scan. Binary mode keeps the byte count equal to the text length.
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }

    [[nodiscard]] static std::vector<std::string> paths(
        const std::vector<DirectoryWatcher::Change>& changes) {
        std::vector<std::string> out;
        for (const DirectoryWatcher::Change& change : changes) {
            // For example "kept/old.txt:5", with the path relative to the root.
            out.push_back(change.path + ":" + std::to_string(change.size));
        }
        return out;
    }

    fs::path m_root;
};

TEST_F(DirectoryWatcherTest, EveryKindOfChangeIsFoundOnceAndQuietScansFindNothing) {
    struct Case {
        const char* what;
        std::function<void(DirectoryWatcherTest&)> change;
        std::vector<std::string> expected;
    };
    // A removal reports nothing, yet the watcher must forget the file: writing the same five bytes
    // again counts as a change. A rename shows up under the new name alone.
    const std::vector<Case> cases = {
        {"nothing", [](DirectoryWatcherTest&) {}, {}},
        {"a new file", [](DirectoryWatcherTest& t) { t.write("new.txt", "12345"); }, {"new.txt:5"}},
        {"a file grown",
         [](DirectoryWatcherTest& t) { t.write("kept/old.txt", "older"); },
         {"kept/old.txt:5"}},
        {"the same size written later",
         [](DirectoryWatcherTest& t) {
             // Five bytes, as before, so only the time can give the change away. Moving it an hour
             // ahead makes it differ even where file times are coarse.
             t.write("kept/old.txt", "OLDER");
             fs::last_write_time(t.m_root / "kept/old.txt",
                                 fs::file_time_type::clock::now() + std::chrono::hours(1));
         },
         {"kept/old.txt:5"}},
        {"a file in a new directory",
         [](DirectoryWatcherTest& t) { t.write("a/b/deep.txt", "x"); },
         {"a/b/deep.txt:1"}},
        {"a file in that directory, once it is known",
         [](DirectoryWatcherTest& t) { t.write("a/b/next.txt", "xy"); },
         {"a/b/next.txt:2"}},
        {"a file removed", [](DirectoryWatcherTest& t) { fs::remove(t.m_root / "new.txt"); }, {}},
        {"the removed file written again",
         [](DirectoryWatcherTest& t) { t.write("new.txt", "12345"); },
         {"new.txt:5"}},
        {"a file under a temporary name",
         [](DirectoryWatcherTest& t) { t.write("a/tmp.part", "renamed"); },
         {"a/tmp.part:7"}},
        {"that file renamed into place",
         [](DirectoryWatcherTest& t) { fs::rename(t.m_root / "a/tmp.part", t.m_root / "kept/moved.txt"); },
         {"kept/moved.txt:7"}},
    };
    // One watcher serves all the cases, because later ones rely on files and directories it
    // learned about in earlier ones.
    DirectoryWatcher watcher(m_root);
    for (const Case& c : cases) {
        c.change(*this);
        EXPECT_EQ(paths(watcher.scan()), c.expected) << c.what;
        // With nothing touched in between, this shows that the first scan took the change into its
        // memory.
        EXPECT_TRUE(watcher.scan().empty()) << "a second scan after " << c.what;
    }
}

TEST_F(DirectoryWatcherTest, ARootMadeAfterTheWatcherIsReadWhenItAppears) {
    // Takes away the directory made by SetUp; write() creates it again along with the file.
    fs::remove_all(m_root);
    DirectoryWatcher watcher(m_root);
    EXPECT_TRUE(watcher.scan().empty());
    write("late.txt", "abc");
    EXPECT_EQ(paths(watcher.scan()), std::vector<std::string>{"late.txt:3"});
    // Losing the root is no error and reports nothing, and a root that returns is read afresh.
    fs::remove_all(m_root);
    EXPECT_TRUE(watcher.scan().empty());
    write("again.txt", "ab");
    EXPECT_EQ(paths(watcher.scan()), std::vector<std::string>{"again.txt:2"});
}

}  // namespace
}  // namespace engine::test
