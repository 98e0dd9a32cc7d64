#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

// Writes files atomically (FileUtils::writeFileAtomically) on a thread of its own, so that the
// thread handing them over never waits for the disk. Files are written in the order handed over;
// content handed over for the file whose write has not begun yet replaces it, so a burst of
// saves costs one write. Safe to call from any thread.
class BackgroundFileWriter final {
  public:
    BackgroundFileWriter() = default;
    // Writes everything still pending, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Queues `data` for `fullPath` and returns at once. The thread starts with the first post.
    void post(std::string fullPath, std::string data);

    // Blocks until everything posted before the call is written (or failed).
    void waitUntilWritten();
    // The same wait. False when a posted write failed (logged by the write) since the previous
    // finish().
    bool finish();

    // Writes `data` on the calling thread, after everything posted before, and before anything
    // posted while it runs. Needs no thread: usable in a process forked from this one.
    bool writeNow(const std::string& fullPath, std::string_view data);

  private:
    struct Pending {
        std::string fullPath;
        std::string data;
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Pending> m_pending;
    bool m_writing = false;  // a write is under way, on the thread or in writeNow()
    bool m_failed = false;   // a posted write failed since the last finish()
    bool m_stopping = false;
    std::thread m_thread;  // started by the first post
};

}  // namespace engine
