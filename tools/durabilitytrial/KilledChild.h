#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace winter::durability {

// The progress lines a child of the trial writes to file descriptor kProgressFd.
inline constexpr int kProgressFd = 3;

// Writes one progress line ("ready 12", "saved 13") to kProgressFd, in a single write, so that a
// kill never cuts a line short.
void reportProgress(const std::string& line);

// Runs this program again with `arguments` and kills it with SIGKILL `killAfter` after its first
// progress line. Its standard output is discarded; its standard error is this one's.
class KilledChild {
  public:
    struct Outcome {
        std::vector<std::string> lines;  // every progress line, the first one included
        bool killed = false;             // false: it ended by itself before the kill
        std::string failure;             // why it could not be run; empty when it ran
    };

    [[nodiscard]] static Outcome run(std::vector<std::string> arguments, std::chrono::microseconds killAfter);
};

}  // namespace winter::durability
