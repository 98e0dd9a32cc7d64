#pragma once

#include <jni.h>

#include <string>

#include "engine/core/Ref.h"

// The follow-read screen's gateway to audio outside the engine: turns a voice file into the
// chosen character's voice and hands it to the host to play, asks the host to record the child,
// and forwards the host's two reports to the running follow-read screen.
class SKRecordManagerAndroid : public engine::Ref {
  public:
    // Allocates the process-wide instance; it is never released.
    static SKRecordManagerAndroid* create();
    virtual bool init();

    // The instance, or nullptr before any follow-read screen started.
    static SKRecordManagerAndroid* shareRecordManager();
    // Creates the instance on first use, then sets the voice for the character.
    static SKRecordManagerAndroid* shareRecordManager(bool isDog);

    // The dog gets the low voice, the rabbit the high one.
    void setNeedChange(bool isDog) { needChange = !isDog; }
    [[nodiscard]] bool isNeedChange() const { return needChange; }

    void startRecord();
    // Copies the asset `voiceFile` out, pitch-shifts it into "tempoutputwavfile.wav" in the
    // writable directory and asks the host to play that file, also when the change failed.
    void mackChangeSound(const std::string& voiceFile);

    SKRecordManagerAndroid() = default;

  protected:
    ~SKRecordManagerAndroid() override = default;

  private:
    bool needChange = false;  // true: pitch +8 semitones (rabbit); false: +1 (dog)
};

// Copies the asset to "tempwavfile.wav" in the writable directory; returns the copy's full path.
std::string writetempWavSound(const std::string& voiceFile);
// Asks the host recorder to play the WAV file at `path`.
void play(const std::string& path);

extern "C" {
JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(JNIEnv* env, jclass clazz);
JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording(JNIEnv* env, jclass clazz);
}
