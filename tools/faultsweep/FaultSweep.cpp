/*
 * Plays scripts on intact and on damaged copies of an asset tree and judges whether each damage
 * was survived and logged. runBaseline must come first: it fills m_baselines with the log lines,
 * scenes and opened files of each script's intact session. run then spreads the asset and fault
 * pairs over threads; runCase picks the scripts that opened the asset, builds one faulty tree and
 * has judge compare each session with its baseline. Both phases go through play, which starts the
 * runner in a child process and reads back its trace.
 */
#include "tools/faultsweep/FaultSweep.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/faultsweep/ChildProcess.h"
#include "tools/faultsweep/OpenedFiles.h"

namespace winter::faultsweep {
namespace {

namespace fs = std::filesystem;

constexpr int kRefused = 2;  // the runner's status for a bad command line, among them a tree it refuses

// A file that cannot be opened reads as an empty string. A session without a trace therefore has
// no scenes, which playIntact reports as a failure.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tree's own directory written as a placeholder, so that lines of sessions on different
// copies of the tree compare equal.
std::string withoutRoot(std::string line, const fs::path& tree) {
    const std::string root = tree.string();
    // The search resumes at the start of the placeholder just written, so further occurrences in
    // the same line are replaced too.
    for (std::size_t at = line.find(root); at != std::string::npos; at = line.find(root, at)) {
        line.replace(at, root.size(), "<assets>");
    }
    return line;
}

// The last `count` lines of `text`.
std::string lastLines(const std::string& text, std::size_t count) {
    // Walks back one newline a round. The newline that ends the text takes the first round, hence
    // count + 1 rounds: for "a\nb\nc\n" and a count of 2, start goes 6, 5, 3, 1 and the result is
    // "b\nc\n". Running out of newlines means the text is short enough to return whole.
    std::size_t start = text.size();
    for (std::size_t found = 0; found <= count && start > 0; ++found) {
        const std::size_t newline = text.rfind('\n', start - 1);
        if (newline == std::string::npos) {
            return text;
        }
        start = newline;
    }
    return start < text.size() ? text.substr(start + 1) : std::string();
}

// Calls `each` for 0 .. count-1 on up to `jobs` threads, each index once; returns when all are done.
void inParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& each) {
    // The shared counter hands out the work: each fetch-and-increment gives an index to one thread
    // only, and a thread stops at its first index past the end. Long and short sessions thus
    // balance themselves. An exception leaving `each` would end the program, so the callers catch
    // inside their lambdas.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next++; index < count; index = next++) {
            each(index);
        }
    };
    // Declared after `next` and `work`, so it is destroyed before them; the jthread destructors
    // join, which is what makes this function wait for all the work.
    std::vector<std::jthread> workers;
    for (unsigned job = 0; job < std::max(1u, jobs); ++job) {
        workers.emplace_back(work);
    }
}

}  // namespace

Session readTrace(const std::string& jsonLines) {
    Session session;
    std::istringstream in(jsonLines);
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document event;
        event.Parse(line.c_str(), line.size());
        // A line that is not a JSON object with a string "type" is passed over, so a trace cut off
        // in mid-line still yields the events before it.
        if (event.HasParseError() || !event.IsObject() || !event.HasMember("type") ||
            !event["type"].IsString()) {
            continue;
        }
        const std::string_view type = event["type"].GetString();
        if (type == "log" && event.HasMember("text") && event["text"].IsString()) {
            session.logLines.emplace_back(event["text"].GetString(), event["text"].GetStringLength());
        } else if (type == "scene" && event.HasMember("layer")) {
            // A layer that is not a string, such as null, is kept as "", so that a stretch with no
            // layer still counts when scene lists are compared.
            session.scenes.emplace_back(event["layer"].IsString() ? event["layer"].GetString() : "");
        }
    }
    return session;
}

FaultSweep::FaultSweep(Options options) : m_options(std::move(options)) {}

// One runner session. Files go below `directory`, which must differ between sessions that run at
// the same time. A status other than 0 or a signal fills `failure` with the ending and the last
// five output lines, and the trace is then not read.
FaultSweep::Played FaultSweep::play(const fs::path& tree, const fs::path& directory,
                                    const fs::path& script) const {
    const fs::path out = directory / "out";
    const fs::path output = directory / "output.txt";
    // This also creates `directory` itself, which has to exist before the child opens output.txt
    // in it.
    fs::create_directories(out);
    const Ending ending = runChild(
        m_options.runner,
        {"--decode-audio", "--assets", tree.string(), "--out", out.string(), script.string()}, output);
    Played played;
    played.output = readFile(output);
    if (!ending.exited || ending.status != 0) {
        played.refusedTree = ending.exited && ending.status == kRefused;
        played.failure = "the runner ended with " + ending.describe() + ":\n" + lastLines(played.output, 5);
        return played;
    }
    played.session = readTrace(readFile(out / "trace.jsonl"));
    // Each session's tree lies at its own path; without this step a log line holding a path would
    // never equal its intact counterpart in judge.
    for (std::string& line : played.session.logLines) {
        line = withoutRoot(std::move(line), tree);
    }
    return played;
}

