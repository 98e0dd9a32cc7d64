// playthrough_bench: plays every screen of the game headless with every frame drawn by SDL's
// software renderer and reports, by the wall clock, every scene switch (the input to the first
// frame drawn with the new screen), the longest frame outside switches, and the memory the
// process holds after 10 switches, after the last one and at its peak.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Classes/AssetRoot.h"
#include "bench/playthrough/Playthrough.h"
#include "bench/playthrough/ProcessMemory.h"
#include "engine/services/TextureCache.h"

namespace {

using winter::bench::Playthrough;
using winter::bench::ProcessMemory;

constexpr const char* kUsage =
    "usage: playthrough_bench [--assets DIR] [--switches N] [--trace FILE] [--retain MIB] [--paced]\n"
    "  --assets DIR    the generated asset tree (default: build/assets)\n"
    "  --switches N    scene switches in all, at least one tour's (default: 1000)\n"
    "  --trace FILE    where the run's trace goes (default: /dev/null)\n"
    "  --retain MIB    the texture cache's retention budget (default: the cache's own)\n"
    "  --paced         frames start no sooner than 1/60 s apart, as on a display\n";

// The first tour stays a while on each screen, for its frames; the later ones pass quickly, for
// the memory that many switches leave behind.
constexpr double kFirstTourDwell = 1.0;
// At 60 frames a second this is 6 frames a screen, against 60 in the first tour.
constexpr double kLaterTourDwell = 0.1;
// Counted with the launch as the first switch. One tour and the launch make 28, so this point is
// reached within the first tour, and the growth printed at the end has its baseline.
constexpr std::size_t kEarlyMemoryAfter = 10;

// The initial values are the defaults for options not given. An empty retainMiB leaves the cache's
// budget untouched, which differs from an explicit 0.
struct CommandLine {
    std::string assets = "build/assets";
    std::size_t switches = 1000;
    std::string trace = "/dev/null";
    std::optional<std::size_t> retainMiB;
    bool paced = false;
};

// The whole text must be a number that fits. "12x" stops before the x and fails the end check; an
// empty text, "-1" or a number too large fails with an error code.
bool parseCount(std::string_view text, std::size_t& count) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size();
}

// On false, `line` may be partly filled in, and main() then prints the usage without using it. An
// option given twice keeps its last value.
bool parse(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The one option without a value, so it is handled before the check that a value follows.
        if (arg == "--paced") {
            line.paced = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        // Whatever comes next is taken as the value, even if it looks like an option: "--trace
        // --paced" names a trace file "--paced".
        const std::string_view value = argv[++i];
        if (arg == "--assets") {
            line.assets = value;
        } else if (arg == "--trace") {
            line.trace = value;
        } else if (arg == "--switches") {
            if (!parseCount(value, line.switches)) {
                return false;
            }
        } else if (arg == "--retain") {
            std::size_t mib = 0;
            if (!parseCount(value, mib)) {
                return false;
            }
            line.retainMiB = mib;
        } else {
            return false;
        }
    }
    return true;
}

double milliseconds(Playthrough::Seconds duration) {
    return duration.count() * 1000.0;
}

double mebibytes(std::uint64_t kib) {
    return static_cast<double>(kib) / 1024.0;
}

void printSwitch(const Playthrough::Switch& change) {
    std::printf("  %-22s -> %-22s %7.2f ms\n", change.from.c_str(), change.to.c_str(),
                milliseconds(change.took));
}

// Takes its own copy, because sorting would otherwise lose the order in which the switches
// happened. The list must not be empty; the switch from launch() ensures that for both callers.
void printSummary(const char* title, std::vector<Playthrough::Switch> switches) {
    std::sort(switches.begin(), switches.end(), [](const auto& a, const auto& b) { return a.took < b.took; });
    const Playthrough::Switch& longest = switches.back();
    // For an even count the median is the upper of the two middle values: of 28 switches it is
    // index 14, the 15th shortest.
    std::printf("%s: %zu switches, median %.2f ms, longest %.2f ms (%s -> %s)\n", title, switches.size(),
                milliseconds(switches[switches.size() / 2].took), milliseconds(longest.took),
                longest.from.c_str(), longest.to.c_str());
}

