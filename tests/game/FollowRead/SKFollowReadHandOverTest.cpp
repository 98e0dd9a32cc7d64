#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "engine/director/MainThread.h"
#include "tests/engine/services/TempDir.h"
#include "tests/game/support/FollowReadFixture.h"

// The host's reports handed over to the engine thread, where the follow-read screen's state machine
// runs. Built for ThreadSanitizer too, so the art comes from the manifest and the voices are absent
// (each voice change ends on its error path and still asks the host to play).

namespace {

using State = FollowReadState;

class HandOver : public winter::test::FollowReadFixture {
  protected:
    void SetUp() override {
        FollowReadFixture::SetUp();
        harness.setAssetRoot(tree.path());
        ASSERT_TRUE(writeArt("SKFollowRead"));
    }
    void enter() {
        harness.runScene(SKFollowRead::scene(true));
        harness.advanceFrames(1);
        ASSERT_NE(screen(), nullptr);
    }

    engine::test::TempDir tree;
};

TEST_F(HandOver, ReportsFromAnotherThreadRunOnTheEngineThreadAtTheNextFrame) {
    enter();
    std::thread host([] {
        Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(nullptr, nullptr);
        Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(nullptr, nullptr);
    });
    host.join();
    EXPECT_EQ(screen()->getState(), State::Prompting);
    EXPECT_EQ(engine::MainThread::getInstance().pending(), 2u);
    harness.advanceFrames(1);
    EXPECT_EQ(screen()->getState(), State::Listening);
    EXPECT_EQ(recordings(), 1u);
    EXPECT_EQ(harness.logs().count("播放结束！！！～～～@@～～～～"), 2u);
    EXPECT_TRUE(harness.logs().contains(
        "Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying:"));
}

TEST_F(HandOver, ReportsRacingTheFramesAllArriveInTheirOrder) {
    enter();
    std::atomic<bool> done = false;
    // The player's two reports and the recorder's, each from its own thread, while frames run.
    std::thread host([&done] {
        for (int report = 0; report < 3; ++report) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::thread([report] {
                if (report < 2) {
                    Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(nullptr,
                                                                                               nullptr);
                } else {
                    Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording(nullptr,
                                                                                                   nullptr);
                }
            }).join();
        }
        done = true;
    });
    while (!done) {
        harness.advanceFrames(1);
    }
    host.join();
    harness.advanceFrames(1);
    EXPECT_EQ(screen()->getState(), State::Waiting);
    EXPECT_EQ(plays(), 2u);
    EXPECT_EQ(recordings(), 1u);
    EXPECT_TRUE(screen()->isTouchEnabled());
}

TEST_F(HandOver, AReportMadeInsideThePlayRequestWaitsForTheNextFrame) {
    // A host that reports before its play request returns: the state machine must not run in the
    // middle of the step that asked to play (it would start on the same page again and again).
    harness.addHostMethod(winter::test::kRecorderClass, "play", "(Ljava/lang/String;)V")
        .onCall([](const engine::JavaHostRequest&) {
            Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(nullptr, nullptr);
        });
    enter();
    // The opening's report ran at the first frame: page 1 is said, and its own report waits.
    EXPECT_EQ(screen()->getState(), State::Speaking);
    EXPECT_EQ(voicesSaid(), std::vector<std::string>{"followMe/word/pubsnow.wav"});
    harness.advanceFrames(1);
    EXPECT_EQ(screen()->getState(), State::Listening);
    EXPECT_TRUE(shows(*screen()->getLion(), "t11Dog_hear", 3));
}

TEST_F(HandOver, AReportWithoutAScreenIsDroppedAtTheNextFrame) {
    Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording(nullptr, nullptr);
    harness.advanceFrames(1);
    EXPECT_EQ(engine::MainThread::getInstance().pending(), 0u);
    EXPECT_FALSE(harness.logs().contains("SKFollowRead::changeLionState"));
    EXPECT_TRUE(harness.logs().contains("录音结束！！！～～～@@～～～～"));
    EXPECT_TRUE(harness.logs().contains(
        "Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording:"));
}

}  // namespace
