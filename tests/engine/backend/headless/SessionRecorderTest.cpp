/*
 * Checks what the harness records while a session runs: scene changes, host requests, analytics,
 * written files, audio calls and log lines, in order and with their times. A test drives the
 * session with runScene(), advanceFrames() and hostCallback(), then reads the events back through
 * the harness. Times come from the frame count at 60 frames a second, which is why they can be
 * compared exactly. Some events are recorded at the moment of the call, while files and requests
 * to directly registered methods are found when a step ends. The last test plays one session twice
 * to compare a streamed trace with one written at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/JniHelper.h"
#include "tests/engine/backend/headless/ProbeLayers.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// "scene AlphaLayer", "log alpha enters": the order of events without their times.
std::vector<std::string> outline(const std::vector<TraceEvent>& events) {
    std::vector<std::string> lines;
    for (const TraceEvent& event : events) {
        if (const auto* scene = std::get_if<SceneEvent>(&event)) {
            // An empty layer name means that no scene runs; it gets a visible word so that it
            // stands out in the expected list.
            lines.push_back("scene " + (scene->layer.empty() ? std::string("(none)") : scene->layer));
        } else if (const auto* log = std::get_if<LogEvent>(&event)) {
            lines.push_back("log " + log->text);
        }
    }
    return lines;
}

// Makes a host request without arguments. If the lookup fails nothing is called and no failure is
// reported here, so the method must be registered first or the expected event will be absent.
void callVoid(const char* method) {
    JniMethodInfo info;
    if (JniHelper::getStaticMethodInfo(info, kActivity, method, "()V")) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
    }
}

TEST(SessionRecorder, RecordsSceneChangesByLayerClassAtTheFrameTheyHappen) {
    HeadlessHarness h;
    h.runScene(sceneWith(AlphaLayer::create()));
    h.advanceFrames(10);
    h.runScene(sceneWith(BetaLayer::create()));
    h.advanceFrames(5);
    // Takes effect in the next frame, which is why one more is advanced below.
    Director::getInstance().end();
    h.advanceFrames(1);

    const std::vector<SceneEvent> scenes = h.sceneChanges();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].layer, "AlphaLayer");
    // A requested scene starts in the frame after the request: the first in frame 1, the second
    // after ten frames in frame 11, and the end after fifteen in frame 16.
    EXPECT_DOUBLE_EQ(scenes[0].t, 1.0 / 60.0);
    EXPECT_EQ(scenes[1].layer, "BetaLayer");
    EXPECT_DOUBLE_EQ(scenes[1].t, 11.0 / 60.0);
    EXPECT_EQ(scenes[2].layer, "") << "no scene runs after the end";
    EXPECT_DOUBLE_EQ(scenes[2].t, 16.0 / 60.0);
    // The old screen is gone before the change is recorded; the new one enters after it.
    EXPECT_EQ(outline(h.events()),
              (std::vector<std::string>{"scene AlphaLayer", "log alpha enters", "log alpha destroyed",
                                        "scene BetaLayer", "log beta enters", "scene (none)"}));
}

TEST(SessionRecorder, NamesASceneWithoutLayerByItsOwnClass) {
    HeadlessHarness h;
    h.runScene(Scene::create());
    h.advanceFrames(1);
    ASSERT_EQ(h.sceneChanges().size(), 1u);
    // With no layer to name, the scene's own class stands in, which keeps this case distinct from
    // the empty name recorded at the end.
    EXPECT_EQ(h.sceneChanges()[0].layer, "Scene");
}

TEST(SessionRecorder, RecordsHostRequestsAsTheyHappenAmongOtherEvents) {
    HeadlessHarness h;
    h.addHostMethod(kActivity, "sendMSG_PlayVedio", "()V");
    // The log lines on both sides show that the request is recorded during the call, not when the
    // callback ends.
    h.hostCallback([] {
        log("before");
        callVoid("sendMSG_PlayVedio");
        log("after");
    });
    std::vector<std::string> order;
    for (const TraceEvent& event : h.events()) {
        order.emplace_back(eventType(event));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"log", "host", "log"}));
}

TEST(SessionRecorder, CatchesUpWithRequestsToMethodsRegisteredOnTheHostDirectly) {
    HeadlessHarness h;
    int handled = 0;
    // Registered on the Java host itself rather than through addHostMethod(), so the recorder does
    // not hear of these calls as they happen.
    h.javaHost()
        .addStaticMethod(kActivity, "sendMSG_MoreAPPClick", "()V")
        .onCall([&](const JavaHostRequest&) { ++handled; });
    h.addHostMethod(kActivity, "sendMSG_PlayVedio", "()V");
    // The direct method is called first and last, so the expected list, with the other method in
    // front, differs from the call order.
    h.hostCallback([] {
        callVoid("sendMSG_MoreAPPClick");
        callVoid("sendMSG_PlayVedio");
        callVoid("sendMSG_MoreAPPClick");
    });
    const std::vector<HostEvent> requests = h.hostRequests();
    std::vector<std::string> methods;
    for (const HostEvent& request : requests) {
        methods.push_back(request.method);
    }
    // The directly registered ones are caught up at the end of the step, each exactly once.
    EXPECT_EQ(methods, (std::vector<std::string>{"sendMSG_PlayVedio", "sendMSG_MoreAPPClick",
                                                 "sendMSG_MoreAPPClick"}));
    EXPECT_EQ(handled, 2);
    // Two more steps must not pick up the same requests again.
    h.advanceFrames(2);
    EXPECT_EQ(h.hostRequests().size(), 3u);
}

TEST(SessionRecorder, AHostMethodKeepsItsHandlerAndResult) {
    HeadlessHarness h;
    int handled = 0;
    // Checks that recording leaves both the configured result and the handler in place.
    h.addHostMethod(kActivity, "isNetWorkOk", "()Z").returns(true).onCall([&](const JavaHostRequest&) {
        ++handled;
    });
    bool answer = false;
    h.hostCallback([&] {
        JniMethodInfo info;
        // A failed ASSERT leaves just this lambda; answer then stays false and the check after the
        // callback fails as well.
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, "isNetWorkOk", "()Z"));
        answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(h.hostRequests().size(), 1u);
}

TEST(SessionRecorder, DecodesOnlyWellFormedAnalyticsRequests) {
    HeadlessHarness h;
    // The same method name is registered with two signatures, and only the one with a string and
    // an int is decoded as analytics.
    h.addHostMethod(kActivity, kAnalytics, kAnalyticsSignature);
    h.addHostMethod(kActivity, kAnalytics, "(Ljava/lang/String;)V");
    h.hostCallback([] {
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, kAnalytics, kAnalyticsSignature));
        jstring page = info.env->NewStringUTF("ZWMainScene");
        info.env->CallStaticVoidMethod(info.classID, info.methodID, page, 1);
        // A null name must still give an event, with an empty name and its kind kept.
        info.env->CallStaticVoidMethod(info.classID, info.methodID, nullptr, 2);
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, kAnalytics, "(Ljava/lang/String;)V"));
        // Recorded as a host request but not decoded, which accounts for three requests against
        // two analytics events.
        info.env->CallStaticVoidMethod(info.classID, info.methodID, page);
        info.env->DeleteLocalRef(page);
    });
    const std::vector<AnalyticsEvent> analytics = h.analytics();
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0].name, "ZWMainScene");
    EXPECT_EQ(analytics[0].kind, 1);
    EXPECT_EQ(analytics[1].name, "") << "a null name";
    EXPECT_EQ(analytics[1].kind, 2);
    EXPECT_EQ(h.hostRequests().size(), 3u);
}

TEST(SessionRecorder, RecordsNewAndChangedFilesOnceEach) {
    HeadlessHarness h;
    const std::string dir = h.writablePath();
    // The temporary stream closes at the end of this statement, so the four bytes are on disk
    // before the step ends and the recorder looks.
    h.hostCallback([&] { std::ofstream(dir + "a.wav") << "1234"; });
    h.advanceFrames(3);  // unchanged: nothing more
    // The same path grows from 4 to 6 bytes, which counts as a change and gives a second event.
    h.hostCallback([&] { std::ofstream(dir + "a.wav") << "123456"; });
    h.hostCallback([&] {
        // Files in subfolders are found too, and their paths are recorded relative to the writable
        // folder.
        fs::create_directories(dir + "imageCache");
        std::ofstream(dir + "imageCache/0cc175b9c0f1b6a831c399e269772661") << "png";
    });
    // A removal gives no event, but the file is forgotten. Written again with the same 6 bytes, it
    // therefore counts as new.
    h.hostCallback([&] { fs::remove(dir + "a.wav"); });
    h.hostCallback([&] { std::ofstream(dir + "a.wav") << "123456"; });

    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const FileEvent& file : h.filesWritten()) {
        files.emplace_back(file.path, file.size);
    }
    EXPECT_EQ(
        files,
        (std::vector<std::pair<std::string, std::uintmax_t>>{
            {"a.wav", 4}, {"a.wav", 6}, {"imageCache/0cc175b9c0f1b6a831c399e269772661", 3}, {"a.wav", 6}}));
}

TEST(SessionRecorder, RecordsAudioCallsWithTheirOperation) {
    HeadlessHarness h;
    h.hostCallback([] {
        AudioEngine& audio = AudioEngine::getInstance();
        audio.playBackgroundMusic("music/bg.mp3", true);
        audio.setEffectsVolume(0.5f);
        audio.stopAllEffects();
    });
    const std::vector<AudioEvent> calls = h.audioCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "playBackgroundMusic");
    EXPECT_EQ(calls[0].file, "music/bg.mp3");
    EXPECT_TRUE(calls[0].loop);
    // The volume is filled in for calls that set one, so that a missing volume differs from a
    // volume of zero.
    EXPECT_FALSE(calls[0].volume.has_value());
    EXPECT_EQ(calls[1].op, "setEffectsVolume");
    EXPECT_EQ(calls[1].volume, 0.5f);
    EXPECT_EQ(calls[2].op, "stopAllEffects");
}

TEST(SessionRecorder, TakesLogLinesFromOtherThreads) {
    HeadlessHarness h;
    h.advanceFrames(2);
    std::thread worker([] { log("from the worker"); });
    // Joining first makes sure the line has been logged before it is read.
    worker.join();
    const std::vector<LogEvent> lines = h.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "from the worker");
    // The line carries the session time at which it was logged, two frames in, whichever thread it
    // came from.
    EXPECT_DOUBLE_EQ(lines[0].t, 2.0 / 60.0);
    EXPECT_TRUE(h.logs().contains("from the worker"));
}

// Scenes, a host request, log lines from the engine and from another thread, and the end.
void playSession(HeadlessHarness& h) {
    // Two runs of this must give the same text, so the worker is joined before the session goes on
    // and its line lands in the same place both times. The frames add up to 3 + 2 + 1 = 6.
    h.addHostMethod(kActivity, "sendMSG_PlayVedio", "()V");
    h.runScene(sceneWith(AlphaLayer::create()));
    h.advanceFrames(3);
    h.hostCallback([] { callVoid("sendMSG_PlayVedio"); });
    std::thread worker([] { log("from the worker"); });
    worker.join();
    h.runScene(sceneWith(BetaLayer::create()));
    h.advanceFrames(2);
    Director::getInstance().end();
    h.advanceFrames(1);
}

TEST(SessionRecorder, StreamedTraceIsTheTraceWrittenAtTheEndAndIsNotKept) {
    std::ostringstream kept;
    {
        // The block ends this harness before the next one starts, since both drive the same
        // Director instance.
        HeadlessHarness h;
        playSession(h);
        h.writeTrace(kept);
    }
    std::ostringstream streamed;
    {
        HeadlessHarness h;
        // The stream is declared outside the block, so it outlives the harness that writes to it.
        h.streamTraceTo(&streamed);
        playSession(h);
        EXPECT_TRUE(h.events().empty()) << "every step's events are written when it ends";
        // Logged outside a step, so it waits in events() until writeTrace() adds it to the stream.
        log("after the last step");
        EXPECT_EQ(h.events().size(), 1u);
        h.writeTrace(streamed);
    }
    // Guards the comparison below: two traces that both lacked the host request would also be
    // equal.
    EXPECT_NE(kept.str().find("\"type\":\"host\""), std::string::npos);
    // Six frames at 60 a second make the time 0.1.
    EXPECT_EQ(streamed.str(), kept.str() + "{\"t\":0.1,\"type\":\"log\",\"text\":\"after the last step\"}\n");
}

}  // namespace
}  // namespace engine::test
