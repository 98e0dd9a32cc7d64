/*
 * Detects changed files by comparing two readings of a directory tree, and uses inotify only to
 * decide whether a new reading is needed. A scan first empties the event queue, then reads the
 * tree and compares it with the stored reading. What the events say is not decoded. Once the
 * descriptor is closed after a failure it stays closed, and each later scan reads the tree.
 */
#include "engine/backend/headless/DirectoryWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

// The members are initialized in declaration order, so the root and the descriptor are ready when
// snapshot() uses them to add the watches.
DirectoryWatcher::DirectoryWatcher(fs::path root)
    : m_root(std::move(root)), m_events(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_seen(snapshot()) {}

DirectoryWatcher::~DirectoryWatcher() {
    if (m_events >= 0) {
        close(m_events);
    }
}

// Adding a directory that is already watched updates its existing watch, so repeated snapshots do
// not pile up watches.
void DirectoryWatcher::watch(const fs::path& directory) {
    if (m_events >= 0 && inotify_add_watch(m_events, directory.c_str(), kChanges) < 0) {
        // A directory that cannot be watched (gone already, or the system's limit reached) leaves
        // only the full reading, which is always right.
        close(m_events);
        m_events = -1;
    }
}

std::map<std::string, DirectoryWatcher::Seen> DirectoryWatcher::snapshot() {
    std::map<std::string, Seen> files;
    std::error_code error;
    m_rootWatched = fs::is_directory(m_root, error);
    if (m_rootWatched) {
        watch(m_root);
    }
    // Files may come and go while the directory is read; whatever cannot be read is skipped.
    for (fs::recursive_directory_iterator it(m_root, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (it->is_directory(fileError)) {
            // The iterator enters this directory only on the next increment, so the watch is in
            // place before its entries are read.
            watch(it->path());
            continue;
        }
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

bool DirectoryWatcher::drainEvents() {
    // Without a watched root, silence proves nothing, so the caller must read the tree.
    if (m_events < 0 || !m_rootWatched) {
        return true;
    }
    bool changed = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(m_events, buffer.data(), buffer.size());
        if (got > 0) {
            changed = true;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN: the queue is empty. Anything else: the events cannot be trusted any more.
        if (got == 0 || errno != EAGAIN) {
            close(m_events);
            m_events = -1;
            return true;
        }
        return changed;
    }
}

std::vector<DirectoryWatcher::Change> DirectoryWatcher::scan() {
    // Draining comes before the reading: an event that arrives during the snapshot stays queued
    // and makes the next scan read again.
    if (!drainEvents()) {
        return {};
    }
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
