#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/services/AudioBackend.h"

namespace engine {

// The game's audio: one background music track and any number of sound effects. The facade
// forwards to the backend chosen at start-up; without one every call is a silent no-op
// (playEffect returns 0, nothing is playing). Volumes are kept here and handed to each new backend.
// Main thread only.
class AudioEngine final {
  public:
    static AudioEngine& getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // nullptr returns to the silent backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    [[nodiscard]] AudioBackend& backend() { return *m_backend; }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    [[nodiscard]] bool isBackgroundMusicPlaying() const;
    // Volumes are clamped to [0, 1]; NaN is ignored. Both start at 1.
    void setBackgroundMusicVolume(float volume);
    [[nodiscard]] float getBackgroundMusicVolume() const { return m_musicVolume; }

    void preloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Does nothing while owners hold the effect: their last release unloads it.
    void unloadEffect(const std::string& file);
    // An effect shared by several owners (screens): retaining preloads it when it gains its first
    // owner, releasing unloads it when its last owner lets go (or when it had none). A new scene is
    // built before the old one is destroyed, so an effect both name outlives the old one's release.
    void retainEffect(const std::string& file);
    void releaseEffect(const std::string& file);
    [[nodiscard]] int ownersOfEffect(const std::string& file) const;
    void setEffectsVolume(float volume);
    [[nodiscard]] float getEffectsVolume() const { return m_effectsVolume; }

  private:
    AudioEngine();

    std::unique_ptr<AudioBackend> m_backend;  // never null: the silent backend when none is set
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::map<std::string, int, std::less<>> m_effectOwners;  // only effects with owners
};

// One owner's hold on an effect of the AudioEngine: retained while this lives.
class HeldEffect final {
  public:
    explicit HeldEffect(std::string file);
    ~HeldEffect();
    HeldEffect(HeldEffect&& other) noexcept;
    HeldEffect& operator=(HeldEffect&&) = delete;
    HeldEffect(const HeldEffect&) = delete;
    HeldEffect& operator=(const HeldEffect&) = delete;

    [[nodiscard]] const std::string& file() const { return m_file; }

  private:
    std::string m_file;  // empty once moved from
};

}  // namespace engine
