/*
 * Drives a scroll view through the director's touch dispatcher and main loop, and checks its
 * offset, its zoom and what it reports to its delegate. Touches act at once, while glides,
 * settling and animated scrolls advance only when a test runs frames, so most tests send touches,
 * step time and then read the offset. The parameterized suites share one fixture and table the
 * drag threshold, the direction, the display density and the edges of the view. The last part
 * swaps in a recording renderer to check that the content is drawn inside a clip.
 */
#include "engine/scene/ScrollView.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/DisplayMetrics.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// Counts scroll and zoom notices but keeps the points of clicks and drags, since the tests check
// where these were reported in content coordinates.
class RecordingDelegate final : public ScrollViewDelegate {
  public:
    void scrollViewDidScroll(ScrollView* /*view*/) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView* /*view*/) override { ++zooms; }
    void scrollViewClick(Vec2 point) override { clicks.push_back(point); }
    void dragScrollViewSprite(Vec2 point) override { drags.push_back(point); }

    int scrolls = 0;
    int zooms = 0;
    std::vector<Vec2> clicks;
    std::vector<Vec2> drags;
};

// The parents' corner arrangement: a 755 x 468 window onto a 755 x 723 picture, opened at offset
// (0, -273), 18 units below the lowest offset at which the picture still fills the view.
class ScrollViewTest : public ::testing::Test {
  protected:
    static constexpr Vec2 kViewOrigin{100, 100};

    // The delegate is attached after the offset and size are set, so those calls add nothing to
    // its counters. The starting offset is kept although it lies outside the range, because a view
    // bounces unless told otherwise.
    void SetUp() override {
        Scene* scene = Scene::create();
        view = ScrollView::create({755, 468});
        view->setPosition(kViewOrigin);
        view->setDirection(ScrollView::Direction::Vertical);
        view->setContentOffset({0, -273});
        view->setContentSize({755, 723});
        view->setDelegate(&delegate);
        scene->addChild(view);
        Director::getInstance().runWithScene(scene);
        frames(1);
    }
    // The reset happens while the `delegate` member still exists, as members are destroyed after
    // TearDown. The dpi belongs to a process-wide singleton, so a value left behind would change
    // the drag threshold in later tests.
    void TearDown() override {
        Director::getInstance().reset();
        DisplayMetrics::getInstance().setDpi(DisplayMetrics::kDefaultDpi);
    }

    // Steps a fixed sixtieth of a second each time, so 60 frames stand for one second whatever the
    // speed of the machine.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance().mainLoop(kFrame);
        }
    }
    static TouchDispatcher& touches() { return Director::getInstance().getTouchDispatcher(); }
    // A finger going down at `start` and through `moves`, lifted where it last was.
    static void drag(Vec2 start, const std::vector<Vec2>& moves) {
        touches().touchBegan(1, start);
        for (const Vec2 p : moves) {
            touches().touchMoved(1, p);
        }
        touches().touchEnded(1, moves.empty() ? start : moves.back());
    }

    ScrollView* view = nullptr;
    RecordingDelegate delegate;
};

TEST_F(ScrollViewTest, ParentsCornerRangeIsMinus255ToZero) {
    // The lowest offset is the view height minus the content height, 468 - 723 = -255; there the
    // content's top edge meets the top of the view. The widths are equal, so x has no room to
    // move.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -255));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -273));
    EXPECT_EQ(view->getContentSize(), Size(755, 723));
    EXPECT_EQ(view->getViewRect(), Rect(100, 100, 755, 468));
}

// A release case gives a range for the resting offset. Equal bounds demand an exact stop at an
// edge; different ones accept a glide that may end anywhere between.
struct ReleaseCase {
    const char* name;
    std::vector<Vec2> moves;  // from (400, 300)
    float settledMin;
    float settledMax;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct. The other case types do the same.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollViewReleaseTest : public ScrollViewTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ScrollViewReleaseTest, DragAndReleaseSettlesInsideTheRange) {
    const ReleaseCase& c = GetParam();
    drag({400, 300}, c.moves);
    // Five seconds, enough for the glide and the pull back into the range to finish, so that the
    // exact comparisons below hold.
    frames(300);
    const Vec2 offset = view->getContentOffset();
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_GE(offset.y, c.settledMin);
    EXPECT_LE(offset.y, c.settledMax);
    EXPECT_FALSE(view->isDragging());
}

