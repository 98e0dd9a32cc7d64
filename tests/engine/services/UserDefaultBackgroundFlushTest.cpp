/*
 * Checks that settings handed to the writer thread by flushInBackground() reach the disk in the
 * right order, in the right directory and with failures reported. The tests share one UserDefault
 * instance, so the fixture points it at a fresh directory and reloads before each test.
 * finishBackgroundFlushes() is the point where a test waits for the writer and learns whether it
 * succeeded; file contents are inspected after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "tests/engine/services/FileSizeLimit.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

// The settings saved by the writer thread, as the game's taps save them.
class UserDefaultBackgroundFlushTest : public testing::Test {
  protected:
    // The path must be set before reload(), which then replaces values left by an earlier test
    // with those of the new, empty directory.
    UserDefaultBackgroundFlushTest() {
        FileUtils::getInstance().setWritablePath(dir.path());
        settings.reload();
    }
    // Runs before the members are destroyed, so pending writes end while `dir` still exists.
    ~UserDefaultBackgroundFlushTest() override { (void)settings.finishBackgroundFlushes(); }

    [[nodiscard]] std::optional<std::string> fileContent() const {
        return FileUtils::getInstance().getFileData(dir.path() + UserDefault::kFileName);
    }

    test::TempDir dir;
    UserDefault& settings = UserDefault::getInstance();
    LogCapture logs;
};

TEST_F(UserDefaultBackgroundFlushTest, ValuesReadBackAtOnceAndTheFileIsTheOneFlushWrites) {
    settings.setIntegerForKey("UnitScene", 1);
    settings.setBoolForKey("Skate", true);
    ASSERT_TRUE(settings.flush());
    const std::optional<std::string> written = fileContent();
    // Puts different content on disk in between; without it the comparison below would pass even
    // if the background flush wrote nothing.
    settings.setIntegerForKey("UnitScene", 0);
    ASSERT_TRUE(settings.flush());

    settings.setIntegerForKey("UnitScene", 1);
    settings.flushInBackground();
    // Read before waiting for the writer: the values in memory must not depend on its progress.
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
    EXPECT_TRUE(settings.getBoolForKey("Skate"));
    ASSERT_TRUE(settings.finishBackgroundFlushes());
    EXPECT_EQ(fileContent(), written);
    EXPECT_EQ(dir.entries(), std::set<std::string>{UserDefault::kFileName});
}

TEST_F(UserDefaultBackgroundFlushTest, ABurstOfTapsEndsWithTheLastValuesOnDisk) {
    for (int tap = 1; tap <= 100; ++tap) {
        settings.setIntegerForKey("UnitScene", tap);
        // The last tap, 100, stores true and tap 99 stores false, so ending on the previous
        // snapshot would show in both keys.
        settings.setBoolForKey("House", tap % 2 == 0);
        settings.flushInBackground();
    }
    ASSERT_TRUE(settings.finishBackgroundFlushes());
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 100);
    EXPECT_TRUE(settings.getBoolForKey("House"));
}

TEST_F(UserDefaultBackgroundFlushTest, ReloadReadsWhatWasHandedToTheWriter) {
    settings.setIntegerForKey("UnitScene", 1);
    settings.flushInBackground();
    // There is deliberately no finishBackgroundFlushes() before this: reload() itself must not
    // miss a write still on its way.
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

TEST_F(UserDefaultBackgroundFlushTest, AFlushAfterBackgroundFlushesIsTheLastWord) {
    for (int tap = 1; tap <= 20; ++tap) {
        settings.setIntegerForKey("UnitScene", tap);
        settings.flushInBackground();
        // The opposite sign tells the two writes apart: if the background one landed last, the
        // reload would give tap instead of -tap. Repeating it gives the threads several chances to
        // interleave badly.
        settings.setIntegerForKey("UnitScene", -tap);
        ASSERT_TRUE(settings.flush());
        ASSERT_TRUE(settings.finishBackgroundFlushes());
        settings.reload();
        ASSERT_EQ(settings.getIntegerForKey("UnitScene"), -tap);
    }
}

TEST_F(UserDefaultBackgroundFlushTest, FailedBackgroundFlushIsReportedAndKeepsThePreviousFile) {
    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());

    settings.setIntegerForKey("UnitScene", 2);
    {
        const test::FileSizeLimit full;
        settings.flushInBackground();
        // Has to be called inside this block, so that the write is attempted while the limit is in
        // force.
        EXPECT_FALSE(settings.finishBackgroundFlushes());
    }
    EXPECT_TRUE(logs.contains(dir.path() + UserDefault::kFileName));
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 2);
    EXPECT_EQ(dir.entries(), std::set<std::string>{UserDefault::kFileName});
    // The failure was handed out by the call above, and a second call with nothing new to write
    // succeeds.
    EXPECT_TRUE(settings.finishBackgroundFlushes());

    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

TEST_F(UserDefaultBackgroundFlushTest, FlushesFollowTheWritableDirectoryTheyWereMadeIn) {
    settings.setIntegerForKey("UnitScene", 1);
    settings.flushInBackground();

    const test::TempDir other;
    // Switches directory without waiting, so the first flush may still be pending and must go to
    // `dir` nonetheless.
    FileUtils::getInstance().setWritablePath(other.path());
    settings.setIntegerForKey("UnitScene", 3);
    settings.flushInBackground();
    ASSERT_TRUE(settings.finishBackgroundFlushes());
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 3);

    FileUtils::getInstance().setWritablePath(dir.path());
    // No reload() is called: the change of path alone has to bring back the value saved in `dir`.
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

}  // namespace
}  // namespace engine
