/*
 * Drives the application from its launch through the opening movie to the running menu, and from
 * there into the background, back to the foreground and out through the quit dialog. Each test
 * launches an AppDelegate and then reports the movie's end by calling the JNI entry point the Java
 * host would call. That report is what sets the already built menu running, so checks on the
 * running scene, its music and its timing belong after movieEnds(). What the game asks of the
 * host, logs and plays is read back from the harness.
 */
#include <gtest/gtest.h>

#include "Classes/ANDROIDPlayMovie.h"
#include "Classes/AndroidToolsForNative.h"
#include "Classes/AppDelegate.h"
#include "engine/director/Director.h"
#include "tests/game/support/GameFixture.h"

namespace {

using engine::Director;

constexpr engine::Vec2 kLion{128, 254};
constexpr engine::Vec2 kFlashCardsButton{288, 100};
constexpr const char* kMovieEndLine = "########ANDROIDPlayMovie  removeMoviePlayer";

class StartUp : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(writeArt("ZWMainScene"));
    }
    // A hand-over left pending would outlive the session's host.
    void TearDown() override {
        // sharePlayer() is non-null from the launch until the movie's end, so this acts for a test
        // that stopped before its own movieEnds(). It has to come before the base teardown,
        // because the callback still uses the harness.
        if (ANDROIDPlayMovie::sharePlayer()) {
            movieEnds();
        }
        GameFixture::TearDown();
    }

    void launch() {
        // A failed ASSERT here leaves launch() but not the test that called it, so the test's
        // later checks still run and may fail as well.
        ASSERT_TRUE(app.onLaunched());
        harness.advanceFrames(1);
    }
    void movieEnds() {
        harness.hostCallback([this] {
            Java_com_zelkoria_english_winter_AndroidToolsForNative_nativePlayMovieEnd(harness.jniEnv(),
                                                                                      nullptr);
        });
        // The clock that advanceTo() counts from starts here, before the frame that brings the
        // menu up, so times in the tests are seconds since the movie's end.
        markEntered();
        harness.advanceFrames(1);
    }

    AppDelegate app;
};

TEST_F(StartUp, MenuIsBuiltAtLaunchAndRunsOnlyWhenTheMovieHasEnded) {
    launch();
    const Director& director = Director::getInstance();
    EXPECT_EQ(director.getWinSize().width, 1280);
    EXPECT_EQ(director.getWinSize().height, 768);
    EXPECT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);

    // The menu's page start goes out while it is built, before the movie is asked for.
    const auto requests = harness.hostRequests();
    // Must be an ASSERT: the elements are indexed right below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "sendMSG_UmengAnalytics");
    EXPECT_EQ(requests[0].args, (std::vector<engine::JavaValue>{std::string("ZWMainScene"), jint{1}}));
    EXPECT_EQ(requests[1].method, "sendMSG_PlayVedio");
    EXPECT_EQ(requests[1].signature, "()V");

    // While the movie plays nothing runs and no touch reaches the game.
    harness.advance(1.0);
    harness.tap(kLion);
    harness.tap(kFlashCardsButton);
    harness.back();
    harness.advance(1.0);
    EXPECT_EQ(harness.runningScene(), nullptr);
    EXPECT_EQ(harness.hostRequests().size(), 2u);
    // The menu built at launch has preloaded its effects; nothing sounds.
    for (const engine::AudioEvent& call : harness.audioCalls()) {
        // Allows any number of preloads, even none, but no other audio operation.
        EXPECT_EQ(call.op, "preloadEffect") << call.file;
    }
    EXPECT_TRUE(harness.storedSettings().empty());
    EXPECT_NE(ANDROIDPlayMovie::sharePlayer(), nullptr);

    movieEnds();
    EXPECT_TRUE(harness.logs().contains(kMovieEndLine));
    EXPECT_EQ(ANDROIDPlayMovie::sharePlayer(), nullptr);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    EXPECT_EQ(harness.audio().currentMusic(), "snowHome/audio/s74backgroundmusic.mp3");
    EXPECT_EQ(harness.analytics().size(), 1u);  // the same menu: no second page start
    // The menu's opening starts from the movie's end: a new ball 0.35 s after the first throw.
    advanceTo(0.9);
    // The first throw is due at 0.5 s and the new ball 0.35 s later, at 0.85 s, so node 1000
    // exists by 0.9 s.
    EXPECT_NE(harness.find({1000}), nullptr);
}

