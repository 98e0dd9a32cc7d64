#pragma once

#include <memory>
#include <string>

#include "engine/backend/headless/RecordingAudioBackend.h"
#include "engine/services/AudioBackend.h"

namespace winter {

// The host's sound system with a recording beside it: every call goes to the real backend, which
// answers, and to a silent recording backend whose listener sees each call as the headless runs do.
class TracingAudioBackend final : public engine::AudioBackend {
  public:
    TracingAudioBackend(std::unique_ptr<engine::AudioBackend> sound,
                        engine::RecordingAudioBackend::Listener listener);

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
    std::unique_ptr<engine::AudioBackend> m_sound;
    engine::RecordingAudioBackend m_record;
};

}  // namespace winter
