#include "engine/backend/headless/DirectoryWatcher.h"

namespace engine {

namespace fs = std::filesystem;

DirectoryWatcher::DirectoryWatcher(fs::path root) : m_root(std::move(root)), m_seen(snapshot()) {}

std::map<std::string, DirectoryWatcher::Seen> DirectoryWatcher::snapshot() const {
    std::map<std::string, Seen> files;
    std::error_code error;
    // Files may come and go while the directory is read; whatever cannot be read is skipped.
    for (fs::recursive_directory_iterator it(m_root, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) {
            continue;
        }
        const std::uintmax_t size = it->file_size(fileError);
        const fs::file_time_type modified = it->last_write_time(fileError);
        if (!fileError) {
            files.emplace(it->path().lexically_relative(m_root).generic_string(), Seen{size, modified});
        }
    }
    return files;
}

std::vector<DirectoryWatcher::Change> DirectoryWatcher::scan() {
    std::map<std::string, Seen> now = snapshot();
    std::vector<Change> changes;
    for (const auto& [path, seen] : now) {
        const auto before = m_seen.find(path);
        if (before == m_seen.end() || !(before->second == seen)) {
            changes.push_back({path, seen.size});
        }
    }
    m_seen = std::move(now);
    return changes;
}

}  // namespace engine
