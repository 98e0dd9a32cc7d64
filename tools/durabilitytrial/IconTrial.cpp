/*
 * Kills icon downloads part-way and judges what they leave in the cache directory. The parent's
 * run() serves a fresh set of icons for each round, starts this program again to run child(), and
 * reads the directory once that process is dead. Two records carry over between rounds: the bytes
 * served under each cache name, and the temporaries seen after the previous kill, which the next
 * start must have removed. The order within a round matters: routes first, then the child, then
 * the listing. After the last round the parent starts the client itself, since no further child
 * would clean up after that kill.
 */
#include "tools/durabilitytrial/IconTrial.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "Classes/MD5.h"
#include "Classes/ZWHttpSingleton.h"
#include "Classes/ZWIconImage.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "tools/catalogueserver/SampleCatalogue.h"
#include "tools/durabilitytrial/KilledChild.h"
#include "tools/durabilitytrial/TrialNames.h"
#include "tools/loopbackhttp/LoopbackHttpServer.h"

namespace winter::durability {
namespace {

namespace fs = std::filesystem;

// Each run's catalogue lists new icons, so that every run downloads.
constexpr int kIconsPerRun = 12;
// A large icon and a slow link: each transfer takes a few milliseconds, each write about one.
constexpr int kIconSide = 320;
constexpr std::size_t kChunkBytes = 4096;
constexpr std::chrono::milliseconds kChunkPause{1};
// Kill delays are drawn from 0 to 150,000 microseconds, counted from the child's first line, so a
// run may die at once or live for up to 0.15 s.
constexpr std::chrono::microseconds kLongestRun{150'000};

// The run number is part of the path: run 3, index 0 gives "/icons/3/0.png". Cache names are
// hashes of the URL, so a new path means a name the cache does not hold yet.
std::string iconTargetOf(int run, int index) {
    std::string target("/icons/");
    target += std::to_string(run);
    target += '/';
    target += std::to_string(index);
    target += ".png";
    return target;
}

// The cache as it is on disk: whole icons by name, temporaries, and whatever else is there.
struct CacheListing {
    std::vector<std::string> icons;
    // A set, because the next round looks these names up one by one.
    std::set<std::string> temporaries;
    // A single entry here fails the trial.
    std::vector<std::string> strangers;
};

// Sorts each directory entry into one of the three groups. A directory that can't be opened gives
// an empty listing instead of an exception, because the iterator takes an error code.
CacheListing list(const fs::path& cache) {
    CacheListing listing;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache, error)) {
        const std::string name = entry.path().filename().string();
        const std::optional<std::string_view> target = temporaryTarget(name);
        std::error_code kind;
        if (!entry.is_regular_file(kind)) {
            // Subdirectories and entries whose type can't be read land here too, whatever their
            // name.
            listing.strangers.push_back(name);
        } else if (target && isIconName(*target)) {
            // A temporary counts only when the file it stands for has an icon's name; one for
            // another file is a stranger.
            listing.temporaries.insert(name);
        } else if (isIconName(name)) {
            listing.icons.push_back(name);
        } else {
            listing.strangers.push_back(name);
        }
    }
    return listing;
}

// Why the cached icon `name` is not a whole one of those served, or nothing when it is.
std::optional<std::string> faultOfCached(const fs::path& cache, const std::string& name,
                                         const std::map<std::string, std::string>& served) {
    const auto expected = served.find(name);
    if (expected == served.end()) {
        return "was never served";
    }
    // An unreadable file is reported as 0 bytes, just as an empty one is.
    const std::optional<std::string> bytes =
        engine::FileUtils::getInstance().getFileData((cache / name).string());
    if (!bytes || *bytes != expected->second) {
        return "is not the icon served (" + std::to_string(bytes ? bytes->size() : 0) + " of " +
               std::to_string(expected->second.size()) + " bytes)";
    }
    // The bytes already match those served, so this last test is about whether they decode.
    return ZWIconImage::faultOf(*bytes);
}

// Sends this process's standard output to /dev/null while it lives: the client lists the cache
// there at its start.
class QuietStandardOutput {
  public:
    QuietStandardOutput() : m_saved(::dup(STDOUT_FILENO)) {
        // Text buffered earlier must leave before the descriptor changes, or it would end up in
        // /dev/null.
        std::fflush(stdout);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::close(devNull);
        }
    }
    ~QuietStandardOutput() {
        // Flushed while the descriptor still points to /dev/null; later, the discarded text would
        // appear on the real output.
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

  private:
    int m_saved;
};

}  // namespace

void IconTrial::child(const std::string& directory, const std::string& server) {
    engine::Log::setEcho(false);
    // Without a host there is no network check: the download is asked for directly.
    const engine::RefPtr<ZWHttpSingleton> client = ZWHttpSingleton::create(directory, server);
    // The parent's kill clock starts at this line, so it comes after the client's start-up and
    // before the first request.
    reportProgress("ready");
    client->downloadTheIcons();
    engine::HttpClient& http = engine::HttpClient::getInstance();
    while (client->isBusy()) {
        (void)http.waitForResponse(std::chrono::milliseconds(20));
        http.dispatchResponses();
    }
    reportProgress("done " + std::to_string(client->getIconsArray().size()));
    // The parent treats a child that ends by itself as a failure, so a finished one stays alive
    // for its kill. The loop is needed because pause() returns after a handled signal.
    for (;;) {
        ::pause();
    }
}