// Longest first: the screens furthest from a frame's budget lead.
void printLongestByScreen(const std::map<std::string, Playthrough::Seconds>& longest) {
    // The map is ordered by name, so the entries are copied out to be ordered by time.
    std::vector<std::pair<std::string, Playthrough::Seconds>> screens(longest.begin(), longest.end());
    std::sort(screens.begin(), screens.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("longest frame outside switches by screen (all tours):\n");
    for (const auto& [layer, took] : screens) {
        std::printf("  %-22s %7.2f ms\n", layer.empty() ? "(no layer)" : layer.c_str(), milliseconds(took));
    }
}

int run(const CommandLine& line) {
    // Opened before the game starts, so a bad path ends the run early, and declared before `game`,
    // so the stream outlives the runner that writes to it.
    std::ofstream trace(line.trace, std::ios::binary | std::ios::trunc);
    if (!trace) {
        std::fprintf(stderr, "playthrough_bench: cannot write %s\n", line.trace.c_str());
        return 1;
    }
    if (line.retainMiB) {
        // From MiB to bytes: 3 becomes 3,145,728. Set before the game is built, so the budget
        // holds from its first texture on.
        engine::TextureCache::getInstance().setRetentionBudget(*line.retainMiB << 20);
    }
    Playthrough game(line.assets, trace, line.paced);
    std::vector<Playthrough::Switch> firstTour{game.launch()};
    std::vector<Playthrough::Switch> all = firstTour;
    ProcessMemory early;
    const auto note = [&](const Playthrough::Switch& change) {
        all.push_back(change);
        // Tests for equality, so the reading is taken once, right at that switch and before the
        // tour goes on.
        if (all.size() == kEarlyMemoryAfter) {
            early = ProcessMemory::now();
        }
    };
    for (const winter::bench::TourStep& step : winter::bench::gameTour()) {
        // Steps that change no screen return nothing and so do not count as switches.
        if (auto change = game.play(step, kFirstTourDwell)) {
            firstTour.push_back(*change);
            note(*change);
        }
    }
    // A copy, as later tours may still raise the game's own figure. The tour's very last frame is
    // still held back here and counts towards all tours only.
    const Playthrough::Frame longestFirst = game.longestFrame();
    // Tours are played whole, so the total may pass the number asked for. Launch and first tour
    // give 28 and each further tour 27: asking for 1000 takes 36 more and lands on exactly 1000,
    // while 1001 ends at 1027. For 28 or fewer, the first tour is all.
    while (all.size() < line.switches) {
        for (const winter::bench::TourStep& step : winter::bench::gameTour()) {
            if (auto change = game.play(step, kLaterTourDwell)) {
                note(*change);
            }
        }
    }
    // Read before the report, whose sorted copies would add to the figure.
    const ProcessMemory last = ProcessMemory::now();

    std::printf("first tour, %.1f s on each screen:\n", kFirstTourDwell);
    for (const Playthrough::Switch& change : firstTour) {
        printSwitch(change);
    }
    printSummary("first tour", firstTour);
    printSummary("all tours", all);
    std::printf("longest frame outside switches: %.2f ms on %s (first tour), %.2f ms on %s (all tours)\n",
                milliseconds(longestFirst.took), longestFirst.layer.c_str(),
                milliseconds(game.longestFrame().took), game.longestFrame().layer.c_str());
    printLongestByScreen(game.longestFrameByScreen());
    // Growth is relative to the early reading: from 200 to 210 MiB prints +5.0 %. An early reading
    // of 0 prints 0.0 instead of dividing by zero.
    std::printf(
        "RSS after %zu switches %.1f MiB, after %zu switches %.1f MiB (%+.1f %%), peak %.1f MiB\n",
        kEarlyMemoryAfter, mebibytes(early.residentKiB), all.size(), mebibytes(last.residentKiB),
        early.residentKiB
            ? 100.0 * (static_cast<double>(last.residentKiB) / static_cast<double>(early.residentKiB) - 1.0)
            : 0.0,
        mebibytes(last.peakKiB));
    return 0;
}

}  // namespace

// Exits with 2 when the command line or the asset tree is unusable, before any game is built, and
// with 1 when the run itself fails. Results are printed after the last tour, so a tour that throws
// leaves just the error message.
int main(int argc, char** argv) {
    CommandLine line;
    if (!parse(argc, argv, line)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (const auto problem = winter::assetRootProblem(line.assets)) {
        std::fprintf(stderr, "playthrough_bench: %s\n", problem->c_str());
        return 2;
    }
    try {
        return run(line);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "playthrough_bench: %s\n", error.what());
        return 1;
    }
}
