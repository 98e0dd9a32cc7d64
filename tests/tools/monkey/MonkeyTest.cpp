// The monkey in-process on the generated tree: the same seed plays the same round, and a file
// the game names but the tree lacks stops the run with the engine's line about it.
#include "tools/monkey/Monkey.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tools/monkey/LogWatch.h"

namespace winter::monkey {
namespace {

namespace fs = std::filesystem;

struct Played {
    Monkey::Report report;
    std::string trace;
};

Played play(const fs::path& assets, std::uint64_t seed, std::size_t events, std::uint32_t jumpEvery) {
    std::ostringstream trace;
    Monkey::Options options;
    options.assetRoot = assets;
    options.seed = seed;
    options.events = events;
    options.jumpEvery = jumpEvery;
    options.trace = &trace;
    Played played{Monkey(options).run(), {}};
    played.trace = trace.str();
    return played;
}

TEST(MonkeyTest, TheSameSeedPlaysTheSameTraceAndAnotherSeedAnother) {
    const Played first = play(WINTER_ASSET_DIR, 5, 120, 6);
    const Played again = play(WINTER_ASSET_DIR, 5, 120, 6);
    const Played other = play(WINTER_ASSET_DIR, 6, 120, 6);
    EXPECT_EQ(first.report.eventsRun, 120u);
    EXPECT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace, again.trace);
    EXPECT_EQ(first.report.eventsPerLayer, again.report.eventsPerLayer);
    EXPECT_NE(first.trace, other.trace);
}

// A copy of the generated tree made of links, but for one directory left empty.
class TreeWithoutADirectory {
  public:
    explicit TreeWithoutADirectory(const std::string& emptied) {
        std::string pattern = (fs::temp_directory_path() / "winter-monkey-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        m_root = pattern;
        for (const fs::directory_entry& entry : fs::directory_iterator(WINTER_ASSET_DIR)) {
            const fs::path name = entry.path().filename();
            if (name == emptied) {
                fs::create_directory(m_root / name);
            } else {
                fs::create_symlink(entry.path(), m_root / name);
            }
        }
    }
    ~TreeWithoutADirectory() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    TreeWithoutADirectory(const TreeWithoutADirectory&) = delete;
    TreeWithoutADirectory& operator=(const TreeWithoutADirectory&) = delete;

    [[nodiscard]] const fs::path& root() const { return m_root; }

  private:
    fs::path m_root;
};

TEST(MonkeyTest, AFileMissingFromTheTreeStopsTheRunWithItsLine) {
    const TreeWithoutADirectory tree("DecoratSnow");
    // Every event a jump: the snowman screen comes within the first few dozen.
    const Played played = play(tree.root(), 1, 200, 1);
    ASSERT_TRUE(played.report.failure.has_value());
    EXPECT_NE(played.report.failure->message.find("not found"), std::string::npos)
        << played.report.failure->message;
    EXPECT_NE(played.report.failure->message.find("DecoratSnow/"), std::string::npos)
        << played.report.failure->message;
    EXPECT_LT(played.report.eventsRun, 200u);
    EXPECT_EQ(played.report.failure->event, played.report.eventsRun);
}

// Records what reaches it, standing for the sink the watch was put in front of.
class Collector final : public engine::LogSink {
  public:
    void write(std::string_view line) override { lines += std::string(line) += '\n'; }
    std::string lines;
};

TEST(LogWatchTest, KeepsTheFirstMatchAndPassesEveryLineOn) {
    Collector below;
    engine::LogSink* const previous = engine::Log::setSink(&below);
    {
        const LogWatch watch("not found");
        engine::Log::write("all well");
        EXPECT_FALSE(watch.firstMatch().has_value());
        engine::Log::write("TextureCache: image file \"a.png\" not found");
        engine::Log::write("TextureCache: image file \"b.png\" not found");
        EXPECT_EQ(watch.firstMatch(), "TextureCache: image file \"a.png\" not found");
    }
    engine::Log::write("after");
    engine::Log::setSink(previous);
    EXPECT_EQ(below.lines,
              "all well\nTextureCache: image file \"a.png\" not found\n"
              "TextureCache: image file \"b.png\" not found\nafter\n");
}

}  // namespace
}  // namespace winter::monkey
