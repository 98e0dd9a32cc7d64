/*
 * Checks what becomes of a node and its actions when the actions are stopped or replaced, when the
 * node is removed from inside one of them, or when it never joins a scene. A Probe raises a flag
 * in its destructor, which tells a freed node from one that was merely removed. Counters in the
 * callbacks show which parts still ran. Each test runs more frames than the cancelled parts would
 * have needed, so a count that stays put means they were really dropped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "tests/engine/actions/ActionTestFixture.h"

namespace engine::testing {
namespace {

// A node that reports its destruction.
class Probe final : public Node {
  public:
    // The caller gets no reference of its own: a probe that nothing retains is freed later. The
    // flag is a local of the test, so the probe has to die before the test body returns, and
    // TearDown() would be too late.
    static Probe* create(bool* destroyed) {
        Probe* probe = createAutoreleased<Probe>();
        probe->m_destroyed = destroyed;
        return probe;
    }
    ~Probe() override {
        if (m_destroyed) {
            *m_destroyed = true;
        }
    }

  private:
    bool* m_destroyed = nullptr;
};

TEST_F(ActionTest, ACallbackRunsOnceEvenWhenItsSequenceIsStoppedLater) {
    int first = 0;
    int second = 0;
    node()->runAction(Sequence::create(
        {CallFunc::create([&] { ++first; }), DelayTime::create(1.0f), CallFunc::create([&] { ++second; })}));
    // Ten frames are about 0.17 s: the first callback has run and the delay of 1 s is still open.
    // The 100 frames after the stop go past its end, so a surviving sequence would raise second.
    runFrames(10);
    node()->stopAllActions();
    runFrames(100);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(ActionTest, NodeCallbacksReceiveTheNodeAndTheData) {
    int data = 42;
    Node* seenNode = nullptr;
    void* seenData = nullptr;
    int calls = 0;
    node()->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncND::create(
                                                                     [&](Node* n, void* d) {
                                                                         seenNode = n;
                                                                         seenData = d;
                                                                         ++calls;
                                                                     },
                                                                     &data)}));
    // The delay ends in frame 6; the other 24 frames would expose a second call.
    runFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenNode, node());
    EXPECT_EQ(seenData, &data);
}

// make is a plain function pointer, so the lambdas below cannot capture anything and receive the
// counter as an argument.
struct RemovalCase {
    const char* name;
    // Builds the action that removes the node it runs on, given a counter for later callbacks.
    FiniteTimeAction* (*make)(int* later);
};

class SelfRemoval : public ActionTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(SelfRemoval, FreesTheNodeAndStopsItsRemainingActions) {
    bool destroyed = false;
    int later = 0;
    Probe* probe = Probe::create(&destroyed);
    scene()->addChild(probe);
    probe->runAction(GetParam().make(&later));
    // The other two actions are still running when the node goes: one never ends by itself, and
    // the other would raise later in frame 60. The slowest removal below comes at 0.5 s, in frame
    // 30.
    probe->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    probe->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([&later] { ++later; })}));
    runFrames(120);
    EXPECT_TRUE(destroyed);
    // Only the fixture's own node is left.
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    EXPECT_EQ(later, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelfRemoval,
    ::testing::Values(
        RemovalCase{"RemoveSelfInASequence",
                    [](int* later) -> FiniteTimeAction* {
                        // The callback is instant and directly follows the removal, so the
                        // sequence has to stop in the middle of a step and not just before the
                        // next frame.
                        return Sequence::create({DelayTime::create(0.5f), RemoveSelf::create(),
                                                 CallFunc::create([later] { ++*later; })});
                    }},
        RemovalCase{"CallbackRemovesItsNode",
                    [](int* later) -> FiniteTimeAction* {
                        // The closing MoveBy leaves a timed part to come, which would move a node
                        // that is already gone.
                        return Sequence::create(
                            {DelayTime::create(0.5f),
                             CallFuncN::create([](Node* n) { n->removeFromParent(true); }),
                             CallFunc::create([later] { ++*later; }), MoveBy::create(1, {1, 1})});
                    }},
        RemovalCase{"InsideASpawnInsideARepeat",
                    [](int* later) -> FiniteTimeAction* {
                        // The node goes at 0.25 s of the first round. The move, the callback due
                        // at 0.4 s and the two remaining rounds must all be dropped.
                        return Repeat::create(
                            Spawn::create({MoveBy::create(0.5f, {5, 0}),
                                           Sequence::create({DelayTime::create(0.25f), RemoveSelf::create()}),
                                           Sequence::create({DelayTime::create(0.4f),
                                                             CallFunc::create([later] { ++*later; })})}),
                            3);
                    }},
        RemovalCase{"InsideAnEase",
                    [](int* later) -> FiniteTimeAction* {
                        // Here the ease, not plain time, drives the sequence. Its curve is
                        // symmetric and passes through one half at half time, so the removal still
                        // falls at about 0.2 s of 0.4 s.
                        return EaseSineInOut::create(Sequence::create(
                            {DelayTime::create(0.2f), RemoveSelf::create(), DelayTime::create(0.2f),
                             CallFunc::create([later] { ++*later; })}));
                    }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ActionTest, RemovingItsNodeInsideRepeatForeverStopsTheLoop) {
    bool destroyed = false;
    int rounds = 0;
    Probe* probe = Probe::create(&destroyed);
    scene()->addChild(probe);
    probe->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                                    ++rounds;
                                                    n->removeFromParent();
                                                })})));
    // A loop that went on would complete ten rounds of 6 frames in these 60 frames.
    runFrames(60);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(rounds, 1);
}

TEST_F(ActionTest, ACallbackThatReplacesTheNodesActionsStartsTheNewOnesNextFrame) {
    std::vector<std::uint64_t> frames;
    // The delay ends in frame 6, and an action started in a callback takes its first step one
    // frame later, hence the expected 7. The closing callback would add a 0, which shows if the
    // stopped sequence went on after its own callback.
    node()->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                            n->stopAllActions();
                                            n->runAction(
                                                CallFunc::create([&] { frames.push_back(frame()); }));
                                        }),
                                        CallFunc::create([&] { frames.push_back(0); })}));
    runFrames(20);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{7}));
}

TEST_F(ActionTest, AnUnattachedNodeWithActionsIsFreedWithThem) {
    bool destroyed = false;
    bool called = false;
    // No parent holds this node, and its running action must not keep it alive either. The
    // callback was due in frame 6, well within the 30 frames.
    Probe::create(&destroyed)->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                               called = true;
                                                           })}));
    runFrames(30);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine::testing
