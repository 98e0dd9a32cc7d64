/*
 * Checks that the loading screen shows its picture and label, waits half a second and then
 * replaces itself with the screen for its identifier, or with the main menu if there is none. The
 * fixture's show() runs the scene, marks the moment of entry and steps one frame; the tests then
 * move the clock with advanceTo(), which counts from that mark.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/ZWLoadingLayer.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class LoadingScreen : public winter::test::GameFixture {
  protected:
    // The main menu's art is written for each test, since the menu is also the fallback. A failed
    // ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(writeArt("ZWLoadingLayer"));
        ASSERT_TRUE(writeArt("ZWMainScene"));
    }
    // Takes an int so that tests can pass numbers that stand for no screen, such as 13 or -1.
    void show(int identifier) {
        harness.runScene(ZWLoadingLayer::scene(static_cast<SCENE_VALUE>(identifier)));
        markEntered();
        harness.advanceFrames(1);
    }
};

TEST_F(LoadingScreen, ShowsTheLoadingPictureAndItsLabel) {
    show(SCENE_MAIN_MENU);
    ASSERT_EQ(harness.runningLayerClass(), "ZWLoadingLayer");
    const auto& children = harness.runningLayer()->getChildren();
    ASSERT_EQ(children.size(), 2u);

    const auto* picture = dynamic_cast<const engine::Sprite*>(children[0].get());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getTexture(), nullptr);
    EXPECT_TRUE(picture->getTexture()->getPath().ends_with("PublicImage/loading.png"));
    EXPECT_EQ(picture->getPosition().x, 640);
    EXPECT_EQ(picture->getPosition().y, 384);
    EXPECT_EQ(picture->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(picture->getZOrder(), 0);

    const auto* label = dynamic_cast<const engine::Label*>(children[1].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "loading...");
    EXPECT_EQ(label->getFontName(), "Helvetica-Bold");
    EXPECT_EQ(label->getFontSize(), 22);
    EXPECT_EQ(label->getColor(), (engine::Color3B{255, 204, 0}));
    EXPECT_EQ(label->getPosition().x, 758);
    EXPECT_EQ(label->getPosition().y, 404);
    EXPECT_EQ(label->getZOrder(), 0);
}

// layer serves twice: as the name of the art to write and as the class expected to run at the end.
struct Target {
    SCENE_VALUE value;
    const char* layer;
};

class LoadingScreenTarget : public LoadingScreen, public ::testing::WithParamInterface<Target> {};

TEST_P(LoadingScreenTarget, IsReplacedByItsTargetAfterHalfASecondAndGoesWithItsScene) {
    ASSERT_TRUE(writeArt(GetParam().layer));
    show(GetParam().value);
    // Holding a reference keeps the layer alive after its scene is gone; otherwise the last two
    // checks would read a destroyed object.
    const engine::RefPtr<engine::Layer> loading(harness.runningLayer());
    // The change is tested one frame before the half second and two after it, at about 0.483 s and
    // 0.533 s.
    advanceTo(0.5 - kFrame);
    EXPECT_EQ(harness.runningLayerClass(), "ZWLoadingLayer");
    advanceTo(0.5 + 2 * kFrame);
    EXPECT_EQ(harness.runningLayerClass(), GetParam().layer);
    const auto changes = harness.sceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].layer, "ZWLoadingLayer");
    EXPECT_EQ(changes[1].layer, GetParam().layer);
    // Matters for SCENE_MAIN_MENU, where the fallback opens the same screen: only the log tells
    // the two apart.
    EXPECT_FALSE(harness.logs().contains("ZWLoadingLayer: no scene"));
    EXPECT_EQ(loading->referenceCount(), 1u);  // only this test still holds it
    EXPECT_EQ(loading->getParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Built, LoadingScreenTarget,
    ::testing::Values(Target{SCENE_MAIN_MENU, "ZWMainScene"}, Target{SCENE_SNOW_HOME, "ZWSnowHomeLayer"},
                      Target{SCENE_ICE_HOUSE, "ECicehouseLayer"}, Target{SCENE_TEST, "ZWSCTest"},
                      Target{SCENE_IN_HOUSE, "ECinhouseLayer"}, Target{SCENE_SKATING, "ZWSCSkating"},
                      Target{SCENE_FLASH_CARD, "ZWSCFlashCard"},
                      Target{SCENE_DECORATE_SNOW, "ZWDecoratSnowLayer"}));

// The loading screen has no way out of its own, so an identifier without a screen leads to the
// main menu rather than leaving the child on the loading picture.
class LoadingScreenWithoutTarget : public LoadingScreen, public ::testing::WithParamInterface<int> {};

TEST_P(LoadingScreenWithoutTarget, LogsTheIdentifierAndOpensTheMainMenu) {
    show(GetParam());
    advanceTo(0.5 + 2 * kFrame);
    // The number is logged as it was passed, so -1 appears with its sign.
    EXPECT_TRUE(
        harness.logs().contains("ZWLoadingLayer: no scene for identifier " + std::to_string(GetParam())));
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
}

INSTANTIATE_TEST_SUITE_P(Unassigned, LoadingScreenWithoutTarget, ::testing::Values(2, 3, 4, 7, 0, 13, -1));

}  // namespace
