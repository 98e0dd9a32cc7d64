/*
 * Runs a whole small screen under the headless harness and checks all that the harness recorded
 * about it. A simulated tap reaches the layer, which calls the audio, host, settings, file and log
 * services; the test then reads these back one by one and once more as trace lines. A second test
 * makes two harnesses in turn, to show that the first restores the engine's global state and
 * leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JniHelper.h"
#include "engine/services/UserDefault.h"
#include "tests/engine/backend/headless/ProbeLayers.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A screen as small as a real one: a tap plays a sound, sends an analytics record through the
// host, stores a setting and writes a file.
class TapLayer : public Layer {
  public:
    static TapLayer* create() { return createAutoreleased<TapLayer>(); }
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    // The touch must be claimed here, or its end would not be delivered to this layer.
    bool onTouchBegan(Touch* /*touch*/) override { return true; }
    void onTouchEnded(Touch* touch) override {
        AudioEngine::getInstance().playEffect("sounds/ding.mp3");
        sendAnalytics("tap_Ding", 0);
        UserDefault::getInstance().setIntegerForKey("UnitScene", 3);
        // Writes the settings to their file, which the test later measures and expects in the
        // trace.
        UserDefault::getInstance().flush();
        const std::string notes = FileUtils::getInstance().getWritablePath() + "notes/";
        // An output stream doesn't create missing directories, so this has to come first.
        fs::create_directories(notes);
        std::ofstream(notes + "tap.txt") << "tapped";
        log("tapped at %.0f,%.0f", static_cast<double>(touch->getLocation().x),
            static_cast<double>(touch->getLocation().y));
    }

  private:
    static void sendAnalytics(const char* name, int kind) {
        JniMethodInfo info;
        // Without a matching class, name and signature there is no method to call, and nothing is
        // sent.
        if (!JniHelper::getStaticMethodInfo(info, kActivity, kAnalytics, kAnalyticsSignature)) {
            return;
        }
        jstring text = info.env->NewStringUTF(name);
        info.env->CallStaticVoidMethod(info.classID, info.methodID, text, kind);
        // Gives back the string's local reference; the test checks that none are outstanding.
        info.env->DeleteLocalRef(text);
    }
};

