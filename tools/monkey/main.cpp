// winter-monkey: random taps, drags, two-finger touches, Back, host answers and screen jumps
// across every screen, headless, seeded and replayable from the seed.
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/AssetRoot.h"
#include "tools/monkey/Monkey.h"
#include "tools/monkey/MonkeyEvents.h"
#include "tools/runner/RunnerScript.h"

namespace {

namespace fs = std::filesystem;
using winter::monkey::Monkey;

// Exit status for a failing event, an output directory or trace that cannot be written, or an
// exception out of the run.
constexpr int kFailed = 1;
// Exit status when nothing was played: a command line that does not parse, or an asset tree that
// assetRootProblem objects to.
constexpr int kBadInput = 2;

// The defaults quoted here are plain text. The values in force are CommandLine's initializers and
// kLongestRound, so change both places together.
constexpr const char* kUsage =
    "usage: winter-monkey --assets DIR --seed N --events N [--jump-every K] [--round-events N]\n"
    "                     [--first-round S] [--out DIR] [--trace FILE] [--print-round S]\n"
    "  --assets DIR          the asset tree the game reads\n"
    "  --seed N              the seed every event is drawn from (a whole number)\n"
    "  --events N            how many events to play\n"
    "  --jump-every K        every K-th event jumps to a screen drawn from the seed (default 40)\n"
    "  --round-events N      events per launch of the game (a round), 1 to 5000 (default 5000)\n"
    "  --first-round S       the index of the first round (default 0): runs starting far apart\n"
    "                        play different events, for sharing a long run between processes\n"
    "  --out DIR             where the running round's script goes, as monkey-round.txt\n"
    "                        for winter-runner (default: the working directory)\n"
    "  --trace FILE          every round's trace, one after the other\n"
    "  --print-round S       print round S's script for winter-runner instead of running\n"
    "                        (--assets and --events are then not needed)\n";

// A script of this many events stays within the hour winter-runner accepts.
constexpr std::size_t kLongestRound = 5000;

// What the options say, with defaults for those that may be left out. The zeros for seed and
// events only hold the place: parseCommandLine refuses a run that does not set them.
struct CommandLine {
    fs::path assets;
    fs::path out = ".";
    std::optional<fs::path> trace;
    std::uint64_t seed = 0;
    std::size_t firstRound = 0;
    std::size_t events = 0;
    std::uint32_t jumpEvery = 40;
    std::size_t roundEvents = kLongestRound;
    // When set, main prints that round's script and plays nothing, and parseCommandLine stops
    // asking for --assets and --events.
    std::optional<std::size_t> printRound;
};

// Accepts the text only if the number uses up all of it: "12x" stops at the x and is refused.
// Empty text, a number too big for the type and, for unsigned types, a minus sign are refused too.
template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Reads the arguments as pairs of option and value, and the last one wins when an option is
// repeated. An empty result makes main print the usage; a bad argument is also named here first.
std::optional<CommandLine> parseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool haveAssets = false;
    bool haveSeed = false;
    bool haveEvents = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? argv[i + 1] : "";
        // An option standing last has no value, so no branch below matches it and it ends in the
        // final else, like an unknown word.
        bool ok = hasValue;
        if (arg == "--assets" && hasValue) {
            line.assets = value;
            haveAssets = true;
        } else if (arg == "--out" && hasValue) {
            line.out = value;
        } else if (arg == "--trace" && hasValue) {
            line.trace = fs::path(value);
        } else if (arg == "--seed" && hasValue) {
            ok = readNumber(value, line.seed);
            haveSeed = true;
        } else if (arg == "--events" && hasValue) {
            ok = readNumber(value, line.events);
            haveEvents = true;
        } else if (arg == "--jump-every" && hasValue) {
            ok = readNumber(value, line.jumpEvery);
        } else if (arg == "--first-round" && hasValue) {
            ok = readNumber(value, line.firstRound);
        } else if (arg == "--print-round" && hasValue) {
            std::size_t round = 0;
            ok = readNumber(value, round);
            line.printRound = round;
        } else if (arg == "--round-events" && hasValue) {
            // Zero events would make an empty round and 5001 would pass the limit, so both count
            // as a bad argument.
            ok = readNumber(value, line.roundEvents) && line.roundEvents >= 1 &&
                 line.roundEvents <= kLongestRound;
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "winter-monkey: unexpected argument '" << arg << "'"
                      << (hasValue ? std::string(" ") += value : std::string()) << '\n';
            return std::nullopt;
        }
        // Steps over the value, and the loop's own step then reaches the next option: with "--seed
        // 7 --events 100", i goes from 1 to 3.
        ++i;
    }
    // The seed is needed in both modes; the asset tree and the event count only when events are
    // really played.
    if (!haveSeed || (!line.printRound && (!haveAssets || !haveEvents))) {
        return std::nullopt;
    }
    return line;
}

