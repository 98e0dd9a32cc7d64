#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

namespace engine {

// One call the game made to the audio engine, stamped with the engine clock.
struct AudioCall {
    enum class Operation {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        UnloadEffect,
        SetEffectsVolume,
    };

    Operation operation = Operation::PreloadMusic;
    std::string file{};        // empty for calls without a file
    bool loop = false;         // PlayMusic, PlayEffect
    bool releaseData = false;  // StopMusic
    unsigned id = 0;           // PlayEffect: the id handed out; StopEffect: the id asked for
    float volume = 0.0f;       // Set*Volume
    double time = 0.0;         // Clock::now() when the call was made

    friend bool operator==(const AudioCall&, const AudioCall&) = default;
};

// The operation's name as it appears in traces, e.g. "playEffect".
const char* toString(AudioCall::Operation operation);

// A silent backend that records every call and keeps track of what would be sounding: music
// from play until stop (pausing suspends it), each effect from play until it is stopped or its
// file unloaded. Nothing ends by itself, since no audio is decoded.
class RecordingAudioBackend final : public AudioBackend {
  public:
    using Listener = std::function<void(const AudioCall&)>;

    struct PlayingEffect {
        unsigned id;
        std::string file;
        bool loop;
    };

    [[nodiscard]] const std::vector<AudioCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Called with each call as it is recorded (the trace writer streams them this way).
    void setListener(Listener listener) { m_listener = std::move(listener); }
    // Hands every call on to `next` as well (not owned; null stops it), so that a real backend
    // reads and decodes the files while this one records. Effect ids stay this backend's own.
    void forwardTo(AudioBackend* next);

    // The current music file, also while paused; nullopt when no music is loaded to play.
    [[nodiscard]] std::optional<std::string> currentMusic() const;
    [[nodiscard]] bool isMusicLooping() const { return m_musicLoop; }
    [[nodiscard]] bool isMusicPaused() const { return m_musicPaused; }
    // Effects still sounding, oldest first.
    [[nodiscard]] const std::vector<PlayingEffect>& playingEffects() const { return m_effects; }
    [[nodiscard]] bool isEffectPlaying(const std::string& file) const;
    [[nodiscard]] float musicVolume() const { return m_musicVolume; }
    [[nodiscard]] float effectsVolume() const { return m_effectsVolume; }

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

  private:
    void record(AudioCall call);
    void forward(const AudioCall& call);

    std::vector<AudioCall> m_calls;
    Listener m_listener;
    std::string m_music;  // empty when no music is playing or paused
    bool m_musicLoop = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1.0f;
    std::vector<PlayingEffect> m_effects;
    float m_effectsVolume = 1.0f;
    unsigned m_nextEffectId = 1;
    AudioBackend* m_next = nullptr;
    std::map<unsigned, unsigned> m_forwardedIds;  // our effect id -> the id `m_next` gave it
};

}  // namespace engine
