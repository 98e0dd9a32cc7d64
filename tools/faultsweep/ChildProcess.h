#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace winter::faultsweep {

// How a child process ended.
struct Ending {
    bool exited = false;  // false: killed by a signal (or it could not be started)
    int status = -1;      // the exit status, or the signal number; -1 when not started
    std::string reason;   // why it was not started
    [[nodiscard]] std::string describe() const;
};

// Runs `program` with `arguments` in a process of its own, its standard output and error both
// written to `output`, and waits for it to end. A crash stays in the child.
[[nodiscard]] Ending runChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& output);

}  // namespace winter::faultsweep
