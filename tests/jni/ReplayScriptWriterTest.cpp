#include "jni/ReplayScriptWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/runner/RunnerScript.h"

namespace winter {
namespace {

using Phase = engine::InputObserver::Phase;
using Lines = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60;
constexpr std::int64_t kChristmasEve = 1482573600;  // 2016-12-24T10:00:00Z

// A writer on a clock of 1/60 s frames, and the script it writes.
class ReplayScriptWriterTest : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove(m_file); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_time.beginFrame(kFrame);
            m_time.endFrame();
        }
    }

    // The timed lines written, after checking the start line.
    Lines script() const {
        EXPECT_TRUE(m_writer.write());
        std::ifstream in(m_file);
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("at ", 0) == 0) {
                lines.push_back(line);
            } else if (line.rfind("clock ", 0) == 0) {
                EXPECT_EQ(line, "clock 2016-12-24T10:00:00Z");
            }
        }
        return lines;
    }

    // ctest runs the cases of this file side by side, each in a process of its own.
    const std::filesystem::path m_file =
        std::filesystem::temp_directory_path() /
        (std::string("replay-script-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "-" + std::to_string(::getpid()) + ".txt");
    SessionTime m_time;
    ReplayScriptWriter m_writer{m_file, kChristmasEve, m_time};
};

// Window input folded into the runner's gestures, each at its press, in order with the rest.
TEST_F(ReplayScriptWriterTest, TouchesBecomeTapsAndDragsAtTheirPress) {
    m_writer.hostAnswer(runner::HostAnswer::MovieEnd);
    frames(60);
    // A click held for five frames is still a tap.
    m_writer.touched(Phase::Began, 0, {10, 20});
    frames(5);
    m_writer.touched(Phase::Ended, 0, {10, 20});
    frames(25);
    // A press, moves and a release elsewhere: a straight drag over the time held. Back comes
    // while it is held; it is written after the drag, which began first.
    m_writer.touched(Phase::Began, 0, {100, 100});
    frames(10);
    m_writer.touched(Phase::Moved, 0, {150, 120});
    m_writer.backPressed();
    frames(20);
    m_writer.touched(Phase::Ended, 0, {300.5f, 200});
    // A release elsewhere without a move is a drag too.
    m_writer.touched(Phase::Began, 1, {5, 5});
    frames(1);
    m_writer.touched(Phase::Ended, 1, {6, 5});
    frames(29);
    // A cancelled touch ends where it last was; one still down at the end is left out.
    m_writer.touched(Phase::Began, 0, {40, 40});
    m_writer.touched(Phase::Moved, 0, {50, 40});
    frames(15);
    m_writer.touched(Phase::Cancelled, 0, {0, 0});
    m_writer.touched(Phase::Began, 2, {70, 70});
    m_writer.touched(Phase::Moved, 3, {1, 1});  // a touch that never began
    m_writer.hostAnswer(runner::HostAnswer::CloseApp);
    EXPECT_EQ(script(), (Lines{"at 0 host movie-end", "at 1 tap 10 20", "at 1.5 drag 100 100 300.5 200 0.5",
                               "at 1.667 back", "at 2 drag 5 5 6 5 0.017", "at 2.5 drag 40 40 50 40 0.25",
                               "at 2.75 host close-app"}));
}

TEST_F(ReplayScriptWriterTest, NetworkAnswersAreWrittenWhenTheyChange) {
    for (const bool online : {false, false, true, true, false}) {
        m_writer.networkAnswer(online);
        frames(30);
    }
    EXPECT_EQ(script(), (Lines{"at 0 network off", "at 1 network on", "at 2 network off"}));
}

// What is written is a script the runner takes as it is.
TEST_F(ReplayScriptWriterTest, TheScriptParsesWithItsEvents) {
    m_writer.touched(Phase::Began, 0, {1, 2});
    frames(1);
    m_writer.touched(Phase::Ended, 0, {1, 2});
    m_writer.backPressed();
    ASSERT_TRUE(m_writer.write());
    std::ifstream in(m_file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const runner::ParseResult parsed = runner::parseScript(text);
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
    EXPECT_EQ(parsed.script.startEpochSeconds, static_cast<double>(kChristmasEve));
    ASSERT_EQ(parsed.script.events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<runner::Tap>(parsed.script.events[0].action));
    EXPECT_TRUE(std::holds_alternative<runner::Back>(parsed.script.events[1].action));
}

}  // namespace
}  // namespace winter
