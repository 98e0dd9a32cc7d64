/*
 * Checks the log's capture, its once-only messages, its use from several threads and string
 * formatting. A capture takes the lines logged during its lifetime, and the tests read them back
 * from it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(LogTest, CaptureSeesFormattedLinesAndRestoresThePreviousSink) {
    LogCapture outer;
    {
        LogCapture inner;
        log("%s(%d)-%s:\n", "SKFollowRead.cpp", 42, "listen");
        EXPECT_TRUE(inner.contains("SKFollowRead.cpp(42)-listen:"));
        // Captures do not pass lines on: while the inner one exists, the outer one receives
        // nothing.
        EXPECT_FALSE(outer.contains("SKFollowRead.cpp"));
    }
    log("after %d", 1);
    EXPECT_TRUE(outer.contains("after 1"));
}

TEST(LogTest, OnceLogsAKeyOnlyTheFirstTime) {
    LogCapture capture;
    Log::once("missing:a.png", "missing a.png");
    Log::once("missing:a.png", "missing a.png");
    Log::once("missing:b.png", "missing b.png");
    EXPECT_EQ(capture.count("missing a.png"), 1u);
    EXPECT_EQ(capture.count("missing b.png"), 1u);
    // Forgetting the keys lets the same message through again, which raises the count from 1 to 2.
    Log::resetOnce();
    Log::once("missing:a.png", "missing a.png");
    EXPECT_EQ(capture.count("missing a.png"), 2u);
}

TEST(LogTest, LinesFromSeveralThreadsAllArrive) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) {
                log("thread %d line %d", t, i);
            }
        });
    }
    // Joining first ensures that all 4 * 100 lines have been logged before they are counted.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.count("thread "), 400u);
}

TEST(LogTest, FormatStringHandlesLongAndNonAsciiText) {
    const std::string longText(300, 'x');
    EXPECT_EQ(formatString("%s!", longText.c_str()), longText + "!");
    EXPECT_EQ(formatString("jni:%s", "此方法不存在"), "jni:此方法不存在");
}

}  // namespace
}  // namespace engine
