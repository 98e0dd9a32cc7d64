// winter-runner: plays the game headless from a script of timed events and writes what happened
// as a JSON-lines trace, with screenshots where the script asks for them.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "Classes/AssetRoot.h"
#include "tools/runner/RunnerScript.h"
#include "tools/runner/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace winter::runner;

// Exit statuses: kBadInput covers what main() rejects before runScript() is called, kFailed
// whatever goes wrong from there on.
constexpr int kFailed = 1;
constexpr int kBadInput = 2;

constexpr const char* kUsage =
    "usage: winter-runner --assets DIR [--out DIR] [--trace FILE] [--catalogue URL] [--decode-audio] SCRIPT\n"
    "  --assets DIR     the asset tree the game reads\n"
    "  --out DIR        where screenshots go (default: the working directory)\n"
    "  --trace FILE     the JSON-lines trace (default: trace.jsonl in the --out directory)\n"
    "  --catalogue URL  the app-catalogue server of the more-apps board; the network is then on\n"
    "  --decode-audio   also read and decode every sound (silently), logging those that fail\n";

// `trace` stays empty unless --trace is given, because its default depends on `out`, which a later
// argument may still change; runScript() settles it.
struct CommandLine {
    fs::path assets;
    fs::path out = ".";
    std::optional<fs::path> trace;
    std::string catalogue;
    bool decodeAudio = false;
    fs::path script;
};

// Returns nothing on any mistake, and main() then prints the usage text. A repeated option keeps
// its last value, while a second script path is refused as unexpected.
std::optional<CommandLine> parseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool haveAssets = false;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends up reported
        // as an unexpected argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--assets" && hasValue) {
            line.assets = argv[++i];
            haveAssets = true;
        } else if (arg == "--out" && hasValue) {
            line.out = argv[++i];
        } else if (arg == "--catalogue" && hasValue) {
            line.catalogue = argv[++i];
        } else if (arg == "--decode-audio") {
            line.decodeAudio = true;
        } else if (arg == "--trace" && hasValue) {
            line.trace = fs::path(argv[++i]);
        } else if (!arg.starts_with("--") && !haveScript) {
            line.script = arg;
            haveScript = true;
        } else {
            std::cerr << "winter-runner: unexpected argument '" << arg << "'\n";
            return std::nullopt;
        }
    }
    if (!haveAssets || !haveScript) {
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this sets the fail bit on `text`, but str() still gives an empty string,
    // so an empty script is not mistaken for an unreadable one.
    text << in.rdbuf();
    return text.str();
}

int runScript(const CommandLine& line, const Script& script) {
    std::error_code error;
    // A directory that already exists is not an error here.
    fs::create_directories(line.out, error);
    if (error) {
        std::cerr << "winter-runner: cannot create " << line.out << ": " << error.message() << '\n';
        return kFailed;
    }
    // A --trace path is taken as given, not relative to `out`: with "--out shots" the default is
    // shots/trace.jsonl, but "--trace a.jsonl" lands in the working directory.
    const fs::path tracePath = line.trace.value_or(line.out / "trace.jsonl");
    // Opened before the runner is built, so that a bad path fails before the game starts. It must
    // also be declared before `runner`, which keeps a pointer to it: locals are destroyed in
    // reverse order.
    std::ofstream trace(tracePath, std::ios::binary | std::ios::trunc);
    if (!trace) {
        std::cerr << "winter-runner: cannot write " << tracePath << '\n';
        return kFailed;
    }

    // The values fill Options by position, so their order must follow its fields; captureFrames is
    // left at its default, true, which the screenshots need.
    ScriptRunner runner({line.assets, line.out, line.catalogue, line.decodeAudio});
    runner.streamTrace(trace);
    const ScriptRunner::Report report = runner.run(script);
    runner.writeTrace(trace);
    // Pushes out buffered text so that a late write error, such as a full disk, shows in the check
    // that follows.
    trace.flush();
    if (!trace) {
        std::cerr << "winter-runner: writing " << tracePath << " failed\n";
        return kFailed;
    }
    for (const ScriptError& fault : report.faults) {
        // Faults of no particular line (the game did not launch) name the runner instead.
        if (fault.line == 0) {
            std::cerr << "winter-runner: " << fault.message << '\n';
        } else {
            std::cerr << line.script.string() << ':' << fault.line << ": " << fault.message << '\n';
        }
    }
    // An event that ended in a fault still counts as run.
    std::cerr << "winter-runner: " << report.eventsRun << " of " << script.events.size() << " events run, "
              << report.shotsWritten << " screenshots, trace in " << tracePath.string() << '\n';
    // gameEnded is also set when the last event itself quits the game. With 5 of 5 events run
    // nothing is said; with 3 of 5 the message appears.
    if (report.gameEnded && report.eventsRun < script.events.size()) {
        std::cerr << "winter-runner: the game ended before the script did\n";
    }
    // An early end of the game alone does not make the run fail; only faults do.
    return report.faults.empty() ? 0 : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<CommandLine> line = parseCommandLine(argc, argv);
    if (!line) {
        std::cerr << kUsage;
        return kBadInput;
    }
    // Before anything runs: a wrong root would play the whole script on a black screen.
    if (const std::optional<std::string> problem = winter::assetRootProblem(line->assets.string())) {
        std::cerr << "winter-runner: " << *problem << '\n';
        return kBadInput;
    }
    const std::optional<std::string> text = readFile(line->script);
    if (!text) {
        std::cerr << "winter-runner: cannot read " << line->script << '\n';
        return kBadInput;
    }
    const ParseResult parsed = parseScript(*text);
    // Prints every bad line before giving up, so one run shows them all.
    for (const ScriptError& error : parsed.errors) {
        std::cerr << line->script.string() << ':' << error.line << ": " << error.message << '\n';
    }
    if (!parsed.errors.empty()) {
        return kBadInput;
    }
    // The ScriptRunner constructor throws when the offscreen platform cannot start.
    try {
        return runScript(*line, parsed.script);
    } catch (const std::exception& error) {
        std::cerr << "winter-runner: " << error.what() << '\n';
        return kFailed;
    }
}
