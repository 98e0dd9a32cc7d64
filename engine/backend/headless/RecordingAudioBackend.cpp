/*
 * Keeps a model of what the game has asked to sound (current music, loop and pause flags, volumes,
 * started effects) and a log of the calls that asked for it. Calls that change this model change
 * it first and then pass through record(), which stamps the time, stores the call, hands it to the
 * next backend if one is set, and notifies the listener last. The listener therefore sees the
 * updated state. Effect ids are issued here and translated through m_forwardedIds when a stop is
 * forwarded, because the next backend numbers its own effects.
 */
#include "engine/backend/headless/RecordingAudioBackend.h"

#include <algorithm>

#include "engine/services/Clock.h"

namespace engine {

// Returns the name of the matching AudioBackend method as a string literal, so the pointer stays
// valid for the whole run. The switch has no default, which lets compilers warn about an unhandled
// enumerator; "unknown" is reached only by a value outside the enumeration.
const char* toString(AudioCall::Operation operation) {
    using Op = AudioCall::Operation;
    switch (operation) {
        case Op::PreloadMusic:
            return "preloadBackgroundMusic";
        case Op::PlayMusic:
            return "playBackgroundMusic";
        case Op::StopMusic:
            return "stopBackgroundMusic";
        case Op::PauseMusic:
            return "pauseBackgroundMusic";
        case Op::ResumeMusic:
            return "resumeBackgroundMusic";
        case Op::SetMusicVolume:
            return "setBackgroundMusicVolume";
        case Op::PreloadEffect:
            return "preloadEffect";
        case Op::PlayEffect:
            return "playEffect";
        case Op::StopEffect:
            return "stopEffect";
        case Op::StopAllEffects:
            return "stopAllEffects";
        case Op::UnloadEffect:
            return "unloadEffect";
        case Op::SetEffectsVolume:
            return "setEffectsVolume";
    }
    return "unknown";
}

// An empty file name means "no music" throughout this class, so playing "" leaves this at nullopt.
std::optional<std::string> RecordingAudioBackend::currentMusic() const {
    return m_music.empty() ? std::nullopt : std::optional<std::string>(m_music);
}

bool RecordingAudioBackend::isEffectPlaying(const std::string& file) const {
    return std::any_of(m_effects.begin(), m_effects.end(),
                       [&file](const PlayingEffect& e) { return e.file == file; });
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& file) {
    record({.operation = AudioCall::Operation::PreloadMusic, .file = file});
}

// Replaces whatever was current and clears the pause flag, so new music counts as playing even if
// the previous track was paused.
void RecordingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    m_music = file;
    m_musicLoop = loop;
    m_musicPaused = false;
    record({.operation = AudioCall::Operation::PlayMusic, .file = file, .loop = loop});
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    m_music.clear();
    m_musicLoop = false;
    m_musicPaused = false;
    record({.operation = AudioCall::Operation::StopMusic, .releaseData = releaseData});
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    // Pausing without music leaves the flag false, so isMusicPaused() cannot report a pause of
    // nothing. The call is recorded either way.
    m_musicPaused = !m_music.empty();
    record({.operation = AudioCall::Operation::PauseMusic});
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    m_musicPaused = false;
    record({.operation = AudioCall::Operation::ResumeMusic});
}

bool RecordingAudioBackend::isBackgroundMusicPlaying() const {
    return !m_music.empty() && !m_musicPaused;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    m_musicVolume = volume;
    record({.operation = AudioCall::Operation::SetMusicVolume, .volume = volume});
}

void RecordingAudioBackend::preloadEffect(const std::string& file) {
    record({.operation = AudioCall::Operation::PreloadEffect, .file = file});
}

unsigned RecordingAudioBackend::playEffect(const std::string& file, bool loop) {
    // The id is fixed before recording because forward() uses it as the key for the next backend's
    // id. Ids start at 1 and are not reused after a stop.
    const unsigned id = m_nextEffectId++;
    m_effects.push_back({id, file, loop});
    record({.operation = AudioCall::Operation::PlayEffect, .file = file, .loop = loop, .id = id});
    return id;
}

// An id that is not sounding removes nothing, yet the request still goes into the record.
void RecordingAudioBackend::stopEffect(unsigned id) {
    std::erase_if(m_effects, [id](const PlayingEffect& e) { return e.id == id; });
    record({.operation = AudioCall::Operation::StopEffect, .id = id});
}

void RecordingAudioBackend::stopAllEffects() {
    m_effects.clear();
    record({.operation = AudioCall::Operation::StopAllEffects});
}

void RecordingAudioBackend::unloadEffect(const std::string& file) {
    // Removes every instance of the file, since the same effect may have been started several
    // times under different ids.
    std::erase_if(m_effects, [&file](const PlayingEffect& e) { return e.file == file; });
    record({.operation = AudioCall::Operation::UnloadEffect, .file = file});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    record({.operation = AudioCall::Operation::SetEffectsVolume, .volume = volume});
}

void RecordingAudioBackend::forwardTo(AudioBackend* next) {
    m_next = next;
    // The stored ids belong to the previous backend and would mean nothing to the new one. Effects
    // started before the switch thus have no mapping, and stopping them is not forwarded.
    m_forwardedIds.clear();
}

void RecordingAudioBackend::record(AudioCall call) {
    call.time = Clock::getInstance().now();
    m_calls.push_back(std::move(call));
    if (m_next) {
        forward(m_calls.back());
    }
    if (m_listener) {
        m_listener(m_calls.back());
    }
}

void RecordingAudioBackend::forward(const AudioCall& call) {
    using Op = AudioCall::Operation;
    switch (call.operation) {
        case Op::PreloadMusic:
            m_next->preloadBackgroundMusic(call.file);
            break;
        case Op::PlayMusic:
            m_next->playBackgroundMusic(call.file, call.loop);
            break;
        case Op::StopMusic:
            m_next->stopBackgroundMusic(call.releaseData);
            break;
        case Op::PauseMusic:
            m_next->pauseBackgroundMusic();
            break;
        case Op::ResumeMusic:
            m_next->resumeBackgroundMusic();
            break;
        case Op::SetMusicVolume:
            m_next->setBackgroundMusicVolume(call.volume);
            break;
        case Op::PreloadEffect:
            m_next->preloadEffect(call.file);
            break;
        case Op::PlayEffect:
            // If our effect 3 is numbered 7 by the next backend, the map holds 3 -> 7 and a later
            // stopEffect(3) is forwarded as stopEffect(7).
            m_forwardedIds[call.id] = m_next->playEffect(call.file, call.loop);
            break;
        case Op::StopEffect:
            // An id without a mapping was not started through this next backend or was already
            // stopped, so there is nothing to forward.
            if (const auto found = m_forwardedIds.find(call.id); found != m_forwardedIds.end()) {
                m_next->stopEffect(found->second);
                m_forwardedIds.erase(found);
            }
            break;
        case Op::StopAllEffects:
            m_next->stopAllEffects();
            m_forwardedIds.clear();
            break;
        case Op::UnloadEffect:
            m_next->unloadEffect(call.file);
            break;
        case Op::SetEffectsVolume:
            m_next->setEffectsVolume(call.volume);
            break;
    }
}

}  // namespace engine
