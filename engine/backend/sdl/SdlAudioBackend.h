#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// The game's sound through SDL_mixer: one music track streamed from its file's bytes (the format
// is recognised from the content, not the name) and effects on mixer channels. When no sound
// device opens, it plays into SDL's "dummy" driver (logged once) so that timing stays the same.
//
// SDL_mixer reports finished channels on its audio thread; those reports wait in a small queue
// until the engine thread collects them in a Director frame hook. SDL_mixer is process-wide, so
// only one backend may exist at a time.
class SdlAudioBackend final : public AudioBackend {
  public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // False when not even the dummy driver opened; every call is then a silent no-op.
    [[nodiscard]] bool isOpen() const { return m_open; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when not open.
    [[nodiscard]] const std::string& driverName() const { return m_driver; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;

    // True from playEffect() until the effect's end has been delivered.
    [[nodiscard]] bool isEffectPlaying(unsigned id) const { return m_playing.count(id) != 0; }

    // Told on the engine thread, in the frame after an effect ended (played out or stopped).
    using EffectFinished = std::function<void(unsigned id)>;
    void setEffectFinishedCallback(EffectFinished callback) { m_effectFinished = std::move(callback); }
    // Delivers the ends reported so far; the frame hook calls this once per frame.
    void deliverFinishedEffects();

  private:
    struct LoadedMusic;
    struct PlayingEffect {
        int channel = -1;
        std::string file;
    };
    using ChunkHandle = std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)>;

    [[nodiscard]] LoadedMusic* music(const std::string& file);
    [[nodiscard]] Mix_Chunk* chunk(const std::string& file);
    // A channel nobody plays on, reserved for `id`; grows the mixer when all are busy.
    [[nodiscard]] int reserveChannel(unsigned id);
    void haltEffect(unsigned id, const PlayingEffect& effect);

    bool m_open = false;
    std::string m_driver;
    int m_hook = 0;  // the Director frame hook; 0 when not registered

    std::map<std::string, std::unique_ptr<LoadedMusic>> m_music;
    std::string m_currentMusic;
    float m_musicVolume = 1.0f;

    std::map<std::string, ChunkHandle> m_chunks;
    std::map<unsigned, PlayingEffect> m_playing;
    unsigned m_lastEffectId = 0;
    float m_effectsVolume = 1.0f;
    EffectFinished m_effectFinished;
};

}  // namespace engine