// The first move, at least 7 units along y, only marks the touch as moved, and the second one
// shifts the content. In the downward flick that is 290 - 308 = -18, from -273 to -291, and the
// view then returns to -255. The upward flick shifts by 92 to -181 and its glide carries on to the
// top at 0.
INSTANTIATE_TEST_SUITE_P(
    ParentsCorner, ScrollViewReleaseTest,
    ::testing::Values(
        // Held almost still at the end: the picture moves up by exactly 18 units to the range's edge.
        ReleaseCase{"SlowNudgeUp", {{400, 308}, {400, 309}}, -255, -255},
        ReleaseCase{"GentleGlideUp", {{400, 308}, {400, 312}}, -255, 0},
        ReleaseCase{"FlickDownPastTheBottom", {{400, 308}, {400, 290}}, -255, -255},
        ReleaseCase{"FlickUpPastTheTop", {{400, 308}, {400, 400}}, 0, 0},
        // Horizontal finger travel on a vertical view does not move the picture sideways.
        ReleaseCase{"SidewaysDrag", {{420, 309}, {480, 310}}, -255, -255}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, GlideKeepsMovingAfterReleaseThenStops) {
    view->setContentOffset({0, -200});
    drag({400, 300}, {{400, 308}, {400, 312}});
    const float released = view->getContentOffset().y;
    // The move to 308 starts the drag without a shift and the move to 312 shifts by 4, so -200
    // becomes -196.
    EXPECT_FLOAT_EQ(released, -196);
    frames(1);
    EXPECT_GT(view->getContentOffset().y, released);
    frames(300);
    const float settled = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, settled);
    EXPECT_GT(settled, -196 + 4 * 5);  // glided several times the last step
    EXPECT_LE(settled, 0);
}

TEST_F(ScrollViewTest, TapReportsClickAtContentPointAndDoesNotScroll) {
    drag({400, 300}, {});
    ASSERT_EQ(delegate.clicks.size(), 1u);
    // World (400, 300) minus the view origin (100, 100) minus the content offset (0, -273).
    EXPECT_EQ(delegate.clicks[0], Vec2(300, 473));
    EXPECT_TRUE(delegate.drags.empty());
    // The offset is still outside the range after half a second: a tap does not start the settling
    // that follows a drag.
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -273));
    EXPECT_EQ(view->trackedTouchCount(), 0u);
}

// Besides the final offset, a move case separates three outcomes that do not go together: a drag
// report, the moved mark and a shift. A small jitter is reported without marking the touch, so its
// release still counts as a click.
struct MoveCase {
    const char* name;
    std::vector<Vec2> moves;  // from (400, 300)
    std::size_t dragReports;
    bool moved;
    float offsetY;  // after the moves, before release
    bool clickOnRelease;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollViewMoveTest : public ScrollViewTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ScrollViewMoveTest, MoveRules) {
    const MoveCase& c = GetParam();
    touches().touchBegan(1, {400, 300});
    for (const Vec2 p : c.moves) {
        touches().touchMoved(1, p);
    }
    EXPECT_EQ(delegate.drags.size(), c.dragReports);
    EXPECT_EQ(view->isTouchMoved(), c.moved);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, c.offsetY);
    // Lifts the finger where it last was, so every row needs at least one move.
    touches().touchEnded(1, c.moves.back());
    EXPECT_EQ(delegate.clicks.size(), c.clickOnRelease ? 1u : 0u);
}

