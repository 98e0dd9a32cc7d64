#pragma once

#include <string>
#include <vector>

namespace winter::assetgen {

// Runs a program found on PATH with a fixed argument vector (no shell), its output discarded.
// Returns an empty string on exit status 0, otherwise what went wrong.
[[nodiscard]] std::string runProgram(const std::vector<std::string>& argv);

}  // namespace winter::assetgen
