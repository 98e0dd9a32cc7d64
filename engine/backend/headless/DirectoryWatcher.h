#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Finds the files under a directory that are new or changed (in size or modification time) since
// the previous scan. Files that disappear are forgotten, so writing them again counts as new.
class DirectoryWatcher {
  public:
    struct Change {
        std::string path;  // relative to the watched directory, "/"-separated
        std::uintmax_t size = 0;
    };

    // Files present now are taken as the starting state.
    explicit DirectoryWatcher(std::filesystem::path root);

    // The changes since the previous scan, sorted by path.
    [[nodiscard]] std::vector<Change> scan();

  private:
    struct Seen {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
        bool operator==(const Seen&) const = default;
    };
    [[nodiscard]] std::map<std::string, Seen> snapshot() const;

    std::filesystem::path m_root;
    std::map<std::string, Seen> m_seen;
};

}  // namespace engine