// Two rules decide whether a move is reported. Whole units equal on both axes, such as 3.2 and
// 3.7, give a report without scrolling. Otherwise the distance from the reference point has to
// reach 7 units; that move marks the touch and is not added to the offset. Later moves shift by
// their own step: 308, 318, 313 gives +10 and -5, so -273 ends at -268.
INSTANTIATE_TEST_SUITE_P(
    Threshold, ScrollViewMoveTest,
    ::testing::Values(
        MoveCase{"JitterUnderOneUnitReportsDragWithoutScrolling", {{400.6f, 300.9f}}, 1, false, -273, true},
        MoveCase{
            "EqualWholeUnitsDiagonalReportsDragWithoutScrolling", {{403.2f, 303.7f}}, 1, false, -273, true},
        MoveCase{"BelowSevenUnitsReportsNothing", {{400, 306.5f}}, 0, false, -273, true},
        MoveCase{"SevenUnitsMarksMovedWithoutShifting", {{400, 307}}, 1, true, -273, false},
        MoveCase{"LaterMovesShiftByTheirStep", {{400, 308}, {400, 318}, {400, 313}}, 3, true, -268, false},
        MoveCase{"DownwardDistanceCountsByItsSize", {{400, 292}, {400, 282}}, 2, true, -283, false},
        MoveCase{"MoveOutsideTheViewDoesNotShift", {{400, 308}, {400, 600}}, 2, true, -273, false},
        // A vertical view measures along y only: sideways travel alone is ignored completely.
        MoveCase{"SidewaysOnAVerticalViewReportsNothing", {{430, 301}, {460, 302}}, 0, false, -273, true},
        // Ignored moves keep the reference point, so they add up until they reach the threshold.
        MoveCase{"IgnoredMovesAddUp", {{400, 303}, {400, 305}, {400, 307.5f}}, 1, true, -273, false},
        // Once moved, a step under one unit on both axes reports without scrolling.
        MoveCase{"JitterAfterMovingReportsWithoutScrolling",
                 {{400, 308}, {400.5f, 308.6f}},
                 2,
                 true,
                 -273,
                 false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, DragReportsTouchInContentCoordinates) {
    drag({400, 300}, {{400, 308}, {400, 318}});
    ASSERT_EQ(delegate.drags.size(), 2u);
    // World (400, 308) minus the view origin is (300, 208), and subtracting the offset of -273
    // adds 273. Both reports come to y = 481, because the content follows the finger.
    EXPECT_EQ(delegate.drags[0], Vec2(300, 208 + 273));
    // The second report comes after the content moved up by 10 under the finger.
    EXPECT_EQ(delegate.drags[1], Vec2(300, 218 + 263));
}

// Has no name field, so GoogleTest numbers these cases and `PrintTo` describes them by their
// values.
struct DpiCase {
    float dpi;
    Size frameSize;
    float distance;
    bool moved;
};

void PrintTo(const DpiCase& c, std::ostream* os) {
    *os << c.dpi << " dpi, " << c.frameSize.width << "x" << c.frameSize.height << ", " << c.distance
        << " units";
}

class ScrollViewDpiTest : public ScrollViewTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(ScrollViewDpiTest, ThresholdIsSevenHundredSixtiethsOfAnInch) {
    const DpiCase& c = GetParam();
    // Density and frame size change after the view was built, so the threshold has to follow the
    // current display and not the one at creation.
    DisplayMetrics::getInstance().setDpi(c.dpi);
    Director::getInstance().setFrameSize(c.frameSize);
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400, 300 + c.distance});
    EXPECT_EQ(view->isTouchMoved(), c.moved);
    touches().touchEnded(1, {400, 300 + c.distance});
}

// The threshold is 7/160 inch turned into pixels and then into units. At 320 dpi that is 14
// pixels: 14 units at one pixel per unit, but 7 units at two. The values just below each limit
// show that the comparison includes the limit itself.
INSTANTIATE_TEST_SUITE_P(
    Displays, ScrollViewDpiTest,
    ::testing::Values(DpiCase{160, {1280, 768}, 6.9f, false}, DpiCase{160, {1280, 768}, 7.0f, true},
                      DpiCase{320, {1280, 768}, 13.0f, false}, DpiCase{320, {1280, 768}, 14.0f, true},
                      // Twice the pixels per unit at twice the dpi: seven units again.
                      DpiCase{320, {2560, 1536}, 7.0f, true},
                      // The mean of the two scale factors: (1 + 3) / 2 = 2 pixels per unit.
                      DpiCase{320, {1280, 2304}, 6.9f, false}, DpiCase{320, {1280, 2304}, 7.0f, true}));

