#include "engine/services/TexturePrefetcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace engine {
namespace {

// The worker's own read: FileUtils reports its failures, which belong to the engine thread, so a
// file this cannot read is left to the engine thread's read, which says why.
std::optional<std::string> readWhole(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> data;
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
            data = std::move(bytes);
        }
    }
    std::fclose(file);
    return data;
}

std::size_t workerCount() {
    // The engine thread mostly waits for these while a screen is built, so they may take every
    // core; more than four would only hold more decoded pictures in memory at once.
    constexpr std::size_t kMostWorkers = 4;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostWorkers);
}

}  // namespace

TexturePrefetcher::~TexturePrefetcher() {
    for (std::jthread& worker : m_workers) {
        worker.request_stop();
    }
    m_workers.clear();  // joins; unclaimed results go with m_jobs
}

void TexturePrefetcher::prefetch(const TextureLoader& loader, std::span<const std::string> fullPaths) {
    {
        const std::lock_guard lock(m_mutex);
        const std::unordered_set<std::string> wanted(fullPaths.begin(), fullPaths.end());
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            it = wanted.contains(it->first) ? std::next(it) : dropLocked(it);
        }
        for (const std::string& path : fullPaths) {
            const auto [found, added] =
                m_jobs.try_emplace(path, Job{&loader, State::Queued, false, std::nullopt});
            if (added) {
                m_queue.push_back(path);
            } else {
                found->second.dropped = false;
            }
        }
    }
    if (m_workers.empty() && !fullPaths.empty()) {
        startWorkers();
    }
    m_queued.notify_all();
}

std::optional<DecodeResult> TexturePrefetcher::claim(const std::string& fullPath) {
    std::unique_lock lock(m_mutex);
    const auto found = m_jobs.find(fullPath);
    if (found == m_jobs.end()) {
        return std::nullopt;
    }
    Job& job = found->second;
    if (job.state == State::Queued) {
        std::erase(m_queue, fullPath);
        m_jobs.erase(found);
        return std::nullopt;
    }
    job.dropped = false;  // an earlier list's, asked for after all
    m_decoded.wait(lock, [&job] { return job.state == State::Done; });
    std::optional<DecodeResult> result = std::move(job.result);
    m_jobs.erase(fullPath);
    return result;
}

void TexturePrefetcher::clear() {
    std::unique_lock lock(m_mutex);
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        it = dropLocked(it);
    }
    m_decoded.wait(lock, [this] { return m_jobs.empty(); });
}

void TexturePrefetcher::startWorkers() {
    const std::size_t count = workerCount();
    for (std::size_t i = 0; i < count; ++i) {
        m_workers.emplace_back([this](const std::stop_token& stop) { work(stop); });
    }
}

void TexturePrefetcher::work(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (m_queued.wait(lock, stop, [this] { return !m_queue.empty(); })) {
        const std::string path = std::move(m_queue.front());
        m_queue.pop_front();
        Job& job = m_jobs.at(path);  // a node's address stays while others come and go
        job.state = State::Decoding;
        const TextureLoader& loader = *job.loader;
        lock.unlock();

        std::optional<DecodeResult> result;
        if (const std::optional<std::string> data = readWhole(path)) {
            result = loader.decode(path, *data);
            loader.releaseThreadState();
        }

        lock.lock();
        if (job.dropped) {
            m_jobs.erase(path);
        } else {
            job.result = std::move(result);
            job.state = State::Done;
        }
        m_decoded.notify_all();
    }
}

TexturePrefetcher::Jobs::iterator TexturePrefetcher::dropLocked(Jobs::iterator job) {
    switch (job->second.state) {
        case State::Queued:
            std::erase(m_queue, job->first);
            return m_jobs.erase(job);
        case State::Decoding:
            job->second.dropped = true;  // its worker lets it go
            return std::next(job);
        case State::Done:
            return m_jobs.erase(job);
    }
    return std::next(job);
}

}  // namespace engine
