/*
 * Checks the text format of runner scripts in both directions: parseScript turns lines into start
 * time, settings and timed events, and the format functions write them back. Accepted input is
 * checked field by field, then written forms are read back to show that nothing is lost. The
 * parameterised suite at the end feeds in one faulty script at a time and expects a single error
 * with its line and reason. Parsing doesn't throw on bad lines here; they come back in the
 * result's error list.
 */
#include "tools/runner/RunnerScript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <variant>

namespace winter::runner {
namespace {

TEST(RunnerScriptTest, ReadsEveryActionWithItsTimeAndLine) {
    // Besides the actions, the text carries what the parser must tolerate: comment lines, trailing
    // comments, an empty line, a leading tab and a Windows line end. Three events share the time
    // 3, so equal times are allowed.
    const ParseResult parsed = parseScript(
        "# a comment line\n"
        "clock 2016-12-24T10:00:00Z\n"
        "\n"
        "at 0 host movie-end   # trailing comment\n"
        "at 1.5 tap 640 384\n"
        "at 2.0 drag 100 100 300 300 0.5\n"
        "at 3 back\n"
        "at 3 background\n"
        "at 3 foreground\n"
        "at 4 host playback-finished\n"
        "at 4 network on\n"
        "\tat 5 shot menu-1_a.png\r\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
    const Script& script = parsed.script;
    EXPECT_EQ(script.startEpochSeconds, 1482573600.0);
    // Only the nine "at" lines become events; the clock line sets the start instead.
    ASSERT_EQ(script.events.size(), 9u);

    EXPECT_EQ(std::get<Host>(script.events[0].action).answer, HostAnswer::MovieEnd);
    EXPECT_EQ(script.events[0].line, 4u);
    const auto& tap = std::get<Tap>(script.events[1].action);
    EXPECT_EQ(script.events[1].at, 1.5);
    EXPECT_EQ(tap.point.x, 640.0f);
    EXPECT_EQ(tap.point.y, 384.0f);
    const auto& drag = std::get<Drag>(script.events[2].action);
    EXPECT_EQ(drag.from.x, 100.0f);
    EXPECT_EQ(drag.to.y, 300.0f);
    EXPECT_EQ(drag.seconds, 0.5);
    EXPECT_TRUE(std::holds_alternative<Back>(script.events[3].action));
    EXPECT_TRUE(std::holds_alternative<Background>(script.events[4].action));
    EXPECT_TRUE(std::holds_alternative<Foreground>(script.events[5].action));
    EXPECT_EQ(std::get<Host>(script.events[6].action).answer, HostAnswer::PlaybackFinished);
    EXPECT_TRUE(std::get<Network>(script.events[7].action).online);
    EXPECT_EQ(std::get<Shot>(script.events[8].action).fileName, "menu-1_a.png");
    EXPECT_EQ(script.events[8].line, 12u);
}

TEST(RunnerScriptTest, SeedSecondSetsTheStartInWholeSeconds) {
    // The value is taken directly as seconds since the epoch, the same field that a clock line
    // fills from a date.
    const ParseResult parsed = parseScript("seed-second 1450000000\nat 1 back\n");
    ASSERT_TRUE(parsed.errors.empty());
    EXPECT_EQ(parsed.script.startEpochSeconds, 1450000000.0);
}

TEST(RunnerScriptTest, SettingsAreKeptInTheirOrder) {
    const ParseResult parsed = parseScript("setting gameLanguage 1\nsetting UnitScene -2\nat 1 back\n");
    ASSERT_TRUE(parsed.errors.empty());
    ASSERT_EQ(parsed.script.settings.size(), 2u);
    EXPECT_EQ(parsed.script.settings[0].key, "gameLanguage");
    EXPECT_EQ(parsed.script.settings[0].value, 1);
    EXPECT_EQ(parsed.script.settings[1].key, "UnitScene");
    EXPECT_EQ(parsed.script.settings[1].value, -2);
}

TEST(RunnerScriptTest, WithoutAStartTheRunnerKeepsItsDefault) {
    // The text has no final newline, so this also shows that an unfinished last line is read.
    const ParseResult parsed = parseScript("at 1 back");
    ASSERT_TRUE(parsed.errors.empty());
    // An absent start stays empty rather than zero, which lets the caller tell "not given" from a
    // given time.
    EXPECT_FALSE(parsed.script.startEpochSeconds.has_value());
    EXPECT_EQ(parsed.script.events.size(), 1u);
}

TEST(RunnerScriptTest, EveryHostAnswerHasItsName) {
    for (const HostAnswer answer : {HostAnswer::MovieEnd, HostAnswer::CloseApp, HostAnswer::CancelClose,
                                    HostAnswer::PlaybackFinished, HostAnswer::RecordingFinished}) {
        // The name is produced by hostAnswerName and read by the parser, so a spelling that
        // differs between the two sides fails here.
        const ParseResult parsed = parseScript(std::string("at 1 host ") + hostAnswerName(answer));
        ASSERT_TRUE(parsed.errors.empty()) << hostAnswerName(answer);
        EXPECT_EQ(std::get<Host>(parsed.script.events.at(0).action).answer, answer);
    }
}

// One event and the exact line expected for it. The time is kept as the unrounded input, which can
// differ slightly from the one in the text.
struct WrittenLine {
    Action action;
    double at;
    const char* line;
};

// What the desktop host's recorder writes is what the parser reads back, to the float.
TEST(RunnerScriptTest, FormattedLinesReadBackAsTheSameEvents) {
    // Times are written to the thousandth: 1 + 1/60 is 1.01666..., which becomes 1.017. Trailing
    // zeros are dropped, so 2.5 stays 2.5 and 3 has no decimal point.
    const WrittenLine cases[] = {
        {Tap{{640, 384}}, 1.0 + 1.0 / 60, "at 1.017 tap 640 384"},
        {Tap{{0.1f, 767.75f}}, 0, "at 0 tap 0.1 767.75"},
        {Drag{{100, 100}, {300.5f, 12}, 0.25}, 2.5, "at 2.5 drag 100 100 300.5 12 0.25"},
        {Back{}, 3, "at 3 back"},
        {Background{}, 3, "at 3 background"},
        {Foreground{}, 3, "at 3 foreground"},
        {Host{HostAnswer::CancelClose}, 4.25, "at 4.25 host cancel-close"},
        {Host{HostAnswer::RecordingFinished}, 4.25, "at 4.25 host recording-finished"},
        {Network{true}, 5, "at 5 network on"},
        {Network{false}, 5, "at 5 network off"},
        {Shot{"a.png"}, 6, "at 6 shot a.png"},
    };
    for (const WrittenLine& written : cases) {
        const std::string line = formatEvent(written.at, written.action);
        EXPECT_EQ(line, written.line);
        const ParseResult parsed = parseScript(line);
        ASSERT_TRUE(parsed.errors.empty()) << line << ": " << parsed.errors.front().message;
        const TimedEvent& event = parsed.script.events.at(0);
        // Half a thousandth is the largest error that rounding may cause; for 1.017 it is about
        // 0.00033.
        EXPECT_NEAR(event.at, written.at, 0.0005) << line;
        EXPECT_EQ(event.action.index(), written.action.index()) << line;
        if (const auto* drag = std::get_if<Drag>(&written.action)) {
            const auto& read = std::get<Drag>(event.action);
            // Coordinates and the duration must come back exactly, unlike the time: 0.1f is
            // written as 0.1, and reading that gives the same float.
            EXPECT_EQ(read.from, drag->from);
            EXPECT_EQ(read.to, drag->to);
            EXPECT_EQ(read.seconds, drag->seconds);
        }
        if (const auto* tap = std::get_if<Tap>(&written.action)) {
            EXPECT_EQ(std::get<Tap>(event.action).point, tap->point) << line;
        }
    }
}

TEST(RunnerScriptTest, FormattedStartReadsBackAsTheSameSecond) {
    // One second past the full hour, so a start written without its seconds would not pass.
    const std::string line = formatStart(1482573601);
    EXPECT_EQ(line, "clock 2016-12-24T10:00:01Z");
    const ParseResult parsed = parseScript(line);
    ASSERT_TRUE(parsed.errors.empty());
    EXPECT_EQ(parsed.script.startEpochSeconds, 1482573601.0);
}

TEST(RunnerScriptTest, HostAnswersAreFoundByName) {
    EXPECT_EQ(hostAnswerNamed("playback-finished"), HostAnswer::PlaybackFinished);
    // "movie" is the beginning of movie-end, so this shows that a name must match in full.
    EXPECT_FALSE(hostAnswerNamed("movie").has_value());
}

TEST(RunnerScriptTest, ReadsTwoFingersAndScreenJumps) {
    const ParseResult parsed = parseScript(
        "at 1 two-finger 100 200 300 400 110 210 290 390 0.25\n"
        "at 2 screen decorate-snow\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
    const auto& fingers = std::get<TwoFingers>(parsed.script.events.at(0).action);
    EXPECT_EQ(fingers.from[0].x, 100.0f);
    EXPECT_EQ(fingers.from[1].y, 400.0f);
    EXPECT_EQ(fingers.to[0].y, 210.0f);
    EXPECT_EQ(fingers.to[1].x, 290.0f);
    EXPECT_EQ(fingers.seconds, 0.25);
    EXPECT_EQ(std::get<JumpTo>(parsed.script.events.at(1).action).screen, ScreenId::DecorateSnow);
}

TEST(RunnerScriptTest, EveryScreenHasItsOwnName) {
    std::set<std::string> names;
    for (const ScreenId screen : allScreens()) {
        const ParseResult parsed = parseScript(std::string("at 1 screen ") + screenName(screen));
        ASSERT_TRUE(parsed.errors.empty()) << screenName(screen);
        EXPECT_EQ(std::get<JumpTo>(parsed.script.events.at(0).action).screen, screen);
        // The set drops repeats, so two screens sharing a name would leave it too small for the
        // count below.
        names.insert(screenName(screen));
    }
    // The expected count is the number of DecorateSnow plus one. That relies on it being the last
    // enumerator, counted from zero; a screen added after it needs this line changed.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(ScreenId::DecorateSnow) + 1);
}

TEST(RunnerScriptTest, AWrittenScriptReadsBackToTheSameEvents) {
    Script script;
    script.startEpochSeconds = 1450000000.0;
    script.settings = {{"gameLanguage", 1}, {"level", -3}};
    // The events are in time order, since the parser rejects one earlier than its predecessor, and
    // two of them share the time 2. The final 0 is the line number, which the writer doesn't need
    // and which is not compared after reading.
    script.events = {
        {0.017, Tap{{0.1f, 767.0f}}, 0},
        {0.5, Drag{{1.0f, 2.0f}, {1279.5f, 3.25f}, 0.3}, 0},
        {1.234, TwoFingers{{{1.0f, 2.0f}, {3.0f, 4.0f}}, {{5.0f, 6.0f}, {7.0f, 8.0f}}, 0.05}, 0},
        {2, JumpTo{ScreenId::FollowReadRabbit}, 0},
        {2, Back{}, 0},
        {3, Background{}, 0},
        {3.001, Foreground{}, 0},
        {4, Host{HostAnswer::RecordingFinished}, 0},
        {5, Network{true}, 0},
        {6, Shot{"a.png"}, 0},
    };
    const std::string text = formatScript(script);
    const ParseResult parsed = parseScript(text);
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message << "\n" << text;
    EXPECT_EQ(parsed.script.startEpochSeconds, script.startEpochSeconds);
    ASSERT_EQ(parsed.script.settings.size(), 2u);
    EXPECT_EQ(parsed.script.settings[1].key, "level");
    EXPECT_EQ(parsed.script.settings[1].value, -3);
    // Written again, the events read back give the same text: nothing was lost or rounded.
    EXPECT_EQ(formatScript(parsed.script), text);
    ASSERT_EQ(parsed.script.events.size(), script.events.size());
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        // Exact equality is possible because the times above have at most three decimals, so
        // writing them rounds nothing away.
        EXPECT_EQ(parsed.script.events[i].at, script.events[i].at) << i;
        EXPECT_EQ(parsed.script.events[i].action.index(), script.events[i].action.index()) << i;
    }
    EXPECT_EQ(std::get<Tap>(parsed.script.events[0].action).point.x, 0.1f);
    EXPECT_EQ(std::get<Drag>(parsed.script.events[1].action).to.y, 3.25f);
    EXPECT_EQ(std::get<TwoFingers>(parsed.script.events[2].action).to[1].y, 8.0f);
    EXPECT_EQ(std::get<JumpTo>(parsed.script.events[3].action).screen, ScreenId::FollowReadRabbit);
}

// The line is the one the error must name, counted from 1, which in a script of several lines need
// not be the first.
struct BadScript {
    const char* text;
    std::size_t line;
    const char* message;  // a part of the message
};

// GoogleTest finds this overload by the argument's namespace and uses it to show the parameter of
// a failing case as script text; otherwise it would print the raw bytes of the struct.
void PrintTo(const BadScript& script, std::ostream* out) {
    *out << '"' << script.text << '"';
}

class RunnerScriptBadLineTest : public testing::TestWithParam<BadScript> {};

TEST_P(RunnerScriptBadLineTest, IsReportedWithItsLineNumber) {
    const ParseResult parsed = parseScript(GetParam().text);
    // Exactly one error is expected, so one faulty line must not set off further complaints.
    ASSERT_EQ(parsed.errors.size(), 1u) << GetParam().text;
    EXPECT_EQ(parsed.errors[0].line, GetParam().line);
    EXPECT_NE(parsed.errors[0].message.find(GetParam().message), std::string::npos)
        << parsed.errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunnerScriptBadLineTest,
    testing::Values(BadScript{"frobnicate 1", 1, "unknown command 'frobnicate'"},
                    BadScript{"# start\nat 1 jump\n", 2, "unknown action 'jump'"},
                    BadScript{"at soon tap 1 2", 1, "the time 'soon'"},
                    BadScript{"at nan back", 1, "the time 'nan'"},
                    BadScript{"at -1 back", 1, "the time '-1'"},
                    BadScript{"at 1e9 back", 1, "the time '1e9'"},
                    BadScript{"at 1", 1, "a time and an action"}, BadScript{"at 2 tap 1", 1, "tap wants X Y"},
                    BadScript{"at 2 tap 1 two", 1, "'two' is not a number"},
                    BadScript{"at 2 tap 1 inf", 1, "'inf' is not a number"},
                    BadScript{"at 1 drag 0 0 1 1 0", 1, "positive number of seconds"},
                    BadScript{"at 1 back now", 1, "back takes no arguments"},
                    BadScript{"at 1 two-finger 1 2 3 4 5 6 7 8", 1, "two-finger wants X1 Y1"},
                    BadScript{"at 1 two-finger 1 2 3 4 5 6 7 8 0", 1, "positive number of seconds"},
                    BadScript{"at 1 screen", 1, "screen wants one of main-menu"},
                    BadScript{"at 1 screen the-moon", 1, "screen wants one of main-menu"},
                    BadScript{"at 1 host explode", 1, "host wants one of movie-end"},
                    BadScript{"at 1 network maybe", 1, "network wants on or off"},
                    BadScript{"at 1 shot ../escape.png", 1, "shot wants one file name"},
                    BadScript{"at 1 shot /tmp/menu.png", 1, "shot wants one file name"},
                    BadScript{"at 1 shot .png", 1, "shot wants one file name"},
                    BadScript{"at 1 shot menu.jpg", 1, "shot wants one file name"},
                    BadScript{"at 1 shot a.png b.png", 1, "shot wants one file name"},
                    BadScript{"at 2 back\nat 1 back\n", 2, "earlier than the event before it"},
                    BadScript{"clock yesterday", 1, "clock wants a date"},
                    BadScript{"clock 2016-01-01 12:00", 1, "clock wants one value"},
                    BadScript{"seed-second -5", 1, "seed-second wants whole seconds"},
                    BadScript{"seed-second 1.5", 1, "seed-second wants whole seconds"},
                    BadScript{"at 1 back\nclock 2016-01-01\n", 2, "before the first timed event"},
                    BadScript{"clock 2016-01-01\nseed-second 1450000000\n", 2, "already set on line 1"},
                    BadScript{"setting gameLanguage", 1, "setting wants a key and a whole number"},
                    BadScript{"setting gameLanguage 1.5", 1, "setting wants a key and a whole number"},
                    BadScript{"setting gameLanguage one", 1, "setting wants a key and a whole number"},
                    BadScript{"at 1 back\nsetting gameLanguage 1\n", 2, "before the first timed event"},
                    BadScript{"setting Skate 1\nsetting Skate 0\n", 2, "Skate is already set on line 1"}));

TEST(RunnerScriptTest, ReportsEveryBadLineNotJustTheFirst) {
    const ParseResult parsed = parseScript("at 1 back\nat 2 jump\nat 3 back\nat 4 tap\n");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0].line, 2u);
    EXPECT_EQ(parsed.errors[1].line, 4u);
}

}  // namespace
}  // namespace winter::runner
