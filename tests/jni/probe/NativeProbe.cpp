// Natives of the test class com.zelkoria.english.winter.NativeProbe: they reach into libwinter.so
// (which this library links) to make the game's host requests through the real bridge, to stand in
// for a running follow-read screen, and to read the library's log.
#include <jni.h>

#include <atomic>
#include <string>
#include <thread>

#include "Classes/FollowRead/FollowReadScreen.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/JNItools.h"
#include "Classes/UMengAnalytics.h"
#include "engine/core/Log.h"

namespace {

std::string toString(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result(chars ? chars : "");
    if (chars) {
        env->ReleaseStringUTFChars(text, chars);
    }
    return result;
}

// Stands in for the follow-read screen: counts the reports it receives, and on which thread.
class ProbeScreen final : public FollowReadScreen {
public:
    // On the engine thread, like a real screen.
    void install() {
        m_engineThread = std::this_thread::get_id();
        becomeRunning();
    }
    void changeLionState() override {
        ++(std::this_thread::get_id() == m_engineThread ? m_onEngineThread : m_elsewhere);
    }
    [[nodiscard]] int onEngineThread() const { return m_onEngineThread; }
    [[nodiscard]] int elsewhere() const { return m_elsewhere; }

private:
    std::thread::id m_engineThread;
    std::atomic<int> m_onEngineThread = 0;
    std::atomic<int> m_elsewhere = 0;
};

ProbeScreen& probeScreen() {
    static ProbeScreen screen;
    return screen;
}

engine::LogCapture& logCapture() {
    static engine::LogCapture capture;
    return capture;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_captureLog(JNIEnv*, jclass) { logCapture(); }

JNIEXPORT jobjectArray JNICALL Java_com_zelkoria_english_winter_NativeProbe_logLines(JNIEnv* env, jclass) {
    const auto lines = logCapture().lines();
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jstring line = env->NewStringUTF(lines[i].c_str());
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return result;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_installFollowReadScreen(JNIEnv*, jclass) {
    probeScreen().install();
}

JNIEXPORT jint JNICALL Java_com_zelkoria_english_winter_NativeProbe_reportsOnEngineThread(JNIEnv*, jclass) {
    return probeScreen().onEngineThread();
}

JNIEXPORT jint JNICALL Java_com_zelkoria_english_winter_NativeProbe_reportsElsewhere(JNIEnv*, jclass) {
    return probeScreen().elsewhere();
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_requestMoreApps(JNIEnv*, jclass) {
    JNItools::callJavaStaticVoidMathod("sendMSG_MoreAPPClick");
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_requestMediaImage(JNIEnv* env, jclass,
                                                                                      jstring path) {
    JNItools::callJavaStaticStringMathod("sendMSG_UpdateMediaImages", toString(env, path).c_str());
}

JNIEXPORT jboolean JNICALL Java_com_zelkoria_english_winter_NativeProbe_requestNetworkCheck(JNIEnv*, jclass) {
    return JNItools::callJavaStaticGetbool("isNetWorkOk") ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_requestAnalytics(JNIEnv* env, jclass,
                                                                                     jstring name, jint kind) {
    sendUmengMsg(toString(env, name), static_cast<UMengEventType>(kind));
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_requestRecording(JNIEnv*, jclass) {
    SKRecordManagerAndroid::shareRecordManager(true)->startRecord();
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_requestPlay(JNIEnv* env, jclass, jstring path) {
    play(toString(env, path));
}

}  // extern "C"
