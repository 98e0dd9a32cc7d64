#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace winter::faultsweep {

// Notes each file opened under a directory tree while it lives (inotify), by whichever process.
class OpenedFiles {
  public:
    // Throws std::system_error when the tree cannot be watched.
    explicit OpenedFiles(std::filesystem::path root);
    ~OpenedFiles();
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The files opened so far, relative to the root.
    [[nodiscard]] std::set<std::string> collect();

  private:
    std::filesystem::path m_root;
    int m_fd;
    std::map<int, std::string> m_directories;  // watch descriptor -> directory relative to the root
    std::set<std::string> m_opened;
};

}  // namespace winter::faultsweep
