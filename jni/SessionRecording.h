#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/headless/Trace.h"
#include "jni/HostTraceWriter.h"
#include "jni/ReplayScriptWriter.h"
#include "jni/SessionTime.h"

namespace winter {

// What the desktop host keeps of one session: a replayable runner script (--record) and the
// trace of its game events (--trace), either or both. Made by the host before the engine starts,
// so that the requests of the launch are in it, handed to the engine session, which attaches it
// for its lifetime and tells it of every frame; freed by the host after the session, which writes
// the script.
class SessionRecording final {
  public:
    struct Options {
        std::string scriptPath;  // empty: no script
        std::string tracePath;   // empty: no trace
        std::int64_t startEpochSeconds = 0;
    };

    // Throws std::runtime_error when the trace cannot be opened.
    explicit SessionRecording(const Options& options);
    // Writes the script (logged when it cannot be written).
    ~SessionRecording();
    SessionRecording(const SessionRecording&) = delete;
    SessionRecording& operator=(const SessionRecording&) = delete;

    // Whether the session must leave the sound system to attach(), which wraps it for the trace.
    [[nodiscard]] bool tracesAudio() const { return m_trace != nullptr; }
    // Engine thread: listens to the director's input and, when tracing, installs the host's sound
    // system wrapped for the trace. detach() undoes both and must come before the platform ends.
    void attach();
    void detach();

    void beginFrame(double seconds) { m_time.beginFrame(seconds); }
    void endFrame();

    // From the host: its answers (any thread, between frames) and its requests (engine thread).
    void hostAnswer(runner::HostAnswer answer);
    void networkAnswer(bool online);
    void hostCall(engine::HostEvent request);

  private:
    SessionTime m_time;
    std::unique_ptr<ReplayScriptWriter> m_script;  // null: not recording a script
    std::unique_ptr<HostTraceWriter> m_trace;      // null: not writing a trace
};

}  // namespace winter