// The distance that starts a drag lies along the view's direction.
struct DirectionCase {
    const char* name;
    ScrollView::Direction direction;
    Vec2 move;  // from (400, 300)
    bool moved;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollViewDirectionTest : public ScrollViewTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(ScrollViewDirectionTest, ThresholdIsMeasuredAlongTheDirection) {
    const DirectionCase& c = GetParam();
    // Replaces the vertical direction set by the fixture before the touch begins.
    view->setDirection(c.direction);
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, Vec2(400, 300) + c.move);
    EXPECT_EQ(view->isTouchMoved(), c.moved);
    // Holds because no row has equal whole units on both axes; such a step would be reported
    // without marking the touch.
    EXPECT_EQ(delegate.drags.size(), c.moved ? 1u : 0u);
    touches().touchEnded(1, Vec2(400, 300) + c.move);
}

// In the horizontal rows only x counts, and by its size, so -7 is enough while 30 units along y do
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Directions, ScrollViewDirectionTest,
    ::testing::Values(DirectionCase{"HorizontalAlongX", ScrollView::Direction::Horizontal, {-7, 1}, true},
                      DirectionCase{"HorizontalIgnoresY", ScrollView::Direction::Horizontal, {2, 30}, false},
                      // Both ways: the length of the step, sqrt(6 * 6 + 4 * 4) = 7.2 and 5.8.
                      DirectionCase{"BothWaysByLength", ScrollView::Direction::Both, {6, 4}, true},
                      DirectionCase{"BothWaysShort", ScrollView::Direction::Both, {5, 3}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, LockTakenOnAJitterReportStillEndsInAClick) {
    // The owner locks the view from its drag report, as the snowman's palette does on taking.
    struct LockingDelegate final : ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView* /*view*/) override {}
        void scrollViewDidZoom(ScrollView* /*view*/) override {}
        void scrollViewClick(Vec2 /*point*/) override { ++clicks; }
        void dragScrollViewSprite(Vec2 /*point*/) override {
            ++drags;
            owned->setLock(true);
        }
        ScrollView* owned = nullptr;
        int clicks = 0;
        int drags = 0;
    } locking;
    // The delegate calls back into the view from inside its own notification, so the view has to
    // cope with being locked in the middle of handling a move.
    locking.owned = view;
    view->setDelegate(&locking);
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400.3f, 300.4f});
    // Would be 40 units, well past the threshold, but the lock taken by the jitter report makes
    // the view ignore it.
    touches().touchMoved(1, {400, 340});
    touches().touchEnded(1, {400, 340});
    EXPECT_EQ(locking.drags, 1);
    EXPECT_EQ(locking.clicks, 1);  // never marked as moved
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -273));
    // `locking` is local and gone before TearDown runs, so the view must not keep pointing at it.
    view->setDelegate(&delegate);
}

TEST_F(ScrollViewTest, LockedViewRefusesTouches) {
    view->setLock(true);
    drag({400, 300}, {{400, 320}, {400, 340}});
    frames(30);
    // The touch is turned away when it begins, so its moves and its end have no effect. The offset
    // stays out of range too, since no drag was released.
    EXPECT_EQ(view->trackedTouchCount(), 0u);
    EXPECT_TRUE(delegate.clicks.empty());
    EXPECT_TRUE(delegate.drags.empty());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -273));
}

TEST_F(ScrollViewTest, LockTakenDuringATouchStopsScrollingAndReporting) {
    // Starts well inside the range, so settling has nothing to correct and any movement after the
    // release would have to be a glide.
    view->setContentOffset({0, -100});
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400, 308});
    touches().touchMoved(1, {400, 318});
    ASSERT_EQ(view->getContentOffset().y, -90);
    view->setLock(true);
    touches().touchMoved(1, {400, 340});
    touches().touchEnded(1, {400, 340});
    frames(60);
    // Two reports, from the moves to 308 and 318; the move to 340 came after the lock. There is no
    // click either, because the touch was already marked as moved.
    EXPECT_EQ(delegate.drags.size(), 2u);
    EXPECT_TRUE(delegate.clicks.empty());
    EXPECT_EQ(view->getContentOffset().y, -90);  // no glide
}

