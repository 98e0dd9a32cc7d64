/*
 * Checks the random event scripts made from a seed, a round number, a jump interval and an event
 * count. Repeatability is tested on the script text; the other tests parse that text with the
 * runner's own parser and walk the events, looking at jumps, absences and timing. The seeds are
 * fixed, so a given build sees the same events on every run.
 */
#include "tools/monkey/MonkeyEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "tools/runner/RunnerScript.h"

namespace winter::monkey {
namespace {

using namespace winter::runner;

constexpr std::uint32_t kJumpEvery = 10;

// The message after << is evaluated only when the check fails, so errors.front() is not reached on
// an empty list.
Script parsed(const std::string& text) {
    ParseResult result = parseScript(text);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front().line << ": " << result.errors.front().message;
    return result.script;
}

TEST(MonkeyEventsTest, TheSameSeedAndRoundGiveTheSameEvents) {
    EXPECT_EQ(roundScript(7, 3, kJumpEvery, 2000), roundScript(7, 3, kJumpEvery, 2000));
}

TEST(MonkeyEventsTest, AnotherSeedOrRoundGivesOtherEvents) {
    const std::string events = roundScript(7, 3, kJumpEvery, 50);
    EXPECT_NE(roundScript(8, 3, kJumpEvery, 50), events);
    EXPECT_NE(roundScript(7, 4, kJumpEvery, 50), events);
    // Seeds and rounds are not interchangeable.
    EXPECT_NE(roundScript(3, 7, kJumpEvery, 50), events);
}

// A failing round is replayed by winter-runner: its longest script must read back as it is.
TEST(MonkeyEventsTest, ALongestRoundIsAScriptTheRunnerReads) {
    const Script script = parsed(roundScript(1, 0, kJumpEvery, 5000));
    ASSERT_EQ(script.events.size(), 5000u);
    // Scripts are compared as text: formatting, parsing and formatting again must change nothing,
    // or a replay would differ from the round it repeats.
    EXPECT_EQ(formatScript(script), formatScript(parsed(formatScript(script))));
}

TEST(MonkeyEventsTest, EveryKthEventJumpsAndTheJumpsReachEveryScreen) {
    const Script script = parsed(roundScript(1, 0, kJumpEvery, 2000));
    std::set<ScreenId> reached;
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        const auto* jump = std::get_if<JumpTo>(&script.events[i].action);
        // A return to the screen takes the place of a jump that falls on it.
        if ((i + 1) % kJumpEvery == 0 && !std::holds_alternative<Foreground>(script.events[i].action)) {
            ASSERT_NE(jump, nullptr) << "event " << i;
            reached.insert(jump->screen);
        } else {
            EXPECT_EQ(jump, nullptr) << "event " << i;
        }
    }
    EXPECT_EQ(reached.size(), allScreens().size());
}

TEST(MonkeyEventsTest, EveryKindOfEventComesAndEachAbsenceEndsWithAReturn) {
    const Script script = parsed(roundScript(2, 0, kJumpEvery, 5000));
    // The variant's index serves as the kind of an event, whatever values the event carries.
    std::set<std::size_t> kinds;
    std::set<HostAnswer> answers;
    bool away = false;
    for (const TimedEvent& event : script.events) {
        kinds.insert(event.action.index());
        if (const auto* host = std::get_if<Host>(&event.action)) {
            answers.insert(host->answer);
        }
        if (std::holds_alternative<Foreground>(event.action)) {
            EXPECT_TRUE(away) << "a return at " << event.at << " without leaving";
        }
        // Leaving sets the flag, a return clears it, and other events keep it as it was. The
        // update comes after the check above, which needs the state from before this event.
        away = std::holds_alternative<Background>(event.action) ||
               (away && !std::holds_alternative<Foreground>(event.action));
    }
    for (const Action& kind :
         {Action{Tap{}}, Action{Drag{}}, Action{TwoFingers{}}, Action{Back{}}, Action{Background{}},
          Action{Foreground{}}, Action{Host{}}, Action{JumpTo{}}}) {
        EXPECT_TRUE(kinds.contains(kind.index())) << "kind " << kind.index();
    }
    EXPECT_EQ(answers.size(), 5u);
}

TEST(MonkeyEventsTest, EventsComeAfterTheGestureBeforeThemHasEnded) {
    const Script script = parsed(roundScript(3, 0, kJumpEvery, 2000));
    // The earliest moment at which the last gesture is over: a drag at 2.0 lasting 0.5 moves it to
    // 2.5. Events without a duration end at once, but the next one must still be strictly later.
    double free = 0.0;
    for (const TimedEvent& event : script.events) {
        EXPECT_GT(event.at, free);
        free = event.at;
        if (const auto* drag = std::get_if<Drag>(&event.action)) {
            free += drag->seconds;
        } else if (const auto* fingers = std::get_if<TwoFingers>(&event.action)) {
            free += fingers->seconds;
        }
    }
}

}  // namespace
}  // namespace winter::monkey