bool IconTrial::run(int kills) {
    std::mt19937_64 random(m_seed);
    std::uniform_int_distribution<std::int64_t> killAfter(0, kLongestRun.count());
    // One server lasts for all rounds, so the base address inside the hashed URLs stays the same.
    net::LoopbackHttpServer server;
    const fs::path cache = fs::path(m_directory) / ZWHttpSingleton::kCacheDirectoryName;
    std::map<std::string, std::string> served;          // cache name -> the bytes served for its URL
    std::map<std::string, fs::file_time_type> checked;  // icons found whole, and when they were written
    std::set<std::string> previousTemporaries;
    int leftovers = 0;
    int finished = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        std::vector<std::string> urls;
        for (int index = 0; index < kIconsPerRun; ++index) {
            const std::string target = iconTargetOf(kill, index);
            // Picture numbers run on across rounds: run 1 draws 1 to 12, run 2 starts at (2 - 1) *
            // 12 + 0 + 1 = 13. No two icons share their bytes, so one stored under another's name
            // is noticed.
            const std::string png = catalogue::iconPng((kill - 1) * kIconsPerRun + index + 1, kIconSide);
            server.route(target, net::Answer::ok(png, "image/png").trickled(kChunkBytes, kChunkPause));
            urls.push_back(server.url(target));
            // Entries of earlier rounds are kept, since their icons stay in the cache and may be
            // checked again.
            served[MD5(urls.back()).md5() + ".png"] = png;
        }
        server.route(catalogue::kCatalogueTarget,
                     net::Answer::ok(catalogue::catalogueJson(urls), "application/json"));

        // The seed fixes the sequence of delays, but not the exact write that a kill interrupts.
        const KilledChild::Outcome outcome =
            KilledChild::run({"--child", "icons", m_directory, server.baseUrl()},
                             std::chrono::microseconds(killAfter(random)));
        if (!outcome.failure.empty() || !outcome.killed || outcome.lines.empty()) {
            std::printf("icons: run %d did not run to its kill (%s)\n", kill,
                        outcome.failure.empty() ? "ended by itself" : outcome.failure.c_str());
            return false;
        }
        // Only a child that got through its downloads has "done" as its last line; otherwise that
        // line is still "ready".
        finished += outcome.lines.back().rfind("done ", 0) == 0 ? 1 : 0;

        const CacheListing listing = list(cache);
        for (const std::string& name : listing.strangers) {
            std::printf("icons: run %d left \"%s\" in the cache\n", kill, name.c_str());
            return false;
        }
        // Checked again only when written again since; the end checks them all.
        for (const std::string& name : listing.icons) {
            std::error_code error;
            const fs::file_time_type written = fs::last_write_time(cache / name, error);
            if (const auto seen = checked.find(name); seen != checked.end() && seen->second == written) {
                continue;
            }
            checked[name] = written;
            if (const std::optional<std::string> fault = faultOfCached(cache, name, served)) {
                std::printf("icons: run %d: cached \"%s\" %s\n", kill, name.c_str(), fault->c_str());
                return false;
            }
        }
        for (const std::string& name : listing.temporaries) {
            if (previousTemporaries.count(name) > 0) {
                std::printf("icons: run %d: \"%s\" of the run before was not removed at start-up\n", kill,
                            name.c_str());
                return false;
            }
        }
        // Replaced, not merged: each round is compared with the one just before it.
        previousTemporaries = listing.temporaries;
        // Counts runs that left something, not files: three temporaries after one kill add 1.
        leftovers += listing.temporaries.empty() ? 0 : 1;
    }

    // The last kill is checked by this process's own start-up: the client offers every cached icon
    // after removing the temporaries, and each passes the board's own check.
    engine::Log::setEcho(false);
    std::size_t accepted = 0;
    {
        // Declared before the client, so it is destroyed after it and also hides what the client
        // prints while shutting down. The block ends before the results are printed.
        const QuietStandardOutput quiet;
        const engine::RefPtr<ZWHttpSingleton> client = ZWHttpSingleton::create(m_directory, "");
        for (const std::string& name : client->getIconsArray()) {
            accepted += client->acceptIcon(name) ? 1 : 0;
        }
    }
    // Listed after the client's start, so a temporary still present was not cleaned up. Comparing
    // the counts catches an icon that was not offered as well as one that was refused: with 30
    // files and 29 accepted, the trial fails.
    const CacheListing last = list(cache);
    if (!last.temporaries.empty() || accepted != last.icons.size()) {
        std::printf("icons: after the last run: %d temporaries, %d of %d cached icons accepted\n",
                    static_cast<int>(last.temporaries.size()), static_cast<int>(accepted),
                    static_cast<int>(last.icons.size()));
        return false;
    }
    std::printf(
        "icons: %d kills (seed %llu): the cache only ever held whole icons that decode (%d cached "
        "of %d served); %d kills left a temporary, each removed at the next start; %d runs "
        "finished their downloads before the kill\n",
        kills, static_cast<unsigned long long>(m_seed), static_cast<int>(last.icons.size()),
        static_cast<int>(served.size()), leftovers, finished);
    return true;
}

}  // namespace winter::durability
