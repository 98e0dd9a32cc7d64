#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/faultsweep/FaultyTree.h"

namespace winter::faultsweep {

// What a runner session left in its trace.
struct Session {
    std::vector<std::string> logLines;
    std::vector<std::string> scenes;  // the running layers in order; "" once none runs
};

// Reads the runner's JSON-lines trace; lines of other types are skipped.
[[nodiscard]] Session readTrace(const std::string& jsonLines);

struct CaseResult {
    std::string asset;
    Fault fault = Fault::Missing;
    bool passed = false;
    std::string why;  // empty when passed
    // The game went through other screens than on the intact tree: a button drawn as nothing
    // cannot be tapped, so this is told, not failed.
    bool otherWay = false;
    // A file no script's intact session opens: no session can show its fault, so the case is not
    // run.
    bool unreached = false;
};

// For each named asset and each fault: a faulty copy of the tree, the runner playing on it, in a
// child process each, every script whose intact session opened the file, and for each two checks:
// the runner ended normally with status 0, and a log line that script's intact session did not
// write names the file. A case passes when every such script passes.
class FaultSweep {
  public:
    struct Options {
        std::filesystem::path runner;  // the winter-runner executable
        std::filesystem::path assets;  // the intact tree
        std::vector<std::filesystem::path> scripts;
        std::filesystem::path work;  // faulty trees and outputs go here, one directory a case
        unsigned jobs = 1;
        std::vector<std::string> assetsToFault;  // relative paths
        std::vector<Fault> faults;
        bool keep = false;  // keep each case's directory (tree, trace, output)
    };

    explicit FaultSweep(Options options);

    // Plays each script on an intact copy of the tree, noting the files it opens; the reason when
    // one of those sessions is not clean, naming its script.
    [[nodiscard]] std::string runBaseline();
    // Every case, `report` called for each as it finishes (from one thread at a time).
    std::vector<CaseResult> run(const std::function<void(const CaseResult&)>& report);

  private:
    struct Played {
        std::string failure;       // empty when the runner ended with status 0 and wrote a trace
        bool refusedTree = false;  // it would not start on the tree (status 2)
        std::string output;        // the runner's standard output and error
        Session session;
    };
    // What a script's session on the intact tree did.
    struct Baseline {
        std::string failure;  // empty when clean
        Session session;
        std::set<std::string> opened;  // the files it opened
    };
    Played play(const std::filesystem::path& tree, const std::filesystem::path& directory,
                const std::filesystem::path& script) const;
    Baseline playIntact(std::size_t script) const;
    // Empty when the script's session on `tree` passes, else why not.
    [[nodiscard]] std::string judge(const std::string& asset, const std::filesystem::path& tree,
                                    const std::filesystem::path& directory, std::size_t script,
                                    bool& otherWay) const;
    CaseResult runCase(const std::string& asset, Fault fault, std::size_t index) const;

    Options m_options;
    std::vector<Baseline> m_baselines;  // one a script, in the order of the scripts
};

}  // namespace winter::faultsweep
