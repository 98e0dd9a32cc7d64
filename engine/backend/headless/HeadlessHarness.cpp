/*
 * Sets up the engine's shared services for a repeatable run without a device, and drives it step
 * by step. The constructor clears leftovers, points files and settings at a scratch directory,
 * starts the virtual clock, installs a recording audio backend and a Java host, and connects the
 * recorder last. Each frame and each input call then ends in endStep(), which closes one recorded
 * step. The destructor stops the director first and then detaches what was installed. Because the
 * services are singletons, two harnesses alive at once would overwrite each other's setup.
 */
#include "engine/backend/headless/HeadlessHarness.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "engine/backend/headless/SceneQuery.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JniHelper.h"
#include "engine/services/PropertyList.h"
#include "engine/services/TextureCache.h"
#include "engine/services/UserDefault.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// 2016-01-01T00:00:00Z: a fixed date, so that a test that does not choose one is still repeatable.
constexpr double kDefaultStart = 1451606400.0;

// The slash lets callers form a file path by plain concatenation, as storedSettings() does:
// "/tmp/x" becomes "/tmp/x/".
std::string withTrailingSlash(const fs::path& directory) {
    std::string text = directory.string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

}  // namespace

HeadlessHarness::UtcZone::UtcZone() {
    if (const char* zone = std::getenv("TZ")) {
        // The value is saved before setenv(), which may invalidate the pointer from getenv().
        m_previous = zone;
    }
    setenv("TZ", "UTC0", 1);
    // Makes the C library take up the changed TZ for its local time conversions.
    tzset();
}

HeadlessHarness::UtcZone::~UtcZone() {
    if (m_previous) {
        setenv("TZ", m_previous->c_str(), 1);
    } else {
        // A variable that was unset is removed again, because an empty TZ is not the same as none.
        unsetenv("TZ");
    }
    tzset();
}

HeadlessHarness::ScratchDirectory::ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "winter-headless-XXXXXX").string();
    // mkdtemp() creates the directory and replaces the X's in the string itself, so pattern holds
    // the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a scratch directory under " +
                                 fs::temp_directory_path().string());
    }
    m_path = pattern;
    fs::create_directories(m_path / "writable");
    fs::create_directories(m_path / "assets");
}

HeadlessHarness::ScratchDirectory::~ScratchDirectory() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

HeadlessHarness::HeadlessHarness() : m_writablePath(withTrailingSlash(m_scratch.path() / "writable")) {
    // Whatever an earlier user left running goes first, under the services it was made with.
    Director::getInstance().reset();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    Log::resetOnce();

    FileUtils& files = FileUtils::getInstance();
    // Saved before it is replaced, for the destructor to put back.
    m_previousAssetRoot = files.getAssetRoot();
    files.setAssetRoot(withTrailingSlash(m_scratch.path() / "assets"));
    files.setWritablePath(m_writablePath);
    // The reload follows setWritablePath() so that the settings are read under the new path and
    // not kept from an earlier user.
    UserDefault::getInstance().reload();

    m_frames.startAt(kDefaultStart);

    auto audio = std::make_unique<RecordingAudioBackend>();
    // The audio engine takes ownership in the next line; this plain pointer stays valid only until
    // the backend is replaced.
    m_audio = audio.get();
    AudioEngine::getInstance().setBackend(std::move(audio));

    JniHelper::clearClassCache();
    JniHelper::setJavaVM(m_javaHost.vm());

    // The recorder is given the frame driver, the Java host and the audio backend, so it is built
    // after all three are in place.
    m_recorder =
        std::make_unique<SessionRecorder>(m_frames, m_javaHost, *m_audio, m_scratch.path() / "writable");
    // Connected last, since endStep() uses the recorder. The callback holds this object's address,
    // so the destructor clears it.
    m_frames.setAfterFrame([this] { endStep(); });
}

HeadlessHarness::~HeadlessHarness() {
    Director& director = Director::getInstance();
    // The scenes go first, while the services they may still use are in place.
    director.reset();
    HttpClient::getInstance().shutdown();
    // The callback is removed before the recorder it reaches through endStep(), and the recorder
    // goes before the audio backend it was given.
    m_frames.setAfterFrame({});
    m_recorder.reset();

    AudioEngine::getInstance().setBackend(nullptr);
    m_audio = nullptr;
    JniHelper::clearClassCache();
    JniHelper::setJavaVM(nullptr);
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    FileUtils::getInstance().setAssetRoot(m_previousAssetRoot);
    // Ends the virtual time begun by startAt(), so later users of the clock get real time again.
    Clock::getInstance().useSystemClock();
}

