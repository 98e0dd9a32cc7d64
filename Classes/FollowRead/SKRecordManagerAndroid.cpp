#include "Classes/FollowRead/SKRecordManagerAndroid.h"

#include <soundtouch/SoundTouch.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SourceTrace.h"
#include "Classes/JNItools.h"
#include "WavFile/WavInFile.h"
#include "WavFile/WavOutFile.h"
#include "engine/core/Log.h"
#include "engine/director/MainThread.h"
#include "engine/services/FileUtils.h"

namespace {

constexpr const char* kRecorderClass = "com/zelkoria/english/winter/RecordManager";
constexpr const char* kTempCopy = "tempwavfile.wav";
constexpr const char* kTempOutput = "tempoutputwavfile.wav";
constexpr const char* kCallDone = "jni:jni-java 执行完毕";

// Voice settings: the rabbit's high voice and the dog's low one; tempo and rate are percentages
// of change, so 1.0 makes both one per cent faster.
constexpr float kHighVoiceSemitones = 8.0f;
constexpr float kLowVoiceSemitones = 1.0f;
constexpr float kTempoChange = 1.0f;
constexpr float kRateChange = 1.0f;

struct ProcessorSetting {
    int id;
    int value;
};
// Quick seek off, anti-alias filter on with 32 taps, sequence 40 ms, seek window 16 ms, overlap 8 ms.
constexpr std::array<ProcessorSetting, 6> kSettings{{{SETTING_USE_QUICKSEEK, 0},
                                                     {SETTING_USE_AA_FILTER, 1},
                                                     {SETTING_AA_FILTER_LENGTH, 32},
                                                     {SETTING_SEQUENCE_MS, 40},
                                                     {SETTING_SEEKWINDOW_MS, 16},
                                                     {SETTING_OVERLAP_MS, 8}}};

constexpr int kBufferValues = 2048;

SKRecordManagerAndroid* g_recordManager = nullptr;  // process-wide, never released

std::string writablePath(const char* name) {
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

// Writes `data` over the file at `path`, creating it when missing. An existing copy is written over
// and then cut to length rather than truncated first: truncating the previous call's copy costs
// milliseconds on a journalling file system, more than the whole change of a word.
bool overwriteFile(const std::string& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        ok = wrote > 0 || (wrote < 0 && errno == EINTR);
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
    const auto size = static_cast<off_t>(data.size());
    ok = ok && (status.st_size <= size || ::ftruncate(fd, size) == 0);
    return ::close(fd) == 0 && ok;
}

// Every recorder request ends with the completion line, also when the host lacks the method.
template <typename... Args>
void callRecorder(const char* method, const char* signature, const Args&... args) {
    JNItools::callStaticVoid({kRecorderClass, method, signature}, JNItools::IfMissing::Log, args...);
    engine::log("%s", kCallDone);
}

// Receives everything the processor has ready and appends it to the output.
void drainProcessor(soundtouch::SoundTouch& processor, WavOutFile& writer,
                    std::array<float, kBufferValues>& buffer, unsigned channels) {
    const unsigned receiveLimit = kBufferValues / channels;
    unsigned got = 0;
    do {
        got = processor.receiveSamples(buffer.data(), receiveLimit);
        writer.write(buffer.data(), static_cast<int>(got * channels));
    } while (got != 0);
}

// Hands a host report to the engine thread, where the follow-read screen's state machine runs.
// Posted also from the engine thread itself: a host that reports inside its play request would
// otherwise run the state machine in the middle of the step that asked to play.
void forwardToFollowRead() {
    engine::MainThread::getInstance().post([] {
        if (SKFollowRead* screen = SKFollowRead::shareSKFollowRead()) {
            screen->changeLionState();
        }
    });
}

// The voice file's bytes and the full path of their copy; the path is empty when the copy could not
// be written.
struct VoiceCopy {
    std::string bytes;
    std::string path;
};

// Copies the asset to "tempwavfile.wav" in the writable directory and keeps its bytes.
VoiceCopy copyVoice(const std::string& voiceFile) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(voiceFile);
    engine::log("writetempWavSoudn:%s", fullPath.c_str());
    FOLLOW_READ_TRACE("writetempWavSound");
    VoiceCopy copy{files.getFileData(fullPath).value_or(std::string()), writablePath(kTempCopy)};
    if (copy.bytes.empty()) {
        engine::log("ResponseData is null");
    }
    engine::log("write wav to path: %s", copy.path.c_str());
    if (!overwriteFile(copy.path, copy.bytes)) {
        // An empty path makes the reader fail, so the change ends on its error path instead of
        // reading a stale copy from an earlier call.
        engine::log("write wav failed: %s", copy.path.c_str());
        std::remove(copy.path.c_str());
        copy.path.clear();
        return copy;
    }
    engine::log("---------------write wav compeleted!!");
    FOLLOW_READ_TRACE("writetempWavSound");
    return copy;
}

// The change reads the bytes still in memory, the very bytes of the copy, rather than the copy back
// from disk. A copy that could not be written is opened by its empty path, so that the change ends on
// the reader's error for it.
std::unique_ptr<WavInFile> openCopy(const VoiceCopy& copy) {
    if (copy.path.empty()) {
        return std::make_unique<WavInFile>(copy.path.c_str());
    }
    return std::make_unique<WavInFile>(copy.bytes.data(), copy.bytes.size());
}

}  // namespace