TEST_F(StartUp, ASecondMovieEndChangesNothing) {
    launch();
    movieEnds();
    // The scene's address is kept, not its class, so that a second menu of the same class would be
    // noticed.
    const engine::Scene* first = harness.runningScene();
    const auto requests = harness.hostRequests().size();

    movieEnds();
    harness.advanceFrames(2);
    EXPECT_EQ(harness.logs().count(kMovieEndLine), 2u);
    EXPECT_EQ(harness.runningScene(), first);
    EXPECT_EQ(harness.sceneChanges().size(), 1u);
    EXPECT_EQ(harness.hostRequests().size(), requests);
}

TEST_F(StartUp, BackgroundStopsEffectsAndPausesMusicAndForegroundResumesOnlyTheMusic) {
    launch();
    movieEnds();
    // Something has to be sounding first, or the empty list of effects after going to the
    // background would prove nothing.
    ASSERT_TRUE(harness.audio().isEffectPlaying("MainScene/audio/unittitle.mp3"));

    app.onEnterBackground();
    EXPECT_TRUE(harness.logs().contains("applicationDidEnterBackground"));
    EXPECT_TRUE(Director::getInstance().isPaused());
    EXPECT_FALSE(Director::getInstance().isAnimating());
    EXPECT_TRUE(harness.audio().isMusicPaused());
    EXPECT_TRUE(harness.audio().playingEffects().empty());

    // Nothing moves in the background: the first throw, due at 0.5 s, waits.
    harness.advance(2.0);
    EXPECT_EQ(harness.find({1000}), nullptr);

    // Drops the calls made so far, so that the count below covers the return to the foreground
    // alone.
    harness.audio().clearCalls();
    app.onEnterForeground();
    EXPECT_TRUE(harness.logs().contains("applicationWillEnterForeground"));
    EXPECT_FALSE(Director::getInstance().isPaused());
    EXPECT_TRUE(Director::getInstance().isAnimating());
    EXPECT_FALSE(harness.audio().isMusicPaused());
    ASSERT_EQ(harness.audio().calls().size(), 1u);
    EXPECT_EQ(harness.audio().calls()[0].operation, engine::AudioCall::Operation::ResumeMusic);
    EXPECT_TRUE(harness.audio().playingEffects().empty());
    // The 2 s in the background did not count, so the opening still needs its 0.85 s of running
    // time from here.
    harness.advance(0.9);
    EXPECT_NE(harness.find({1000}), nullptr);
}

TEST_F(StartUp, DecliningToQuitChangesNothingWhenTheGameRuns) {
    launch();
    movieEnds();
    harness.back();
    harness.back();
    EXPECT_EQ(requestsTo("sendMSG_ColoseAPPDialog").size(), 2u);

    harness.hostCallback([this] {
        Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCancleCloseApp(harness.jniEnv(),
                                                                                    nullptr);
    });
    EXPECT_FALSE(Director::getInstance().isPaused());
    EXPECT_TRUE(Director::getInstance().isAnimating());
    advanceTo(0.9);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    EXPECT_NE(harness.find({1000}), nullptr);
}

TEST_F(StartUp, DecliningToQuitResumesAPausedEngine) {
    launch();
    movieEnds();
    // Paused directly here, so that the reply from the host is the one thing that can resume the
    // engine.
    Director::getInstance().pause();
    harness.hostCallback([this] {
        Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCancleCloseApp(harness.jniEnv(),
                                                                                    nullptr);
    });
    EXPECT_FALSE(Director::getInstance().isPaused());
}

TEST_F(StartUp, ConfirmingToQuitEndsTheEngineAndTheMenu) {
    launch();
    movieEnds();
    harness.back();
    harness.hostCallback([this] {
        Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCloseApp(harness.jniEnv(), nullptr);
    });
    harness.advanceFrames(1);

    EXPECT_TRUE(Director::getInstance().isEnded());
    EXPECT_EQ(harness.runningScene(), nullptr);
    const auto analytics = harness.analytics();
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[1].name, "ZWMainScene");
    // Kind 2 closes the page that was opened with kind 1 at launch; the menu reports it although
    // no other scene follows.
    EXPECT_EQ(analytics[1].kind, 2);
    EXPECT_EQ(harness.audio().currentMusic(), std::nullopt);
}

}  // namespace
