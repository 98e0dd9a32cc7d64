/*
 * Runs queued jobs on threads that share one mutex-guarded queue, running count and failure list.
 * submit() adds a job and wakes one worker, which runs it unlocked and records its failure text;
 * the last to finish wakes wait(). Destruction lets the queue drain before joining.
 */
#include "tools/assetgen/ThreadPool.h"

#include <exception>
#include <utility>

namespace winter::assetgen {

ThreadPool::ThreadPool(unsigned workers) {
    for (unsigned i = 0; i < (workers == 0 ? 1 : workers); ++i) {
        m_workers.emplace_back([this] { work(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobReady.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void ThreadPool::submit(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_jobReady.notify_one();
}

std::vector<std::string> ThreadPool::wait() {
    std::unique_lock lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_jobs.empty() && m_running == 0; });
    // The exchange empties the list, so a later wait() reports only newer failures.
    return std::exchange(m_failures, {});
}

void ThreadPool::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Queued jobs still run while stopping; a worker leaves once none are left.
        if (m_jobs.empty()) {
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Counted before unlocking, so wait() cannot take an empty queue for finished work.
        ++m_running;
        lock.unlock();
        std::string failure;
        try {
            failure = job();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        lock.lock();
        if (!failure.empty()) {
            m_failures.push_back(std::move(failure));
        }
        if (--m_running == 0 && m_jobs.empty()) {
            m_allDone.notify_all();
        }
    }
}

}  // namespace winter::assetgen