void HeadlessHarness::runScene(Scene* scene) {
    Director::getInstance().runWithScene(scene);
}

Scene* HeadlessHarness::runningScene() const {
    return Director::getInstance().getRunningScene();
}

Layer* HeadlessHarness::runningLayer() const {
    const Scene* scene = runningScene();
    // Before a scene runs there is no layer, and the result is null.
    return scene ? scene_query::layerOf(*scene) : nullptr;
}

std::string HeadlessHarness::runningLayerClass() const {
    const Scene* scene = runningScene();
    // With no running scene the name is empty.
    return scene ? scene_query::layerClassOf(*scene) : std::string();
}

Node* HeadlessHarness::find(std::initializer_list<int> tagsFromLayer) const {
    return scene_query::findByTags(runningLayer(), tagsFromLayer);
}

std::vector<Sprite*> HeadlessHarness::spritesShowing(const std::string& frameName) const {
    return scene_query::spritesShowingFrame(runningScene(), frameName);
}

void HeadlessHarness::tap(Vec2 point, int finger) {
    m_input.tap(point, finger);
    // Closing the step here records what the input caused without waiting for another frame; the
    // other input calls do the same.
    endStep();
}

void HeadlessHarness::drag(Vec2 from, Vec2 to, double seconds, int finger) {
    m_input.drag(from, to, seconds, finger);
    endStep();
}

void HeadlessHarness::press(int finger, Vec2 point) {
    m_input.press(finger, point);
    endStep();
}

void HeadlessHarness::move(int finger, Vec2 point) {
    m_input.move(finger, point);
    endStep();
}

void HeadlessHarness::release(int finger, Vec2 point) {
    m_input.release(finger, point);
    endStep();
}

void HeadlessHarness::cancel(int finger) {
    m_input.cancel(finger);
    endStep();
}

void HeadlessHarness::pressFingers(const std::vector<ScriptedInput::Finger>& fingers) {
    m_input.pressFingers(fingers);
    endStep();
}

void HeadlessHarness::moveFingers(const std::vector<ScriptedInput::Finger>& fingers) {
    m_input.moveFingers(fingers);
    endStep();
}

void HeadlessHarness::releaseFingers(const std::vector<ScriptedInput::Finger>& fingers) {
    m_input.releaseFingers(fingers);
    endStep();
}

void HeadlessHarness::back() {
    m_input.back();
    endStep();
}

void HeadlessHarness::hostCallback(const std::function<void()>& callback) {
    // The callback runs at once on the calling thread, so its effects belong to the step closed
    // next.
    callback();
    endStep();
}

// Called after each frame and after each input or host callback, so the recorder must exist
// whenever one of them runs.
void HeadlessHarness::endStep() {
    // A step's background saves land within the step: the file events of a trace come in the same
    // step on every run, and a test reads the settings file as the step left it.
    UserDefault::getInstance().finishBackgroundFlushes();
    m_recorder->endStep();
}

void HeadlessHarness::setAssetRoot(const std::string& directory) {
    // The destructor restores the root saved at construction, whatever is set here.
    FileUtils::getInstance().setAssetRoot(directory);
}

HostMethod HeadlessHarness::addHostMethod(const std::string& className, const std::string& method,
                                          const std::string& signature) {
    return m_recorder->addHostMethod(className, method, signature);
}

// Reads the settings file rather than the values in memory, so it shows what was really saved. A
// missing file, or one whose root is not a dictionary, gives an empty map.
std::map<std::string, std::string> HeadlessHarness::storedSettings() const {
    std::map<std::string, std::string> settings;
    const std::string path = m_writablePath + UserDefault::kFileName;
    std::error_code error;
    if (!fs::exists(path, error)) {
        return settings;
    }
    const std::optional<std::string> text = FileUtils::getInstance().getFileData(path);
    const PropertyList::ParseResult parsed = PropertyList::parse(text ? *text : std::string());
    if (const auto* root = dynamic_cast<const Dictionary*>(parsed.root.get())) {
        for (const std::string& key : root->allKeys()) {
            // Keys for which no string comes back are left out of the result.
            if (const String* leaf = root->valueForKey(key)) {
                settings.emplace(key, leaf->getString());
            }
        }
    }
    return settings;
}

}  // namespace engine