// The drag takes the offset from -273 to -283 before the lock. The lock suppresses gliding but not
// the return into the range, or the view would be stuck showing a gap beyond the content.
TEST_F(ScrollViewTest, LockedReleaseStillSettlesIntoRange) {
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400, 292});
    touches().touchMoved(1, {400, 282});
    view->setLock(true);
    touches().touchEnded(1, {400, 282});
    frames(30);
    EXPECT_EQ(view->getContentOffset().y, -255);
}

struct RefusalCase {
    const char* name;
    Vec2 point;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollViewRefusalTest : public ScrollViewTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ScrollViewRefusalTest, TouchOutsideTheViewIsNotTaken) {
    touches().touchBegan(1, GetParam().point);
    touches().touchEnded(1, GetParam().point);
    EXPECT_TRUE(delegate.clicks.empty());
    EXPECT_EQ(view->trackedTouchCount(), 0u);
}

// The view covers x from 100 to 855 and y from 100 to 568, so each point lies one unit beyond one
// edge and inside the range of the other axis.
INSTANTIATE_TEST_SUITE_P(Edges, ScrollViewRefusalTest,
                         ::testing::Values(RefusalCase{"Left", {99, 300}}, RefusalCase{"Below", {400, 99}},
                                           RefusalCase{"Right", {856, 300}},
                                           RefusalCase{"Above", {400, 569}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, HiddenParentRefusesTouches) {
    Node* panel = Node::create();
    Director::getInstance().getRunningScene()->addChild(panel);
    // Holds a reference while the view has no parent; without it, removal could drop the last one
    // and destroy the view before it joins the panel.
    view->retain();
    view->removeFromParent();
    panel->addChild(view);
    view->release();
    // The view itself stays visible, so the refusal has to come from looking at its ancestors. The
    // second tap shows that the refused touch left nothing behind.
    panel->setVisible(false);
    drag({400, 300}, {});
    EXPECT_TRUE(delegate.clicks.empty());
    panel->setVisible(true);
    drag({400, 300}, {});
    EXPECT_EQ(delegate.clicks.size(), 1u);
}

TEST_F(ScrollViewTest, SecondFingerLeavesDragModeAndMovedTouchRefusesMore) {
    touches().touchBegan(1, {400, 300});
    touches().touchBegan(2, {500, 300});
    EXPECT_EQ(view->trackedTouchCount(), 2u);
    EXPECT_FALSE(view->isDragging());
    // With two fingers down the view is pinching. The distance changes here, but the default
    // limits hold the scale, so nothing visible happens.
    touches().touchMoved(1, {400, 350});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -273));
    EXPECT_TRUE(delegate.drags.empty());
    touches().touchBegan(3, {600, 300});
    EXPECT_EQ(view->trackedTouchCount(), 3u);
    touches().touchBegan(4, {650, 300});
    EXPECT_EQ(view->trackedTouchCount(), 3u);  // fewer than three are needed to take one more
    for (int id : {1, 2, 3}) {
        touches().touchEnded(id, {400, 300});
    }
    EXPECT_EQ(view->trackedTouchCount(), 0u);

    // The other order: once a single touch has been marked as moved, a second finger is refused,
    // so a scroll in progress cannot turn into a pinch.
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400, 310});
    ASSERT_TRUE(view->isTouchMoved());
    touches().touchBegan(2, {500, 300});
    EXPECT_EQ(view->trackedTouchCount(), 1u);
    touches().touchEnded(1, {400, 310});
    touches().touchEnded(2, {500, 300});
}

// A touch left in the list would still be marked as moved and make the view refuse further
// fingers. The click afterwards proves that the list was emptied.
TEST_F(ScrollViewTest, TouchHiddenAwayMidDragIsForgottenSoTheNextOneIsTaken) {
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400, 310});
    view->setVisible(false);
    touches().touchEnded(1, {400, 310});
    view->setVisible(true);
    drag({400, 300}, {});
    EXPECT_EQ(delegate.clicks.size(), 1u);
}

