// winter-faultsweep: plays runner scripts on copies of the asset tree in which each file the game
// names is missing, cut to half its size or to a few bytes, one file and one fault at a time, and
// prints each case that crashed or went unlogged (and, as a note, each that took another way
// through the screens), then "N of N".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "tools/faultsweep/FaultSweep.h"
#include "tools/faultsweep/NamedAssets.h"

namespace {

namespace fs = std::filesystem;
using namespace winter::faultsweep;

// Exit statuses: 1 when a case that ran did not pass, 2 when the sweep could not be started
// properly, be it for bad arguments, no work directory or an intact session that failed.
constexpr int kFaultsFound = 1;
constexpr int kBadInput = 2;

constexpr const char* kUsage =
    "usage: winter-faultsweep --runner FILE --assets DIR [--jobs N] [--work DIR] [--keep]\n"
    "                         [--only FILE]... [--fault missing|half|few-bytes]... SCRIPT...\n"
    "  --runner FILE  the winter-runner executable\n"
    "  --assets DIR   the intact asset tree (left untouched)\n"
    "  --jobs N       sessions at once (default: the number of cores)\n"
    "  --work DIR     where the faulty trees go (default: a new directory in the temp directory)\n"
    "  --keep         keep every case's tree, trace and output\n"
    "  --only FILE    fault this file only (repeatable; default: every file the game names)\n"
    "  --fault KIND   this fault only (repeatable; default: all three)\n"
    "  SCRIPT...      runner scripts; each faulty file is played by the scripts that open it\n";

// ownWork stays true until --work is given; only then is the work directory the caller's, and main
// neither creates nor removes it.
struct CommandLine {
    FaultSweep::Options sweep;
    bool ownWork = true;
};

// Returns nothing on a command line it cannot use, and main then prints the usage. Empty asset and
// fault lists are no error here: they mean "all" and are filled in by main.
std::optional<CommandLine> parseCommandLine(int argc, char** argv) {
    CommandLine line;
    // hardware_concurrency may return 0 when the number is not known.
    line.sweep.jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends up as
        // an unexpected argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--runner" && hasValue) {
            line.sweep.runner = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            line.sweep.assets = argv[++i];
        } else if (arg == "--jobs" && hasValue) {
            // atoi gives 0 for text that is not a number, so "abc", "0" and "-4" all become one
            // job.
            line.sweep.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--work" && hasValue) {
            line.sweep.work = argv[++i];
            line.ownWork = false;
        } else if (arg == "--keep") {
            line.sweep.keep = true;
        } else if (arg == "--only" && hasValue) {
            line.sweep.assetsToFault.emplace_back(argv[++i]);
        } else if (arg == "--fault" && hasValue) {
            const std::optional<Fault> fault = faultNamed(argv[++i]);
            if (!fault) {
                // `i` has already moved on to the value, so this prints the unknown kind and not
                // "--fault".
                std::cerr << "winter-faultsweep: unknown fault '" << argv[i] << "'\n";
                return std::nullopt;
            }
            line.sweep.faults.push_back(*fault);
        } else if (!arg.starts_with("--")) {
            line.sweep.scripts.emplace_back(arg);
        } else {
            std::cerr << "winter-faultsweep: unexpected argument '" << arg << "'\n";
            return std::nullopt;
        }
    }
    if (line.sweep.runner.empty() || line.sweep.assets.empty() || line.sweep.scripts.empty()) {
        return std::nullopt;
    }
    return line;
}

// Only files the game names: anything else is not a content fault of the game's.
bool namedOnly(const std::vector<std::string>& wanted) {
    const std::vector<NamedAsset> named = namedAssets();
    for (const std::string& path : wanted) {
        // Paths are compared as text, relative to the asset root: "./a.png" does not match
        // "a.png". The same spelling is later looked up among the opened files, so it has to be
        // exact.
        if (std::ranges::find(named, path, &NamedAsset::path) == named.end()) {
            std::cerr << "winter-faultsweep: the game names no file " << path << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<CommandLine> line = parseCommandLine(argc, argv);
    if (!line) {
        std::cerr << kUsage;
        return kBadInput;
    }
    // A reference, so the defaults filled in below land in the options handed to the sweep.
    FaultSweep::Options& options = line->sweep;
    if (options.assetsToFault.empty()) {
        for (const NamedAsset& asset : namedAssets()) {
            options.assetsToFault.push_back(asset.path);
        }
    } else if (!namedOnly(options.assetsToFault)) {
        return kBadInput;
    }
    if (options.faults.empty()) {
        options.faults = {Fault::Missing, Fault::Half, Fault::FewBytes};
    }
    if (line->ownWork) {
        // mkdtemp replaces the six X characters in the string itself, so `pattern` holds the real
        // path only after the call.
        std::string pattern = (fs::temp_directory_path() / "winter-faultsweep-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::cerr << "winter-faultsweep: cannot make a work directory\n";
            return kBadInput;
        }
        options.work = pattern;
    }

    const auto start = std::chrono::steady_clock::now();
    // Removes the work directory only if it was made above and --keep was not given; a directory
    // named with --work is left to its owner. Both ways out after the sweep is constructed must
    // call it.
    const auto removeOwnWork = [&] {
        if (line->ownWork && !options.keep) {
            std::error_code ignored;
            fs::remove_all(options.work, ignored);
        }
    };
    // The sweep takes its own copy of the options, so they must be complete by now; the local ones
    // still serve the summary.
    FaultSweep sweep(options);
    // The cases are judged against these sessions, so one that fails on the intact tree would make
    // the figures meaningless and ends the program here.
    if (const std::string failure = sweep.runBaseline(); !failure.empty()) {
        std::cerr << "winter-faultsweep: a session on the intact tree is not clean: " << failure << '\n';
        removeOwnWork();
        return kBadInput;
    }
    std::size_t passed = 0;
    std::size_t unreached = 0;
    std::set<std::string> unopened;
    // This is called from worker threads, but under the lock in FaultSweep::run, so the counters,
    // the set and the output need none of their own. The lines come out in the order the cases
    // finish.
    const std::vector<CaseResult> results = sweep.run([&](const CaseResult& result) {
        if (result.unreached) {
            ++unreached;
            // Each fault of an unopened file arrives as a case of its own; the set folds them into
            // one "not run" line and sorts the names.
            unopened.insert(result.asset);
            return;
        }
        // Independent of the verdict: a case can pass and still get this note.
        if (result.otherWay) {
            std::cout << "note: " << faultName(result.fault) << ' ' << result.asset
                      << ": the game went through other screens than on the intact tree\n";
        }
        if (result.passed) {
            ++passed;
        } else {
            std::cout << "FAIL " << faultName(result.fault) << ' ' << result.asset << ": " << result.why
                      << '\n'
                      << std::flush;
        }
    });
    removeOwnWork();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& asset : unopened) {
        std::cout << "not run: " << asset << '\n';
    }
    // Cases not run count neither for nor against: 10 files with 3 faults make 30 cases, and if no
    // session opens one of the files, the total is 27.
    const std::size_t run = results.size() - unreached;
    std::cout << "winter-faultsweep: " << passed << " of " << run << " cases pass ("
              << options.assetsToFault.size() << " files x " << options.faults.size() << " faults; "
              << unreached << " not run: files no session opens; " << seconds << " s)\n";
    return passed == run ? 0 : kFaultsFound;
}