TEST(HeadlessHarness, RecordsEverythingATappedScreenDoes) {
    HeadlessHarness h;
    ASSERT_TRUE(h.startAt("2016-12-24T18:30:00Z"));
    // Registers the same class, name and signature that the layer looks up when it sends its
    // record.
    h.addHostMethod(kActivity, kAnalytics, kAnalyticsSignature);
    h.runScene(sceneWith(TapLayer::create()));

    h.advance(1.0);   // frames 1-60; the scene enters on frame 1
    h.tap(640, 384);  // pressed after frame 60, released after frame 61
    h.advance(0.5);   // frames 62-91

    EXPECT_EQ(h.frames(), 91u);
    // 91 frames are about 1.52 s, which still counts as one whole second.
    EXPECT_EQ(Clock::getInstance().nowSeconds(), 1482604200 + 1);
    EXPECT_EQ(h.runningLayerClass(), "TapLayer");

    const std::vector<AudioEvent> audio = h.audioCalls();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].op, "playEffect");
    EXPECT_EQ(audio[0].file, "sounds/ding.mp3");
    EXPECT_FALSE(audio[0].loop);
    // The release is handled on frame 61, so everything the tap causes carries the time 61 / 60,
    // printed as 1.017 in the trace.
    EXPECT_DOUBLE_EQ(audio[0].t, 61.0 / 60.0);
    EXPECT_TRUE(h.audio().isEffectPlaying("sounds/ding.mp3"));

    const std::vector<HostEvent> requests = h.hostRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].className, kActivity);
    EXPECT_EQ(requests[0].method, kAnalytics);
    EXPECT_EQ(requests[0].signature, kAnalyticsSignature);
    EXPECT_EQ(requests[0].args, (std::vector<JavaValue>{std::string("tap_Ding"), jint{0}}));

    // The one host call is reported twice: as a raw request above, and here as a decoded analytics
    // event.
    const std::vector<AnalyticsEvent> analytics = h.analytics();
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].name, "tap_Ding");
    EXPECT_EQ(analytics[0].kind, 0);

    // Settings are read back as text, so the integer 3 appears as "3".
    EXPECT_EQ(h.storedSettings(), (std::map<std::string, std::string>{{"UnitScene", "3"}}));
    EXPECT_TRUE(h.logs().contains("tapped at 640,384"));
    EXPECT_EQ(h.javaHost().outstandingLocalRefs(), 0u);
    EXPECT_TRUE(h.javaHost().misuses().empty());

    // Measured instead of written down, so the expected line doesn't depend on the layout of the
    // settings file.
    const auto settingsSize = fs::file_size(h.writablePath() + UserDefault::kFileName);
    const std::string tapped = R"("t":1.017,)";
    // The order is not simply that of the calls: the layer logs last, but the log line comes
    // before the lines for both files. The scene line has 0.017, the end of frame 1.
    EXPECT_EQ(h.traceLines(),
              (std::vector<std::string>{
                  R"({"t":0.017,"type":"scene","layer":"TapLayer"})",
                  "{" + tapped + R"("type":"audio","op":"playEffect","file":"sounds/ding.mp3","loop":false})",
                  "{" + tapped +
                      R"("type":"host","class":"com/zelkoria/english/winter/QuobiGameActivity",)"
                      R"("method":"sendMSG_UmengAnalytics","signature":"(Ljava/lang/String;I)V",)"
                      R"("args":["tap_Ding",0]})",
                  "{" + tapped + R"("type":"analytics","name":"tap_Ding","kind":0})",
                  "{" + tapped + R"("type":"log","text":"tapped at 640,384"})",
                  "{" + tapped + R"("type":"file","path":"UserDefault.xml","size":)" +
                      std::to_string(settingsSize) + "}",
                  "{" + tapped + R"("type":"file","path":"notes/tap.txt","size":6})",
              }));
}

TEST(HeadlessHarness, EachHarnessStartsFreshAndPutsTheEngineBack) {
    const char* zoneBefore = std::getenv("TZ");
    // Copied at once, since the pointer from getenv may become invalid when the environment
    // changes. The placeholder tells an unset variable from an empty one.
    const std::string zone = zoneBefore ? zoneBefore : "<unset>";
    std::string firstWritable;
    {
        HeadlessHarness first;
        // Kept outside the block, because the harness that owns the path is destroyed at its end.
        firstWritable = first.writablePath();
        UserDefault::getInstance().setIntegerForKey("UnitScene", 5);
        UserDefault::getInstance().flush();
        first.runScene(sceneWith(AlphaLayer::create()));
        first.advanceFrames(3);
        // Shows that the file was really there, so that its absence after the block means it was
        // cleaned up.
        ASSERT_TRUE(fs::exists(firstWritable + UserDefault::kFileName));
    }
    EXPECT_FALSE(fs::exists(firstWritable));
    EXPECT_FALSE(Clock::getInstance().isVirtual());
    EXPECT_EQ(JniHelper::getJavaVM(), nullptr);
    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
    EXPECT_EQ(AudioEngine::getInstance().playEffect("sounds/ding.mp3"), 0u) << "the silent backend is back";
    const char* zoneAfter = std::getenv("TZ");
    EXPECT_EQ(zoneAfter ? zoneAfter : "<unset>", zone);

    // Made only after the first is gone, since both work on the same global services.
    HeadlessHarness second;
    EXPECT_NE(second.writablePath(), firstWritable);
    EXPECT_EQ(second.frames(), 0u);
    EXPECT_EQ(second.runningScene(), nullptr);
    EXPECT_TRUE(second.events().empty());
    EXPECT_TRUE(second.storedSettings().empty());
    // The fallback of -1 comes back only if the 5 stored under the first harness is gone from
    // memory as well as from disk.
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("UnitScene", -1), -1);
    EXPECT_EQ(Clock::getInstance().nowSeconds(), 1451606400) << "2016-01-01T00:00:00Z by default";
}

}  // namespace
}  // namespace engine::test
