/*
 * Drives the Director's main loop with a fixed frame time and counts callback calls, to pin down
 * on which frame a timer fires. Each test starts with a scene already running, schedules a
 * callback that raises a local counter, runs some frames and compares the count. The cases cover
 * intervals, repeat and delay, replacing a timer, changes made from inside a callback, and what
 * entering, leaving or cleaning up a node does to its timers.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        // This frame is spent before the test body starts, so the frames a test counts come after
        // the scene's first one.
        Director::getInstance().mainLoop(kFrame);
    }
    void TearDown() override { Director::getInstance().reset(); }

    // Runs frames until `frames` have passed; returns the frames (1-based) at which `hits` grew.
    static void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Director::getInstance().mainLoop(kFrame);
        }
    }

    Scene* m_scene = nullptr;
};

struct IntervalCase {
    float interval;
    int frames;
    int expectedCalls;
};

class SchedulerIntervalTest : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SchedulerIntervalTest, FiresOnWholeFramesWithoutDrift) {
    const IntervalCase& c = GetParam();
    int calls = 0;
    m_scene->schedule(
        "tick", [&calls](float) { ++calls; }, c.interval);
    runFrames(c.frames);
    EXPECT_EQ(calls, c.expectedCalls);
}

// At 60 frames a second 0.5 s is 30 frames: 29 give no call, 30 give one and 3000 give exactly
// 100, which accumulated rounding error would break. An interval of 0 fires on every frame, and
// 0.35 s must fire on frame 21, not 22.
INSTANTIATE_TEST_SUITE_P(Intervals, SchedulerIntervalTest,
                         ::testing::Values(IntervalCase{0.0f, 10, 10}, IntervalCase{0.5f, 29, 0},
                                           IntervalCase{0.5f, 30, 1}, IntervalCase{0.5f, 3000, 100},
                                           IntervalCase{1.0f / 60.0f, 600, 600}, IntervalCase{8.0f, 480, 1},
                                           IntervalCase{0.35f, 21, 1}));

TEST_F(SchedulerTest, RepeatAndDelayCountCalls) {
    int calls = 0;
    // Interval 0.1 s, one repeat, delay 1 s: calls fall on frames 60 and 66, then the timer
    // removes itself.
    m_scene->schedule(
        "twice", [&calls](float) { ++calls; }, 0.1f, 1, 1.0f);
    runFrames(59);
    EXPECT_EQ(calls, 0);
    runFrames(1);
    EXPECT_EQ(calls, 1);  // the delay's end is the first call
    runFrames(6);
    EXPECT_EQ(calls, 2);
    runFrames(60);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(m_scene->isScheduled("twice"));
}

TEST_F(SchedulerTest, RescheduleRestartsThePeriod) {
    int calls = 0;
    m_scene->schedule(
        "tick", [&calls](float) { ++calls; }, 1.0f);
    runFrames(50);
    // The same key replaces the running timer and discards its 50 elapsed frames. The call comes
    // 60 frames after this line, at frame 110 in all.
    m_scene->schedule(
        "tick", [&calls](float) { ++calls; }, 1.0f);
    runFrames(50);
    EXPECT_EQ(calls, 0);
    runFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleAndRescheduleItself) {
    int first = 0;
    int second = 0;
    m_scene->schedule("self", [&](float) {
        ++first;
        m_scene->schedule(
            "self", [&second](float) { ++second; }, 0.0f);
    });
    runFrames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // a timer added during a tick waits for the next one
    runFrames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    m_scene->schedule("stop", [&](float) {
        // The counter is raised after unscheduling, so the running callback and its captures must
        // survive the removal of their own timer. The "self" timer still ticks here, which is why
        // only `first` is compared.
        m_scene->unschedule("stop");
        ++first;
    });
    runFrames(3);
    EXPECT_EQ(first, 2);
}

TEST_F(SchedulerTest, OnceFiresAfterItsDelayOnly) {
    int calls = 0;
    m_scene->scheduleOnce(
        "once", [&calls](float) { ++calls; }, 0.5f);
    // These 120 frames would hold four periods of 0.5 s, so a repeating timer would show up as 4.
    runFrames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, NodeOffTheStageWaitsUntilItEnters) {
    // The reference keeps the node alive after it leaves its parent, so its timer can still be
    // queried.
    RefPtr<Node> node(Node::create());
    int calls = 0;
    node->schedule("tick", [&calls](float) { ++calls; });
    runFrames(5);
    EXPECT_EQ(calls, 0);
    m_scene->addChild(node.get());
    runFrames(5);
    EXPECT_EQ(calls, 5);
    node->removeFromParent(false);  // leaves the stage: paused, not cleaned up
    runFrames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(node->isScheduled("tick"));
}

TEST_F(SchedulerTest, RemovalWithCleanupUnschedules) {
    Node* node = Node::create();
    int calls = 0;
    node->schedule("tick", [&calls](float) { ++calls; });
    m_scene->addChild(node);
    runFrames(2);
    // Removal may drop the last other reference, so the node is held until its checks are done and
    // released at the end.
    node->retain();
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    runFrames(2);
    EXPECT_EQ(calls, 2);
    node->release();
}

}  // namespace
}  // namespace engine
