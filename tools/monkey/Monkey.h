#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "Classes/ScreenRoutes.h"

namespace winter::monkey {

// Plays random events (MonkeyEvents) through the headless runner in rounds, each a fresh launch
// of the game that lasts a fixed number of events or until the quit question is answered "quit",
// and stops at the first failure: a log line saying
// that a file was not found, or a screen of the route table that no event reached. Crashes and
// sanitizer reports end the process on their own; the round's script is written beforehand so
// that it can be replayed.
class Monkey final {
  public:
    struct Options {
        std::filesystem::path assetRoot;
        std::uint64_t seed = 1;
        std::size_t firstRound = 0;  // rounds are seeded apart: runs from far apart ones share none
        std::size_t events = 1000;
        std::uint32_t jumpEvery = 40;
        // Bounds the recording a round keeps and keeps its script within what winter-runner reads.
        std::size_t roundEvents = 5000;
        // Where the running round's script goes ("" for nowhere); removed after a clean run.
        std::filesystem::path scriptFile;
        // Every round's trace, one after the other; the same events give the same text, as the
        // writable directory reads "$WRITABLE/" and logged addresses "0x?".
        std::ostream* trace = nullptr;
        std::ostream* progress = nullptr;  // a line after each round
    };

    struct Failure {
        std::size_t event = 0;  // counted from 1 over the whole run
        std::size_t round = 0;  // counted from 0
        std::string message;
    };

    struct Report {
        std::size_t eventsRun = 0;
        std::size_t rounds = 0;  // launches of the game: one per round length, and after a quit
        std::map<std::string, std::size_t> eventsPerLayer;  // the running layer's class -> events
        std::map<ScreenId, std::string> layerOfScreen;      // as seen after each jump
        std::optional<Failure> failure;
    };

    explicit Monkey(Options options) : m_options(std::move(options)) {}

    // Throws std::runtime_error when the offscreen platform cannot start.
    [[nodiscard]] Report run() const;

  private:
    void runRound(std::size_t round, std::size_t count, Report& report) const;
    void writeScript(std::size_t round, std::size_t count) const;

    Options m_options;
};

}  // namespace winter::monkey
