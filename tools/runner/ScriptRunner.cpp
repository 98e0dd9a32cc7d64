#include "tools/runner/ScriptRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <type_traits>

#include "Classes/ANDROIDPlayMovie.h"
#include "Classes/AndroidToolsForNative.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/ScreenRoutes.h"
#include "Classes/ZWHttpSingleton.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/JniHelper.h"
#include "engine/services/TextureCache.h"
#include "engine/services/UserDefault.h"

namespace winter::runner {
namespace {

constexpr const char* kActivity = "com/zelkoria/english/winter/QuobiGameActivity";
constexpr const char* kRecorder = "com/zelkoria/english/winter/RecordManager";
constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
// The fingers of a two-finger touch.
constexpr int kFirst = 0;
constexpr int kSecond = 1;

// Every request the game makes of its host; the network check is the one that answers.
engine::HostMethod registerHost(engine::HeadlessHarness& harness) {
    for (const char* method : {"sendMSG_PlayVedio", "sendMSG_ColoseAPPDialog", "sendMSG_MoreAPPClick"}) {
        harness.addHostMethod(kActivity, method, kVoid);
    }
    harness.addHostMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
    harness.addHostMethod(kActivity, "sendMSG_UpdateMediaImages", kText);
    harness.addHostMethod(kRecorder, "startRecord", kVoid);
    harness.addHostMethod(kRecorder, "play", kText);
    return harness.addHostMethod(kActivity, "isNetWorkOk", "()Z");
}

engine::SdlApp::Options offscreen() {
    // Nothing is heard and nothing is shown: SDL needs no sound device, and its offscreen window
    // is plain memory rather than a GL surface (loading the system's GL drivers only to unload
    // them again costs time and leaves their allocations behind).
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    engine::SdlApp::Options options;
    options.offscreen = true;
    // The harness's recording audio backend stays in place: audio calls belong in the trace.
    options.audio = false;
    return options;
}

std::string asDirectory(const std::filesystem::path& path) {
    std::string text = path.string();
    if (!text.empty() && text.back() != '/') {
        text += '/';
    }
    return text;
}

// The host's recorder and player report from threads of their own; so does the runner, so that
// the game's hand-over to its engine thread is exercised as on a device.
void reportFromHostThread(void (*native)(JNIEnv*, jclass)) {
    std::thread host([native] { native(engine::JniHelper::getEnv(), nullptr); });
    host.join();
}

}  // namespace

ScriptRunner::ScriptRunner(const Options& options)
    : m_options(options), m_networkCheck(registerHost(m_harness)), m_platform(offscreen()) {
    m_harness.setAssetRoot(asDirectory(options.assetRoot));
    m_platform.renderer().setCaptureFrames(options.captureFrames);
    ZWHttpSingleton::setCatalogueServer(options.catalogueServer);
    m_networkCheck.returns(!options.catalogueServer.empty());
    if (options.decodeAudio) {
        m_decoder = std::make_unique<engine::SdlAudioBackend>();
        m_harness.audio().forwardTo(m_decoder.get());
    }
}

ScriptRunner::~ScriptRunner() {
    // A menu still waiting for the intro's end would otherwise outlive the engine until exit.
    if (ANDROIDPlayMovie* player = ANDROIDPlayMovie::sharePlayer()) {
        player->moviePlayEnd();
    }
    engine::Director::getInstance().reset();
    engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    m_harness.audio().forwardTo(nullptr);
}

ScriptRunner::Report ScriptRunner::run(const Script& script) {
    Report report;
    if (!launch(script.startEpochSeconds, script.settings, report)) {
        return report;
    }
    for (const TimedEvent& event : script.events) {
        if (!reach(event.at)) {
            report.gameEnded = true;
            break;
        }
        perform(event, report);
    }
    report.gameEnded = report.gameEnded || gameEnded();
    return report;
}

bool ScriptRunner::launch(std::optional<double> startEpochSeconds,
                          const std::vector<StoredSetting>& storedSettings, Report& report) {
    if (startEpochSeconds) {
        m_harness.startAt(*startEpochSeconds);
    }
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    for (const StoredSetting& setting : storedSettings) {
        settings.setIntegerForKey(setting.key, setting.value);
    }
    bool launched = false;
    m_harness.hostCallback([&] { launched = m_delegate.onLaunched(); });
    if (!launched) {
        report.faults.push_back({0, "the game did not launch"});
    }
    return launched;
}

bool ScriptRunner::reach(double seconds) {
    advanceTo(seconds);
    return !gameEnded();
}

void ScriptRunner::perform(const TimedEvent& event, Report& report) {
    std::visit(
        [&](const auto& action) {
            using Kind = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<Kind, Tap>) {
                m_harness.tap(action.point);
            } else if constexpr (std::is_same_v<Kind, Drag>) {
                m_harness.drag(action.from, action.to, action.seconds);
            } else if constexpr (std::is_same_v<Kind, TwoFingers>) {
                twoFingers(action);
            } else if constexpr (std::is_same_v<Kind, JumpTo>) {
                m_harness.hostCallback([&action] { ScreenRoutes::goTo(action.screen); });
            } else if constexpr (std::is_same_v<Kind, Back>) {
                m_harness.back();
            } else if constexpr (std::is_same_v<Kind, Background>) {
                m_harness.hostCallback([this] { m_delegate.onEnterBackground(); });
            } else if constexpr (std::is_same_v<Kind, Foreground>) {
                m_harness.hostCallback([this] { m_delegate.onEnterForeground(); });
            } else if constexpr (std::is_same_v<Kind, Host>) {
                answer(action.answer);
            } else if constexpr (std::is_same_v<Kind, Network>) {
                m_networkCheck.returns(action.online);
            } else if constexpr (std::is_same_v<Kind, Shot>) {
                const std::filesystem::path file = m_options.outputDirectory / action.fileName;
                if (m_platform.lastFrame().empty()) {
                    report.faults.push_back(
                        {event.line, "no frame has been drawn yet for " + action.fileName});
                } else if (!m_platform.saveScreenshot(file.string())) {
                    report.faults.push_back({event.line, "cannot write " + file.string()});
                } else {
                    ++report.shotsWritten;
                }
            }
        },
        event.action);
    ++report.eventsRun;
}

