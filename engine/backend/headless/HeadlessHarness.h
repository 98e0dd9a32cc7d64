#pragma once

#include <jni.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/backend/headless/FrameDriver.h"
#include "engine/backend/headless/RecordingAudioBackend.h"
#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/backend/headless/ScriptedInput.h"
#include "engine/backend/headless/SessionRecorder.h"
#include "engine/backend/headless/Trace.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"

namespace engine {

class Layer;
class Node;
class Scene;
class Sprite;

// Everything a test of a screen needs, set up for the harness's lifetime and undone after:
//   - a fresh scratch directory holding the writable directory ("writable/") and a default,
//     empty asset root ("assets/"; setAssetRoot() points elsewhere), removed afterwards
//   - the director reset, the sprite-frame cache emptied and the stored settings reloaded from
//     the (empty) writable directory
//   - the engine clock virtual, at 2016-01-01T00:00:00Z until startAt() says otherwise, and the
//     process time zone UTC, so that a date given with "Z" is the date the game sees
//   - a RecordingAudioBackend in the audio engine, a RecordingJavaHost behind the JNI utility
//     (register the host's methods with addHostMethod()), a per-frame delivery of HTTP responses
//   - a SessionRecorder (with its LogCapture) recording the session as a trace (see Trace.h)
// One harness at a time, on the thread that runs the engine.
//
//   HeadlessHarness h;
//   ASSERT_TRUE(h.startAt("2016-12-24T10:00:00Z"));
//   h.addHostMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
//   h.runScene(MyLayer::scene());
//   h.advance(1.0);
//   h.tap(640, 384);
//   EXPECT_EQ(h.analytics().at(0).name, "MyLayer");
//
// The writable path stays set to the removed directory afterwards; the next harness sets its own.
class HeadlessHarness {
  public:
    HeadlessHarness();
    ~HeadlessHarness();
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    // Time. Frames are 1/60 s; "t" in the recording counts them from the harness's start.
    void startAt(double epochSeconds) { m_frames.startAt(epochSeconds); }
    [[nodiscard]] bool startAt(std::string_view isoDate) { return m_frames.startAt(isoDate); }
    void advance(double seconds) { m_frames.advance(seconds); }
    void advanceFrames(std::uint64_t count) { m_frames.advanceFrames(count); }
    [[nodiscard]] std::uint64_t frames() const { return m_frames.frames(); }
    [[nodiscard]] double elapsed() const { return m_frames.elapsed(); }

    // Scenes. runScene() takes effect at the start of the next frame, as in the director.
    void runScene(Scene* scene);
    [[nodiscard]] Scene* runningScene() const;
    // The running scene's first layer, its class name without namespace ("" without a scene), and
    // the node found by following child tags from that layer down ({} is the layer itself).
    [[nodiscard]] Layer* runningLayer() const;
    [[nodiscard]] std::string runningLayerClass() const;
    [[nodiscard]] Node* find(std::initializer_list<int> tagsFromLayer) const;
    // Sprites of the running scene showing the named frame, in drawing order.
    [[nodiscard]] std::vector<Sprite*> spritesShowing(const std::string& frameName) const;

    // Input at design coordinates; see ScriptedInput for the timing of taps and drags.
    void tap(float x, float y) { tap(Vec2(x, y)); }
    void tap(Vec2 point, int finger = ScriptedInput::kDefaultFinger);
    void drag(Vec2 from, Vec2 to, double seconds, int finger = ScriptedInput::kDefaultFinger);
    void press(int finger, Vec2 point);
    void move(int finger, Vec2 point);
    void release(int finger, Vec2 point);
    void cancel(int finger);
    void pressFingers(const std::vector<ScriptedInput::Finger>& fingers);
    void moveFingers(const std::vector<ScriptedInput::Finger>& fingers);
    void releaseFingers(const std::vector<ScriptedInput::Finger>& fingers);
    void back();
    // Runs a callback of the host (a native entry point, a recorder's completion) on the engine
    // thread between frames, as the host's glue would.
    void hostCallback(const std::function<void()>& callback);

    // Services.
    void setAssetRoot(const std::string& directory);
    [[nodiscard]] const std::string& writablePath() const { return m_writablePath; }
    [[nodiscard]] RecordingJavaHost& javaHost() { return m_javaHost; }
    // The engine thread's environment of the recording host, for calling native entry points.
    [[nodiscard]] JNIEnv* jniEnv() { return m_javaHost.env(); }
    // Registers a static host method whose calls are recorded at the moment they are made.
    HostMethod addHostMethod(const std::string& className, const std::string& method,
                             const std::string& signature);
    [[nodiscard]] RecordingAudioBackend& audio() { return *m_audio; }
    [[nodiscard]] LogCapture& logs() { return m_recorder->logs(); }

    // Recordings, by time and then by arrival.
    [[nodiscard]] std::vector<TraceEvent> events() const { return m_recorder->events(); }
    template <typename Event>
    [[nodiscard]] std::vector<Event> recorded() const {
        std::vector<Event> found;
        for (TraceEvent& event : events()) {
            if (auto* e = std::get_if<Event>(&event)) {
                found.push_back(std::move(*e));
            }
        }
        return found;
    }
    [[nodiscard]] std::vector<HostEvent> hostRequests() const { return recorded<HostEvent>(); }
    [[nodiscard]] std::vector<AnalyticsEvent> analytics() const { return recorded<AnalyticsEvent>(); }
    [[nodiscard]] std::vector<AudioEvent> audioCalls() const { return recorded<AudioEvent>(); }
    [[nodiscard]] std::vector<SceneEvent> sceneChanges() const { return recorded<SceneEvent>(); }
    [[nodiscard]] std::vector<LogEvent> logLines() const { return recorded<LogEvent>(); }
    [[nodiscard]] std::vector<FileEvent> filesWritten() const { return recorded<FileEvent>(); }
    // The stored settings as last flushed to the writable directory: key -> stored text
    // ("1", "true"). Empty before the first flush.
    [[nodiscard]] std::map<std::string, std::string> storedSettings() const;

    [[nodiscard]] std::vector<std::string> traceLines() const { return toTraceLines(events()); }
    void writeTrace(std::ostream& out) const { engine::writeTrace(out, events()); }
    // Writes the trace to `out` as the run goes instead of keeping it; writeTrace() then adds
    // the rest. See SessionRecorder::streamTo.
    void streamTraceTo(std::ostream* out) { m_recorder->streamTo(out); }

  private:
    // Sets TZ to UTC and puts back what was there.
    class UtcZone {
      public:
        UtcZone();
        ~UtcZone();
        UtcZone(const UtcZone&) = delete;
        UtcZone& operator=(const UtcZone&) = delete;

      private:
        std::optional<std::string> m_previous;
    };
    // A new directory under the system temp directory, removed with its contents.
    class ScratchDirectory {
      public:
        ScratchDirectory();
        ~ScratchDirectory();
        ScratchDirectory(const ScratchDirectory&) = delete;
        ScratchDirectory& operator=(const ScratchDirectory&) = delete;
        [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

      private:
        std::filesystem::path m_path;
    };

    void endStep();

    UtcZone m_zone;
    ScratchDirectory m_scratch;
    std::string m_writablePath;
    std::string m_previousAssetRoot;
    FrameDriver m_frames;
    ScriptedInput m_input{m_frames};
    RecordingJavaHost m_javaHost;
    RecordingAudioBackend* m_audio = nullptr;  // owned by the audio engine while installed
    std::unique_ptr<SessionRecorder> m_recorder;
};

}  // namespace engine
