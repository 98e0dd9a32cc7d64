/*
 * Forwards each command twice, first to the recording and then to the real backend, with the same
 * arguments. The return values come from the real backend alone, so the game behaves as it would
 * without a trace. A new command has to be passed to both in the same order, or the trace and the
 * sound drift apart.
 */
#include "jni/TracingAudioBackend.h"

namespace winter {

// The sound backend must not be null, since the methods use it without a test. The listener is set
// before the object can receive a call, so it misses none.
TracingAudioBackend::TracingAudioBackend(std::unique_ptr<engine::AudioBackend> sound,
                                         engine::RecordingAudioBackend::Listener listener)
    : m_sound(std::move(sound)) {
    m_record.setListener(std::move(listener));
}

void TracingAudioBackend::preloadBackgroundMusic(const std::string& file) {
    m_record.preloadBackgroundMusic(file);
    m_sound->preloadBackgroundMusic(file);
}

void TracingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    m_record.playBackgroundMusic(file, loop);
    m_sound->playBackgroundMusic(file, loop);
}

void TracingAudioBackend::stopBackgroundMusic(bool releaseData) {
    m_record.stopBackgroundMusic(releaseData);
    m_sound->stopBackgroundMusic(releaseData);
}

void TracingAudioBackend::pauseBackgroundMusic() {
    m_record.pauseBackgroundMusic();
    m_sound->pauseBackgroundMusic();
}

void TracingAudioBackend::resumeBackgroundMusic() {
    m_record.resumeBackgroundMusic();
    m_sound->resumeBackgroundMusic();
}

// A query changes nothing, so it is not recorded, and only the real backend knows whether music is
// still playing.
bool TracingAudioBackend::isBackgroundMusicPlaying() const {
    return m_sound->isBackgroundMusicPlaying();
}

void TracingAudioBackend::setBackgroundMusicVolume(float volume) {
    m_record.setBackgroundMusicVolume(volume);
    m_sound->setBackgroundMusicVolume(volume);
}

void TracingAudioBackend::preloadEffect(const std::string& file) {
    m_record.preloadEffect(file);
    m_sound->preloadEffect(file);
}

unsigned TracingAudioBackend::playEffect(const std::string& file, bool loop) {
    // The recording's own ids are only its bookkeeping; the game holds the real backend's.
    m_record.playEffect(file, loop);
    return m_sound->playEffect(file, loop);
}

// The id is one that playEffect() returned from the real backend, so the recording gets the number
// the game uses.
void TracingAudioBackend::stopEffect(unsigned id) {
    m_record.stopEffect(id);
    m_sound->stopEffect(id);
}

void TracingAudioBackend::stopAllEffects() {
    m_record.stopAllEffects();
    m_sound->stopAllEffects();
}

void TracingAudioBackend::unloadEffect(const std::string& file) {
    m_record.unloadEffect(file);
    m_sound->unloadEffect(file);
}

void TracingAudioBackend::setEffectsVolume(float volume) {
    m_record.setEffectsVolume(volume);
    m_sound->setEffectsVolume(volume);
}

}  // namespace winter
