/*
 * Produces one sound file by choosing a source from the sound's kind: an external speech program,
 * or samples computed in memory and wrapped as WAV. Every source writes a WAV first; for an MP3
 * target that is a temporary file, which is encoded and then deleted. Each step reports through an
 * error string, and a later step runs only while that string is empty.
 */
#include "tools/assetgen/SoundMaker.h"

#include <fstream>
#include <vector>

#include "tools/assetgen/ProcessRunner.h"
#include "tools/assetgen/Synth.h"

namespace winter::assetgen {
namespace {

using assets::SoundKind;
using assets::Speaker;

// espeak-ng pitch (0..99) per speaker: the animals sound apart, the lion deep, the mouse high.
int pitchOf(Speaker speaker) {
    switch (speaker) {
        case Speaker::Narrator:
            return 50;
        case Speaker::Lion:
            return 30;
        case Speaker::Dog:
            return 38;
        case Speaker::Rabbit:
            return 80;
        case Speaker::Mouse:
            return 95;
        case Speaker::Skier:
            return 45;
        case Speaker::Snowman:
            return 62;
    }
    // Reached only by a value outside the enumerators above; it gets the narrator's pitch.
    return 50;
}

// Binary mode keeps the bytes exact on platforms that translate line ends.
std::string writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? std::string() : "cannot write " + path.string();
}

std::string speak(const assets::SoundSpec& sound, const std::filesystem::path& wav) {
    // Speech and Voice both use the English voice; only this kind switches to Mandarin, spoken
    // more slowly.
    const bool chinese = sound.kind == SoundKind::ChineseSpeech;
    return runProgram({"espeak-ng", "-v", chinese ? "cmn" : "en-us", "-s", chinese ? "120" : "135", "-p",
                       std::to_string(pitchOf(sound.speaker)), "-w", wav.string(), std::string(sound.text)});
}

std::string encodeMp3(const std::filesystem::path& wav, const std::filesystem::path& mp3) {
    // Constant bit rate, no replay-gain scan: the output depends on the samples alone.
    return runProgram(
        {"lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", wav.string(), mp3.string()});
}

}  // namespace

std::string makeSound(const assets::SoundSpec& sound, const std::filesystem::path& root) {
    const std::filesystem::path target = root / sound.path;
    // This overload throws on failure, so a directory error leaves as an exception and not as the
    // returned text.
    std::filesystem::create_directories(target.parent_path());
    const bool mp3 = target.extension() == ".mp3";
    // The suffix is added to the full name, so "a.mp3" uses "a.mp3.tmp.wav" and cannot overwrite
    // an "a.wav" beside it.
    const std::filesystem::path wav = mp3 ? std::filesystem::path(target.string() + ".tmp.wav") : target;

    std::string failure;
    switch (sound.kind) {
        case SoundKind::Speech:
        case SoundKind::ChineseSpeech:
        case SoundKind::Voice:
            failure = speak(sound, wav);
            break;
        case SoundKind::Effect:
            failure = writeFile(wav, wavBytes(Synth::effect(sound.text), Synth::kSampleRate));
            break;
        case SoundKind::Music:
            failure = writeFile(wav, wavBytes(Synth::music(sound.text), Synth::kSampleRate));
            break;
    }
    if (failure.empty() && mp3) {
        failure = encodeMp3(wav, target);
    }
    // Runs after failures as well, so no temporary file is left behind. Its own error is dropped
    // to keep the first failure, and without MP3 the WAV is the result and must stay.
    if (mp3) {
        std::error_code ignored;
        std::filesystem::remove(wav, ignored);
    }
    return failure.empty() ? failure : std::string(sound.path) + ": " + failure;
}

}  // namespace winter::assetgen
