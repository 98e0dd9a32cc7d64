#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Classes/ScreenRoutes.h"
#include "engine/core/Geometry.h"

namespace winter::runner {

// A script of timed events for the headless runner. Line by line:
//   clock 2016-01-01T00:00:00Z      the virtual start date (also "YYYY-MM-DD", offsets "+HH:MM")
//   seed-second 1450000000          the same as whole seconds since the epoch: what a random
//                                   draw made at the start is seeded with
//   setting KEY INTEGER             the game's stored integer setting KEY holds INTEGER when it
//                                   starts (before the first timed event; once a key)
//   at T ACTION                     T seconds of virtual time after the start, in order
// Actions:
//   tap X Y                         design coordinates, origin bottom left
//   drag X1 Y1 X2 Y2 SECONDS
//   two-finger X1 Y1 X2 Y2 TO_X1 TO_Y1 TO_X2 TO_Y2 SECONDS
//                                   two fingers down together, moved together, lifted together
//   screen NAME                     the route table's screen (main-menu, flash-card, ...) at once
//   back                            the system Back key
//   background | foreground         the application leaves or re-enters the screen
//   host movie-end | close-app | cancel-close | playback-finished | recording-finished
//   network on | off                what the host's network check answers from then on
//   shot NAME.png                   the frame as a PNG in the output directory
// '#' starts a comment; blank lines are skipped.
struct Tap {
    engine::Vec2 point;
};
struct Drag {
    engine::Vec2 from;
    engine::Vec2 to;
    double seconds = 0.0;
};
struct TwoFingers {
    engine::Vec2 from[2];
    engine::Vec2 to[2];
    double seconds = 0.0;
};
struct JumpTo {
    ScreenId screen = ScreenId::MainMenu;
};
struct Back {};
struct Background {};
struct Foreground {};
enum class HostAnswer { MovieEnd, CloseApp, CancelClose, PlaybackFinished, RecordingFinished };
struct Host {
    HostAnswer answer = HostAnswer::MovieEnd;
};
struct Network {
    bool online = false;
};
struct Shot {
    std::string fileName;
};
using Action = std::variant<Tap, Drag, Back, Background, Foreground, Host, Network, Shot, TwoFingers, JumpTo>;

struct TimedEvent {
    double at = 0.0;
    Action action;
    std::size_t line = 0;
};

struct StoredSetting {
    std::string key;
    int value = 0;
};

struct Script {
    std::optional<double> startEpochSeconds;  // none: the runner's default date
    std::vector<StoredSetting> settings;      // stored before the game starts
    std::vector<TimedEvent> events;           // by time, in the order written among equal times
};

struct ScriptError {
    std::size_t line = 0;  // 0: not about one line
    std::string message;
};

struct ParseResult {
    Script script;
    std::vector<ScriptError> errors;  // every bad line, in order; the script is not run if any
};

[[nodiscard]] ParseResult parseScript(std::string_view text);

// The name of a host answer as written in a script.
[[nodiscard]] const char* hostAnswerName(HostAnswer answer);
// The answer a script names ("movie-end", ...), if any.
[[nodiscard]] std::optional<HostAnswer> hostAnswerNamed(std::string_view name);

// Script lines as parseScript() reads them back: the start ("clock 2016-01-01T00:00:00Z", whole
// seconds since the epoch, UTC) and one timed event ("at 1.017 tap 640 384"). Times keep three
// decimals, enough to name each 1/60 s frame; coordinates are written so that they read back as
// the same float.
[[nodiscard]] std::string formatStart(std::int64_t epochSeconds);
[[nodiscard]] std::string formatEvent(double at, const Action& action);

// The name of a screen as written in a script.
[[nodiscard]] const char* screenName(ScreenId screen);
// Every screen of the route table, in its order.
[[nodiscard]] const std::vector<ScreenId>& allScreens();

// The script as text that parseScript() reads back to the same settings and events (lines aside;
// the start in whole seconds).
[[nodiscard]] std::string formatScript(const Script& script);

}  // namespace winter::runner