TEST_F(ScrollViewTest, TouchSwitchedOffMidDragDoesNotBlockLaterTouches) {
    touches().touchBegan(1, {400, 300});
    touches().touchMoved(1, {400, 310});
    // Same danger as with hiding: the touch ends while the view is not accepting touches, yet it
    // must not stay tracked.
    view->setTouchEnabled(false);
    touches().touchEnded(1, {400, 310});
    view->setTouchEnabled(true);
    drag({400, 300}, {});
    EXPECT_EQ(delegate.clicks.size(), 1u);
}

TEST_F(ScrollViewTest, NewTouchStopsTheGlide) {
    view->setContentOffset({0, -200});
    drag({400, 300}, {{400, 308}, {400, 320}});
    // Lets the glide get under way, so that the next touch has a movement to stop.
    frames(3);
    touches().touchBegan(1, {400, 300});
    const Vec2 held = view->getContentOffset();
    frames(30);
    EXPECT_EQ(view->getContentOffset(), held);
    touches().touchEnded(1, {400, 300});
}

TEST_F(ScrollViewTest, AnimatedScrollGoesOnThroughATapAndStopsWhenADragStarts) {
    view->setContentOffsetInDuration({0, 0}, 10.0f);
    frames(60);
    const float afterOneSecond = view->getContentOffset().y;
    // The way from -273 to 0 takes 10 seconds at constant speed, so one second covers 27.3 units.
    EXPECT_NEAR(afterOneSecond, -273 + 27.3f, 0.01f);
    drag({400, 300}, {});
    frames(60);
    EXPECT_NEAR(view->getContentOffset().y, -273 + 2 * 27.3f, 0.01f);
    touches().touchBegan(1, {400, 300});
    // Ten units down pass the threshold. This move starts the drag and ends the animation but does
    // not itself shift the content.
    touches().touchMoved(1, {400, 290});
    const float grabbed = view->getContentOffset().y;
    frames(60);
    EXPECT_EQ(view->getContentOffset().y, grabbed);
    touches().touchEnded(1, {400, 290});
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterTheBounceDuration) {
    view->setContentOffset({0, -100}, true);
    // An animated change leaves the offset alone until the next frame runs.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -273));
    frames(2);
    const float midway = view->getContentOffset().y;
    EXPECT_GT(midway, -273);
    EXPECT_LT(midway, -100);
    // The cast drops any fraction of a frame; the extra one, along with the two already run, makes
    // sure that the animation has reached its end.
    frames(int(ScrollView::kBounceDuration * 60) + 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
    EXPECT_GT(delegate.scrolls, 2);
}

// Both calls aim outside the range of -255 to 0, and the view stores the nearer edge at once
// without needing a frame.
TEST_F(ScrollViewTest, UnbounceableViewClampsOffsets) {
    view->setBounceable(false);
    view->setContentOffset({0, -600});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -255));
    view->setContentOffset({0, 40});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST(ScrollViewRangeTest, ContentSmallerThanTheViewRestsAtTheTopLeft) {
    ScrollView* view = ScrollView::create({400, 300});
    view->setContentSize({200, 100});
    // y points up, so an offset of 300 - 100 = 200 puts the top of the content at the top of the
    // view. Equal lowest and highest offsets leave no room to scroll.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 200));
    Director::getInstance().reset();
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    Node* picture = Node::create();
    view->addChild(picture, 0, 7);
    // `addChild` on the view passes the node on to the inner container, which is what scrolls, and
    // `removeChild` has to look there as well.
    EXPECT_EQ(picture->getParent(), view->getContainer());
    view->removeChild(picture);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, PinchZoomsWithinLimitsAroundTheFingers) {
    touches().touchBegan(1, {300, 300});
    touches().touchBegan(2, {500, 300});
    // The fingers go from 200 to 400 units apart, which asks for a scale of 2, but the default
    // limits hold it at 1 and no zoom is reported.
    touches().touchMoved(2, {700, 300});
    EXPECT_EQ(view->getZoomScale(), 1.0f);  // default limits keep the scale
    EXPECT_EQ(delegate.zooms, 0);
    touches().touchEnded(1, {300, 300});
    touches().touchEnded(2, {700, 300});

    view->setMinScale(0.5f);
    view->setMaxScale(1.5f);
    touches().touchBegan(1, {300, 300});
    touches().touchBegan(2, {500, 300});
    touches().touchMoved(2, {700, 300});  // distance doubled, midpoint now (500, 300)
    // The requested scale of 2 is cut to the maximum of 1.5.
    EXPECT_EQ(view->getZoomScale(), 1.5f);
    EXPECT_EQ(delegate.zooms, 1);
    // The content point under the fingers' midpoint stays under it.
    const Vec2 underMidpoint = view->getContainer()->convertToNodeSpace({500, 300});
    // Before the zoom, world (500, 300) lay at content (500 - 100, 300 - 100 + 273) = (400, 473).
    // To keep it there at scale 1.5, the container's y offset has to become 200 - 1.5 * 473 =
    // -509.5.
    EXPECT_NEAR(underMidpoint.x, 400, 1e-3);
    EXPECT_NEAR(underMidpoint.y, 473, 1e-3);
    touches().touchEnded(1, {300, 300});
    touches().touchEnded(2, {700, 300});
}

