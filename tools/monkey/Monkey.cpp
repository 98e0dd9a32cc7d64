#include "tools/monkey/Monkey.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <variant>

#include "tools/monkey/LogWatch.h"
#include "tools/monkey/MonkeyEvents.h"
#include "tools/runner/ScriptRunner.h"

namespace winter::monkey {
namespace {

// The engine's words for a file it could not find: an image, a frame list, a sprite frame.
constexpr const char* kMissing = "not found";

// Drawing in software costs most of a run; the frames of one event in this many are drawn, so that
// every screen's drawing is still exercised in every state it reaches often.
constexpr std::size_t kDrawEvery = 16;

// A trace line without what differs between two runs of the same events: the scratch directory
// the harness makes (read as "$WRITABLE/") and the addresses of objects some screens log.
std::string comparable(const std::string& line, const std::string& writable) {
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string text;
    for (std::size_t pos = 0; pos < line.size();) {
        if (!writable.empty() && line.compare(pos, writable.size(), writable) == 0) {
            text += "$WRITABLE/";
            pos += writable.size();
        } else if (line.compare(pos, 2, "0x") == 0 && pos + 2 < line.size() && isHex(line[pos + 2])) {
            text += "0x?";
            pos += 2;
            while (pos < line.size() && isHex(line[pos])) {
                ++pos;
            }
        } else {
            text += line[pos++];
        }
    }
    return text;
}

}  // namespace

Monkey::Report Monkey::run() const {
    Report report;
    std::size_t round = m_options.firstRound;
    while (report.eventsRun < m_options.events && !report.failure) {
        const std::size_t count = std::min(m_options.roundEvents, m_options.events - report.eventsRun);
        writeScript(round, count);
        const std::size_t before = report.eventsRun;
        runRound(round, count, report);
        if (report.eventsRun == before && !report.failure) {
            report.failure = Failure{before, round, "the game ended before its first event"};
        }
        if (m_options.progress) {
            *m_options.progress << "winter-monkey: round " << round << " done, " << report.eventsRun
                                << " events so far" << std::endl;
        }
        ++round;
    }
    report.rounds = round - m_options.firstRound;
    if (!report.failure) {
        for (const ScreenId screen : runner::allScreens()) {
            if (!report.layerOfScreen.contains(screen)) {
                report.failure =
                    Failure{report.eventsRun, round - 1,
                            std::string("no event reached the screen ") + runner::screenName(screen)};
                break;
            }
        }
    }
    if (!report.failure && !m_options.scriptFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_options.scriptFile, ignored);
    }
    return report;
}

void Monkey::runRound(std::size_t round, std::size_t count, Report& report) const {
    runner::ScriptRunner runner({m_options.assetRoot, {}, {}});
    const LogWatch missing(kMissing);
    runner::ScriptRunner::Report played;
    const auto fail = [&](std::string message) {
        report.failure = Failure{report.eventsRun, round, std::move(message)};
    };
    if (!runner.launch(std::nullopt, {}, played)) {
        fail("the game did not launch");
        return;
    }
    MonkeyEvents events(m_options.seed, round, m_options.jumpEvery);
    // A jump shows its screen from the next frame on: the event after it learns the screen's layer
    // when a frame has passed in between (an event in the same frame could have changed the scene
    // again). Away from the screen the director holds the change back, so jumps then teach nothing.
    std::optional<std::pair<ScreenId, std::uint64_t>> jumped;
    bool away = false;
    for (std::size_t i = 0; i < count && !report.failure; ++i) {
        const runner::TimedEvent event = events.next();
        runner.setDrawing((report.eventsRun + 1) % kDrawEvery == 0);
        if (!runner.reach(event.at)) {
            // The quit question was answered "quit": the next round launches the game again.
            break;
        }
        const std::string layer = runner.harness().runningLayerClass();
        if (jumped && runner.harness().frames() > jumped->second) {
            report.layerOfScreen.emplace(jumped->first, layer);
        }
        jumped.reset();
        ++report.eventsPerLayer[layer];
        ++report.eventsRun;
        if (const auto* jump = std::get_if<runner::JumpTo>(&event.action); jump && !away) {
            jumped = {jump->screen, runner.harness().frames()};
        }
        away = std::holds_alternative<runner::Background>(event.action) ||
               (away && !std::holds_alternative<runner::Foreground>(event.action));
        runner.perform(event, played);
        // The line may have come in the frames before the event: replaying up to it shows it.
        if (const std::optional<std::string> line = missing.firstMatch()) {
            fail(*line);
        }
    }
    if (m_options.trace) {
        for (const std::string& line : runner.harness().traceLines()) {
            *m_options.trace << comparable(line, runner.harness().writablePath()) << '\n';
        }
    }
}

void Monkey::writeScript(std::size_t round, std::size_t count) const {
    if (m_options.scriptFile.empty()) {
        return;
    }
    std::ofstream out(m_options.scriptFile, std::ios::binary | std::ios::trunc);
    out << roundScript(m_options.seed, round, m_options.jumpEvery, count);
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + m_options.scriptFile.string());
    }
}

}  // namespace winter::monkey
