/*
 * Gathers audio calls, log lines, host calls, scene changes and file changes into one list of
 * timed events. Audio, log and host calls arrive through callbacks as they happen; endStep then
 * picks up host requests not yet recorded, scans the watched directory and writes to the stream if
 * one is set. The mutex guards the event list and the marks telling which host requests were
 * recorded, while the last scene is kept without it and belongs to the engine thread.
 */
#include "engine/backend/headless/SessionRecorder.h"

#include <algorithm>

#include "engine/backend/headless/SceneQuery.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

std::optional<float> volumeOf(const AudioCall& call) {
    const bool isVolumeCall = call.operation == AudioCall::Operation::SetMusicVolume ||
                              call.operation == AudioCall::Operation::SetEffectsVolume;
    return isVolumeCall ? std::optional<float>(call.volume) : std::nullopt;
}

}  // namespace

HostMethod& HostMethod::returns(bool value) {
    m_method.returns(value);
    return *this;
}

HostMethod& HostMethod::onCall(RecordingJavaHost::Handler handler) {
    SessionRecorder* recorder = m_recorder;
    // Recording comes before the handler, so events the handler causes are listed after the call
    // itself.
    m_method.onCall([recorder, handler = std::move(handler)](const JavaHostRequest& request) {
        recorder->hostCalled(request);
        if (handler) {
            handler(request);
        }
    });
    return *this;
}

// A scene already running at this point counts as known and yields no event.
SessionRecorder::SessionRecorder(const FrameDriver& time, RecordingJavaHost& host,
                                 RecordingAudioBackend& audio, std::filesystem::path watchedDirectory)
    : m_time(time),
      m_host(host),
      m_audio(audio),
      m_files(std::move(watchedDirectory)),
      m_engineThread(std::this_thread::get_id()),
      m_lastScene(Director::getInstance().getRunningScene()) {
    m_previousSink = Log::setSink(this);
    m_audio.setListener([this](const AudioCall& call) {
        record(AudioEvent{now(), toString(call.operation), call.file, call.loop, volumeOf(call)});
    });
}

SessionRecorder::~SessionRecorder() {
    // The listener captures this, so it must be removed before the recorder goes away.
    m_audio.setListener({});
    Log::setSink(m_previousSink);
}

HostMethod SessionRecorder::addHostMethod(const std::string& className, const std::string& method,
                                          const std::string& signature) {
    HostMethod registered(m_host.addStaticMethod(className, method, signature), *this);
    // Installs the recording wrapper with no handler, so a method whose onCall is never set is
    // still recorded at the moment of the call.
    registered.onCall({});
    return registered;
}

void SessionRecorder::write(std::string_view line) {
    m_logs.write(line);
    record(LogEvent{now(), std::string(line)});
}

void SessionRecorder::hostCalled(const JavaHostRequest& request) {
    std::vector<TraceEvent> batch;
    if (onEngineThread()) {
        if (auto scene = sceneChange(false)) {
            batch.emplace_back(std::move(*scene));
        }
    }
    const std::lock_guard lock(m_mutex);
    // endStep may have taken this request already, since the host stores it before running the
    // handler.
    const bool seen = request.sequence <= m_hostSeenUpTo ||
                      std::find(m_hostSeenBeyond.begin(), m_hostSeenBeyond.end(), request.sequence) !=
                          m_hostSeenBeyond.end();
    if (!seen) {
        recordHost(request, batch);
        m_hostSeenBeyond.push_back(request.sequence);
        std::sort(m_hostSeenBeyond.begin(), m_hostSeenBeyond.end());
        // Calls on different threads can arrive out of order. With the mark at 4, request 6 waits
        // in the list; once 5 arrives, the mark moves to 5 and then 6, and the list is empty.
        while (!m_hostSeenBeyond.empty() && m_hostSeenBeyond.front() == m_hostSeenUpTo + 1) {
            m_hostSeenUpTo = m_hostSeenBeyond.front();
            m_hostSeenBeyond.erase(m_hostSeenBeyond.begin());
        }
    }
    // Appended even when the request was seen before, because sceneChange has already moved
    // m_lastScene and would not report that scene again.
    std::move(batch.begin(), batch.end(), std::back_inserter(m_events));
}

