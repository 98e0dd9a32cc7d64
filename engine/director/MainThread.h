#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Hands work from other threads (host callbacks, audio completions) to the engine thread, where
// the Director runs it at the start of the next frame in the order it was posted.
class MainThread final {
  public:
    using Task = std::function<void()>;

    static MainThread& getInstance();

    // The calling thread becomes the engine thread; the Director does this on its first frame.
    void bindToCurrentThread();
    [[nodiscard]] bool isCurrent() const;
    // Queues `task`; safe from any thread.
    void post(Task task);
    // Runs `task` now when called on the engine thread (or before any thread is bound), else
    // queues it.
    void runOrPost(Task task);
    // Runs every queued task; tasks they post wait for the next drain. Engine thread only.
    void drain();
    [[nodiscard]] std::size_t pending() const;
    // Forgets the bound thread and drops queued tasks.
    void reset();

  private:
    MainThread() = default;

    mutable std::mutex m_mutex;
    std::vector<Task> m_tasks;
    std::thread::id m_thread;
    bool m_bound = false;
};

}  // namespace engine
