/*
 * Checks how scripted fingers and the Back key reach a layer, and in which frame. Each test runs a
 * journal layer for one frame, so input starts at frame 1, then plays gestures and compares the
 * whole journal. Taps and drags advance frames themselves, while the single press, move, release
 * and cancel calls leave the frame count alone.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessHarness.h"
#include "tests/engine/backend/headless/ProbeLayers.h"

namespace engine::test {
namespace {

using Strings = std::vector<std::string>;

// The returned pointer is borrowed: the running scene keeps the layer alive, so a test that
// replaces the scene must retain it first.
TouchJournalLayer* runJournal(HeadlessHarness& h, Layer::TouchMode mode) {
    TouchJournalLayer* layer = TouchJournalLayer::create(mode);
    h.runScene(sceneWith(layer));
    h.advanceFrames(1);
    return layer;
}

TEST(ScriptedInput, ATapIsAPressOneFrameAndAReleaseAtTheSamePoint) {
    HeadlessHarness h;
    TouchJournalLayer* layer = runJournal(h, Layer::TouchMode::OneByOne);
    h.tap(100, 200);
    EXPECT_EQ(layer->journal, (Strings{"began 0 100.0,200.0 at frame 1", "ended 0 100.0,200.0 at frame 2"}));
    EXPECT_EQ(h.frames(), 2u);
}

TEST(ScriptedInput, ADragMovesOncePerFrameEvenlyAndEndsAtItsTarget) {
    HeadlessHarness h;
    TouchJournalLayer* layer = runJournal(h, Layer::TouchMode::OneByOne);
    // At 60 frames a second 0.05 s is three frames, so each move covers a third of the way: 300 /
    // 3 = 100 in x and 60 / 3 = 20 in y. The release shares the last move's frame.
    h.drag({100, 100}, {400, 160}, 0.05);  // three frames
    EXPECT_EQ(layer->journal, (Strings{
                                  "began 0 100.0,100.0 at frame 1",
                                  "moved 0 200.0,120.0 at frame 2",
                                  "moved 0 300.0,140.0 at frame 3",
                                  "moved 0 400.0,160.0 at frame 4",
                                  "ended 0 400.0,160.0 at frame 4",
                              }));
}

TEST(ScriptedInput, AnInstantDragStillMovesOnce) {
    HeadlessHarness h;
    TouchJournalLayer* layer = runJournal(h, Layer::TouchMode::OneByOne);
    // A duration of zero still takes one frame, and the last argument is the touch id.
    h.drag({10, 10}, {50, 10}, 0.0, 3);
    EXPECT_EQ(layer->journal, (Strings{"began 3 10.0,10.0 at frame 1", "moved 3 50.0,10.0 at frame 2",
                                       "ended 3 50.0,10.0 at frame 2"}));
}

TEST(ScriptedInput, FingersKeepTheirOwnIds) {
    HeadlessHarness h;
    TouchJournalLayer* layer = runJournal(h, Layer::TouchMode::OneByOne);
    h.press(1, {10, 10});
    h.press(2, {20, 20});
    h.move(2, {25, 20});
    h.release(1, {10, 10});
    // Adds nothing to the expected list, since the journal does not record cancels.
    h.cancel(2);
    EXPECT_EQ(layer->journal, (Strings{"began 1 10.0,10.0 at frame 1", "began 2 20.0,20.0 at frame 1",
                                       "moved 2 25.0,20.0 at frame 1", "ended 1 10.0,10.0 at frame 1"}));
}

TEST(ScriptedInput, TwoFingersArriveTogetherAtAMultiTouchLayer) {
    HeadlessHarness h;
    // In this mode one call with two fingers arrives as one set, hence one journal line for each
    // call.
    TouchJournalLayer* layer = runJournal(h, Layer::TouchMode::AllAtOnce);
    h.pressFingers({{0, {100, 100}}, {1, {300, 100}}});
    h.moveFingers({{0, {120, 100}}, {1, {280, 100}}});
    h.releaseFingers({{0, {120, 100}}, {1, {280, 100}}});
    EXPECT_EQ(layer->journal, (Strings{"began 0@100,100 1@300,100", "moved 0@120,100 1@280,100",
                                       "ended 0@120,100 1@280,100"}));
}

TEST(ScriptedInput, BackReachesAKeypadLayerOnlyWhileItIsOnTheStage) {
    HeadlessHarness h;
    TouchJournalLayer* layer = runJournal(h, Layer::TouchMode::OneByOne);
    // The second scene replaces the one that owns this layer, and the journal is read afterwards.
    layer->retain();
    h.back();
    h.runScene(sceneWith(BetaLayer::create()));
    h.advanceFrames(1);
    // BetaLayer does not enable the keypad, so a second line could come only from the layer that
    // has left.
    h.back();
    EXPECT_EQ(layer->journal, (Strings{"back at frame 1"}));
    // Balances the retain. The check above is an EXPECT, so this is reached even when it fails.
    layer->release();
}

}  // namespace
}  // namespace engine::test
