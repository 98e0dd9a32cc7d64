// Natives of the test class com.zelkoria.english.winter.NativeProbe: they reach into libwinter.so
// (which this library links) to make the game's host requests through the real bridge, to stand in
// for a running follow-read screen, and to read the library's log and running scene.
#include <jni.h>

#include <atomic>
#include <string>
#include <thread>

#include "Classes/FollowRead/FollowReadScreen.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/JNItools.h"
#include "Classes/UMengAnalytics.h"
#include "engine/backend/headless/SceneQuery.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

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

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_captureLog(JNIEnv*, jclass) {
    logCapture();
}

// Bytes, not strings: a few of the game's log lines are not valid (modified) UTF-8.
JNIEXPORT jobjectArray JNICALL Java_com_zelkoria_english_winter_NativeProbe_logLines(JNIEnv* env, jclass) {
    const auto lines = logCapture().lines();
    jclass bytesClass = env->FindClass("[B");
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size()), bytesClass, nullptr);
    env->DeleteLocalRef(bytesClass);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jbyteArray line = env->NewByteArray(static_cast<jsize>(lines[i].size()));
        env->SetByteArrayRegion(line, 0, static_cast<jsize>(lines[i].size()),
                                reinterpret_cast<const jbyte*>(lines[i].data()));
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return result;
}

JNIEXPORT jstring JNICALL Java_com_zelkoria_english_winter_NativeProbe_runningLayer(JNIEnv* env, jclass) {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return env->NewStringUTF(scene ? engine::scene_query::layerClassOf(*scene).c_str() : "");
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

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeProbe_callVoid(JNIEnv* env, jclass,
                                                                             jstring method) {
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
