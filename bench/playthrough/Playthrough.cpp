#include "bench/playthrough/Playthrough.h"

#include <SDL.h>

#include <stdexcept>
#include <thread>

#include "Classes/ANDROIDPlayMovie.h"
#include "Classes/AndroidToolsForNative.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/JniHelper.h"
#include "engine/services/TextureCache.h"

namespace winter::bench {
namespace {

using Input = TourStep::Input;
using Clock = std::chrono::steady_clock;

constexpr const char* kActivity = "com/zelkoria/english/winter/QuobiGameActivity";
constexpr const char* kRecorder = "com/zelkoria/english/winter/RecordManager";
constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";

// Longer than any screen takes to move on by itself (the win screen shows for 3 s).
constexpr std::uint64_t kMostFramesToArrive = 10 * engine::FrameDriver::kFramesPerSecond;

constexpr engine::Vec2 kMenuSnowHome{640, 384};
constexpr engine::Vec2 kMenuFlashCard{288, 100};
constexpr engine::Vec2 kMenuFollowRead{510, 100};
constexpr engine::Vec2 kMenuIceHouse{732, 100};
constexpr engine::Vec2 kMenuPictureQuiz{952, 100};
constexpr engine::Vec2 kMenuParents{1160, 725};
constexpr engine::Vec2 kSnowHomePond{370, 190};  // inside the pond's hit area, not its picture's
constexpr int kSnowHomeHouseTag = 13;
constexpr int kSnowHomeSnowmanTag = 28;
constexpr engine::Vec2 kFollowReadDog{336, 211};
constexpr engine::Vec2 kFollowReadRabbit{973, 152};

constexpr TourStep kTour[] = {
    {Input::Tap, "ZWSnowHomeLayer", kMenuSnowHome},
    {Input::Tap, "ZWLoadingLayer", kSnowHomePond, 0, ScreenId::MainMenu, false},
    {Input::Wait, "ZWSCSkating"},
    {Input::Back, "ZWSnowHomeLayer"},
    {Input::TapTag, "ZWLoadingLayer", {}, kSnowHomeHouseTag, ScreenId::MainMenu, false},
    {Input::Wait, "ECinhouseLayer"},
    {Input::Back, "ZWSnowHomeLayer"},
    {Input::TapTag, "ZWLoadingLayer", {}, kSnowHomeSnowmanTag, ScreenId::MainMenu, false},
    {Input::Wait, "ZWDecoratSnowLayer"},
    {Input::Back, "ZWSnowHomeLayer"},
    {Input::Back, "ZWMainScene"},
    {Input::Tap, "ZWParentControlLayer", kMenuParents},
    {Input::Back, "ZWMainScene"},
    {Input::Tap, "ZWSCFlashCard", kMenuFlashCard},
    {Input::Back, "ZWMainScene"},
    {Input::Tap, "SKFollowReadMenu", kMenuFollowRead},
    // Each character: the opening instruction, the first page said, the child recorded; then
    // the screen lets the child leave.
    {Input::Tap, "SKFollowRead", kFollowReadDog},
    {Input::Playback, nullptr},
    {Input::Playback, nullptr},
    {Input::Recording, nullptr},
    {Input::Back, "SKFollowReadMenu"},
    {Input::Tap, "SKFollowRead", kFollowReadRabbit},
    {Input::Playback, nullptr},
    {Input::Playback, nullptr},
    {Input::Recording, nullptr},
    {Input::Back, "SKFollowReadMenu"},
    {Input::Back, "ZWMainScene"},
    {Input::Tap, "ECicehouseLayer", kMenuIceHouse},
    {Input::Back, "ZWMainScene"},
    {Input::Tap, "ZWSCTest", kMenuPictureQuiz},
    {Input::Back, "ZWMainScene"},
    {Input::Route, "WinLayer", {}, 0, ScreenId::Win, false},
    {Input::Wait, "ZWMainScene"},
};

// Every request the game makes of its host, as the runner registers them.
void registerHost(engine::HeadlessHarness& harness) {
    for (const char* method : {"sendMSG_PlayVedio", "sendMSG_ColoseAPPDialog", "sendMSG_MoreAPPClick"}) {
        harness.addHostMethod(kActivity, method, kVoid);
    }
    harness.addHostMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
    harness.addHostMethod(kActivity, "sendMSG_UpdateMediaImages", kText);
    harness.addHostMethod(kRecorder, "startRecord", kVoid);
    harness.addHostMethod(kRecorder, "play", kText);
    harness.addHostMethod(kActivity, "isNetWorkOk", "()Z").returns(false);
}

engine::SdlApp::Options offscreen() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    engine::SdlApp::Options options;
    options.offscreen = true;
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

// The recorder's reports come from a thread of the host's, as on a device.
void reportFromHostThread(void (*native)(JNIEnv*, jclass)) {
    std::thread host([native] { native(engine::JniHelper::getEnv(), nullptr); });
    host.join();
}

}  // namespace

std::span<const TourStep> gameTour() {
    return kTour;
}

Playthrough::Playthrough(const std::filesystem::path& assetRoot, std::ostream& trace)
    : m_platform(offscreen()) {
    registerHost(m_harness);
    m_harness.streamTraceTo(&trace);
    m_harness.setAssetRoot(asDirectory(assetRoot));
    // Nothing reads the frames back: a device only shows them.
    m_platform.renderer().setCaptureFrames(false);
    engine::Director::getInstance().setRenderer(&m_platform.renderer());
}

Playthrough::~Playthrough() {
    if (ANDROIDPlayMovie* player = ANDROIDPlayMovie::sharePlayer()) {
        player->moviePlayEnd();
    }
    engine::Director::getInstance().reset();
    engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}

Playthrough::Switch Playthrough::launch() {
    bool launched = false;
    m_harness.hostCallback([&] { launched = m_delegate.onLaunched(); });
    if (!launched) {
        throw std::runtime_error("the game did not launch");
    }
    holdFrame(runFrame());
    commitHeldFrame();
    const Clock::time_point start = Clock::now();
    m_harness.hostCallback([this] {
        Java_com_zelkoria_english_winter_AndroidToolsForNative_nativePlayMovieEnd(m_harness.jniEnv(),
                                                                                  nullptr);
    });
    return awaitScreen("ZWMainScene", start, {});
}

std::optional<Playthrough::Switch> Playthrough::play(const TourStep& step, double dwellSeconds) {
    std::optional<Clock::time_point> start;
    if (step.input != Input::Wait) {
        commitHeldFrame();
        start = Clock::now();
    }
    // A tap is a press, a frame and the release; a screen may switch on either.
    std::function<void()> release;
    switch (step.input) {
        case Input::Tap:
        case Input::TapTag: {
            const engine::Vec2 point = step.input == Input::Tap ? step.point : middleOfChild(step.tag);
            m_harness.press(engine::ScriptedInput::kDefaultFinger, point);
            release = [this, point] { m_harness.release(engine::ScriptedInput::kDefaultFinger, point); };
            break;
        }
        case Input::Back:
            m_harness.back();
            break;
        case Input::Route:
            ScreenRoutes::goTo(step.route);
            break;
        case Input::Wait:
            break;
        case Input::Playback:
            reportFromHostThread(Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying);
            break;
        case Input::Recording:
            reportFromHostThread(
                Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording);
            break;
    }
    std::optional<Switch> result;
    if (step.arrivesAt) {
        result = awaitScreen(step.arrivesAt, start, release);
    } else if (release) {
        holdFrame(runFrame());
        release();
    }
    if (step.dwells) {
        dwell(dwellSeconds);
    }
    return result;
}

Playthrough::Timed Playthrough::runFrame() {
    Timed frame;
    frame.start = Clock::now();
    m_harness.advanceFrames(1);
    frame.end = Clock::now();
    return frame;
}

void Playthrough::commitHeldFrame() {
    if (m_held) {
        const Seconds took = m_held->end - m_held->start;
        if (took > m_longest.took) {
            m_longest = {took, m_heldLayer};
        }
        Seconds& longestHere = m_longestByScreen[m_heldLayer];
        if (took > longestHere) {
            longestHere = took;
        }
    }
    m_held.reset();
}

void Playthrough::holdFrame(const Timed& frame) {
    commitHeldFrame();
    m_held = frame;
    m_heldLayer = m_harness.runningLayerClass();
}

Playthrough::Switch Playthrough::awaitScreen(const char* layer, std::optional<Clock::time_point> start,
                                             const std::function<void()>& afterFirstFrame) {
    Switch change{m_harness.runningLayerClass(), layer, {}};
    const engine::Scene* before = m_harness.runningScene();
    for (std::uint64_t frame = 0; frame < kMostFramesToArrive; ++frame) {
        const Timed timed = runFrame();
        if (frame == 0 && afterFirstFrame) {
            afterFirstFrame();
        }
        if (m_harness.runningScene() == before) {
            // Before the input's switch lands, its frames are part of it.
            if (!start) {
                holdFrame(timed);
            }
            continue;
        }
        if (m_harness.runningLayerClass() != layer) {
            throw std::runtime_error("expected " + std::string(layer) + ", came " +
                                     m_harness.runningLayerClass());
        }
        // A change that came by itself was asked for in the frame before.
        change.took = timed.end - (start ? *start : (m_held ? m_held->start : timed.start));
        m_held.reset();
        return change;
    }
    throw std::runtime_error(std::string(layer) + " did not come from " + change.from);
}

void Playthrough::dwell(double seconds) {
    const auto frames = static_cast<std::uint64_t>(seconds * engine::FrameDriver::kFramesPerSecond);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        holdFrame(runFrame());
    }
}

engine::Vec2 Playthrough::middleOfChild(int tag) const {
    const engine::Node* child = m_harness.find({tag});
    if (!child) {
        throw std::runtime_error("no child with tag " + std::to_string(tag) + " on " +
                                 m_harness.runningLayerClass());
    }
    const engine::Rect box = child->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace winter::bench
