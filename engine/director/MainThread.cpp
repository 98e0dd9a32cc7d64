/*
 * A mutex-guarded queue through which other threads pass work to the engine thread, which empties
 * it once per pass of the Director's loop.
 */
#include "engine/director/MainThread.h"

namespace engine {

MainThread& MainThread::getInstance() {
    static MainThread instance;
    return instance;
}

void MainThread::bindToCurrentThread() {
    const std::lock_guard lock(m_mutex);
    m_thread = std::this_thread::get_id();
    m_bound = true;
}

bool MainThread::isCurrent() const {
    const std::lock_guard lock(m_mutex);
    return !m_bound || m_thread == std::this_thread::get_id();
}

void MainThread::post(Task task) {
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

void MainThread::runOrPost(Task task) {
    // The lock is already released here, so the task may itself call post() or runOrPost().
    if (isCurrent()) {
        task();
    } else {
        post(std::move(task));
    }
}

void MainThread::drain() {
    std::vector<Task> tasks;
    {
        const std::lock_guard lock(m_mutex);
        // Swapping the queue out lets tasks run unlocked. One that posts itself again runs once
        // per drain instead of looping forever.
        tasks.swap(m_tasks);
    }
    for (Task& task : tasks) {
        task();
    }
}

std::size_t MainThread::pending() const {
    const std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

void MainThread::reset() {
    const std::lock_guard lock(m_mutex);
    m_tasks.clear();
    m_bound = false;
}

}  // namespace engine