FaultSweep::Baseline FaultSweep::playIntact(std::size_t script) const {
    const fs::path directory = m_options.work / ("intact-" + std::to_string(script));
    Played played;
    Baseline baseline;
    {
        // The order matters: the tree must stand before it can be watched, the watch must be in
        // place before the runner starts, and the events are collected before the scope's end
        // removes the tree. Each script has a tree of its own, so sessions running side by side do
        // not mix their opened files.
        const FaultyTree tree(m_options.assets, directory / "assets");
        OpenedFiles opened(tree.root());
        played = play(tree.root(), directory, m_options.scripts[script]);
        baseline.opened = opened.collect();
    }
    if (!m_options.keep) {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
    if (!played.failure.empty()) {
        baseline.failure = played.failure;
    } else if (played.session.scenes.empty()) {
        baseline.failure = "the script shows no screen";
    }
    baseline.session = std::move(played.session);
    return baseline;
}

std::string FaultSweep::runBaseline() {
    // Sized before the threads start, so that each writes only its own element and no lock is
    // needed.
    m_baselines.assign(m_options.scripts.size(), {});
    inParallel(m_options.scripts.size(), m_options.jobs, [&](std::size_t script) {
        try {
            m_baselines[script] = playIntact(script);
        } catch (const std::exception& error) {
            m_baselines[script].failure = error.what();
        }
    });
    // The first failure in script order is returned, whichever session finished first.
    for (std::size_t script = 0; script < m_baselines.size(); ++script) {
        if (!m_baselines[script].failure.empty()) {
            return m_options.scripts[script].string() + ": " + m_baselines[script].failure;
        }
    }
    return {};
}

std::string FaultSweep::judge(const std::string& asset, const fs::path& tree, const fs::path& directory,
                              std::size_t script, bool& otherWay) const {
    const Session& intact = m_baselines[script].session;
    const Played played = play(tree, directory, m_options.scripts[script]);
    // Sticky across the scripts of a case: one session with different scenes sets it. A session
    // that failed says nothing about the way taken, so its scenes are not compared.
    otherWay = otherWay || (played.failure.empty() && played.session.scenes != intact.scenes);
    // The runner checks the tree's marker file before the game starts and names it when missing.
    if (played.refusedTree && played.output.find(asset) != std::string::npos) {
        return {};
    }
    if (!played.failure.empty()) {
        return played.failure;
    }
    // The line must both name the asset and be new. If the intact session also logs "loaded
    // a.png", that same line proves nothing about the fault and is not counted.
    const bool named = std::ranges::any_of(played.session.logLines, [&](const std::string& line) {
        return line.find(asset) != std::string::npos &&
               std::ranges::find(intact.logLines, line) == intact.logLines.end();
    });
    return named ? std::string() : std::string("no log line names it");
}

CaseResult FaultSweep::runCase(const std::string& asset, Fault fault, std::size_t index) const {
    CaseResult result{asset, fault, false, {}};
    std::vector<std::size_t> scripts;
    // A script that never opened the asset on the intact tree could not show the fault, so playing
    // it would only produce a false "no log line names it".
    for (std::size_t script = 0; script < m_baselines.size(); ++script) {
        if (m_baselines[script].opened.contains(asset)) {
            scripts.push_back(script);
        }
    }
    if (scripts.empty()) {
        result.unreached = true;
        return result;
    }
    // The case index keeps parallel cases apart. All scripts of the case share one faulty tree and
    // play on it in turn, each with its own numbered subdirectory for output.
    const fs::path directory = m_options.work / std::to_string(index);
    {
        const FaultyTree tree(m_options.assets, directory / "assets", asset, fault);
        for (const std::size_t script : scripts) {
            const std::string why =
                judge(asset, tree.root(), directory / std::to_string(script), script, result.otherWay);
            if (!why.empty()) {
                result.why += m_options.scripts.size() > 1
                                  ? m_options.scripts[script].filename().string() + ": " + why
                                  : why;
                result.why += '\n';
            }
        }
    }
    result.passed = result.why.empty();
    if (!result.passed) {
        // Each reason was added with a newline; the last is dropped. `why` cannot be empty here,
        // as that would have meant a pass.
        result.why.pop_back();
    }
    if (!m_options.keep) {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
    return result;
}

std::vector<CaseResult> FaultSweep::run(const std::function<void(const CaseResult&)>& report) {
    struct Case {
        std::string asset;
        Fault fault;
    };
    std::vector<Case> cases;
    for (const std::string& asset : m_options.assetsToFault) {
        for (const Fault fault : m_options.faults) {
            // Faults vary fastest: with three faults, the second fault of the third asset is case
            // 2 * 3 + 1 = 7. The results keep this order, while `report` sees the cases as they
            // finish.
            cases.push_back({asset, fault});
        }
    }
    std::vector<CaseResult> results(cases.size());
    std::mutex reporting;
    inParallel(cases.size(), m_options.jobs, [&](std::size_t index) {
        try {
            results[index] = runCase(cases[index].asset, cases[index].fault, index);
        } catch (const std::exception& error) {
            // An exception, such as a tree that cannot be built, fails this one case and lets the
            // others go on.
            results[index] = {cases[index].asset, cases[index].fault, false, error.what()};
        }
        // One lock around `report` lets the caller update plain counters and print without
        // locking. The call stands outside the try, so `report` must not throw.
        const std::lock_guard lock(reporting);
        report(results[index]);
    });
    return results;
}

}  // namespace winter::faultsweep
