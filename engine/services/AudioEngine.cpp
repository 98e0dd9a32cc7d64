/*
 * Routes the game's sound calls to one replaceable backend while keeping the state that must
 * outlast a swap: both volumes and the owner count of each held effect. The counts decide when
 * effect data is loaded and freed, so several owners can share one effect. HeldEffect ties one
 * such count to an object's lifetime, retaining in its constructor and releasing in its
 * destructor. Nothing here takes a lock.
 */
#include "engine/services/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Lets the facade forward without null checks. It stores no volumes, since the facade remembers
// them for the next backend.
class SilentAudioBackend final : public AudioBackend {
  public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic(bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}
};

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend before the new one receives any call. Music and
    // effects that were playing are not restarted.
    m_backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // Backends start at full volume; only a lowered volume needs handing over.
    if (m_musicVolume != 1.0f) {
        m_backend->setBackgroundMusicVolume(m_musicVolume);
    }
    if (m_effectsVolume != 1.0f) {
        m_backend->setEffectsVolume(m_effectsVolume);
    }
    // What owners hold stays ready to play on the new backend too.
    for (const auto& owned : m_effectOwners) {
        // One preload per name is enough, whatever its count: an effect with three owners is
        // loaded once, and the counts themselves carry over unchanged.
        m_backend->preloadEffect(owned.first);
    }
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    m_backend->preloadBackgroundMusic(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    m_backend->playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    m_backend->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    m_backend->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    m_backend->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_backend->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // std::clamp would let NaN through, because each of its comparisons with NaN is false, and the
    // stored volume would then be NaN.
    if (std::isnan(volume)) {
        return;
    }
    // The clamped value is stored first, so that the getter and a later setBackend see what the
    // backend got: 1.5 becomes 1.
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    m_backend->setBackgroundMusicVolume(m_musicVolume);
}

void AudioEngine::preloadEffect(const std::string& file) {
    m_backend->preloadEffect(file);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    return m_backend->playEffect(file, loop);
}

void AudioEngine::stopEffect(unsigned id) {
    m_backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    m_backend->stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Entries exist only while the count is above zero, so presence in the map alone means that
    // the effect is owned.
    if (!m_effectOwners.contains(file)) {
        m_backend->unloadEffect(file);
    }
}

void AudioEngine::retainEffect(const std::string& file) {
    // operator[] inserts a missing name with count 0, so the first owner brings it to 1 and
    // triggers the preload; a second owner makes it 2 and loads nothing.
    if (++m_effectOwners[file] == 1) {
        m_backend->preloadEffect(file);
    }
}

void AudioEngine::releaseEffect(const std::string& file) {
    const auto owners = m_effectOwners.find(file);
    if (owners != m_effectOwners.end()) {
        // With two owners the count drops to 1 and the data stays; the next release reaches 0,
        // erases the entry and falls through to the unload.
        if (--owners->second > 0) {
            return;
        }
        m_effectOwners.erase(owners);
    }
    m_backend->unloadEffect(file);
}

int AudioEngine::ownersOfEffect(const std::string& file) const {
    const auto owners = m_effectOwners.find(file);
    return owners == m_effectOwners.end() ? 0 : owners->second;
}

void AudioEngine::setEffectsVolume(float volume) {
    if (std::isnan(volume)) {
        return;
    }
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    m_backend->setEffectsVolume(m_effectsVolume);
}

HeldEffect::HeldEffect(std::string file) : m_file(std::move(file)) {
    AudioEngine::getInstance().retainEffect(m_file);
}

HeldEffect::~HeldEffect() {
    if (!m_file.empty()) {
        AudioEngine::getInstance().releaseEffect(m_file);
    }
}

HeldEffect::HeldEffect(HeldEffect&& other) noexcept : m_file(std::move(other.m_file)) {
    // A moved-from string has unspecified content, so it is cleared explicitly. The destructor
    // takes an empty name to mean no hold; otherwise one retain could be released twice.
    other.m_file.clear();
}

}  // namespace engine
