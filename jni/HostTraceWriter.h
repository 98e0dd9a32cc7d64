#pragma once

#include <filesystem>
#include <fstream>

#include "engine/backend/headless/RecordingAudioBackend.h"
#include "engine/backend/headless/Trace.h"
#include "jni/SessionTime.h"

namespace engine {
class Scene;
}

namespace winter {

// Writes the game events of a host session as the headless runner's trace (see Trace.h): the
// host requests with the analytics records they carry, the audio calls and the changes of the
// running scene, each line as it happens. Log lines and files are left to the runner's trace.
// A scene change enters before the first event after it, or at the end of its frame, as in the
// headless recording. Engine thread only.
class HostTraceWriter final {
  public:
    // Throws std::runtime_error when the file cannot be opened.
    HostTraceWriter(const std::filesystem::path& file, const SessionTime& time);

    // The request's "t" is set here.
    void hostCall(engine::HostEvent request);
    void audioCall(const engine::AudioCall& call);
    // A scene that changed in the frame, also to none.
    void endFrame();

  private:
    void record(const engine::TraceEvent& event);
    void sceneChange(bool reportNoScene);

    std::ofstream m_out;
    const SessionTime& m_time;
    const engine::Scene* m_lastScene = nullptr;  // compared, never dereferenced: it may be gone
};

}  // namespace winter
