/*
 * Hands file writes from any thread to one worker through a queue guarded by a single mutex. A
 * flag marks a write in progress, and the lock is dropped during the disk work so that posting
 * stays quick. One condition variable serves both the worker and the waiting callers, hence
 * notify_all throughout.
 */
#include "engine/services/BackgroundFileWriter.h"

#include <utility>

#include "engine/services/FileUtils.h"

namespace engine {

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex so that the worker cannot miss the change between testing its
        // condition and going to sleep.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void BackgroundFileWriter::post(std::string fullPath, std::string data) {
    {
        const std::lock_guard lock(m_mutex);
        // Only the newest queued entry may be replaced: an older one must still land before it.
        if (!m_pending.empty() && m_pending.back().fullPath == fullPath) {
            // Posting A, A leaves one entry with the later data; posting A, B, A leaves three.
            m_pending.back().data = std::move(data);
        } else {
            m_pending.push_back({std::move(fullPath), std::move(data)});
        }
        if (!m_thread.joinable()) {
            // Started under the lock, so two first posts cannot both create a thread.
            m_thread = std::thread([this] { run(); });
        }
    }
    m_changed.notify_all();
}

void BackgroundFileWriter::waitUntilWritten() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

bool BackgroundFileWriter::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
    // Reading the flag also clears it, so each failure is reported by one call.
    return !std::exchange(m_failed, false);
}

bool BackgroundFileWriter::writeNow(const std::string& fullPath, std::string_view data) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
    // Claims the writer's turn: the worker will not start an entry while this is set, though posts
    // can still queue.
    m_writing = true;
    lock.unlock();
    const bool written = FileUtils::writeFileAtomically(fullPath, data);
    lock.lock();
    m_writing = false;
    lock.unlock();
    m_changed.notify_all();
    return written;
}

void BackgroundFileWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Stopping does not cut the queue short: the loop exits only once it is empty.
        m_changed.wait(lock, [this] { return !m_writing && (!m_pending.empty() || m_stopping); });
        if (m_pending.empty()) {
            return;  // stopping, and nothing is left to write
        }
        // Taken off the queue before the lock is dropped, so a post for the same path queues a new
        // entry instead of changing data being written.
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        m_writing = true;
        lock.unlock();
        const bool written = FileUtils::writeFileAtomically(next.fullPath, next.data);
        lock.lock();
        m_writing = false;
        m_failed = m_failed || !written;
        m_changed.notify_all();
    }
}

}  // namespace engine
