/*
 * Pins down the exact frame in which an action takes effect, at 60 frames to the second. A delay
 * ends in the frame that completes its time, and an action started inside a frame counts from the
 * next one. Loops carry this on without gaining or losing a frame, and a node off the stage keeps
 * its progress until it returns. Many tests stop one frame short, check that nothing has happened,
 * and then run the deciding frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"

namespace engine::testing {
namespace {

struct DelayCase {
    float delay;
    std::uint64_t firstStepFrame;  // frame of the call when the action is run before frame 1
};

class DelayThenCall : public ActionTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayThenCall, FiresOnTheFrameTheDelayEnds) {
    std::uint64_t firedAt = 0;
    int calls = 0;
    node()->runAction(Sequence::create({DelayTime::create(GetParam().delay), CallFunc::create([&] {
                                            firedAt = frame();
                                            ++calls;
                                        })}));
    // The longest delay ends in frame 120, so the frames after it would reveal a second call.
    runFrames(200);
    EXPECT_EQ(firedAt, GetParam().firstStepFrame);
    EXPECT_EQ(calls, 1);
}

TEST_P(DelayThenCall, StartedDuringAFrameCountsFromTheNextFrame) {
    std::uint64_t startedAt = 0;
    std::uint64_t firedAt = 0;
    runFrames(7);
    // Started from a callback in frame 8: its first step belongs to frame 9, with a full frame of time.
    node()->runAction(CallFunc::create([&] {
        startedAt = frame();
        node()->runAction(Sequence::create(
            {DelayTime::create(GetParam().delay), CallFunc::create([&] { firedAt = frame(); })}));
    }));
    runFrames(200);
    ASSERT_EQ(startedAt, 8u);
    // With a delay of 0.5 s the call comes in frame 8 + 30 = 38.
    EXPECT_EQ(firedAt, startedAt + GetParam().firstStepFrame);
}

// A delay of zero still needs a first step, so it shares frame 1 with a delay of one frame. Values
// such as 0.1, 0.3 and 1.7 have no exact binary form and check that rounding does not push the
// call a frame later: 1.7 s must give 102.
INSTANTIATE_TEST_SUITE_P(Delays, DelayThenCall,
                         ::testing::Values(DelayCase{0.0f, 1}, DelayCase{1.0f / 60, 1}, DelayCase{0.5f, 30},
                                           DelayCase{1.0f, 60}, DelayCase{2.0f, 120}, DelayCase{0.1f, 6},
                                           DelayCase{0.3f, 18}, DelayCase{1.7f, 102}));

TEST_F(ActionTest, InstantPartsInARowHappenInOneFrameInOrder) {
    std::vector<std::string> log;
    // Only the pointer to the text is copied, which is enough for string literals.
    auto note = [&](const char* what) { return CallFunc::create([&log, what] { log.push_back(what); }); };
    Vec2 placedSeen;
    node()->runAction(Sequence::create({DelayTime::create(0.5f), note("a"), note("b"), Place::create({7, 9}),
                                        CallFuncN::create([&](Node* n) { placedSeen = n->getPosition(); }),
                                        note("c"), DelayTime::create(0.5f), note("d")}));
    // Frame 29 is one short of 0.5 s, and frame 30 runs the whole instant group. The second delay
    // then ends in frame 60, so frame 59 must still show three entries.
    runFrames(29);
    EXPECT_TRUE(log.empty());
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(placedSeen, Vec2(7, 9));
    runFrames(29);
    EXPECT_EQ(log.size(), 3u);
    runFrames(1);
    EXPECT_EQ(log.back(), "d");
}

TEST_F(ActionTest, CallsBetweenTimedPartsFireWhenThePartBeforeEnds) {
    std::vector<std::uint64_t> frames;
    std::vector<float> xs;
    auto mark = CallFuncN::create([&](Node* n) {
        frames.push_back(frame());
        xs.push_back(n->getPosition().x);
    });
    // Each later place gets its own clone of the mark; the copied callback still writes to the
    // same two vectors.
    node()->runAction(Sequence::create({MoveBy::create(0.25f, {10, 0}), mark, MoveBy::create(0.25f, {10, 0}),
                                        mark->clone(), RotateBy::create(1.0f / 60, 5), mark->clone()}));
    runFrames(40);
    // The moves take 15 frames each and the rotation one. The rotation leaves x at 20, and the
    // exact comparison requires each move to land on its end point.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{15, 30, 31}));
    EXPECT_EQ(xs, (std::vector<float>{10, 20, 20}));
}

TEST_F(ActionTest, RepeatForeverLoopsWithoutDrift) {
    std::vector<std::uint64_t> firedAt;
    node()->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { firedAt.push_back(frame()); })})));
    runFrames(1500);
    // Each round takes 15 frames, so 1500 frames make 100 rounds. An error of one frame per round
    // would add up and shift the later entries; the last must be exactly 1500.
    ASSERT_EQ(firedAt.size(), 100u);
    for (std::size_t i = 0; i < firedAt.size(); ++i) {
        ASSERT_EQ(firedAt[i], 15 * (i + 1)) << "round " << i;
    }
}

// The inner action takes no time, so the loop must give up the frame after one round or it would
// never return.
TEST_F(ActionTest, RepeatForeverOfAnInstantActionRunsOncePerFrame) {
    int calls = 0;
    node()->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    runFrames(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionTest, ActionsOfANodeOffTheStageWaitUntilItEnters) {
    Node* offStage = Node::create();
    // Without a parent the node would be freed during the frames below, so the test holds it until
    // addChild() has taken over.
    offStage->retain();
    std::uint64_t firedAt = 0;
    offStage->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { firedAt = frame(); })}));
    offStage->runAction(MoveBy::create(0.1f, {60, 0}));
    runFrames(60);
    EXPECT_EQ(firedAt, 0u);
    EXPECT_EQ(offStage->getPosition(), Vec2());
    EXPECT_EQ(offStage->numberOfRunningActions(), 2u);

    scene()->addChild(offStage);  // enters between frames 60 and 61
    offStage->release();
    runFrames(10);
    // The 60 frames off the stage do not count: 0.1 s is 6 frames, so the call comes in frame 66.
    EXPECT_EQ(firedAt, 66u);
    EXPECT_EQ(offStage->getPosition(), Vec2(60, 0));
}

TEST_F(ActionTest, ANodeTakenOffTheStageResumesWhereItStopped) {
    node()->runAction(MoveBy::create(1.0f, {60, 0}));
    runFrames(30);
    // Holds the node while it has no parent. Passing false to removeFromParent() keeps its
    // actions, which the second half of the move depends on.
    RefPtr<Node> keep(node());
    node()->removeFromParent(false);
    runFrames(30);
    EXPECT_NEAR(node()->getPosition().x, 30.0f, 1e-3f);
    scene()->addChild(node());
    // With the first 30 frames this makes 59 of the 60 that the move needs, so it ends in the next
    // one.
    runFrames(29);
    EXPECT_LT(node()->getPosition().x, 60.0f);
    runFrames(1);
    EXPECT_EQ(node()->getPosition(), Vec2(60, 0));
}

}  // namespace
}  // namespace engine::testing
