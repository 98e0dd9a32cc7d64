// Natives of the test class com.zelkoria.english.winter.NativeProbe: they reach into libwinter.so
// (which this library links) to make the game's host requests through the real bridge, and to read
// the library's log (with the thread each line was written on), the running scene and the state of
// the follow-read screen.
#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/JNItools.h"
#include "Classes/UMengAnalytics.h"
#include "engine/backend/headless/SceneQuery.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/MainThread.h"
#include "engine/scene/Scene.h"

namespace {

// Copies the Java string and releases the JVM's buffer before returning, so callers own plain
// bytes. GetStringUTFChars gives null when it fails; the result is then empty and there is nothing
// to release. The bytes are modified UTF-8.
std::string toString(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result(chars ? chars : "");
    if (chars) {
        env->ReleaseStringUTFChars(text, chars);
    }
    return result;
}

// Keeps every line the library logs, and whether the engine thread wrote it.
class ThreadNotingLog final : public engine::LogSink {
  public:
    // Registers the object by its address, so it has to stay in place for as long as it is the
    // sink. logCapture() ensures this by keeping the one instance in a static.
    ThreadNotingLog() { engine::Log::setSink(this); }

    // Runs on whichever thread logs, so the thread question is answered here, at the time of
    // writing; a later reader could not tell. The view is copied into a string because the text
    // belongs to the caller.
    void write(std::string_view line) override {
        const bool onEngineThread = engine::MainThread::getInstance().isCurrent();
        const std::lock_guard lock(m_mutex);
        m_lines.push_back({std::string(line), onEngineThread});
    }
    // Hands out a copy made under the lock, so logLines can walk it while other threads go on
    // logging.
    [[nodiscard]] std::vector<std::string> lines() const {
        const std::lock_guard lock(m_mutex);
        std::vector<std::string> texts;
        for (const Line& line : m_lines) {
            texts.push_back(line.text);
        }
        return texts;
    }
    // Counts lines, not occurrences: a line off the engine thread that holds the fragment twice
    // adds 1. An empty fragment matches each line written off that thread.
    [[nodiscard]] int countElsewhere(const std::string& fragment) const {
        const std::lock_guard lock(m_mutex);
        int count = 0;
        for (const Line& line : m_lines) {
            count += !line.onEngineThread && line.text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

  private:
    struct Line {
        std::string text;
        bool onEngineThread;
    };
    // Mutable so that the const readers can lock it too; it guards m_lines.
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// The first call builds the sink and thereby starts the capture; later calls return the same
// object. Lines logged before that first call are not in it.
ThreadNotingLog& logCapture() {
    static ThreadNotingLog capture;
    return capture;
}

}  // namespace

extern "C" {

// Needed only for its side effect of creating the sink. Call it before the action whose log lines
// matter, since logLines and linesOffEngineThread would otherwise start the capture themselves and
// find it empty.
JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_captureLog(JNIEnv*, jclass) {
    logCapture();
}

// Bytes, not strings: a few of the game's log lines are not valid (modified) UTF-8.
JNIEXPORT jobjectArray JNICALL Java_com_zelkoria_english_winter_NativeProbe_logLines(JNIEnv* env, jclass) {
    // One snapshot fixes both the array's size and its contents; lines logged during the loop wait
    // for the next call.
    const auto lines = logCapture().lines();
    jclass bytesClass = env->FindClass("[B");
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size()), bytesClass, nullptr);
    env->DeleteLocalRef(bytesClass);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jbyteArray line = env->NewByteArray(static_cast<jsize>(lines[i].size()));
        env->SetByteArrayRegion(line, 0, static_cast<jsize>(lines[i].size()),
                                reinterpret_cast<const jbyte*>(lines[i].data()));
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        // The object array now holds the line, so the local reference can go. Without this a long
        // log would pile up one local reference per line until the native returns.
        env->DeleteLocalRef(line);
    }
    return result;
}

JNIEXPORT jstring JNICALL Java_com_zelkoria_english_winter_NativeProbe_runningLayer(JNIEnv* env, jclass) {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // With no running scene the answer is an empty string, not null, so the Java side can compare
    // it directly.
    return env->NewStringUTF(scene ? engine::scene_query::layerClassOf(*scene).c_str() : "");
}

JNIEXPORT jint JNICALL Java_com_zelkoria_english_winter_NativeProbe_linesOffEngineThread(JNIEnv* env, jclass,
                                                                                         jstring fragment) {
    // The fragment arrives as modified UTF-8 and is compared byte by byte with the logged text;
    // plain ASCII fragments are the same in both.
    return logCapture().countElsewhere(toString(env, fragment));
}

JNIEXPORT jint JNICALL Java_com_zelkoria_english_winter_NativeProbe_followReadState(JNIEnv*, jclass) {
    const SKFollowRead* screen = SKFollowRead::shareSKFollowRead();
    // The state is passed on as its bare number, and 0 is also the answer when there is no screen.
    return screen ? static_cast<jint>(screen->getState()) : 0;
}

JNIEXPORT jboolean JNICALL Java_com_zelkoria_english_winter_NativeProbe_followReadIsDog(JNIEnv*, jclass) {
    const SKFollowRead* screen = SKFollowRead::shareSKFollowRead();
    // False covers two cases: no screen, or a screen whose getIsDog() is false.
    return screen && screen->getIsDog() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_callVoid(JNIEnv* env, jclass,
                                                                             jstring method) {
    // The temporary string lives until the end of the full expression, so the pointer is valid for
    // the duration of the call and no longer. The other call natives below rely on the same rule.
    JNItools::callJavaStaticVoidMathod(toString(env, method).c_str());
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_callInteger(JNIEnv* env, jclass,
                                                                                jstring method, jint value) {
    JNItools::callJavaStaticIntegerMathod(toString(env, method).c_str(), value);
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_callString(JNIEnv* env, jclass,
                                                                               jstring method, jstring text) {
    JNItools::callJavaStaticStringMathod(toString(env, method).c_str(), toString(env, text).c_str());
}

JNIEXPORT jboolean JNICALL Java_com_zelkoria_english_winter_NativeProbe_callBool(JNIEnv* env, jclass,
                                                                                 jstring method) {
    return JNItools::callJavaStaticGetbool(toString(env, method).c_str()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_sendAnalytics(JNIEnv* env, jclass,
                                                                                  jstring name, jint kind) {
    // The cast checks nothing, so the Java side has to pass the number of an existing
    // UMengEventType value.
    sendUmengMsg(toString(env, name), static_cast<UMengEventType>(kind));
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_startRecording(JNIEnv*, jclass) {
    SKRecordManagerAndroid::shareRecordManager(true)->startRecord();
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_playFile(JNIEnv* env, jclass,
                                                                             jstring path) {
    play(toString(env, path));
}

}  // extern "C"