void SessionRecorder::recordHost(const JavaHostRequest& request, std::vector<TraceEvent>& batch) {
    HostEvent host{now(), request.className, request.method, request.signature, request.arguments};
    std::optional<AnalyticsEvent> analytics = decodeAnalytics(host);
    batch.emplace_back(std::move(host));
    if (analytics) {
        batch.emplace_back(std::move(*analytics));
    }
}

void SessionRecorder::record(TraceEvent event) {
    std::optional<SceneEvent> scene;
    if (onEngineThread()) {
        scene = sceneChange(false);
    }
    const std::lock_guard lock(m_mutex);
    // The scene goes in first, so the event that revealed it is listed under the new scene.
    if (scene) {
        m_events.emplace_back(std::move(*scene));
    }
    m_events.push_back(std::move(event));
}

void SessionRecorder::endStep() {
    // Read outside the lock: the host logs its misuse reports while holding its own. Only those
    // above the seen mark: copying a long run's every request each frame would cost more
    // than the frame.
    std::uint64_t seenUpTo = 0;
    {
        const std::lock_guard lock(m_mutex);
        seenUpTo = m_hostSeenUpTo;
    }
    const std::vector<JavaHostRequest> requests = m_host.requestsAfter(seenUpTo);
    std::vector<TraceEvent> batch;
    {
        const std::lock_guard lock(m_mutex);
        for (const JavaHostRequest& request : requests) {
            // Checked again under this lock, since hostCalled may have recorded some of these
            // after the mark was read.
            const bool seen =
                request.sequence <= m_hostSeenUpTo ||
                std::binary_search(m_hostSeenBeyond.begin(), m_hostSeenBeyond.end(), request.sequence);
            if (!seen) {
                recordHost(request, batch);
            }
            m_hostSeenUpTo = std::max(m_hostSeenUpTo, request.sequence);
        }
        std::erase_if(m_hostSeenBeyond,
                      [this](std::uint64_t sequence) { return sequence <= m_hostSeenUpTo; });
    }
    if (auto scene = sceneChange(true)) {
        batch.emplace_back(std::move(*scene));
    }
    for (DirectoryWatcher::Change& change : m_files.scan()) {
        batch.emplace_back(FileEvent{now(), std::move(change.path), change.size});
    }
    {
        const std::lock_guard lock(m_mutex);
        std::move(batch.begin(), batch.end(), std::back_inserter(m_events));
    }
    writeStream();
}

void SessionRecorder::streamTo(std::ostream* out) {
    m_stream = out;
    writeStream();
}

void SessionRecorder::writeStream() {
    if (!m_stream) {
        return;
    }
    std::vector<TraceEvent> pending;
    {
        const std::lock_guard lock(m_mutex);
        // Swapping empties the list, so with a stream set events() returns just what came since
        // the last write, and the lock is not held during output.
        pending.swap(m_events);
    }
    writeTrace(*m_stream, std::move(pending));
}

std::optional<SceneEvent> SessionRecorder::sceneChange(bool reportNoScene) {
    const Scene* running = Director::getInstance().getRunningScene();
    // Within a step a missing scene is passed over without touching m_lastScene, so going from A
    // through none to B reports B alone. endStep passes true, and a scene still missing then is
    // reported with an empty name.
    if (running == m_lastScene || (!running && !reportNoScene)) {
        return std::nullopt;
    }
    m_lastScene = running;
    return SceneEvent{now(), running ? scene_query::layerClassOf(*running) : std::string()};
}

std::vector<TraceEvent> SessionRecorder::events() const {
    std::vector<TraceEvent> events;
    {
        const std::lock_guard lock(m_mutex);
        events = m_events;
    }
    // Some times are taken before the lock, so threads can append out of order; the stable sort
    // keeps recording order for equal times.
    std::stable_sort(events.begin(), events.end(),
                     [](const TraceEvent& a, const TraceEvent& b) { return eventTime(a) < eventTime(b); });
    return events;
}

}  // namespace engine
