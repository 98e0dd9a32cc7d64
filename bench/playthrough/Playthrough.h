#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Classes/ScreenRoutes.h"
#include "engine/core/Geometry.h"
#include "tools/runner/ScriptRunner.h"

namespace winter::bench {

// One step of a tour: an input, and the screen (its layer's class) it leads to.
struct TourStep {
    enum class Input {
        Tap,        // at `point`
        TapTag,     // at the middle of the running layer's child with `tag`
        Back,       // the system Back key
        Route,      // ScreenRoutes::goTo(`route`): a screen no tap reaches without playing it through
        Wait,       // nothing: the screen changes by itself
        Playback,   // the host's player reports it is done
        Recording,  // the host's recorder reports it is done
    };
    Input input;
    const char* arrivesAt;  // null: the step changes no screen
    engine::Vec2 point{};
    int tag = 0;
    ScreenId route = ScreenId::MainMenu;
    bool dwells = true;  // false: the screen is only passed through (the loading screen)
};

// Every screen of the game, from the main menu and back to it.
[[nodiscard]] std::span<const TourStep> gameTour();

// The game on the runner with SDL's offscreen software renderer drawing every frame, timed by
// the wall clock frame by frame. A switch runs from the frame of its input (for a change that
// comes by itself: the frame that asks for it) to the end of the first frame drawn with the new
// screen; every other frame is a frame outside switches. Paced, each frame starts no sooner than a
// display's refresh after the one before, as on a device; the waits count in no figure, so that
// only the work is timed, while the game's own workers get the idle time a device leaves them.
class Playthrough final {
  public:
    using Seconds = std::chrono::duration<double>;

    struct Switch {
        std::string from;
        std::string to;
        Seconds took{};
    };
    struct Frame {
        Seconds took{};
        std::string layer;
    };

    // The run's trace is streamed to `trace`, as the runner does, so that it is not held in
    // memory. Throws std::runtime_error when the offscreen platform cannot start.
    Playthrough(const std::filesystem::path& assetRoot, std::ostream& trace, bool paced);
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    // Launches the game and ends the intro: the switch to the main menu. Throws when it fails.
    Switch launch();
    // Plays the step, then `dwellSeconds` of frames on the screen it reached. Throws
    // std::runtime_error when the step does not lead where it should within a few seconds.
    std::optional<Switch> play(const TourStep& step, double dwellSeconds);

    // The longest frame outside switches so far.
    [[nodiscard]] const Frame& longestFrame() const { return m_longest; }
    // The longest frame outside switches so far on each screen (its layer's class).
    [[nodiscard]] const std::map<std::string, Seconds>& longestFrameByScreen() const {
        return m_longestByScreen;
    }

  private:
    struct Timed {
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point end;
    };

    [[nodiscard]] engine::HeadlessHarness& harness() { return m_runner.harness(); }
    [[nodiscard]] const engine::HeadlessHarness& harness() const { return m_runner.harness(); }
    void perform(const runner::Action& action);
    // The wall clock less every wait for the next refresh.
    [[nodiscard]] std::chrono::steady_clock::time_point now() const;
    Timed runFrame();
    // Counts the frame held back, as it turned out not to ask for a switch.
    void commitHeldFrame();
    void holdFrame(const Timed& frame);
    // Runs frames until `layer` is on the screen; `afterFirstFrame` (if any) runs after the first.
    Switch awaitScreen(const char* layer, std::optional<std::chrono::steady_clock::time_point> start,
                       const std::function<void()>& afterFirstFrame);
    void dwell(double seconds);
    [[nodiscard]] engine::Vec2 middleOfChild(int tag) const;

    runner::ScriptRunner m_runner;
    bool m_paced;
    std::chrono::steady_clock::time_point m_nextRefresh;  // on the wall clock
    std::chrono::steady_clock::duration m_waited{};
    std::optional<Timed> m_held;  // the last frame, until it is known whether it asked for a switch
    std::string m_heldLayer;
    Frame m_longest;
    std::map<std::string, Seconds> m_longestByScreen;
};

}  // namespace winter::bench
