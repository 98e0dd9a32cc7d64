#include "tools/monkey/MonkeyEvents.h"

#include <cmath>

namespace winter::monkey {
namespace {

using namespace winter::runner;

constexpr float kWidth = 1280.0f;
constexpr float kHeight = 768.0f;

// splitmix64: a full-period generator whose every state gives well-mixed output, so nearby seeds
// and round indices still give unrelated sequences.
std::uint64_t mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Relative weights of the kinds of event between jumps; quit and leaving the screen are rare, as
// each ends or interrupts what the taps have built up. Returning to the screen is not drawn: it
// follows leaving it within a few events, as a user comes back.
enum class Kind { Tap, Drag, TwoFingers, Back, HostAnswer, CloseApp, Background };
struct Weight {
    Kind kind;
    std::uint32_t weight;
};
constexpr Weight kWeights[] = {
    {Kind::Tap, 600},        {Kind::Drag, 150},   {Kind::TwoFingers, 70}, {Kind::Back, 60},
    {Kind::HostAnswer, 100}, {Kind::CloseApp, 1}, {Kind::Background, 10},
};

// The most events that come while the application is away from the screen, the return included.
constexpr std::uint32_t kLongestAbsence = 5;

constexpr HostAnswer kAnswers[] = {HostAnswer::MovieEnd, HostAnswer::CancelClose,
                                   HostAnswer::PlaybackFinished, HostAnswer::RecordingFinished};

}  // namespace

MonkeyEvents::MonkeyEvents(std::uint64_t seed, std::uint64_t round, std::uint32_t jumpEvery)
    : m_state(seed), m_jumpEvery(jumpEvery) {
    std::uint64_t roundState = round;
    m_state ^= mix(roundState);
}

std::uint64_t MonkeyEvents::draw() {
    return mix(m_state);
}

double MonkeyEvents::uniform(double low, double high) {
    const double unit = static_cast<double>(draw() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

std::uint32_t MonkeyEvents::below(std::uint32_t bound) {
    return static_cast<std::uint32_t>(draw() % bound);
}

engine::Vec2 MonkeyEvents::point() {
    // Whole design pixels: the script written for a replay then holds short numbers.
    const float x = static_cast<float>(below(static_cast<std::uint32_t>(kWidth)));
    const float y = static_cast<float>(below(static_cast<std::uint32_t>(kHeight)));
    return {x, y};
}

TimedEvent MonkeyEvents::next() {
    // Mostly quick succession, now and then a pause long enough for a screen's animations and
    // transitions to finish; the gap starts when the gesture before has ended.
    const bool pause = below(20) == 0;
    m_time += pause ? uniform(1.0, 4.0) : uniform(0.02, 0.3);
    // Times in whole milliseconds, so that a written script reads back exactly.
    m_time = std::round(m_time * 1000.0) / 1000.0;
    ++m_count;
    TimedEvent event{m_time, Back{}, 0};
    if (m_eventsInBackground != 0 && --m_eventsInBackground == 0) {
        event.action = Foreground{};
    } else if (m_jumpEvery != 0 && m_count % m_jumpEvery == 0) {
        const std::vector<ScreenId>& screens = allScreens();
        event.action = JumpTo{screens[below(static_cast<std::uint32_t>(screens.size()))]};
    } else {
        event.action = action();
    }
    if (const auto* drag = std::get_if<Drag>(&event.action)) {
        m_time += drag->seconds;
    } else if (const auto* fingers = std::get_if<TwoFingers>(&event.action)) {
        m_time += fingers->seconds;
    }
    return event;
}

Action MonkeyEvents::action() {
    std::uint32_t total = 0;
    for (const Weight& w : kWeights) {
        total += w.weight;
    }
    std::uint32_t pick = below(total);
    Kind kind = Kind::Tap;
    for (const Weight& w : kWeights) {
        if (pick < w.weight) {
            kind = w.kind;
            break;
        }
        pick -= w.weight;
    }
    const auto seconds = [this] { return std::round(uniform(0.05, 1.0) * 100.0) / 100.0; };
    switch (kind) {
        case Kind::Tap:
            return Tap{point()};
        case Kind::Drag: {
            const engine::Vec2 from = point();
            return Drag{from, point(), seconds()};
        }
        case Kind::TwoFingers: {
            const engine::Vec2 first = point();
            const engine::Vec2 second = point();
            const engine::Vec2 firstTo = point();
            return TwoFingers{{first, second}, {firstTo, point()}, seconds()};
        }
        case Kind::Back:
            return Back{};
        case Kind::HostAnswer:
            return Host{kAnswers[below(std::size(kAnswers))]};
        case Kind::CloseApp:
            return Host{HostAnswer::CloseApp};
        case Kind::Background:
            if (m_eventsInBackground == 0) {
                m_eventsInBackground = 1 + below(kLongestAbsence);
            }
            return Background{};
    }
    return Back{};
}

std::string roundScript(std::uint64_t seed, std::uint64_t round, std::uint32_t jumpEvery, std::size_t count) {
    MonkeyEvents events(seed, round, jumpEvery);
    Script script;
    script.events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        script.events.push_back(events.next());
    }
    std::string text = "# winter-monkey --seed ";
    text += std::to_string(seed);
    text += " --jump-every ";
    text += std::to_string(jumpEvery);
    text += ", round ";
    text += std::to_string(round);
    text += '\n';
    return text += formatScript(script);
}

}  // namespace winter::monkey
