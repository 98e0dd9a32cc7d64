#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cassert>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/core/BigEndian.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kInitialMixChannels = 16;

// Who plays on which mixer channel, and the channels that ended, shared with SDL_mixer's audio
// thread. SDL_mixer's channel callback carries no user data, hence one queue for the process.
class ChannelLedger {
  public:
    void resize(int channels) {
        const std::lock_guard lock(m_mutex);
        m_owners.resize(static_cast<std::size_t>(channels), 0);
    }
    // Every channel plays through a claim, and SDL_mixer reports the end after the channel
    // stopped, so a channel without an owner is silent. (No mixer call may be made under the lock:
    // the audio thread takes the mixer's lock before ours.)
    [[nodiscard]] std::optional<int> claimFree(unsigned id) {
        const std::lock_guard lock(m_mutex);
        for (std::size_t channel = 0; channel < m_owners.size(); ++channel) {
            if (m_owners[channel] == 0) {
                m_owners[channel] = id;
                return static_cast<int>(channel);
            }
        }
        return std::nullopt;
    }
    void release(int channel) {
        const std::lock_guard lock(m_mutex);
        m_owners.at(static_cast<std::size_t>(channel)) = 0;
    }
    [[nodiscard]] bool isOwner(int channel, unsigned id) const {
        const std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(channel) < m_owners.size() &&
               m_owners[static_cast<std::size_t>(channel)] == id;
    }
    // Audio thread (or the engine thread inside a halt call).
    void channelEnded(int channel) {
        const std::lock_guard lock(m_mutex);
        if (channel < 0 || static_cast<std::size_t>(channel) >= m_owners.size()) {
            return;
        }
        if (const unsigned id = std::exchange(m_owners[static_cast<std::size_t>(channel)], 0)) {
            m_ended.push_back(id);
        }
    }
    [[nodiscard]] std::vector<unsigned> takeEnded() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_ended, {});
    }
    void clear() {
        const std::lock_guard lock(m_mutex);
        m_owners.clear();
        m_ended.clear();
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<unsigned> m_owners;  // effect id per channel; 0 for a free channel
    std::vector<unsigned> m_ended;
};

ChannelLedger& ledger() {
    static ChannelLedger instance;
    return instance;
}

bool g_backendAlive = false;  // SDL_mixer is process-wide: one backend at a time

