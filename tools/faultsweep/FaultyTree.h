#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace winter::faultsweep {

// What is done to the one file.
enum class Fault {
    Missing,   // the file is not there
    Half,      // the first half of its bytes
    FewBytes,  // its first kFewBytes bytes
};
inline constexpr std::uintmax_t kFewBytes = 8;

[[nodiscard]] std::string_view faultName(Fault fault);  // "missing", "half", "few-bytes"
[[nodiscard]] std::optional<Fault> faultNamed(std::string_view name);

// A copy of an asset tree at `at` in which one file suffers a fault. Every other file is a hard
// link to the original (a symbolic link where the file system refuses), so making one costs a
// directory walk; the faulty file is a file of its own, so the original is never touched.
// Removed with the object.
class FaultyTree {
  public:
    // Throws std::filesystem::filesystem_error when the copy cannot be made, and
    // std::invalid_argument when `asset` is not a file of the tree.
    FaultyTree(const std::filesystem::path& source, std::filesystem::path at, const std::string& asset,
               Fault fault);
    // A copy with no fault, made the same way.
    FaultyTree(const std::filesystem::path& source, std::filesystem::path at);
    ~FaultyTree();
    FaultyTree(const FaultyTree&) = delete;
    FaultyTree& operator=(const FaultyTree&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return m_root; }

  private:
    // Links every file of `source` but `except` (none when empty).
    void linkAll(const std::filesystem::path& source, const std::filesystem::path& except);

    std::filesystem::path m_root;
};

}  // namespace winter::faultsweep
