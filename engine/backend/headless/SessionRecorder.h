#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/backend/headless/DirectoryWatcher.h"
#include "engine/backend/headless/FrameDriver.h"
#include "engine/backend/headless/RecordingAudioBackend.h"
#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/backend/headless/Trace.h"
#include "engine/core/Log.h"

namespace engine {

class Scene;
class SessionRecorder;

// A host method registered through the recorder: its calls enter the recording the moment they
// are made, before the method's own handler runs.
class HostMethod {
  public:
    HostMethod& returns(bool value);
    // Runs after the call has been recorded; see RecordingJavaHost::StaticMethod::onCall.
    HostMethod& onCall(RecordingJavaHost::Handler handler);

  private:
    friend class SessionRecorder;
    HostMethod(RecordingJavaHost::StaticMethod method, SessionRecorder& recorder)
        : m_method(method), m_recorder(&recorder) {}

    RecordingJavaHost::StaticMethod m_method;
    SessionRecorder* m_recorder;
};

// Collects everything a headless session produces into one time-stamped journal: log lines (it
// installs itself as the log sink, on top of a LogCapture it owns), audio calls, host requests,
// analytics records, changes of the running scene and files written.
//
// Events enter in the order they happen, with two exceptions that are caught up at the end of
// each step (a frame, an input event, a host callback): requests to host methods registered
// directly on the host rather than through addHostMethod(), and files, whose content is only
// looked at once the step is over. A scene change enters before the first event that happens
// after it, or at the end of its frame.
//
// Log lines may arrive from any thread; everything else belongs to the engine thread, the one
// that created the recorder.
class SessionRecorder final : public LogSink {
  public:
    SessionRecorder(const FrameDriver& time, RecordingJavaHost& host, RecordingAudioBackend& audio,
                    std::filesystem::path watchedDirectory);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    HostMethod addHostMethod(const std::string& className, const std::string& method,
                             const std::string& signature);

    // Picks up what is only caught up between steps; called after every frame and scripted step.
    void endStep();

    // From now on each step's events are written to `out` as trace lines when the step ends, and
    // are not kept: a long run's trace stays on disk rather than in memory. Time only moves
    // forward, so the lines come in the order writeTrace() would give them. Null keeps them again.
    // `out` must outlive the recorder or the next call.
    void streamTo(std::ostream* out);

    // Every event so far, by time and then by arrival; while streaming, those not yet written.
    [[nodiscard]] std::vector<TraceEvent> events() const;
    [[nodiscard]] LogCapture& logs() { return m_logs; }

    void write(std::string_view line) override;

  private:
    friend class HostMethod;

    void hostCalled(const JavaHostRequest& request);
    // Adds a scene change first when one happened on the engine thread.
    void record(TraceEvent event);
    void recordHost(const JavaHostRequest& request, std::vector<TraceEvent>& batch);
    // A change of the running scene since the last look. In the middle of a frame the director
    // briefly has no scene while it replaces one; only the end of a step reports "no scene".
    [[nodiscard]] std::optional<SceneEvent> sceneChange(bool reportNoScene);
    [[nodiscard]] bool onEngineThread() const { return std::this_thread::get_id() == m_engineThread; }
    [[nodiscard]] double now() const { return m_time.elapsed(); }
    // Writes out and forgets the events recorded so far, when streaming.
    void writeStream();

    LogCapture m_logs;  // installed before this recorder, which forwards every line to it
    LogSink* m_previousSink = nullptr;
    const FrameDriver& m_time;
    RecordingJavaHost& m_host;
    RecordingAudioBackend& m_audio;
    DirectoryWatcher m_files;
    const std::thread::id m_engineThread;
    const Scene* m_lastScene = nullptr;  // compared, never dereferenced: it may be gone

    std::ostream* m_stream = nullptr;  // not owned; engine thread only

    mutable std::mutex m_mutex;
    std::vector<TraceEvent> m_events;
    std::uint64_t m_hostSeenUpTo = 0;             // every request up to this sequence is recorded
    std::vector<std::uint64_t> m_hostSeenBeyond;  // recorded ones above it
};

}  // namespace engine
