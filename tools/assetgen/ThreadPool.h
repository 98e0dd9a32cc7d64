#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace winter::assetgen {

// A fixed set of workers running jobs that report failure as text (empty on success).
class ThreadPool final {
  public:
    using Job = std::function<std::string()>;

    explicit ThreadPool(unsigned workers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(Job job);
    // Waits until every submitted job has run; returns the failures, in no particular order.
    [[nodiscard]] std::vector<std::string> wait();

  private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_allDone;
    std::deque<Job> m_jobs;
    std::vector<std::string> m_failures;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;  // last: started once the state above exists
};

}  // namespace winter::assetgen
