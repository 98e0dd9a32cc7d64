/*
 * Passes the events of one session on to two optional writers that share one clock. attach() gives
 * the engine plain pointers to them, so detach() has to run before this object is destroyed. The
 * trace grows frame by frame through endFrame(), while the script is written in one go by the
 * destructor.
 */
#include "jni/SessionRecording.h"

#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/AudioEngine.h"
#include "jni/TracingAudioBackend.h"

namespace winter {

SessionRecording::SessionRecording(const Options& options) {
    if (!options.scriptPath.empty()) {
        // The writer keeps a reference to m_time, which is declared before both writers and is
        // therefore destroyed after them.
        m_script =
            std::make_unique<ReplayScriptWriter>(options.scriptPath, options.startEpochSeconds, m_time);
    }
    if (!options.tracePath.empty()) {
        m_trace = std::make_unique<HostTraceWriter>(options.tracePath, m_time);
    }
}

SessionRecording::~SessionRecording() {
    if (m_script && !m_script->write()) {
        engine::log("jni: cannot write the session script");
    }
}

void SessionRecording::attach() {
    engine::Director& director = engine::Director::getInstance();
    // Without a script this passes null, the same value detach() sets.
    director.getTouchDispatcher().setObserver(m_script.get());
    director.getKeypadDispatcher().setObserver(m_script.get());
    if (m_trace) {
        HostTraceWriter* trace = m_trace.get();
        engine::AudioEngine::getInstance().setBackend(std::make_unique<TracingAudioBackend>(
            std::make_unique<engine::SdlAudioBackend>(),
            [trace](const engine::AudioCall& call) { trace->audioCall(call); }));
    }
}

void SessionRecording::detach() {
    engine::Director& director = engine::Director::getInstance();
    director.getTouchDispatcher().setObserver(nullptr);
    director.getKeypadDispatcher().setObserver(nullptr);
    if (m_trace) {
        engine::AudioEngine::getInstance().setBackend(nullptr);
    }
}

void SessionRecording::endFrame() {
    // The clock closes the frame first, so completed() already includes this frame when the trace
    // writer ends its own.
    m_time.endFrame();
    if (m_trace) {
        m_trace->endFrame();
    }
}

void SessionRecording::hostAnswer(runner::HostAnswer answer) {
    if (m_script) {
        m_script->hostAnswer(answer);
    }
}

void SessionRecording::networkAnswer(bool online) {
    if (m_script) {
        m_script->networkAnswer(online);
    }
}

void SessionRecording::hostCall(engine::HostEvent request) {
    if (m_trace) {
        m_trace->hostCall(std::move(request));
    }
}

}  // namespace winter
