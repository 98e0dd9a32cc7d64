#pragma once

#include <string>

namespace engine {

// What a sound system does for the AudioEngine facade. File names arrive as the game gives them
// (relative to the asset root); a backend that opens files resolves them through FileUtils.
// Volumes arrive already clamped to [0, 1]; a new backend starts with both at 1.
// Called on the main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    // Replaces any music playing; `loop` repeats it until stopped.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // `releaseData` also frees the loaded music; otherwise it stays loaded for the next play.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music is playing; paused music is not playing.
    [[nodiscard]] virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    // Starts one more instance of the effect; returns its id, never 0 (0 means nothing played).
    virtual unsigned playEffect(const std::string& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Frees the effect's data; instances still playing stop.
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
