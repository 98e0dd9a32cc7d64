#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/services/TextureLoader.h"

namespace engine {

// Decodes picture files ahead of their first use on a few worker threads, so that building a
// screen finds its pictures decoded and only uploads them. Each call to prefetch() names the
// pictures wanted next; decodes of earlier lists that nobody claimed are dropped then, silently.
// The workers start with the first prefetch and stop with the prefetcher.
class TexturePrefetcher final {
  public:
    TexturePrefetcher() = default;
    ~TexturePrefetcher();
    TexturePrefetcher(const TexturePrefetcher&) = delete;
    TexturePrefetcher& operator=(const TexturePrefetcher&) = delete;

    // Queues the files (full paths) in order for decoding with `loader`, which must outlive the
    // decodes (clear() waits for them). A file queued already keeps its place.
    void prefetch(const TextureLoader& loader, std::span<const std::string> fullPaths);
    // The decode of a queued file, waited for if it is under way; the file is then no longer
    // queued. Nullopt when the file was not queued, was not started yet (the caller decodes it
    // sooner itself than behind the queue) or could not be read (the caller's own read reports it).
    [[nodiscard]] std::optional<DecodeResult> claim(const std::string& fullPath);
    // Drops every queued and finished decode and waits for those under way.
    void clear();

  private:
    enum class State { Queued, Decoding, Done };
    struct Job {
        const TextureLoader* loader;
        State state = State::Queued;
        bool dropped = false;                // erased by its worker once decoded
        std::optional<DecodeResult> result;  // when Done; nullopt for an unreadable file
    };

    using Jobs = std::unordered_map<std::string, Job>;

    void startWorkers();
    void work(const std::stop_token& stop);
    // Lets the job go (its worker does, for one being decoded); the job after it.
    Jobs::iterator dropLocked(Jobs::iterator job);

    std::mutex m_mutex;
    std::condition_variable_any m_queued;  // a path was queued
    std::condition_variable m_decoded;     // a job left the Decoding state
    std::deque<std::string> m_queue;       // paths in State::Queued, first to decode first
    Jobs m_jobs;
    std::vector<std::jthread> m_workers;  // last: stopped and joined before the state above goes
};

}  // namespace engine
