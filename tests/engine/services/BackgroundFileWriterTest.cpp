/*
 * Checks the order in which a background writer brings contents to disk, whether they are posted
 * for later or written at once. Each test creates its own writer on a temporary directory, waits
 * for it by finish(), waitUntilWritten() or destruction, and only then reads the files back. For
 * each path the last content handed over must win, also with several threads posting.
 */
#include "engine/services/BackgroundFileWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

// `prefix` followed by `number`, built without GCC 12's false overlap warning on literal + string.
std::string numbered(const char* prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

class BackgroundFileWriterTest : public testing::Test {
  protected:
    [[nodiscard]] std::optional<std::string> read(const std::string& name) const {
        return FileUtils::getInstance().getFileData(dir.path() + name);
    }

    // Outlives the writer that each test keeps as a local, so the directory still exists when that
    // writer's destructor flushes.
    test::TempDir dir;
    LogCapture logs;
};

TEST_F(BackgroundFileWriterTest, EveryFileEndsWithTheLastContentPostedForIt) {
    BackgroundFileWriter writer;
    for (int round = 0; round < 50; ++round) {
        writer.post(dir.path() + "a", numbered("a", round));
        writer.post(dir.path() + "b", numbered("b", round));
        // Two posts per round go to the same file, so the final content must be "a49+" and not
        // "a49". Contents in between are not checked.
        writer.post(dir.path() + "a", numbered("a", round) + "+");
    }
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(read("a"), "a49+");
    EXPECT_EQ(read("b"), "b49");
    // Exactly these two names may remain, so no helper file may be left beside them.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"a", "b"}));
}

TEST_F(BackgroundFileWriterTest, WriteNowLandsAfterEarlierPostsAndBeforeLaterOnes) {
    BackgroundFileWriter writer;
    for (int round = 0; round < 20; ++round) {
        // This post may still be waiting when writeNow() is called, which is the case where an old
        // content could land last.
        writer.post(dir.path() + "settings", numbered("posted before ", round));
        ASSERT_TRUE(writer.writeNow(dir.path() + "settings", numbered("now ", round)));
        // Nothing posted before writeNow() may land over it.
        writer.waitUntilWritten();
        ASSERT_EQ(read("settings"), numbered("now ", round));
    }
    writer.post(dir.path() + "settings", "posted after");
    writer.waitUntilWritten();
    EXPECT_EQ(read("settings"), "posted after");
}

TEST_F(BackgroundFileWriterTest, FinishReportsAFailedWriteOnce) {
    BackgroundFileWriter writer;
    // The directory "missing" is never created, so this write fails; the post after it must be
    // carried out all the same.
    writer.post(dir.path() + "missing/settings", "lost");
    writer.post(dir.path() + "settings", "kept");
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(logs.contains(dir.path() + "missing/settings"));
    EXPECT_EQ(read("settings"), "kept");
    EXPECT_TRUE(writer.finish());  // the failure was reported; nothing failed since
}

TEST_F(BackgroundFileWriterTest, DestructionWritesWhatIsStillPending) {
    {
        // The inner scope destroys the writer before the file is read, with no finish() to do the
        // waiting.
        BackgroundFileWriter writer;
        for (int round = 0; round < 10; ++round) {
            writer.post(dir.path() + "settings", numbered("round ", round));
        }
    }
    EXPECT_EQ(read("settings"), "round 9");
}

TEST_F(BackgroundFileWriterTest, PostsFromSeveralThreadsEachKeepTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 40;
    BackgroundFileWriter writer;
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([&writer, thread, this] {
            // Every thread has a file of its own, so the expected content depends only on that
            // thread's order: the last of 40 posts is "39".
            const std::string path = dir.path() + numbered("file", thread);
            for (int post = 0; post < kPosts; ++post) {
                writer.post(path, std::to_string(post));
                // At posts 0, 10, 20 and 30 the same content is also written directly, which mixes
                // immediate writes with queued ones while other threads post.
                if (post % 10 == 0) {
                    (void)writer.writeNow(path, std::to_string(post));
                }
            }
        });
    }
    // All threads must be joined before finish(), or posts could still arrive after it returned.
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_TRUE(writer.finish());
    for (int thread = 0; thread < kThreads; ++thread) {
        EXPECT_EQ(read(numbered("file", thread)), std::to_string(kPosts - 1)) << thread;
    }
}

}  // namespace
}  // namespace engine
