/*
 * Checks actions that change a node over time: eased moves, curves, jumps, turns, scales and
 * fades. Most tests start one on the fixture's node, stop at a frame where the value can be worked
 * out by hand, usually halfway, and then look at the end. Values on the way are compared with a
 * tolerance, but many end values exactly, since an action must land on its target without rounding
 * error. One second is 60 frames. Ease curves are also driven by hand with a chosen progress,
 * without the frame loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"

namespace engine::testing {
namespace {

struct EaseCase {
    std::string name;
    std::function<ActionEase*(FiniteTimeAction*)> make;
    float probe;      // a progress inside the curve
    float expectedX;  // the eased move's x there, for a move from 0 to 100
};

class EaseCurve : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseCurve, PassesExactlyThroughBothEndPoints) {
    ActionEase* ease = GetParam().make(MoveTo::create(1.0f, {100, 0}));
    // No node holds this action, since it is never passed to runAction; the reference taken here
    // keeps it alive until the release at the end.
    ease->retain();
    ease->startWithTarget(node());
    ease->update(0.0f);
    EXPECT_EQ(node()->getPosition().x, 0.0f);
    ease->update(GetParam().probe);
    EXPECT_NEAR(node()->getPosition().x, GetParam().expectedX, 0.01f);
    // A progress of 1 must give 100 exactly, although the curve formulas involve factors that
    // don't round cleanly.
    ease->update(1.0f);
    EXPECT_EQ(node()->getPosition().x, 100.0f);
    ease->stop();
    ease->release();
}

TEST_P(EaseCurve, EndsOnTheTargetWhenRunByFrames) {
    bool done = false;
    node()->runAction(Sequence::create(
        {GetParam().make(MoveTo::create(0.6f, {100, 0})), CallFunc::create([&] { done = true; })}));
    // 0.6 s is 36 frames, so one frame earlier the sequence must still be running.
    runFrames(35);
    EXPECT_FALSE(done);
    runFrames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(node()->getPosition(), Vec2(100, 0));
}

// BackOut is BackIn turned about the middle: at 0.8 it gives 100 minus BackIn at 0.2, so 100 +
// 4.6451. SineInOut at 0.25 is (1 - cos 45°) / 2, or 14.6447%.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseCurve,
    ::testing::Values(
        // Backs off below the start first: t^2 ((s + 1) t - s) at 0.2 is about -4.6%.
        EaseCase{"BackIn", [](FiniteTimeAction* a) { return EaseBackIn::create(a); }, 0.2f, -4.6451f},
        // Overshoots the end before settling.
        EaseCase{"BackOut", [](FiniteTimeAction* a) { return EaseBackOut::create(a); }, 0.8f, 104.6451f},
        EaseCase{"SineInOut", [](FiniteTimeAction* a) { return EaseSineInOut::create(a); }, 0.25f, 14.6447f}),
    [](const auto& c) { return c.param.name; });

TEST_F(ActionTest, BezierToPassesTheCurveAndEndsOnItsEndPoint) {
    node()->setPosition(100, 100);
    node()->runAction(BezierTo::create(1.0f, {{317, 387}, {739, 453}, {1095, 81}}));
    runFrames(30);
    // B(1/2) = (P0 + 3 C1 + 3 C2 + E) / 8
    EXPECT_NEAR(node()->getPosition().x, 545.375f, 0.01f);
    // For y: (100 + 3 * 387 + 3 * 453 + 81) / 8 = 2701 / 8 = 337.625.
    EXPECT_NEAR(node()->getPosition().y, 337.625f, 0.01f);
    runFrames(30);
    EXPECT_EQ(node()->getPosition(), Vec2(1095, 81));
}

TEST_F(ActionTest, BezierByIsRelativeToTheStart) {
    node()->setPosition(100, 100);
    node()->runAction(BezierBy::create(0.5f, {{0, 100}, {100, 100}, {100, 0}}));
    runFrames(15);
    // Control points and end are offsets from the start. Halfway the x offset is (3 * 100 + 100) /
    // 8 = 50 and the y offset (300 + 300) / 8 = 75, each added to 100.
    EXPECT_NEAR(node()->getPosition().x, 150.0f, 0.01f);
    EXPECT_NEAR(node()->getPosition().y, 175.0f, 0.01f);
    runFrames(15);
    EXPECT_EQ(node()->getPosition(), Vec2(200, 100));
}

TEST_F(ActionTest, JumpByHopsAboveTheLineAndLandsOnTheEnd) {
    node()->setPosition(10, 20);
    node()->runAction(JumpBy::create(1.0f, {100, 0}, 50, 1));
    runFrames(30);
    EXPECT_NEAR(node()->getPosition().x, 60.0f, 0.01f);
    // The single hop peaks halfway: 50 above the line, which stays at y = 20.
    EXPECT_NEAR(node()->getPosition().y, 70.0f, 0.01f);
    runFrames(30);
    EXPECT_EQ(node()->getPosition(), Vec2(110, 20));
}

TEST_F(ActionTest, JumpToMakesEveryHopAndEndsExactly) {
    node()->setPosition(0, 0);
    node()->runAction(JumpTo::create(1.0f, {200, 10}, 30, 2));
    runFrames(15);  // peak of the first hop
    EXPECT_NEAR(node()->getPosition().x, 50.0f, 0.01f);
    // A quarter of the way the line has risen by 2.5, and the hop adds its full height of 30.
    EXPECT_NEAR(node()->getPosition().y, 32.5f, 0.01f);
    runFrames(15);  // between the hops: back on the line
    EXPECT_NEAR(node()->getPosition().y, 5.0f, 0.01f);
    runFrames(30);
    EXPECT_EQ(node()->getPosition(), Vec2(200, 10));
}

TEST_F(ActionTest, MoveByFollowsOtherMovesOfTheNode) {
    node()->runAction(MoveBy::create(1.0f, {60, 0}));
    node()->runAction(MoveBy::create(1.0f, {0, 30}));
    runFrames(30);
    // Both moves must add their steps to the current position rather than set one worked out at
    // the start; otherwise the shift of 1000, or the other move, would be lost.
    node()->setPosition(node()->getPosition() + Vec2(1000, 0));  // a drag in between
    runFrames(30);
    EXPECT_NEAR(node()->getPosition().x, 1060.0f, 1e-3f);
    EXPECT_NEAR(node()->getPosition().y, 30.0f, 1e-3f);
}

TEST_F(ActionTest, OrbitCameraHalfTurnMirrorsAndTurnBackFacesFrontAgain) {
    node()->runAction(
        Sequence::create({OrbitCamera::create(0.5f, 1, 0, 0, -180, 0, 0), DelayTime::create(0.5f),
                          OrbitCamera::create(0.5f, 1, 0, 0, 0, 0, 0)}));
    runFrames(15);
    EXPECT_NEAR(node()->getOrbitScaleX(), 0.0f, 1e-5f);  // edge-on half way through
    runFrames(15);
    EXPECT_FLOAT_EQ(node()->getOrbitScaleX(), -1.0f);
    // The half turn and the pause take 30 frames each, so this stops on frame 59, the last one of
    // the pause.
    runFrames(29);
    EXPECT_FLOAT_EQ(node()->getOrbitScaleX(), -1.0f);
    runFrames(1);  // the turn back begins: a start angle of 0 with no change faces the viewer at once
    EXPECT_FLOAT_EQ(node()->getOrbitScaleX(), 1.0f);
    runFrames(30);
    EXPECT_FLOAT_EQ(node()->getOrbitScaleX(), 1.0f);
    EXPECT_EQ(node()->numberOfRunningActions(), 0u);
}

struct RotateCase {
    float from;
    float to;
    float halfway;
};

class RotateToShortWay : public ActionTest, public ::testing::WithParamInterface<RotateCase> {};

// Halfway the angle may lie outside 0 to 360, but the end must be the given number itself and not
// an equal angle a full turn away.
TEST_P(RotateToShortWay, TurnsTheShortWayAndEndsOnTheAngle) {
    node()->setRotation(GetParam().from);
    node()->runAction(RotateTo::create(0.5f, GetParam().to));
    runFrames(15);
    EXPECT_NEAR(node()->getRotation(), GetParam().halfway, 1e-3f);
    runFrames(15);
    EXPECT_EQ(node()->getRotation(), GetParam().to);
}

// From 350 to 10 is +20, passing 360. From 0 to 270 is -90, so -45 halfway. From 720 to 45 is +45,
// because full turns in the start angle are left out of the distance.
INSTANTIATE_TEST_SUITE_P(Angles, RotateToShortWay,
                         ::testing::Values(RotateCase{350, 10, 360}, RotateCase{10, 350, 0},
                                           RotateCase{0, 270, -45}, RotateCase{0, -10, -5},
                                           RotateCase{12, -12, 0}, RotateCase{720, 45, 742.5f}));

TEST_F(ActionTest, RotateByTurnsClockwiseByTheFullAngle) {
    node()->runAction(RotateBy::create(1.0f, 720));
    // Two full turns must be kept as 720, not shortened or reduced to 0.
    runFrames(60);
    EXPECT_FLOAT_EQ(node()->getRotation(), 720.0f);
}

TEST_F(ActionTest, ScaleByMinusOneMirrorsInOneFrame) {
    node()->setScale(0.7f);
    // 0.01 s is shorter than one frame of 1/60 s, so the first step has to jump right to the end.
    node()->runAction(ScaleBy::create(0.01f, -1, 1));
    runFrames(1);
    EXPECT_FLOAT_EQ(node()->getScaleX(), -0.7f);
    EXPECT_FLOAT_EQ(node()->getScaleY(), 0.7f);
}

TEST_F(ActionTest, ScaleToEndsExactlyOnBothFactors) {
    node()->runAction(ScaleTo::create(0.3f, 1.2f, 0.8f));
    runFrames(9);
    EXPECT_NEAR(node()->getScaleX(), 1.1f, 1e-5f);
    runFrames(9);
    EXPECT_EQ(node()->getScaleX(), 1.2f);
    EXPECT_EQ(node()->getScaleY(), 0.8f);
}

TEST_F(ActionTest, FadesRunFromTheCurrentOpacity) {
    node()->setOpacity(100);
    node()->runAction(Sequence::create({FadeIn::create(0.5f), FadeTo::create(0.5f, 55)}));
    runFrames(15);
    // Halfway from 100 to 255 is 177.5; the tolerance of 1 leaves the rounding open.
    EXPECT_NEAR(node()->getOpacity(), 178, 1);
    runFrames(15);
    EXPECT_EQ(node()->getOpacity(), 255);
    runFrames(30);
    EXPECT_EQ(node()->getOpacity(), 55);
}

TEST_F(ActionTest, AnOvershootingFadeStaysWithinTheOpacityRange) {
    node()->setOpacity(0);
    node()->runAction(EaseBackOut::create(FadeIn::create(1.0f)));
    bool reachedOpaque = false;
    // At progress 0.8 the curve stands at 104.6%, which asks for about 267; cut down to a byte
    // that would be 11 or so, nearly transparent.
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
        // Past the end the curve asks for more than 255; it must not wrap round to transparent.
        if (reachedOpaque) {
            ASSERT_EQ(node()->getOpacity(), 255) << "frame " << i;
        }
        reachedOpaque = reachedOpaque || node()->getOpacity() == 255;
    }
    EXPECT_TRUE(reachedOpaque);
    EXPECT_EQ(node()->getOpacity(), 255);
}

}  // namespace
}  // namespace engine::testing
