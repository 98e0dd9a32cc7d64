/*
 * Records which files are opened below a directory by letting the kernel queue inotify events. The
 * constructor puts a watch on each directory present at that moment; collect later drains the
 * queue and turns each event's watch descriptor and file name back into a relative path.
 * Directories made afterwards are not watched, so the tree must be complete first.
 */
#include "tools/faultsweep/OpenedFiles.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace winter::faultsweep {
namespace {

namespace fs = std::filesystem;

std::system_error lastError(const char* what) {
    return {errno, std::generic_category(), what};
}

}  // namespace

OpenedFiles::OpenedFiles(fs::path root)
    : m_root(std::move(root)), m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0) {
        throw lastError("inotify_init1");
    }
    const auto watch = [this](const fs::path& directory) {
        const int descriptor = inotify_add_watch(m_fd, directory.c_str(), IN_OPEN | IN_ONLYDIR);
        if (descriptor < 0) {
            // The error is built before close, which may change errno. The descriptor is closed by
            // hand because the destructor does not run after a throwing constructor.
            const std::system_error error = lastError("inotify_add_watch");
            close(m_fd);
            throw error;
        }
        // The root itself is stored as ".", which collect has to leave out of the path.
        m_directories[descriptor] = fs::relative(directory, m_root).generic_string();
    };
    watch(m_root);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root)) {
        if (entry.is_directory()) {
            watch(entry.path());
        }
    }
}

OpenedFiles::~OpenedFiles() {
    close(m_fd);
}

std::set<std::string> OpenedFiles::collect() {
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    // The descriptor is non-blocking: once the queue is empty, read returns -1 and the loop ends
    // instead of waiting.
    for (ssize_t length = read(m_fd, buffer.data(), buffer.size()); length > 0;
         length = read(m_fd, buffer.data(), buffer.size())) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Events without a name concern the watched directory itself, and IN_ISDIR marks a
            // subdirectory, such as one opened by the walk in the constructor. Neither is an
            // opened file.
            if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                const std::string& directory = m_directories[event->wd];
                m_opened.insert(directory == "." ? std::string(event->name) : directory + '/' + event->name);
            }
            // Events vary in size: the name follows the fixed part and `len` counts it with its
            // padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return m_opened;
}

}  // namespace winter::faultsweep
