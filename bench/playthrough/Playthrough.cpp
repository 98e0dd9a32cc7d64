/*
 * Plays the game frame by frame and sorts the measured time into screen switches and ordinary
 * frames. Each frame outside a known switch is held back for one turn, because what follows shows
 * whether it asked for a change: it is then either counted as ordinary or used as the start of the
 * switch. A step with an input settles the held frame, starts the clock and applies the input,
 * then runs frames until the running scene changes; a waiting step leaves the frame held. Dwelling
 * afterwards adds ordinary frames and leaves the last one held for the next step. launch() comes
 * before play(), whose steps start from the main menu.
 */
#include "bench/playthrough/Playthrough.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/scene/Node.h"

namespace winter::bench {
namespace {

using Input = TourStep::Input;
using Clock = std::chrono::steady_clock;

// Converted to the clock's own ticks, so that it can be added to a time_point that sleep_until()
// takes.
constexpr auto kRefresh = std::chrono::duration_cast<Clock::duration>(
    std::chrono::duration<double>(engine::FrameDriver::kFrameSeconds));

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

// Order matters: each step starts on the screen the step before it left. A screen that moves on by
// itself has dwells = false and a Wait after it; dwelling there could run past the change, and the
// Wait would then look for a second one that does not come. Of the 33 steps, 27 name a screen, so
// one tour gives 27 switches.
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

runner::ScriptRunner::Options runnerOptions(const std::filesystem::path& assetRoot) {
    runner::ScriptRunner::Options options;
    options.assetRoot = assetRoot;
    // Nothing reads the frames back: a device only shows them.
    options.captureFrames = false;
    return options;
}

}  // namespace

std::span<const TourStep> gameTour() {
    return kTour;
}

Playthrough::Playthrough(const std::filesystem::path& assetRoot, std::ostream& trace, bool paced)
    : m_runner(runnerOptions(assetRoot)), m_paced(paced) {
    m_runner.streamTrace(trace);
}

// The first frame is held and settled at once, so it counts as an ordinary frame; left held, it
// would be dropped when awaitScreen() ends. The clock starts after it, just before the intro is
// told that its movie ended.
Playthrough::Switch Playthrough::launch() {
    runner::ScriptRunner::Report report;
    if (!m_runner.launch(std::nullopt, {}, report)) {
        throw std::runtime_error("the game did not launch");
    }
    holdFrame(runFrame());
    commitHeldFrame();
    const Clock::time_point start = now();
    perform(runner::Host{runner::HostAnswer::MovieEnd});
    return awaitScreen("ZWMainScene", start, {});
}

std::optional<Playthrough::Switch> Playthrough::play(const TourStep& step, double dwellSeconds) {
    std::optional<Clock::time_point> start;
    // An input cannot have been asked for by the frame before it, so that frame is settled as
    // ordinary. For Wait it stays held and `start` stays empty, which tells awaitScreen() to time
    // from the held frame.
    if (step.input != Input::Wait) {
        commitHeldFrame();
        start = now();
    }
    // A tap is a press, a frame and the release; a screen may switch on either.
    std::function<void()> release;
    switch (step.input) {
        case Input::Tap:
        case Input::TapTag: {
            // Looked up after the clock has started, so finding the child is part of the switch's
            // time.
            const engine::Vec2 point = step.input == Input::Tap ? step.point : middleOfChild(step.tag);
            harness().press(engine::ScriptedInput::kDefaultFinger, point);
            // The point is captured by value because the release runs after this block has ended,
            // and it lifts the finger exactly where it was pressed.
            release = [this, point] { harness().release(engine::ScriptedInput::kDefaultFinger, point); };
            break;
        }
        case Input::Back:
            perform(runner::Back{});
            break;
        case Input::Route:
            perform(runner::JumpTo{step.route});
            break;
        case Input::Wait:
            break;
        case Input::Playback:
            perform(runner::Host{runner::HostAnswer::PlaybackFinished});
            break;
        case Input::Recording:
            perform(runner::Host{runner::HostAnswer::RecordingFinished});
            break;
    }
    std::optional<Switch> result;
    if (step.arrivesAt) {
        result = awaitScreen(step.arrivesAt, start, release);
    } else if (release) {
        // A tap that changes no screen still needs a frame between press and release. With a
        // screen to wait for, awaitScreen() does the same through its callback.
        holdFrame(runFrame());
        release();
    }
    if (step.dwells) {
        dwell(dwellSeconds);
    }
    return result;
}

void Playthrough::perform(const runner::Action& action) {
    runner::ScriptRunner::Report report;
    m_runner.perform({0.0, action, 0}, report);
}

// The difference of two readings leaves out any sleep between them: with 12 ms slept between wall
// times 100 and 120 ms, the result is 8 ms.
Clock::time_point Playthrough::now() const {
    return Clock::now() - m_waited;
}

Playthrough::Timed Playthrough::runFrame() {
    if (m_paced) {
        const Clock::time_point before = Clock::now();
        if (before < m_nextRefresh) {
            std::this_thread::sleep_until(m_nextRefresh);
            // The sleep is measured, not taken from the plan, so waking late is not charged to the
            // frame either.
            m_waited += Clock::now() - before;
        }
        // A frame on time keeps the fixed rhythm; a late one restarts it from its own start, so no
        // burst of short frames follows to catch up. With a refresh of 16.7 ms planned at 100, a
        // call at 90 puts the next at 116.7, and a call at 130 puts it at 146.7.
        m_nextRefresh = std::max(before, m_nextRefresh) + kRefresh;
    }
    Timed frame;
    // Read after the wait, so the frame's time covers advanceFrame() alone.
    frame.start = now();
    m_runner.advanceFrame();
    frame.end = now();
    return frame;
}

// Does nothing when no frame is held, and empties the slot at the end, so calling it again cannot
// count a frame twice.
void Playthrough::commitHeldFrame() {
    if (m_held) {
        const Seconds took = m_held->end - m_held->start;
        if (took > m_longest.took) {
            m_longest = {took, m_heldLayer};
        }
        // A screen seen for the first time gets an entry of zero here, which any frame that took
        // time then replaces.
        Seconds& longestHere = m_longestByScreen[m_heldLayer];
        if (took > longestHere) {
            longestHere = took;
        }
    }
    m_held.reset();
}

void Playthrough::holdFrame(const Timed& frame) {
    // The older frame goes first, while m_heldLayer still names the screen it was drawn on.
    commitHeldFrame();
    m_held = frame;
    m_heldLayer = harness().runningLayerClass();
}

Playthrough::Switch Playthrough::awaitScreen(const char* layer, std::optional<Clock::time_point> start,
                                             const std::function<void()>& afterFirstFrame) {
    Switch change{harness().runningLayerClass(), layer, {}};
    // Kept for comparison only. Arrival is recognised by a different scene object; the layer's
    // class is checked once that has happened.
    const engine::Scene* before = harness().runningScene();
    for (std::uint64_t frame = 0; frame < kMostFramesToArrive; ++frame) {
        const Timed timed = runFrame();
        // Runs before the scene is checked, so the finger is lifted even when the press alone has
        // already switched the screen.
        if (frame == 0 && afterFirstFrame) {
            afterFirstFrame();
        }
        if (harness().runningScene() == before) {
            // Before the input's switch lands, its frames are part of it.
            if (!start) {
                // Replaces the held frame each time, so when the change comes, the one held is the
                // frame just before it.
                holdFrame(timed);
            }
            continue;
        }
        if (harness().runningLayerClass() != layer) {
            throw std::runtime_error("expected " + std::string(layer) + ", came " +
                                     harness().runningLayerClass());
        }
        // A change that came by itself was asked for in the frame before.
        change.took = timed.end - (start ? *start : (m_held ? m_held->start : timed.start));
        // The held frame is now inside the switch's time and must not count as an ordinary frame
        // too. The frame that showed the new screen was not held at all.
        m_held.reset();
        return change;
    }
    throw std::runtime_error(std::string(layer) + " did not come from " + change.from);
}

void Playthrough::dwell(double seconds) {
    // A fraction of a frame is dropped: at 60 frames a second, 0.1 s gives 6 frames, and anything
    // under 1/60 s gives none.
    const auto frames = static_cast<std::uint64_t>(seconds * engine::FrameDriver::kFramesPerSecond);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        holdFrame(runFrame());
    }
}

engine::Vec2 Playthrough::middleOfChild(int tag) const {
    const engine::Node* child = harness().find({tag});
    if (!child) {
        throw std::runtime_error("no child with tag " + std::to_string(tag) + " on " +
                                 harness().runningLayerClass());
    }
    // The middle of the box is used as the tap's point without conversion, so this suits a child
    // whose box is already in the coordinates that touches use.
    const engine::Rect box = child->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace winter::bench