SKRecordManagerAndroid* SKRecordManagerAndroid::create() {
    auto* manager = new SKRecordManagerAndroid();
    manager->init();
    return manager;
}

bool SKRecordManagerAndroid::init() {
    g_recordManager = this;
    return true;
}

SKRecordManagerAndroid* SKRecordManagerAndroid::shareRecordManager() {
    return g_recordManager;
}

SKRecordManagerAndroid* SKRecordManagerAndroid::shareRecordManager(bool isDog) {
    if (!g_recordManager) {
        create();
    }
    g_recordManager->setNeedChange(isDog);
    return g_recordManager;
}

void SKRecordManagerAndroid::startRecord() {
    FOLLOW_READ_TRACE("startRecord");
    callRecorder("startRecord", "()V");
}

void SKRecordManagerAndroid::mackChangeSound(const std::string& voiceFile) {
    FOLLOW_READ_TRACE("mackChangeSound");
    const std::string outputPath = writablePath(kTempOutput);
    const VoiceCopy copy = copyVoice(voiceFile);
    try {
        engine::log("<<<<<<<<<<<<<<<Open input & output files");
        std::unique_ptr<WavInFile> reader = openCopy(copy);
        const unsigned bits = reader->getNumBits();
        const unsigned sampleRate = reader->getSampleRate();
        const unsigned channels = reader->getNumChannels();
        auto writer = std::make_unique<WavOutFile>(outputPath.c_str(), static_cast<int>(sampleRate),
                                                   static_cast<int>(bits), static_cast<int>(channels));
        engine::log("<<<<<<<<<<<<<<<<Setup the object for processing the sound simplerate:%d \t channels:%d",
                    static_cast<int>(sampleRate), static_cast<int>(channels));

        auto processor = std::make_unique<soundtouch::SoundTouch>();
        processor->setSampleRate(sampleRate);
        // The library would take up to 16 channels; the voices are mono or stereo only.
        if (channels != 1 && channels != 2) {
            throw std::runtime_error("Illegal number of channels");
        }
        processor->setChannels(channels);
        engine::log("<<<<<<<<<<<<<<<<<< set channels!");

        const float pitch = needChange ? kHighVoiceSemitones : kLowVoiceSemitones;
        engine::log("<<<<<<<<<<<<<<<<<< tempo:%f \t picth:%f \t rote:%f \t needChange:%d",
                    double(kTempoChange), double(pitch), double(kRateChange), needChange ? 1 : 0);
        processor->setTempoChange(kTempoChange);
        processor->setPitchSemiTones(pitch);
        processor->setRateChange(kRateChange);
        engine::log("<<<<<<<<<<<<<<<<<<<pSoundTouch set tempo picth rote");
        for (const ProcessorSetting& setting : kSettings) {
            processor->setSetting(setting.id, setting.value);
        }
        engine::log("<<<<<<<<<<<<<<<<<<<<<<<pSoundTouch setSettions!");

        // The installed library processes floats, so the pipeline uses the float interfaces.
        std::array<float, kBufferValues> buffer{};
        engine::log("<<<<<<<<<<<<<<<<<<<<Process samples read from the input file");
        std::uint64_t valuesRead = 0;
        while (reader->eof() == 0) {
            const int values = reader->read(buffer.data(), kBufferValues);
            if (values <= 0) {
                break;  // a stream that stops delivering before its end must not spin for ever
            }
            valuesRead += static_cast<std::uint64_t>(values);
            processor->putSamples(buffer.data(), static_cast<unsigned>(values) / channels);
            drainProcessor(*processor, *writer, buffer, channels);
        }
        // What there is still goes to the child; the shortfall goes to the log.
        if (const std::uint64_t stated = std::uint64_t{reader->getNumSamples()} * channels;
            valuesRead < stated) {
            engine::log("SKRecordManagerAndroid: the voice \"%s\" is cut short (%llu of %llu samples)",
                        voiceFile.c_str(), static_cast<unsigned long long>(valuesRead),
                        static_cast<unsigned long long>(stated));
        }
        processor->flush();
        engine::log("<<<<<<<<<<<<<<<<<<<<write samplebuffer to outfile!");
        drainProcessor(*processor, *writer, buffer, channels);

        reader.reset();
        writer->close();  // a header that cannot be finished is an error, not a silent success
        writer.reset();
        processor.reset();
        engine::log("<<<<<<<<<<<<<<<<<<<<Process Done!");
    } catch (const std::runtime_error& error) {
        engine::log("!!!!!!change vois error: %s\n", error.what());
        // The message above is fixed and names no file.
        engine::log("SKRecordManagerAndroid: the voice \"%s\" was not changed", voiceFile.c_str());
    }
    play(outputPath);
}

std::string writetempWavSound(const std::string& voiceFile) {
    return copyVoice(voiceFile).path;
}

void play(const std::string& path) {
    engine::log("play file:%s", path.c_str());
    FOLLOW_READ_TRACE("play");
    callRecorder("play", "(Ljava/lang/String;)V", path);
}

extern "C" {

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(JNIEnv*,
                                                                                                  jclass) {
    FOLLOW_READ_TRACE(__func__);
    engine::log("播放结束！！！～～～@@～～～～");
    forwardToFollowRead();
}

JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording(JNIEnv*, jclass) {
    FOLLOW_READ_TRACE(__func__);
    engine::log("录音结束！！！～～～@@～～～～");
    forwardToFollowRead();
}

}  // extern "C"
