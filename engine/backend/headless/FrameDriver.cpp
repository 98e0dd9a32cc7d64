/*
 * Runs the engine in fixed frames on a virtual clock and turns ISO dates into epoch seconds for
 * its start. Every way of advancing ends in runFrame(), which moves the clock, counts the frame,
 * runs the director and then calls the after-frame callback. Frame times are computed from the
 * frame number in whole nanoseconds, so rounding does not build up. The date parser walks the text
 * with one shared position, and each helper moves it only on success.
 */
#include "engine/backend/headless/FrameDriver.h"

#include <charconv>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/services/Clock.h"

namespace engine {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// Reads exactly `digits` decimal digits at `pos` and moves past them.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t digits) {
    if (pos + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* first = text.data() + pos;
    const auto [end, error] = std::from_chars(first, first + digits, value);
    // from_chars stops at the first character that does not fit, so "1x" read as two digits ends
    // early and is refused.
    if (error != std::errc() || end != first + digits) {
        return std::nullopt;
    }
    pos += digits;
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t daysFromCivil(int year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula below regular.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // For 1970-01-01 the year becomes 1969, so era is 4, yearOfEra 369 and dayOfYear 306. That
    // makes dayOfEra 135080, and 4 * 146097 + 135080 - 719468 is 0.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Virtual nanoseconds at the end of frame `frame`, so that steps of 1/60 s add up to whole
// seconds exactly instead of drifting by the rounding of each step.
std::int64_t frameNanoseconds(std::uint64_t frame) {
    // Frames 1, 2 and 3 end at 16666666, 33333333 and 50000000 ns, and frame 60 at exactly one
    // second. Splitting off whole seconds keeps the multiplied remainder below 60, so that product
    // cannot overflow.
    return static_cast<std::int64_t>(frame / FrameDriver::kFramesPerSecond) * kNanosecondsPerSecond +
           static_cast<std::int64_t>(frame % FrameDriver::kFramesPerSecond) * kNanosecondsPerSecond /
               FrameDriver::kFramesPerSecond;
}

}  // namespace

void FrameDriver::startAt(double epochSeconds) {
    Clock::getInstance().setTime(epochSeconds);
}

bool FrameDriver::startAt(std::string_view isoDate) {
    const std::optional<double> moment = parseIsoDate(isoDate);
    if (!moment) {
        return false;
    }
    startAt(*moment);
    return true;
}

std::optional<double> FrameDriver::parseIsoDate(std::string_view text) {
    std::size_t pos = 0;
    const auto year = readNumber(text, pos, 4);
    if (!year || !expect(text, pos, '-')) {
        return std::nullopt;
    }
    const auto month = readNumber(text, pos, 2);
    if (!month || *month < 1 || *month > 12 || !expect(text, pos, '-')) {
        return std::nullopt;
    }
    const auto day = readNumber(text, pos, 2);
    // The month was checked above, which daysInMonth() needs because it indexes its table with it.
    if (!day || *day < 1 || *day > daysInMonth(*year, *month)) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (expect(text, pos, 'T')) {
        const auto h = readNumber(text, pos, 2);
        if (!h || *h > 23 || !expect(text, pos, ':')) {
            return std::nullopt;
        }
        const auto m = readNumber(text, pos, 2);
        if (!m || *m > 59) {
            return std::nullopt;
        }
        hour = *h;
        minute = *m;
        if (expect(text, pos, ':')) {
            const auto s = readNumber(text, pos, 2);
            if (!s || *s > 59) {
                return std::nullopt;
            }
            second = *s;
        }
    }
    int offsetMinutes = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '-' ? -1 : 1;
        const auto h = readNumber(text, pos, 2);
        if (!h || *h > 23 || !expect(text, pos, ':')) {
            return std::nullopt;
        }
        const auto m = readNumber(text, pos, 2);
        if (!m || *m > 59) {
            return std::nullopt;
        }
        offsetMinutes = sign * (*h * 60 + *m);
    } else {
        // The result is ignored because the "Z" is optional; any other leftover text fails the
        // length check below.
        expect(text, pos, 'Z');
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    // The offset is subtracted to reach UTC: 02:00+02:00 is 00:00 UTC.
    const std::int64_t seconds =
        daysFromCivil(*year, *month, *day) * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return static_cast<double>(seconds);
}

void FrameDriver::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.008 s gives none.
    advanceFrames(static_cast<std::uint64_t>(std::llround(seconds * kFramesPerSecond)));
}

void FrameDriver::advanceFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        runFrame();
    }
}

void FrameDriver::runFrame() {
    const std::uint64_t frame = m_frames.load();
    // Steps differ by a nanosecond (16666666, then 16666667 twice) so that their sum stays on the
    // exact frame times.
    const std::int64_t step = frameNanoseconds(frame + 1) - frameNanoseconds(frame);
    Clock::getInstance().advance(static_cast<double>(step) / kNanosecondsPerSecond);
    // Clock and count move before the director runs, so code called within the frame already sees
    // the frame's end time and number. A plain load and store is enough because only the engine
    // thread writes the count.
    m_frames.store(frame + 1);
    Director::getInstance().mainLoop(static_cast<float>(kFrameSeconds));
    if (m_afterFrame) {
        m_afterFrame();
    }
}

}  // namespace engine