// Records what the tree asks the renderer to do, in order.
class RecordingRenderer final : public Renderer {
  public:
    // Clears the events, so each check sees the latest frame alone. The clips are not cleared and
    // add up over frames.
    void beginFrame() override { events.clear(); }
    void drawQuad(const TexturedQuad& /*quad*/) override { events.emplace_back("quad"); }
    void pushClip(const Rect& rect) override {
        events.emplace_back("push");
        clips.push_back(rect);
    }
    void popClip() override { events.emplace_back("pop"); }
    void endFrame() override {}

    std::vector<std::string> events;
    std::vector<Rect> clips;
};

class QuadNode final : public Node {
  public:
    static QuadNode* create() { return createAutoreleased<QuadNode>(); }
    // An empty quad is enough, as the recorder notes only that something was drawn and when.
    void draw(Renderer& renderer, const AffineTransform& /*nodeToWorld*/) override { renderer.drawQuad({}); }
};

TEST(ScrollViewClipTest, ContentIsDrawnInsideAClipOfTheViewRectangle) {
    RecordingRenderer renderer;
    Director& director = Director::getInstance();
    director.setRenderer(&renderer);
    Scene* scene = Scene::create();
    // The parents' corner panel: 900 x 500, centred at (640, 349); the view at (95, 38) inside it.
    Node* panel = Node::create();
    panel->setContentSize({900, 500});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(640, 349);
    scene->addChild(panel);
    ScrollView* view = ScrollView::create({755, 468});
    // The panel's lower left corner is at (640 - 450, 349 - 250) = (190, 99), and adding (95, 38)
    // gives the clip origin (285, 137) expected below.
    view->setPosition(95, 38);
    view->addChild(QuadNode::create());
    panel->addChild(view, 10);
    // Comes after the panel in drawing order, so its quad shows that the clip was popped and does
    // not leak to later nodes.
    scene->addChild(QuadNode::create(), 5);
    director.runWithScene(scene);
    director.mainLoop(kFrame);

    EXPECT_EQ(renderer.events, (std::vector<std::string>{"push", "quad", "pop", "quad"}));
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0], Rect(285, 137, 755, 468));

    view->setClippingToBounds(false);
    director.mainLoop(kFrame);
    // The same two quads without a push or pop: turning clipping off removes the pair together and
    // still draws the content.
    EXPECT_EQ(renderer.events, (std::vector<std::string>{"quad", "quad"}));

    // The renderer is local to this test, so the director has to let go of it before it is
    // destroyed. Without a fixture, the reset is done by hand too.
    director.setRenderer(nullptr);
    director.reset();
}

}  // namespace
}  // namespace engine
