/*
 * Checks actions built out of other actions: run together, in sequence, repeated, reversed, cloned
 * or stopped early. The tests start an action on the fixture's node, step a counted number of
 * frames, then compare the node's state or the frame numbers noted by callbacks. Sixty frames make
 * one second, so a 0.1 s part ends after six. Reversal is tested with a table of factories, each
 * run forward and then back on one node.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"

namespace engine::testing {
namespace {

TEST_F(ActionTest, SpawnRunsItsPartsTogetherForTheLongestDuration) {
    std::uint64_t doneAt = 0;
    // The parts last 0.5 s, 1 s and no time at all; the longest sets the duration, so the callback
    // behind the spawn waits until frame 60.
    auto* spawn = Spawn::create({MoveTo::create(0.5f, {100, 0}), RotateBy::create(1.0f, 90), Hide::create()});
    EXPECT_DOUBLE_EQ(spawn->getDuration(), 1.0);
    node()->runAction(Sequence::create({spawn, CallFunc::create([&] { doneAt = frame(); })}));
    runFrames(1);
    EXPECT_FALSE(node()->isVisible());
    // Frame 30 is the end of the move but half of the turn, hence the full 100 and 45 degrees.
    runFrames(29);
    EXPECT_EQ(node()->getPosition(), Vec2(100, 0));
    EXPECT_NEAR(node()->getRotation(), 45.0f, 1e-3f);
    runFrames(40);
    EXPECT_EQ(doneAt, 60u);
    EXPECT_FLOAT_EQ(node()->getRotation(), 90.0f);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    std::vector<std::uint64_t> rounds;
    std::uint64_t doneAt = 0;
    // One round is six frames long, and its callback notes the frame on which the round ended.
    auto* round = Sequence::create(
        {MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { rounds.push_back(frame()); })});
    node()->runAction(
        Sequence::create({Repeat::create(round, 3), CallFunc::create([&] { doneAt = frame(); })}));
    runFrames(60);
    EXPECT_EQ(rounds, (std::vector<std::uint64_t>{6, 12, 18}));
    // The third round's callback and the one after the repeat share frame 18: finishing a repeat
    // costs no extra frame.
    EXPECT_EQ(doneAt, 18u);
    EXPECT_NEAR(node()->getPosition().x, 30.0f, 1e-4f);
}

TEST_F(ActionTest, RepeatForeverOfMovesComesBackToTheSamePlaceEveryRound) {
    node()->setPosition(100, 100);
    node()->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.25f, {40, 0}), MoveBy::create(0.25f, {-40, 0})})));
    runFrames(1500);  // 50 rounds
    EXPECT_NEAR(node()->getPosition().x, 100.0f, 1e-3f);
    // Half of a 30-frame round leaves the node at the far end, 40 to the right. The tolerance is
    // tight so that rounding errors piling up over the 50 rounds would show.
    runFrames(15);
    EXPECT_NEAR(node()->getPosition().x, 140.0f, 1e-3f);
}

// Runs `forward` to its end, then its reverse to its end: the node must be back where it began.
struct ReverseCase {
    std::string name;
    // A factory rather than a finished action, because the table is filled while tests are
    // registered, before a fixture's SetUp has run.
    std::function<FiniteTimeAction*()> forward;
};

class ReverseUndoes : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ReverseUndoes, TheForwardAction) {
    // Starting values other than the defaults, so that a reverse which returns to zero or to scale
    // 1 instead of the start fails.
    node()->setPosition(100, 200);
    node()->setRotation(10);
    node()->setScale(1.5f);
    FiniteTimeAction* forward = GetParam().forward();
    // The reverse is made before the forward action has run, so it can't depend on where the node
    // ends up.
    FiniteTimeAction* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->getDuration(), forward->getDuration(), 1e-6);
    node()->runAction(Sequence::create({forward, back}));
    // 150 frames are 2.5 s. The longest case, the spawn, needs 0.6 s each way, or 72 frames, so
    // all of them have finished by then.
    runFrames(150);
    EXPECT_EQ(node()->numberOfRunningActions(), 0u);
    EXPECT_NEAR(node()->getPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(node()->getPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(node()->getRotation(), 10.0f, 1e-3f);
    EXPECT_NEAR(node()->getScaleX(), 1.5f, 1e-5f);
    EXPECT_NEAR(node()->getScaleY(), 1.5f, 1e-5f);
}

// The scale case uses unequal factors, one of them negative: 1.5 goes to 3 and -0.75, and only
// factors of 0.5 and -2 bring both back to 1.5. The last argument supplies the test names, which
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, ReverseUndoes,
    ::testing::Values(
        ReverseCase{"MoveBy",
                    [] {
                        return MoveBy::create(0.3f, {37.3f, -12.9f});
                    }},
        ReverseCase{"ScaleBy", [] { return ScaleBy::create(0.2f, 2.0f, -0.5f); }},
        ReverseCase{"RotateBy", [] { return RotateBy::create(0.2f, -135); }},
        ReverseCase{"JumpBy",
                    [] {
                        return JumpBy::create(0.5f, {80, 20}, 40, 3);
                    }},
        ReverseCase{"BezierBy",
                    [] {
                        return BezierBy::create(0.5f, {{10, 90}, {80, 120}, {100, -30}});
                    }},
        ReverseCase{"Sequence",
                    [] {
                        return Sequence::create({MoveBy::create(0.2f, {30, -10}), RotateBy::create(0.1f, 45),
                                                 ScaleBy::create(0.1f, 2), DelayTime::create(0.1f)});
                    }},
        ReverseCase{"SpawnOfUnequalParts",
                    [] {
                        return Spawn::create({MoveBy::create(0.2f, {30, 0}), RotateBy::create(0.6f, 90)});
                    }},
        ReverseCase{"Repeat",
                    [] {
                        return Repeat::create(MoveBy::create(0.1f, {5, 5}), 4);
                    }},
        ReverseCase{"EaseBackOut",
                    [] {
                        return EaseBackOut::create(MoveBy::create(0.4f, {50, 0}));
                    }},
        ReverseCase{"EaseSineInOut", [] { return EaseSineInOut::create(RotateBy::create(0.4f, 30)); }}),
    [](const auto& c) { return c.param.name; });

TEST_F(ActionTest, AReversedSequenceRunsItsPartsBackwards) {
    std::vector<std::string> log;
    auto* forward =
        Sequence::create({CallFunc::create([&] { log.push_back("first"); }), DelayTime::create(0.1f),
                          Show::create(), CallFunc::create([&] { log.push_back("last"); })});
    node()->setVisible(true);
    node()->runAction(forward->reverse());
    // Instant actions take no time, so the callback, the hiding and the start of the delay all
    // fall on the first frame. The delay then ends on frame 6, five frames later.
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"last"}));
    EXPECT_FALSE(node()->isVisible());  // the reverse of showing is hiding
    runFrames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"last", "first"}));
}

TEST_F(ActionTest, AbsoluteActionsHaveNoReverseAndNeitherDoesASequenceOfThem) {
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 10)->reverse(), nullptr);
    // One part without a reverse is enough to leave the whole sequence without one, even though
    // the MoveBy has its own. An ease likewise depends on the action it wraps.
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1}), MoveTo::create(1, {1, 1})})->reverse(), nullptr);
    EXPECT_EQ(EaseBackIn::create(ScaleTo::create(1, 2))->reverse(), nullptr);
}

TEST_F(ActionTest, FadeInAndFadeOutReverseEachOther) {
    node()->setOpacity(0);
    // The third part is a FadeIn turned round, so it must run from 255 down to 0. Each part takes
    // six frames, 18 in all.
    node()->runAction(
        Sequence::create({FadeIn::create(0.1f), DelayTime::create(0.1f), FadeIn::create(0.1f)->reverse()}));
    runFrames(6);
    EXPECT_EQ(node()->getOpacity(), 255);
    runFrames(12);
    EXPECT_EQ(node()->getOpacity(), 0);
}

TEST_F(ActionTest, StoppingActionsByTagOrAllAtOnce) {
    auto* a = MoveBy::create(1.0f, {60, 0});
    a->setTag(1);
    auto* b = RotateBy::create(1.0f, 60);
    b->setTag(2);
    int calls = 0;
    // The callback is due on frame 30, but everything is stopped on frame 20, so it must never
    // run.
    auto* c = Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })});
    node()->runAction(a);
    node()->runAction(b);
    node()->runAction(c);
    EXPECT_EQ(node()->numberOfRunningActions(), 3u);
    EXPECT_EQ(node()->getActionByTag(2), b);

    runFrames(10);
    node()->stopActionByTag(2);
    EXPECT_EQ(node()->numberOfRunningActions(), 2u);
    EXPECT_EQ(node()->getActionByTag(2), nullptr);
    // Compared exactly below: a stopped turn may not move the node at all, while the untouched
    // move goes on at 1 unit a frame.
    const float turned = node()->getRotation();
    runFrames(10);
    EXPECT_EQ(node()->getRotation(), turned);
    EXPECT_NEAR(node()->getPosition().x, 20.0f, 1e-3f);

    node()->stopAction(a);
    EXPECT_EQ(node()->numberOfRunningActions(), 1u);
    node()->stopAllActions();
    EXPECT_EQ(node()->numberOfRunningActions(), 0u);
    // Long enough for the move and the callback to have finished, had either still been attached.
    runFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(node()->getPosition().x, 20.0f, 1e-3f);
}

TEST_F(ActionTest, FinishedActionsLeaveTheNode) {
    node()->runAction(MoveBy::create(0.1f, {1, 0}));
    node()->runAction(Show::create());
    // The instant action is gone after a single frame, while the move needs six.
    runFrames(1);
    EXPECT_EQ(node()->numberOfRunningActions(), 1u);
    runFrames(5);
    EXPECT_EQ(node()->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ACloneRunsIndependentlyOfItsOriginal) {
    Node* other = Node::create();
    scene()->addChild(other);
    int calls = 0;
    auto* original = Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++calls; })});
    node()->runAction(original);
    runFrames(3);
    // Cloned halfway through the original's move. The copy starts from the beginning, so the other
    // node travels the full 10 units.
    other->runAction(original->clone());
    runFrames(10);
    // Both callbacks capture the same counter by reference, so two calls mean one from each
    // sequence.
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node()->getPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(other->getPosition().x, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
