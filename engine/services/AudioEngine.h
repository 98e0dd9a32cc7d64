#pragma once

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
    void unloadEffect(const std::string& file);
    void setEffectsVolume(float volume);
    [[nodiscard]] float getEffectsVolume() const { return m_effectsVolume; }

  private:
    AudioEngine();

    std::unique_ptr<AudioBackend> m_backend;  // never null: the silent backend when none is set
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace engine