int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// The size a sound file states for itself: a WAV file's RIFF chunk, or the stream length in the
// Xing or Info tag of an MP3 file's first frame; none when it states none. A stream cut short
// still decodes into a shorter sound without a word from the decoder.
std::optional<std::uint64_t> statedSize(std::string_view bytes) {
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WAVE") {
        return std::uint64_t{littleEndian32(bytes, 4)} + 8;
    }
    std::size_t frame = 0;
    if (bytes.size() >= 10 && bytes.starts_with("ID3")) {
        // A syncsafe size: 7 bits a byte, after the 10-byte header.
        frame = 10;
        for (std::size_t i = 6; i < 10; ++i) {
            frame += static_cast<std::size_t>(static_cast<unsigned char>(bytes[i]) & 0x7F) << (7 * (9 - i));
        }
    }
    if (bytes.size() < frame + 4 || static_cast<unsigned char>(bytes[frame]) != 0xFF ||
        (static_cast<unsigned char>(bytes[frame + 1]) & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    // The tag follows the side information, 9 to 32 bytes after the header by version and mode.
    constexpr std::size_t kTagSearch = 48;
    constexpr std::uint32_t kHasFrames = 1;
    constexpr std::uint32_t kHasBytes = 2;
    const std::string_view head = bytes.substr(frame, kTagSearch);
    std::size_t tag = head.find("Xing");
    if (tag == std::string_view::npos) {
        tag = head.find("Info");
    }
    if (tag == std::string_view::npos || head.size() < tag + 8) {
        return std::nullopt;
    }
    const std::size_t at = frame + tag;
    const std::uint32_t flags = bigEndian32(bytes, at + 4);
    const std::size_t field = at + 8 + ((flags & kHasFrames) ? 4 : 0);
    if (!(flags & kHasBytes) || bytes.size() < field + 4) {
        return std::nullopt;
    }
    return std::uint64_t{frame} + bigEndian32(bytes, field);
}

std::optional<std::string> readAsset(const std::string& file) {
    std::optional<std::string> bytes = FileUtils::getInstance().getFileData(file);  // logs a missing file
    if (bytes && bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // A cut sound is refused like a broken one, so that the cut is logged rather than half heard.
    if (const std::optional<std::uint64_t> stated = bytes ? statedSize(*bytes) : std::nullopt;
        stated && *stated > bytes->size()) {
        Log::once("SDL:cut:" + file,
                  formatString("SDL: cannot play \"%s\": the sound is cut short (%zu of %llu bytes)",
                               file.c_str(), bytes->size(), static_cast<unsigned long long>(*stated)));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

struct SdlAudioBackend::LoadedMusic {
    // SDL_mixer streams music from these bytes while it plays, so they live as long as the music.
    std::string bytes;
    std::unique_ptr<Mix_Music, void (*)(Mix_Music*)> music{nullptr, Mix_FreeMusic};
};

SdlAudioBackend::SdlAudioBackend() {
    assert(!g_backendAlive && "one SdlAudioBackend at a time");
    g_backendAlive = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    m_open = openMixer();
    if (!m_open) {
        log("SDL: no sound device (%s), playing into the dummy audio driver", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        m_open = openMixer();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!m_open) {
            log("SDL: audio unavailable, sound stays silent: %s", SDL_GetError());
            return;
        }
    }
    m_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    ledger().clear();
    ledger().resize(Mix_AllocateChannels(kInitialMixChannels));
    Mix_ChannelFinished([](int channel) { ledger().channelEnded(channel); });
    m_hook = Director::getInstance().addFrameHook([this] { deliverFinishedEffects(); });
}

SdlAudioBackend::~SdlAudioBackend() {
    if (m_open) {
        Director::getInstance().removeFrameHook(m_hook);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_ChannelFinished(nullptr);
        m_chunks.clear();
        m_music.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ledger().clear();
    }
    Mix_Quit();
    g_backendAlive = false;
}

SdlAudioBackend::LoadedMusic* SdlAudioBackend::music(const std::string& file) {
    if (!m_open) {
        return nullptr;
    }
    if (const auto found = m_music.find(file); found != m_music.end()) {
        return found->second.get();
    }
    std::optional<std::string> bytes = readAsset(file);
    if (!bytes) {
        return nullptr;
    }
    auto loaded = std::make_unique<LoadedMusic>();
    loaded->bytes = std::move(*bytes);
    SDL_RWops* stream = SDL_RWFromConstMem(loaded->bytes.data(), static_cast<int>(loaded->bytes.size()));
    loaded->music.reset(stream ? Mix_LoadMUS_RW(stream, 1) : nullptr);
    if (!loaded->music) {
        Log::once("SDL:music:" + file,
                  formatString("SDL: cannot decode music \"%s\": %s", file.c_str(), Mix_GetError()));
        return nullptr;
    }
    return m_music.emplace(file, std::move(loaded)).first->second.get();
}

void SdlAudioBackend::preloadBackgroundMusic(const std::string& file) {
    static_cast<void>(music(file));
}

void SdlAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    LoadedMusic* loaded = music(file);
    if (!loaded) {
        return;
    }
    m_currentMusic = file;
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    // -1 repeats until halted; 1 plays the track once.
    if (Mix_PlayMusic(loaded->music.get(), loop ? -1 : 1) != 0) {
        log("SDL: cannot play music \"%s\": %s", file.c_str(), Mix_GetError());
    }
}

void SdlAudioBackend::stopBackgroundMusic(bool releaseData) {
    if (!m_open) {
        return;
    }
    Mix_HaltMusic();
    if (releaseData) {
        m_music.erase(m_currentMusic);
    }
}

void SdlAudioBackend::pauseBackgroundMusic() {
    if (m_open) {
        Mix_PauseMusic();
    }
}

void SdlAudioBackend::resumeBackgroundMusic() {
    if (m_open) {
        Mix_ResumeMusic();
    }
}

bool SdlAudioBackend::isBackgroundMusicPlaying() const {
    return m_open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioBackend::setBackgroundMusicVolume(float volume) {
    m_musicVolume = volume;
    if (m_open) {
        Mix_VolumeMusic(mixVolume(volume));
    }
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file) {
    if (!m_open) {
        return nullptr;
    }
    if (const auto found = m_chunks.find(file); found != m_chunks.end()) {
        return found->second.get();
    }
    const std::optional<std::string> bytes = readAsset(file);
    if (!bytes) {
        return nullptr;
    }
    // The chunk keeps decoded samples of its own; the file's bytes can go.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // Closed here, not by SDL_mixer: it leaves the stream open when it cannot read a format's first bytes.
    ChunkHandle loaded(stream ? Mix_LoadWAV_RW(stream, 0) : nullptr, Mix_FreeChunk);
    if (stream) {
        SDL_RWclose(stream);
    }
    if (!loaded) {
        Log::once("SDL:effect:" + file,
                  formatString("SDL: cannot decode effect \"%s\": %s", file.c_str(), Mix_GetError()));
        return nullptr;
    }
    return m_chunks.emplace(file, std::move(loaded)).first->second.get();
}

void SdlAudioBackend::preloadEffect(const std::string& file) {
    static_cast<void>(chunk(file));
}

int SdlAudioBackend::reserveChannel(unsigned id) {
    if (const std::optional<int> channel = ledger().claimFree(id)) {
        return *channel;
    }
    const int allocated = Mix_AllocateChannels(-1);
    ledger().resize(Mix_AllocateChannels(allocated * 2));
    return ledger().claimFree(id).value_or(-1);
}

unsigned SdlAudioBackend::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* sound = chunk(file);
    if (!sound) {
        return 0;
    }
    const unsigned id = ++m_lastEffectId == 0 ? ++m_lastEffectId : m_lastEffectId;
    // The channel is claimed before it starts, so an end reported at once finds its owner.
    const int channel = reserveChannel(id);
    if (channel < 0) {
        return 0;
    }
    Mix_Volume(channel, mixVolume(m_effectsVolume));
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        ledger().release(channel);
        log("SDL: cannot play effect \"%s\": %s", file.c_str(), Mix_GetError());
        return 0;
    }
    m_playing.emplace(id, PlayingEffect{channel, file});
    return id;
}

void SdlAudioBackend::haltEffect(unsigned id, const PlayingEffect& effect) {
    // An effect that already ended may have lost its channel to a newer one.
    if (ledger().isOwner(effect.channel, id)) {
        Mix_HaltChannel(effect.channel);
    }
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (const auto found = m_playing.find(id); found != m_playing.end()) {
        haltEffect(id, found->second);
    }
}

void SdlAudioBackend::stopAllEffects() {
    if (m_open) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudioBackend::unloadEffect(const std::string& file) {
    const auto found = m_chunks.find(file);
    if (found == m_chunks.end()) {
        return;
    }
    // Halting is synchronous: once it returns the mixer no longer reads the chunk.
    for (const auto& [id, effect] : m_playing) {
        if (effect.file == file) {
            haltEffect(id, effect);
        }
    }
    m_chunks.erase(found);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    if (m_open) {
        Mix_Volume(-1, mixVolume(volume));
    }
}

void SdlAudioBackend::deliverFinishedEffects() {
    for (const unsigned id : ledger().takeEnded()) {
        if (m_playing.erase(id) != 0 && m_effectFinished) {
            m_effectFinished(id);
        }
    }
}

}  // namespace engine