void ScriptRunner::answer(HostAnswer answer) {
    switch (answer) {
        case HostAnswer::MovieEnd:
            m_harness.hostCallback([this] {
                Java_com_zelkoria_english_winter_AndroidToolsForNative_nativePlayMovieEnd(m_harness.jniEnv(),
                                                                                          nullptr);
            });
            break;
        case HostAnswer::CloseApp:
            m_harness.hostCallback([this] {
                Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCloseApp(m_harness.jniEnv(),
                                                                                      nullptr);
            });
            // The host's next frame is the one in which the engine ends.
            m_harness.advanceFrames(1);
            break;
        case HostAnswer::CancelClose:
            m_harness.hostCallback([this] {
                Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCancleCloseApp(
                    m_harness.jniEnv(), nullptr);
            });
            break;
        case HostAnswer::PlaybackFinished:
            reportFromHostThread(Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying);
            break;
        case HostAnswer::RecordingFinished:
            reportFromHostThread(
                Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording);
            break;
    }
}

void ScriptRunner::advanceFrame() {
    engine::Director::getInstance().setRenderer(m_drawing ? &m_platform.renderer() : nullptr);
    m_harness.advanceFrames(1);
}

// Like a drag, with both fingers in every event: the multi-touch delegates see them together.
void ScriptRunner::twoFingers(const TwoFingers& fingers) {
    const auto at = [&fingers](float progress) {
        return std::vector<engine::ScriptedInput::Finger>{
            {kFirst, fingers.from[0] + (fingers.to[0] - fingers.from[0]) * progress},
            {kSecond, fingers.from[1] + (fingers.to[1] - fingers.from[1]) * progress}};
    };
    const double frames = std::round(fingers.seconds * engine::FrameDriver::kFramesPerSecond);
    const int steps = static_cast<int>(std::clamp(frames, 1.0, 1e6));
    m_harness.pressFingers(at(0.0f));
    for (int step = 1; step <= steps; ++step) {
        m_harness.advanceFrames(1);
        m_harness.moveFingers(at(static_cast<float>(step) / static_cast<float>(steps)));
    }
    m_harness.releaseFingers(at(1.0f));
}

// Drawing a frame in software costs far more than running it, so only the frames a screenshot can
// show are drawn: the last one before each event and those an event runs itself (a tap, a drag).
void ScriptRunner::advanceTo(double seconds) {
    const auto target =
        static_cast<std::uint64_t>(std::llround(seconds * engine::FrameDriver::kFramesPerSecond));
    engine::Director& director = engine::Director::getInstance();
    director.setRenderer(nullptr);
    while (m_harness.frames() + 1 < target && !gameEnded()) {
        m_harness.advanceFrames(1);
    }
    director.setRenderer(m_drawing ? &m_platform.renderer() : nullptr);
    if (m_harness.frames() < target && !gameEnded()) {
        m_harness.advanceFrames(1);
    }
}

bool ScriptRunner::gameEnded() const {
    return engine::Director::getInstance().isEnded();
}

}  // namespace winter::runner
