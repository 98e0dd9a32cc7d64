/*
 * Turns the text scripts of winter-runner into a Script and writes a Script back as text.
 * parseScript cuts the text into numbered lines and feeds them in order to one LineParser, which
 * adds settings, events and errors to a shared ParseResult; a bad line leaves an error and reading
 * goes on. The start and the settings must come before the first timed event, and event times may
 * not go back. For writing, std::visit picks the appendAction overload, with exact times in
 * formatScript and milliseconds in formatEvent. Both directions share two name tables, so a listed
 * name reads back as the same value.
 */
#include "tools/runner/RunnerScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <utility>

#include "engine/backend/headless/FrameDriver.h"

namespace winter::runner {
namespace {

// A script reaching further than this is almost certainly a typo, and would run for hours.
constexpr double kLongestScriptSeconds = 3600.0;

// Used for parsing, for writing and for the error message's list. An answer without a row is
// written as "?", which the parser refuses. The array size must grow with the rows: a size too
// large leaves entries with a null name, which the comparisons cannot take.
constexpr std::array<std::pair<const char*, HostAnswer>, 5> kHostAnswers{{
    {"movie-end", HostAnswer::MovieEnd},
    {"close-app", HostAnswer::CloseApp},
    {"cancel-close", HostAnswer::CancelClose},
    {"playback-finished", HostAnswer::PlaybackFinished},
    {"recording-finished", HostAnswer::RecordingFinished},
}};

// The order of the rows is also the order of allScreens and of the names in the error message. As
// with the host answers, the size must match the rows.
constexpr std::array<std::pair<const char*, ScreenId>, 13> kScreens{{
    {"main-menu", ScreenId::MainMenu},
    {"snow-home", ScreenId::SnowHome},
    {"parents-corner", ScreenId::ParentsCorner},
    {"flash-card", ScreenId::FlashCard},
    {"follow-read-menu", ScreenId::FollowReadMenu},
    {"follow-read-dog", ScreenId::FollowReadDog},
    {"follow-read-rabbit", ScreenId::FollowReadRabbit},
    {"ice-house", ScreenId::IceHouse},
    {"picture-quiz", ScreenId::PictureQuiz},
    {"win", ScreenId::Win},
    {"skating", ScreenId::Skating},
    {"dressing-up", ScreenId::DressingUp},
    {"decorate-snow", ScreenId::DecorateSnow},
}};

// The words are views into the line, not copies, so they are valid only as long as the script's
// text. Counting '\r' as a blank lets files with Windows line ends parse alike. A blank line gives
// no words.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", pos);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = line.find_first_of(" \t\r", start);
        // With no blank after the word, end is npos, which as a length means the rest of the line.
        words.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        pos = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

// The whole word must be a number, so "1.5s" is refused. from_chars also reads "inf" and "nan",
// which is why the value is tested for being finite.
std::optional<double> number(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Screenshots land in the output directory and nowhere else: a plain file name ending in ".png".
bool isShotName(std::string_view name) {
    // The length test comes first: it refuses a bare ".png" and guarantees that the suffix and
    // name[0] exist. A leading dot is refused, and a path separator fails the character test
    // below.
    constexpr std::string_view kSuffix = ".png";
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix ||
        name[0] == '.') {
        return false;
    }
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Keeps what one line must know of those before it: the line that set the start, the settings seen
// and the last event's time. Use one parser per script, and keep the ParseResult alive as long as
// the parser, which holds only a reference.
class LineParser {
  public:
    explicit LineParser(ParseResult& result) : m_result(result) {}

    // The text is cut at the first '#' before it is split, so no value can contain that character.
    // A line of only blanks or a comment is skipped without an error.
    void parse(std::size_t line, std::string_view text) {
        m_line = line;
        const std::vector<std::string_view> words = splitWords(text.substr(0, text.find('#')));
        if (words.empty()) {
            return;
        }
        if (words[0] == "clock") {
            start(
                words, [](std::string_view word) { return engine::FrameDriver::parseIsoDate(word); },
                "a date such as 2016-01-01T00:00:00Z");
        } else if (words[0] == "seed-second") {
            start(words, wholeSeconds, "whole seconds since 1970, such as 1450000000");
        } else if (words[0] == "setting") {
            setting(words);
        } else if (words[0] == "at") {
            timed(words);
        } else {
            fail("unknown command '" + std::string(words[0]) +
                 "' (expected clock, seed-second, setting or at)");
        }
    }

  private:
    // Reads an integer, so "1.5" and "1e9" are refused, as are negative values. The double result
    // holds whole seconds exactly up to 2^53.
    static std::optional<double> wholeSeconds(std::string_view word) {
        long long seconds = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        if (error != std::errc() || end != word.data() + word.size() || seconds < 0) {
            return std::nullopt;
        }
        return static_cast<double>(seconds);
    }

    // Shared by clock and seed-second, which differ only in the reader and both set
    // startEpochSeconds; a script can therefore use one of them, once. Line numbers begin at 1, so
    // an m_startLine of 0 means that no start is set.
    template <typename Reader>
    void start(const std::vector<std::string_view>& words, Reader read, const char* expected) {
        const std::string command(words[0]);
        if (words.size() != 2) {
            fail(command + " wants one value: " + expected);
            return;
        }
        if (m_startLine != 0) {
            fail("the start is already set on line " + std::to_string(m_startLine));
            return;
        }
        if (!m_result.script.events.empty()) {
            fail(command + " must come before the first timed event");
            return;
        }
        const std::optional<double> value = read(words[1]);
        if (!value) {
            fail(command + " wants " + expected + ", not '" + std::string(words[1]) + "'");
            return;
        }
        // Recorded only after the value was read, so a malformed start line does not turn a later
        // correct one into a duplicate.
        m_startLine = m_line;
        m_result.script.startEpochSeconds = value;
    }

    void setting(const std::vector<std::string_view>& words) {
        int value = 0;
        // The word count is tested first, so words[2] is read only when it exists.
        if (words.size() != 3 || !integer(words[2], value)) {
            fail("setting wants a key and a whole number, such as 'setting gameLanguage 1'");
            return;
        }
        if (!m_result.script.events.empty()) {
            fail("setting must come before the first timed event");
            return;
        }
        const auto earlier = m_settingLines.find(std::string(words[1]));
        if (earlier != m_settingLines.end()) {
            fail("the setting " + earlier->first + " is already set on line " +
                 std::to_string(earlier->second));
            return;
        }
        m_settingLines.emplace(words[1], m_line);
        // The key is copied because the words point into the script's text, which the result may
        // outlive.
        m_result.script.settings.push_back({std::string(words[1]), value});
    }

    // Allows a minus sign, but refuses fractions, trailing characters and values outside the range
    // of int.
    static bool integer(std::string_view word, int& value) {
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return error == std::errc() && end == word.data() + word.size();
    }

    // Checks the time before the action and adds the event only if both are good, so a bad line
    // adds nothing to the script.
    void timed(const std::vector<std::string_view>& words) {
        if (words.size() < 3) {
            fail("at wants a time and an action, such as 'at 1.5 tap 640 384'");
            return;
        }
        const std::optional<double> at = number(words[1]);
        if (!at || *at < 0.0 || *at > kLongestScriptSeconds) {
            fail("the time '" + std::string(words[1]) + "' is not a number of seconds from 0 to " +
                 std::to_string(static_cast<int>(kLongestScriptSeconds)));
            return;
        }
        // Equal times are allowed and keep the order they were written in: after 1.5, another 1.5
        // passes and 1.4 is refused.
        if (*at < m_lastTime) {
            fail("the time " + std::string(words[1]) + " is earlier than the event before it");
            return;
        }
        // The new variable hides the method of the same name within its own initializer, hence
        // this->. The words are passed on from the third, so the action's name is at index 0
        // there.
        std::optional<Action> action = this->action({words.begin() + 2, words.end()});
        if (!action) {
            return;
        }
        // Moves only with an accepted event: if "at 5" has a bad action, a following "at 3" is
        // still in order.
        m_lastTime = *at;
        m_result.script.events.push_back({*at, std::move(*action), m_line});
    }

    // timed has made sure of at least one word. Every path without an action has reported its
    // error by the time it returns empty; numbers reports its own, so the branches that call it
    // add none for a wrong count or a bad number.
    std::optional<Action> action(const std::vector<std::string_view>& words) {
        const std::string_view name = words[0];
        const std::size_t arguments = words.size() - 1;
        if (name == "tap") {
            if (const auto values = numbers(words, 2, "tap wants X Y")) {
                return Tap{{static_cast<float>((*values)[0]), static_cast<float>((*values)[1])}};
            }
        } else if (name == "drag") {
            if (const auto values = numbers(words, 5, "drag wants X1 Y1 X2 Y2 SECONDS")) {
                const std::vector<double>& v = *values;
                // The seconds are v[4] but words[5], since the words still begin with the action's
                // name. Zero is refused as well as negative values.
                if (v[4] <= 0.0 || v[4] > kLongestScriptSeconds) {
                    fail("drag wants a positive number of seconds, not '" + std::string(words[5]) + "'");
                    return std::nullopt;
                }
                return Drag{{static_cast<float>(v[0]), static_cast<float>(v[1])},
                            {static_cast<float>(v[2]), static_cast<float>(v[3])},
                            v[4]};
            }
        } else if (name == "two-finger") {
            if (const auto values =
                    numbers(words, 9, "two-finger wants X1 Y1 X2 Y2 TO_X1 TO_Y1 TO_X2 TO_Y2 SECONDS")) {
                const std::vector<double>& v = *values;
                if (v[8] <= 0.0 || v[8] > kLongestScriptSeconds) {
                    fail("two-finger wants a positive number of seconds, not '" + std::string(words[9]) +
                         "'");
                    return std::nullopt;
                }
                // Takes the pair starting at i, so indexes 0 and 2 are where the fingers start, 4
                // and 6 where they end, and v[8] is the duration.
                const auto point = [&v](std::size_t i) {
                    return engine::Vec2(static_cast<float>(v[i]), static_cast<float>(v[i + 1]));
                };
                return TwoFingers{{point(0), point(2)}, {point(4), point(6)}, v[8]};
            }
        } else if (name == "screen") {
            for (const auto& [screenWord, screen] : kScreens) {
                // The count is tested before words[1] is read, so "screen" with no name ends in
                // the error below.
                if (arguments == 1 && words[1] == screenWord) {
                    return JumpTo{screen};
                }
            }
            fail("screen wants one of " + known(kScreens));
        } else if (name == "back" || name == "background" || name == "foreground") {
            if (arguments != 0) {
                fail(std::string(name) + " takes no arguments");
            } else if (name == "back") {
                return Back{};
            } else if (name == "background") {
                return Background{};
            } else {
                return Foreground{};
            }
        } else if (name == "host") {
            return host(words);
        } else if (name == "network") {
            if (arguments == 1 && (words[1] == "on" || words[1] == "off")) {
                return Network{words[1] == "on"};
            }
            fail("network wants on or off");
        } else if (name == "shot") {
            if (arguments == 1 && isShotName(words[1])) {
                return Shot{std::string(words[1])};
            }
            fail("shot wants one file name of letters, digits, '.', '_' or '-' ending in .png");
        } else {
            fail("unknown action '" + std::string(name) + "'");
        }
        return std::nullopt;
    }

    // A wrong number of words and an unknown name both fall through to the same message.
    std::optional<Action> host(const std::vector<std::string_view>& words) {
        if (words.size() == 2) {
            for (const auto& [name, answer] : kHostAnswers) {
                if (words[1] == name) {
                    return Host{answer};
                }
            }
        }
        fail("host wants one of " + known(kHostAnswers));
        return std::nullopt;
    }

    // Builds the list from the table, so the error messages follow when a row is added.
    template <typename Table>
    static std::string known(const Table& table) {
        std::string names;
        for (const auto& entry : table) {
            names += names.empty() ? "" : ", ";
            names += entry.first;
        }
        return names;
    }

    // count leaves out the action's name, so the value at index 0 comes from words[1]. Both too
    // few and too many words are refused, and the first bad word ends the reading.
    std::optional<std::vector<double>> numbers(const std::vector<std::string_view>& words, std::size_t count,
                                               const char* usage) {
        if (words.size() != count + 1) {
            fail(usage);
            return std::nullopt;
        }
        std::vector<double> values;
        for (std::size_t i = 1; i <= count; ++i) {
            const std::optional<double> value = number(words[i]);
            if (!value) {
                fail(std::string(usage) + "; '" + std::string(words[i]) + "' is not a number");
                return std::nullopt;
            }
            values.push_back(*value);
        }
        return values;
    }

    // Only records the message under the current line. It does not stop anything, so callers have
    // to return by themselves.
    void fail(std::string message) { m_result.errors.push_back({m_line, std::move(message)}); }

    ParseResult& m_result;
    std::size_t m_line = 0;
    std::size_t m_startLine = 0;
    std::map<std::string, std::size_t, std::less<>> m_settingLines;  // key -> the line that set it
    double m_lastTime = 0.0;
};

// How a script's times are written: exactly (the shortest text that reads back as the same
// double), or to the millisecond, which names each 1/60 s frame and reads well.
enum class TimeText { Exact, Milliseconds };

// Shortest text that reads back to the same value.
template <typename Number>
void appendNumber(std::string& text, Number value) {
    // 32 characters are enough, as the shortest form of a double takes at most 24.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text.append(buffer.data(), result.ptr);
}

// Milliseconds without trailing zeros: "1.017", "2.5", "3".
void appendMilliseconds(std::string& text, double value) {
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
    std::string_view written(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // Stops at the decimal point at the latest, so zeros of the whole part stay: "120.000" becomes
    // "120." here and "120" below.
    while (written.back() == '0') {
        written.remove_suffix(1);
    }
    if (written.back() == '.') {
        written.remove_suffix(1);
    }
    text += written;
}

void appendTime(std::string& text, double seconds, TimeText style) {
    if (style == TimeText::Exact) {
        appendNumber(text, seconds);
    } else {
        appendMilliseconds(text, seconds);
    }
}

void appendPoint(std::string& text, engine::Vec2 point) {
    appendNumber(text, point.x);
    text += ' ';
    appendNumber(text, point.y);
}

// std::visit chooses among these overloads by the action's type, so a new kind of action does not
// compile until it has one. Those without a duration still take the TimeText, so that one call
// fits them all. The words must stay as LineParser::action reads them.
void appendAction(std::string& text, const Tap& tap, TimeText) {
    text += "tap ";
    appendPoint(text, tap.point);
}
void appendAction(std::string& text, const Drag& drag, TimeText style) {
    text += "drag ";
    appendPoint(text, drag.from);
    text += ' ';
    appendPoint(text, drag.to);
    text += ' ';
    appendTime(text, drag.seconds, style);
}
void appendAction(std::string& text, const TwoFingers& fingers, TimeText style) {
    text += "two-finger";
    // Both starting points come first, then both ends, in the order the parser expects.
    for (const engine::Vec2 point : {fingers.from[0], fingers.from[1], fingers.to[0], fingers.to[1]}) {
        text += ' ';
        appendPoint(text, point);
    }
    text += ' ';
    appendTime(text, fingers.seconds, style);
}
void appendAction(std::string& text, const JumpTo& jump, TimeText) {
    text += "screen ";
    text += screenName(jump.screen);
}
void appendAction(std::string& text, const Back&, TimeText) {
    text += "back";
}
void appendAction(std::string& text, const Background&, TimeText) {
    text += "background";
}
void appendAction(std::string& text, const Foreground&, TimeText) {
    text += "foreground";
}
void appendAction(std::string& text, const Host& host, TimeText) {
    text += "host ";
    text += hostAnswerName(host.answer);
}
void appendAction(std::string& text, const Network& network, TimeText) {
    text += network.online ? "network on" : "network off";
}
void appendAction(std::string& text, const Shot& shot, TimeText) {
    text += "shot ";
    text += shot.fileName;
}

}  // namespace

ParseResult parseScript(std::string_view text) {
    ParseResult result;
    LineParser parser(result);
    std::size_t line = 0;
    std::size_t pos = 0;
    // The <= gives a text that ends in a newline one more, empty line, which the parser skips; an
    // empty text likewise gives one empty line.
    while (pos <= text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        parser.parse(++line, text.substr(pos, stop - pos));
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    return result;
}

// Names must match exactly, including case; an unknown one gives an empty result.
std::optional<HostAnswer> hostAnswerNamed(std::string_view name) {
    for (const auto& [known, answer] : kHostAnswers) {
        if (name == known) {
            return answer;
        }
    }
    return std::nullopt;
}

// gmtime_r gives UTC whatever the machine's time zone, which the literal Z in the format relies
// on. 1451606400 becomes "clock 2016-01-01T00:00:00Z".
std::string formatStart(std::int64_t epochSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(epochSeconds);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = "clock ";
    line.append(text.data(), length);
    return line;
}

// Gives one line without a newline. Times are rounded, so 61/60 s reads "at 1.017" and two events
// less than a millisecond apart can show the same time.
std::string formatEvent(double at, const Action& action) {
    std::string line = "at ";
    appendMilliseconds(line, at);
    line += ' ';
    std::visit([&line](const auto& event) { appendAction(line, event, TimeText::Milliseconds); }, action);
    return line;
}

const char* screenName(ScreenId screen) {
    for (const auto& [name, value] : kScreens) {
        if (value == screen) {
            return name;
        }
    }
    return "?";
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<ScreenId>& allScreens() {
    static const std::vector<ScreenId> screens = [] {
        std::vector<ScreenId> all;
        for (const auto& entry : kScreens) {
            all.push_back(entry.second);
        }
        return all;
    }();
    return screens;
}

// Writes the start, then the settings, then the events, because the parser refuses the first two
// after an event. A start given by seed-second comes out as a clock line for the same moment:
// 1450000000 becomes 2015-12-13T09:46:40Z.
std::string formatScript(const Script& script) {
    std::string text;
    if (script.startEpochSeconds) {
        text += formatStart(static_cast<std::int64_t>(*script.startEpochSeconds));
        text += '\n';
    }
    for (const StoredSetting& setting : script.settings) {
        text += "setting ";
        text += setting.key;
        text += ' ';
        text += std::to_string(setting.value);
        text += '\n';
    }
    for (const TimedEvent& event : script.events) {
        text += "at ";
        // Exact text reads back as the same double, so a replayed script keeps its event times to
        // the last bit.
        appendTime(text, event.at, TimeText::Exact);
        text += ' ';
        std::visit([&text](const auto& action) { appendAction(text, action, TimeText::Exact); },
                   event.action);
        text += '\n';
    }
    return text;
}

const char* hostAnswerName(HostAnswer answer) {
    for (const auto& [name, value] : kHostAnswers) {
        if (value == answer) {
            return name;
        }
    }
    return "?";
}

}  // namespace winter::runner
