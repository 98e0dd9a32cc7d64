#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "tools/runner/RunnerScript.h"

namespace winter::runner {

// Runs the game headless on virtual time: the recording host and audio of the headless harness
// underneath, SDL's offscreen driver drawing every frame so that screenshots are real pictures.
// The host answers nothing by itself except the network check (online when a catalogue server is
// given, offline otherwise, until the script says otherwise): the intro, the quit question,
// playback and recording wait for the script.
// One runner per process at a time, on the thread that created it.
class ScriptRunner final {
  public:
    struct Options {
        std::filesystem::path assetRoot;
        std::filesystem::path outputDirectory;  // screenshots go here
        std::string catalogueServer;            // empty: none, the more-apps board keeps its default
        // Every sound also goes to SDL_mixer on its silent dummy driver, which reads and decodes
        // the files as a device does, so that a sound it cannot load is logged.
        bool decodeAudio = false;
        // Each drawn frame is read back for screenshots; a driver that takes none can skip that.
        bool captureFrames = true;
    };

    struct Report {
        std::size_t eventsRun = 0;
        std::size_t shotsWritten = 0;
        bool gameEnded = false;           // the game quit before the script was over
        std::vector<ScriptError> faults;  // events that could not be carried out
    };

    // Throws std::runtime_error when the offscreen platform cannot start.
    explicit ScriptRunner(const Options& options);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Launches the game at the script's start date and plays its events.
    Report run(const Script& script);

    // The trace goes to `out` while the script runs; writeTrace() then adds what is left.
    void streamTrace(std::ostream& out) { m_harness.streamTraceTo(&out); }

    // The same in steps, for drivers that choose events as they go: launch() once, then for each
    // event in order of time reach() its time and, unless the game has ended (false), perform() it.
    [[nodiscard]] bool launch(std::optional<double> startEpochSeconds,
                              const std::vector<StoredSetting>& storedSettings, Report& report);
    [[nodiscard]] bool reach(double seconds);
    void perform(const TimedEvent& event, Report& report);
    // One frame of virtual time, drawn unless drawing is off: for drivers that time frames.
    void advanceFrame();
    [[nodiscard]] engine::HeadlessHarness& harness() { return m_harness; }
    [[nodiscard]] const engine::HeadlessHarness& harness() const { return m_harness; }
    // Whether frames are drawn at all (default: those a screenshot can show). Without drawing the
    // scenes still run, at a fraction of the cost; screenshots then show the last frame drawn.
    void setDrawing(bool drawing) { m_drawing = drawing; }

    void writeTrace(std::ostream& out) const { m_harness.writeTrace(out); }

  private:
    void answer(HostAnswer answer);
    void twoFingers(const TwoFingers& fingers);
    void advanceTo(double seconds);
    [[nodiscard]] bool gameEnded() const;

    Options m_options;
    // Declared before the platform: the platform must go first, while the harness's services stand.
    engine::HeadlessHarness m_harness;
    engine::HostMethod m_networkCheck;
    engine::SdlApp m_platform;
    std::unique_ptr<engine::SdlAudioBackend> m_decoder;  // null unless decodeAudio
    AppDelegate m_delegate;
    bool m_drawing = true;
};

}  // namespace winter::runner
