/*
 * Checks how the director changes scenes, pauses, stops, ends and maps window coordinates. Scene
 * requests are only recorded when made and carried out by the next main loop call, so the tests
 * look at the state both before and after a frame. Layers write their lifecycle events to a
 * journal, whose order shows when scenes enter, leave and die.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/director/LifecycleProbe.h"

namespace engine {
namespace {

using test::JournalLayer;
using Journal = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

class DirectorTest : public ::testing::Test {
  protected:
    // The director is a singleton, so scenes, hooks and pause state would otherwise carry over
    // into the next test.
    void TearDown() override { director().reset(); }
    static Director& director() { return Director::getInstance(); }

    Journal journal;  // outlives the scenes torn down in TearDown

    // The scene is returned without a retain, so it must be handed to the director, or retained,
    // before the autorelease pool is drained.
    static Scene* sceneWith(Journal* journal, const std::string& name) {
        Scene* scene = Scene::create();
        scene->addChild(JournalLayer::create(journal, name));
        return scene;
    }
};

TEST_F(DirectorTest, RunWithSceneEntersAtTheStartOfTheNextFrame) {
    director().runWithScene(sceneWith(&journal, "menu"));
    // The request alone neither makes the scene current nor lets its layer enter.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(journal.empty());
    director().mainLoop(kFrame);
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(journal, Journal{"menu:enter"});
}

TEST_F(DirectorTest, ReplaceLeavesReleasesOldSceneThenEntersNewOne) {
    director().runWithScene(sceneWith(&journal, "a"));
    director().mainLoop(kFrame);
    director().replaceScene(sceneWith(&journal, "b"));
    EXPECT_EQ(journal, Journal{"a:enter"});  // nothing happens before the next frame
    director().mainLoop(kFrame);
    // The old scene is fully destroyed before the new one enters, so the two are never active
    // together.
    EXPECT_EQ(journal, (Journal{"a:enter", "a:exit", "a:cleanup", "a:destroyed", "b:enter"}));
}

TEST_F(DirectorTest, LastReplacementInAFrameWinsAndEarlierOnesNeverEnter) {
    director().runWithScene(sceneWith(&journal, "a"));
    director().mainLoop(kFrame);
    director().replaceScene(sceneWith(&journal, "b"));
    director().replaceScene(sceneWith(&journal, "c"));
    director().mainLoop(kFrame);
    // The dropped scene never enters; it goes with the frame's autorelease pool.
    EXPECT_EQ(journal, (Journal{"a:enter", "a:exit", "a:cleanup", "a:destroyed", "c:enter", "b:destroyed"}));
}

TEST_F(DirectorTest, SceneKeptByItsCreatorSurvivesUntilReleased) {
    Scene* scene = sceneWith(&journal, "kept");
    scene->retain();
    // Drops the pool's reference. Without the retain above the scene would die here and the
    // journal would no longer be empty.
    AutoreleasePool::current().drain();
    EXPECT_TRUE(journal.empty());
    director().runWithScene(scene);
    // The director holds its own reference by now, so the creator can let go before the scene has
    // even entered.
    scene->release();
    director().mainLoop(kFrame);
    EXPECT_EQ(journal, Journal{"kept:enter"});
}

TEST_F(DirectorTest, PauseStopsActionsAndTimersButResumeWhenRunningChangesNothing) {
    Scene* scene = sceneWith(&journal, "a");
    int ticks = 0;
    scene->schedule("tick", [&ticks](float) { ++ticks; });
    director().runWithScene(scene);
    director().mainLoop(kFrame);
    director().resume();  // not paused: no-op
    EXPECT_FALSE(director().isPaused());
    director().mainLoop(kFrame);
    // Later checks compare with this value, so they do not depend on how many ticks the first
    // frames gave.
    const int before = ticks;
    director().pause();
    director().mainLoop(kFrame);
    director().mainLoop(kFrame);
    EXPECT_EQ(ticks, before);
    director().resume();
    director().mainLoop(kFrame);
    // Exactly one more tick: the two paused frames are not made up for after resuming.
    EXPECT_EQ(ticks, before + 1);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    director().runWithScene(sceneWith(&journal, "a"));
    director().stopAnimation();
    director().mainLoop(kFrame);
    // The requested scene is kept waiting while stopped, and enters with the first frame after the
    // restart.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    director().startAnimation();
    director().mainLoop(kFrame);
    EXPECT_NE(director().getRunningScene(), nullptr);
}

TEST_F(DirectorTest, EndTearsDownTheRunningSceneAtTheNextFrame) {
    director().runWithScene(sceneWith(&journal, "a"));
    director().mainLoop(kFrame);
    director().end();
    // Ending is also put off to the next frame, so code running in the current one keeps its
    // scene.
    EXPECT_FALSE(director().isEnded());
    director().mainLoop(kFrame);
    EXPECT_TRUE(director().isEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(journal, (Journal{"a:enter", "a:exit", "a:cleanup", "a:destroyed"}));
}

TEST_F(DirectorTest, ExactFitStretchesWindowPixelsOverTheDesignArea) {
    director().setDesignResolutionSize(1280, 768, ResolutionPolicy::ExactFit);
    // Each axis scales separately: 1280 / 2560 is 0.5 and 768 / 1000 is 0.768. Window y grows
    // downwards and design y upwards, so window (1280, 500) becomes x 640 and y 768 - 384 = 384.
    director().setFrameSize({2560, 1000});
    const Vec2 topLeft = director().convertToDesign({0, 0});
    const Vec2 middle = director().convertToDesign({1280, 500});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 768);
    EXPECT_FLOAT_EQ(middle.x, 640);
    EXPECT_FLOAT_EQ(middle.y, 384);
    EXPECT_EQ(director().getWinSize(), Size(1280, 768));
}

TEST_F(DirectorTest, FrameHooksRunEveryFrameUntilRemoved) {
    int calls = 0;
    const int id = director().addFrameHook([&calls] { ++calls; });
    director().mainLoop(kFrame);
    director().mainLoop(kFrame);
    // The third frame must not count. Removal also keeps the hook from outliving the local counter
    // it refers to.
    director().removeFrameHook(id);
    director().mainLoop(kFrame);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
