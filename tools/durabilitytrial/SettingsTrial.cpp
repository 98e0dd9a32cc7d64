#include "tools/durabilitytrial/SettingsTrial.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "tools/durabilitytrial/KilledChild.h"
#include "tools/durabilitytrial/TrialNames.h"

namespace winter::durability {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCounter = "counter";
// Fillers make a save a few kilobytes, so that kills land inside writes as well as between them.
constexpr int kFillers = 200;
// A save takes about a millisecond or more: kills fall among dozens of saves.
constexpr std::chrono::microseconds kLongestRun{60'000};

std::string fillerKey(int index) {
    std::string key("filler");
    key += std::to_string(index);
    return key;
}

// Set `number`: every key's value follows from the number, and some keys differ between
// neighbouring sets in kind as well as in value.
void store(engine::UserDefault& settings, int number) {
    settings.setIntegerForKey(kCounter, number);
    settings.setIntegerForKey("UnitScene", number % 2);
    settings.setBoolForKey("Skate", number % 2 == 0);
    settings.setBoolForKey("House", number % 3 == 0);
    settings.setBoolForKey("SnowMan", number % 5 == 0);
    for (int index = 0; index < kFillers; ++index) {
        settings.setIntegerForKey(fillerKey(index), number * 1000 + index);
    }
}

// The first key whose value is not the one of set `number`, read with the game's own reader.
std::optional<std::string> mismatchOf(engine::UserDefault& settings, int number) {
    if (settings.getIntegerForKey("UnitScene", -1) != number % 2) {
        return "UnitScene";
    }
    const struct {
        const char* key;
        bool value;
    } flags[] = {{"Skate", number % 2 == 0}, {"House", number % 3 == 0}, {"SnowMan", number % 5 == 0}};
    for (const auto& flag : flags) {
        if (settings.getBoolForKey(flag.key, !flag.value) != flag.value) {
            return flag.key;
        }
    }
    for (int index = 0; index < kFillers; ++index) {
        if (settings.getIntegerForKey(fillerKey(index), -1) != number * 1000 + index) {
            return fillerKey(index);
        }
    }
    return std::nullopt;
}

// The set the file holds, checked whole: its number, or why it is no set at all. A missing file
// is set 0 (nothing saved yet).
struct StoredSet {
    int number = 0;
    std::string fault;
};

StoredSet readStored(engine::UserDefault& settings) {
    StoredSet stored;
    stored.number = settings.getIntegerForKey(kCounter, -1);
    if (stored.number < 0) {
        stored.number = 0;
        if (fs::exists(settings.filePath())) {
            stored.fault = "the counter is lost";
        }
    } else if (std::optional<std::string> key = mismatchOf(settings, stored.number)) {
        stored.fault = "set " + std::to_string(stored.number) + " is mixed at \"" + *key + "\"";
    }
    return stored;
}

// The temporaries of killed saves in the settings directory.
std::set<std::string> temporariesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (temporaryTarget(name) == std::string_view(engine::UserDefault::kFileName)) {
            names.insert(name);
        }
    }
    return names;
}

// The last number of lines "<word> <number>", or `fallback`.
int lastNumber(const std::vector<std::string>& lines, const std::string& word, int fallback) {
    int last = fallback;
    for (const std::string& line : lines) {
        if (line.rfind(word + ' ', 0) == 0) {
            last = std::stoi(line.substr(word.size() + 1));
        }
    }
    return last;
}

}  // namespace

void SettingsTrial::child(const std::string& directory) {
    engine::Log::setEcho(false);
    engine::FileUtils::getInstance().setWritablePath(directory);
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // The first read is the start-up: it removes the temporaries of killed saves.
    const StoredSet found = readStored(settings);
    if (!found.fault.empty()) {
        reportProgress("broken: " + found.fault);
        ::_exit(1);
    }
    reportProgress("ready " + std::to_string(found.number));
    // Odd sets are saved as the flush points do, even ones as the taps do; every other tap waits.
    for (int number = found.number + 1;; ++number) {
        store(settings, number);
        reportProgress("begun " + std::to_string(number));
        if (number % 2 == 1) {
            if (settings.flush()) {
                reportProgress("saved " + std::to_string(number));
            }
        } else {
            settings.flushInBackground();
            if (number % 4 == 0 && settings.finishBackgroundFlushes()) {
                reportProgress("saved " + std::to_string(number));
            }
        }
    }
}

bool SettingsTrial::run(int kills) {
    std::mt19937_64 random(m_seed);
    std::uniform_int_distribution<std::int64_t> killAfter(0, kLongestRun.count());
    int saved = 0;  // the newest set whose save returned
    int begun = 0;  // the newest set whose save began
    int leftovers = 0;
    std::set<std::string> previousTemporaries;
    for (int kill = 1; kill <= kills; ++kill) {
        const KilledChild::Outcome outcome = KilledChild::run({"--child", "settings", m_directory},
                                                              std::chrono::microseconds(killAfter(random)));
        const std::string first = outcome.lines.empty() ? "no line" : outcome.lines.front();
        if (!outcome.failure.empty() || !outcome.killed || first.rfind("ready ", 0) != 0) {
            std::printf("settings: run %d: %s (%s)\n", kill, first.c_str(),
                        outcome.failure.empty() ? "ended by itself" : outcome.failure.c_str());
            return false;
        }
        // What the child found at its start is what the previous run left on disk.
        const int found = lastNumber(outcome.lines, "ready", -1);
        if (found < saved || found > begun) {
            std::printf(
                "settings: run %d found set %d; the last save that returned was %d, the last begun %d\n",
                kill, found, saved, begun);
            return false;
        }
        for (const std::string& name : temporariesIn(m_directory)) {
            if (previousTemporaries.count(name) > 0) {
                std::printf("settings: run %d: \"%s\" of the run before was not removed at start-up\n", kill,
                            name.c_str());
                return false;
            }
        }
        saved = lastNumber(outcome.lines, "saved", found);
        begun = lastNumber(outcome.lines, "begun", found);
        previousTemporaries = temporariesIn(m_directory);
        leftovers += previousTemporaries.empty() ? 0 : 1;
    }

    // The last kill is checked by this process's own start-up, with the same reader.
    engine::Log::setEcho(false);
    engine::FileUtils::getInstance().setWritablePath(m_directory);
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const StoredSet last = readStored(settings);
    if (!last.fault.empty() || last.number < saved || last.number > begun ||
        !temporariesIn(m_directory).empty()) {
        std::printf(
            "settings: after the last run: set %d (%s), saves returned up to %d, begun up to %d, %d "
            "temporaries\n",
            last.number, last.fault.c_str(), saved, begun,
            static_cast<int>(temporariesIn(m_directory).size()));
        return false;
    }
    std::printf(
        "settings: %d kills (seed %llu): every start found one whole set, none older than the last "
        "returned save; the last start found set %d; %d kills left a temporary, each removed at the next "
        "start\n",
        kills, static_cast<unsigned long long>(m_seed), last.number, leftovers);
    return true;
}

}  // namespace winter::durability