// The event count comes separately so that a failure can ask for a shorter run than the original.
// The other values are copied, since they decide which events are drawn and where rounds begin.
// --out and --trace are left out because they only place output.
std::string replayCommand(const CommandLine& line, std::size_t events) {
    std::string command = "winter-monkey --assets ";
    command += line.assets.string();
    command += " --seed ";
    command += std::to_string(line.seed);
    command += " --events ";
    command += std::to_string(events);
    command += " --jump-every ";
    command += std::to_string(line.jumpEvery);
    command += " --round-events ";
    command += std::to_string(line.roundEvents);
    command += " --first-round ";
    command += std::to_string(line.firstRound);
    return command;
}

// The second list walks the whole route table instead of the report's map, so a screen the run did
// not reach still gets a line.
void printScreens(const Monkey::Report& report) {
    std::cout << "events per screen (the running layer when the event came):\n";
    for (const auto& [layer, count] : report.eventsPerLayer) {
        std::cout << "  " << (layer.empty() ? "(no scene)" : layer) << ' ' << count << '\n';
    }
    std::cout << "route table screens and their layers:\n";
    for (const ScreenId screen : winter::runner::allScreens()) {
        const auto found = report.layerOfScreen.find(screen);
        std::cout << "  " << winter::runner::screenName(screen) << ' '
                  << (found == report.layerOfScreen.end() ? "(never reached)" : found->second) << '\n';
    }
}

// Opens the outputs before the first event, so a bad path ends the program at once and not after a
// long run.
int runMonkey(const CommandLine& line) {
    std::error_code error;
    // A directory that already exists is no error here. The error_code form lets a failure be
    // reported together with the path.
    fs::create_directories(line.out, error);
    if (error) {
        std::cerr << "winter-monkey: cannot create " << line.out << ": " << error.message() << '\n';
        return kFailed;
    }
    // Declared outside the if because the monkey gets a pointer to it and writes during run().
    std::ofstream trace;
    if (line.trace) {
        trace.open(*line.trace, std::ios::binary | std::ios::trunc);
        if (!trace) {
            std::cerr << "winter-monkey: cannot write " << line.trace->string() << '\n';
            return kFailed;
        }
    }
    const fs::path script = line.out / "monkey-round.txt";
    // Printed first: a crash or a sanitizer report ends the process before any report.
    std::cout << "winter-monkey: seed " << line.seed << ", " << line.events
              << " events; a crash replays with\n  " << replayCommand(line, line.events)
              << "\n  or winter-runner --assets " << line.assets.string() << ' ' << script.string()
              << " (the round running at the time)" << std::endl;
    // The values go in by position. firstRound and events have the same type, so the compiler is
    // unlikely to catch a swap.
    const Monkey monkey({line.assets, line.seed, line.firstRound, line.events, line.jumpEvery,
                         line.roundEvents, script, line.trace ? &trace : nullptr, &std::cout});
    const Monkey::Report report = monkey.run();
    std::cout << "winter-monkey: " << report.eventsRun << " events in " << report.rounds
              << " launches of the game\n";
    printScreens(report);
    // Buffered writes may fail only when they are pushed out, for instance on a full disk, so the
    // flush has to succeed before the run can count as passed.
    if (line.trace && !trace.flush()) {
        std::cerr << "winter-monkey: writing " << line.trace->string() << " failed\n";
        return kFailed;
    }
    // The replay gets the failing event's number as its count: a run of 100000 events that fails
    // at 7312 prints --events 7312.
    if (const auto& failure = report.failure) {
        std::cerr << "winter-monkey: FAILED at event " << failure->event << " (round " << failure->round
                  << ", seed " << line.seed << "): " << failure->message
                  << "\n  replay: " << replayCommand(line, failure->event)
                  << "\n  or: winter-runner --assets " << line.assets.string() << ' ' << script.string()
                  << '\n';
        return kFailed;
    }
    std::cout << "winter-monkey: passed\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<CommandLine> line = parseCommandLine(argc, argv);
    if (!line) {
        std::cerr << kUsage;
        return kBadInput;
    }
    // Handled before the asset check, as printing a round needs no asset tree.
    if (line->printRound) {
        std::cout << winter::monkey::roundScript(line->seed, *line->printRound, line->jumpEvery,
                                                 line->roundEvents);
        return 0;
    }
    if (const std::optional<std::string> problem = winter::assetRootProblem(line->assets.string())) {
        std::cerr << "winter-monkey: " << *problem << '\n';
        return kBadInput;
    }
    // Turns an exception from the run into a message and kFailed; uncaught, it would end the
    // process through std::terminate.
    try {
        return runMonkey(*line);
    } catch (const std::exception& error) {
        std::cerr << "winter-monkey: " << error.what() << '\n';
        return kFailed;
    }
}
