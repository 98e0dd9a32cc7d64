/*
 * Opens the parents' screen and moves its scrolling picture by simulated touches. Most tests watch
 * the scroll view's content offset, whose y is the height of the picture's foot above the view's
 * foot. The picture opens at -273, which is below the range of -255 to 0 where a drag lets it
 * settle, and touches that are no drag leave it there. The helpers fetch the view from the running
 * scene at each call, since leaving the screen puts the main menu in its place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "Classes/ZWMainScene.h"
#include "Classes/ZWParentControlLayer.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/services/UserDefault.h"
#include "tests/game/support/GameFixture.h"

namespace {

using engine::Vec2;
using winter::test::near;

constexpr const char* kEnglish = "parentsReadScene/t10_targetEn.png";
constexpr const char* kChinese = "parentsReadScene/t10_target.png";
// The view's rectangle on the screen: the panel (950 x 560 at (640, 349)) holds it at (95, 38).
constexpr engine::Rect kViewOnScreen{260, 107, 755, 468};
constexpr float kLowestOffset = 468 - 723;  // the picture's top edge at the view's top edge
constexpr Vec2 kCloseButton{1221, 711};

class ParentsCorner : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(writeArt("ZWParentControlLayer"));
        ASSERT_TRUE(writeArt("ZWMainScene"));
    }

    void enter() {
        harness.runScene(ZWParentControlLayer::scene());
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWParentControlLayer");
        markEntered();
    }

    // The reference cast throws when another layer is running, so a call on the wrong screen fails
    // there instead of going on with a null pointer.
    [[nodiscard]] engine::ScrollView* view() const {
        return dynamic_cast<ZWParentControlLayer&>(*harness.runningLayer()).getScrollView();
    }
    [[nodiscard]] const engine::Sprite* goals() const {
        // Null unless the container holds exactly one child and that child is a sprite, so a
        // second picture in the view would fail the tests too.
        const auto& content = view()->getContainer()->getChildren();
        return content.size() == 1 ? dynamic_cast<const engine::Sprite*>(content[0].get()) : nullptr;
    }
    [[nodiscard]] float offsetY() const { return view()->getContentOffset().y; }
};

TEST_F(ParentsCorner, OpensFromTheMainMenuScrollsAndClosesBackToIt) {
    harness.runScene(ZWMainScene::scene());
    harness.advanceFrames(1);
    harness.tap(1160, 725);  // the parents' button
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ZWParentControlLayer");

    harness.drag({640, 250}, {640, 400}, 0.25);
    harness.advance(2);
    // The finger moves 150 units up; more than 100 of them must show in the offset, and the
    // picture may not rise past 0.
    EXPECT_GT(offsetY(), -273 + 100);
    EXPECT_LE(offsetY(), 0);

    harness.tap(kCloseButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
}

TEST_F(ParentsCorner, PanelHoldsTheViewWithThePictureEighteenUnitsBelowItsTop) {
    enter();
    engine::ScrollView* scroll = view();
    ASSERT_NE(scroll, nullptr);
    const engine::Node* panel = scroll->getParent();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), harness.runningLayer());
    EXPECT_TRUE(near(panel->getPosition(), {640, 349}));
    EXPECT_EQ(panel->getZOrder(), 2);

    EXPECT_TRUE(near(scroll->getPosition(), {95, 38}));
    EXPECT_EQ(scroll->getZOrder(), 10);
    EXPECT_EQ(scroll->getDirection(), engine::ScrollView::Direction::Vertical);
    EXPECT_FLOAT_EQ(scroll->getViewSize().width, 755);
    EXPECT_FLOAT_EQ(scroll->getViewSize().height, 468);
    EXPECT_FLOAT_EQ(scroll->getContentSize().width, 755);
    EXPECT_FLOAT_EQ(scroll->getContentSize().height, 723);
    // The panel's lower left corner is at (640 - 475, 349 - 280) = (165, 69); adding the view's
    // (95, 38) gives (260, 107).
    EXPECT_EQ(scroll->getViewRect(), kViewOnScreen);
    EXPECT_EQ(scroll->getDelegate(), dynamic_cast<ZWParentControlLayer*>(harness.runningLayer()));
    EXPECT_FALSE(scroll->isLock());

    EXPECT_TRUE(near(scroll->getContentOffset(), {0, -273}));
    // The picture's top is at -273 + 723 = 450 in a view 468 high, which leaves a strip of 18
    // uncovered.
    EXPECT_FLOAT_EQ(scroll->getViewSize().height - (offsetY() + 723), 18);  // the panel shows there

    ASSERT_NE(goals(), nullptr);
    // With anchor and position both at the origin, the content offset alone tells where the
    // picture lies.
    EXPECT_TRUE(near(goals()->getAnchorPoint(), {0, 0}));
    EXPECT_TRUE(near(goals()->getPosition(), {0, 0}));
}

struct LanguageCase {
    const char* name;
    std::optional<int> gameLanguage;  // nullopt: never stored
    const char* picture;
};

class Language : public ParentsCorner, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Language, PicksTheGoalsPicture) {
    if (GetParam().gameLanguage) {
        // Set before enter(), because the picture is already chosen when the layer is up.
        engine::UserDefault::getInstance().setIntegerForKey("gameLanguage", *GetParam().gameLanguage);
    }
    enter();
    ASSERT_NE(goals(), nullptr);
    ASSERT_NE(goals()->getTexture(), nullptr);
    EXPECT_TRUE(goals()->getTexture()->getPath().ends_with(GetParam().picture))
        << goals()->getTexture()->getPath();
    // Holds although the test set the key above, so setting it does not by itself put it among the
    // stored settings.
    EXPECT_FALSE(harness.storedSettings().contains("gameLanguage"));  // read, never written
}

// Of these values only 1 gives the English picture; a missing value, 0, 2 and -1 all give the
// Chinese one.
INSTANTIATE_TEST_SUITE_P(Table, Language,
                         ::testing::Values(LanguageCase{"Missing", std::nullopt, kChinese},
                                           LanguageCase{"Zero", 0, kChinese},
                                           LanguageCase{"English", 1, kEnglish},
                                           LanguageCase{"Two", 2, kChinese},
                                           LanguageCase{"Negative", -1, kChinese}),
                         [](const auto& c) { return std::string(c.param.name); });

// The first drag-and-release after opening: the picture ends inside its range, -255 to 0.
struct DragCase {
    const char* name;
    Vec2 from;
    Vec2 to;
    std::optional<float> settlesAt;  // nullopt: anywhere inside the range
};

class FirstDrag : public ParentsCorner, public ::testing::WithParamInterface<DragCase> {};

TEST_P(FirstDrag, SettlesThePictureWithinItsRange) {
    enter();
    harness.drag(GetParam().from, GetParam().to, 0.25);
    // Time for both the glide and the bounce after the release to come to rest.
    harness.advance(3);
    EXPECT_FLOAT_EQ(view()->getContentOffset().x, 0);
    EXPECT_GE(offsetY(), kLowestOffset - 0.01f);
    EXPECT_LE(offsetY(), 0.01f);
    if (GetParam().settlesAt) {
        EXPECT_NEAR(offsetY(), *GetParam().settlesAt, 0.01f);
    }
    EXPECT_EQ(harness.runningLayerClass(), "ZWParentControlLayer");
}

// Each drag starts from -273. Pulled down by 80, the picture hangs near -353 and comes back to
// -255, not to where it opened. Pushed up by 450, it would be near 177 and returns to 0. Nudged up
// by 90, it is let go near -183, inside the range, so the glide decides where it stops.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstDrag,
    ::testing::Values(
        DragCase{"PulledDownBouncesUpEighteenUnitsPastItsStart", {640, 300}, {640, 220}, kLowestOffset},
        DragCase{"NudgedUpStopsWhereTheGlideEnds", {640, 200}, {640, 290}, std::nullopt},
        DragCase{"PushedFarUpSettlesAtTheTop", {640, 120}, {640, 570}, 0.0f},
        DragCase{"DiagonalMovesOnlyVertically", {500, 300}, {700, 220}, kLowestOffset}),
    [](const auto& c) { return std::string(c.param.name); });

// The opening position lies outside the range, yet a touch that does not become a drag sets off no
// bounce: the offset stays at -273 instead of going to -255.
TEST_F(ParentsCorner, AMoveBelowTheThresholdLeavesThePictureAsOpened) {
    enter();
    harness.press(0, {640, 300});
    harness.advanceFrames(1);
    harness.move(0, {640, 295});  // 5 units: less than 7/160 inch at 160 dpi
    harness.advanceFrames(1);
    harness.release(0, {640, 295});
    harness.advance(1);
    EXPECT_FLOAT_EQ(offsetY(), -273);
}

TEST_F(ParentsCorner, TappingThePictureDoesNothing) {
    enter();
    harness.tap(640, 300);
    harness.advance(1);
    EXPECT_FLOAT_EQ(offsetY(), -273);
    EXPECT_EQ(harness.runningLayerClass(), "ZWParentControlLayer");
}

class Leaving : public ParentsCorner, public ::testing::WithParamInterface<bool> {};

TEST_P(Leaving, CloseButtonAndBackKeyReturnToTheMainMenu) {
    enter();
    // True stands for the close button, false for the back key.
    if (GetParam()) {
        harness.tap(kCloseButton);
    } else {
        harness.back();
    }
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
}

INSTANTIATE_TEST_SUITE_P(Table, Leaving, ::testing::Bool(),
                         [](const auto& c) { return c.param ? "CloseButton" : "BackKey"; });

TEST_F(ParentsCorner, IsSilentAndSendsNoRecords) {
    enter();
    harness.drag({640, 200}, {640, 400}, 0.25);
    harness.tap(640, 300);
    // Left of the panel, whose edge is at x = 165, so a touch beside it is covered as well.
    harness.tap(100, 100);
    harness.advance(2);
    EXPECT_TRUE(harness.audioCalls().empty());
    EXPECT_TRUE(harness.analytics().empty());
}

}  // namespace
