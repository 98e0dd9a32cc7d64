#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Finds the files under a directory that are new or changed (in size or modification time) since
// the previous scan. Files that disappear are forgotten, so writing them again counts as new.
// Where the system can tell (inotify), a scan with nothing changed since the previous one returns
// at once instead of reading the whole tree again.
class DirectoryWatcher {
  public:
    struct Change {
        std::string path;  // relative to the watched directory, "/"-separated
        std::uintmax_t size = 0;
    };

    // Files present now are taken as the starting state.
    explicit DirectoryWatcher(std::filesystem::path root);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // The changes since the previous scan, sorted by path.
    [[nodiscard]] std::vector<Change> scan();

  private:
    struct Seen {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
        bool operator==(const Seen&) const = default;
    };
    // Reads the tree, watching each directory before its entries are read, so that whatever
    // changes after it was read is noticed.
    [[nodiscard]] std::map<std::string, Seen> snapshot();
    void watch(const std::filesystem::path& directory);
    // Whether anything may have changed under the root since the last call; true when unknown.
    [[nodiscard]] bool drainEvents();

    std::filesystem::path m_root;
    int m_events = -1;           // the inotify descriptor; -1: every scan reads the tree
    bool m_rootWatched = false;  // false while the root is missing: its creation is not an event
    std::map<std::string, Seen> m_seen;
};

}  // namespace engine
