/*
 * Turns host requests, audio calls and scene changes into trace lines, which all pass through
 * record(). Each request or audio call first checks for a new running scene, so the scene's line
 * stands before the event that follows it. endFrame() makes the same check, and alone also reports
 * that no scene is left.
 */
#include "jni/HostTraceWriter.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/backend/headless/SceneQuery.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace winter {
namespace {

// Only the two volume operations carry a volume into the trace; the others get nullopt.
std::optional<float> volumeOf(const engine::AudioCall& call) {
    const bool isVolumeCall = call.operation == engine::AudioCall::Operation::SetMusicVolume ||
                              call.operation == engine::AudioCall::Operation::SetEffectsVolume;
    return isVolumeCall ? std::optional<float>(call.volume) : std::nullopt;
}

}  // namespace

HostTraceWriter::HostTraceWriter(const std::filesystem::path& file, const SessionTime& time)
    : m_out(file, std::ios::binary | std::ios::trunc),
      m_time(time),
      m_lastScene(engine::Director::getInstance().getRunningScene()) {
    if (!m_out) {
        throw std::runtime_error("cannot write the trace " + file.string());
    }
}

void HostTraceWriter::hostCall(engine::HostEvent request) {
    sceneChange(false);
    request.t = m_time.current();
    record(request);
    // The analytics record follows the request it was decoded from and is decoded after "t" is
    // set.
    if (std::optional<engine::AnalyticsEvent> analytics = engine::decodeAnalytics(request)) {
        record(*analytics);
    }
}

void HostTraceWriter::audioCall(const engine::AudioCall& call) {
    sceneChange(false);
    record(engine::AudioEvent{m_time.current(), engine::toString(call.operation), call.file, call.loop,
                              volumeOf(call)});
}

void HostTraceWriter::endFrame() {
    sceneChange(true);
}

void HostTraceWriter::record(const engine::TraceEvent& event) {
    m_out << engine::toTraceLine(event) << '\n';
    // Flushed line by line, so a process that stops abruptly does not lose earlier lines in the
    // stream's buffer.
    m_out.flush();
}

// In the middle of a frame the director briefly has no scene while it replaces one; only the end
// of a frame reports "no scene".
void HostTraceWriter::sceneChange(bool reportNoScene) {
    const engine::Scene* running = engine::Director::getInstance().getRunningScene();
    // m_lastScene stays unchanged when a gap is skipped: for A, none, B within one frame, an event
    // in the gap writes no scene line and B is reported once. At the end of a frame, none is
    // recorded with an empty class name.
    if (running == m_lastScene || (!running && !reportNoScene)) {
        return;
    }
    m_lastScene = running;
    record(engine::SceneEvent{m_time.current(),
                              running ? engine::scene_query::layerClassOf(*running) : std::string()});
}

}  // namespace winter
