// The natives of com.zelkoria.english.winter.NativeEngine that keep a session: the host opens a
// recording before the engine starts, hands it to nativeCreate, reports its answers and requests
// to it and closes it after nativeDestroy. The recording travels to Java as an opaque handle.
#include <jni.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "jni/JavaStrings.h"
#include "jni/SessionRecording.h"

namespace {

using winter::SessionRecording;
using winter::toString;

// The handle is the object's address in a jlong, and 0 becomes null. It must not be used after
// nativeCloseRecording, because nothing here can tell a stale handle from a live one.
SessionRecording* recordingOf(jlong handle) {
    return reinterpret_cast<SessionRecording*>(handle);
}

// A local reference deleted with itself.
class LocalRef {
  public:
    // Takes over the reference, so the caller must not delete it as well. Null is accepted and
    // leaves the destructor nothing to do.
    LocalRef(JNIEnv* env, jobject object) : m_env(env), m_object(object) {}
    ~LocalRef() {
        if (m_object) {
            m_env->DeleteLocalRef(m_object);
        }
    }
    // A copy would delete the same reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    [[nodiscard]] jobject get() const { return m_object; }

  private:
    JNIEnv* m_env;
    jobject m_object;
};

// The value must not be null, because JNI counts null as an instance of every class; javaValue()
// deals with null before it asks. A class that was not found gives false.
bool isInstance(JNIEnv* env, jobject value, const LocalRef& type) {
    return type.get() && env->IsInstanceOf(value, static_cast<jclass>(type.get()));
}

// An argument of a host request as the trace writes it: Integer, Boolean, String or null.
engine::JavaValue javaValue(JNIEnv* env, jobject value) {
    if (!value) {
        return std::monostate{};
    }
    const LocalRef integer(env, env->FindClass("java/lang/Integer"));
    if (isInstance(env, value, integer)) {
        return env->CallIntMethod(value,
                                  env->GetMethodID(static_cast<jclass>(integer.get()), "intValue", "()I"));
    }
    const LocalRef boolean(env, env->FindClass("java/lang/Boolean"));
    if (isInstance(env, value, boolean)) {
        // A jboolean is an unsigned byte, so the comparison is what makes the stored value a bool
        // and not a number.
        return env->CallBooleanMethod(value, env->GetMethodID(static_cast<jclass>(boolean.get()),
                                                              "booleanValue", "()Z")) == JNI_TRUE;
    }
    // The host passes nothing else; a value of another class is written as its text.
    const LocalRef object(env, env->FindClass("java/lang/Object"));
    // A String takes this path too: its toString() returns the string itself, so it needs no
    // branch of its own.
    const LocalRef text(
        env, env->CallObjectMethod(value, env->GetMethodID(static_cast<jclass>(object.get()), "toString",
                                                           "()Ljava/lang/String;")));
    return toString(env, static_cast<jstring>(text.get()));
}

}  // namespace

extern "C" {

// Returns the handle that the other natives take, or 0 when the recording could not be made. An
// empty path only turns off its own output, so two empty paths still give a valid handle.
// Exceptions are caught here because a C++ exception must not pass through the JNI boundary into
// Java.
JNIEXPORT jlong JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeOpenRecording(
    JNIEnv* env, jclass, jstring scriptPath, jstring tracePath, jlong startEpochSeconds) {
    SessionRecording::Options options;
    options.scriptPath = toString(env, scriptPath);
    options.tracePath = toString(env, tracePath);
    options.startEpochSeconds = startEpochSeconds;
    try {
        // release() leaves the handle as the only owner; nativeCloseRecording deletes the object.
        return reinterpret_cast<jlong>(std::make_unique<SessionRecording>(options).release());
    } catch (const std::exception& error) {
        engine::log("jni: no session recording: %s", error.what());
        return 0;
    }
}

// JNI_FALSE stands for an unknown answer name as well as for a handle of 0, so the caller cannot
// tell the two apart.
JNIEXPORT jboolean JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeRecordAnswer(JNIEnv* env,
                                                                                            jclass,
                                                                                            jlong handle,
                                                                                            jstring answer) {
    const std::string name = toString(env, answer);
    const std::optional<winter::runner::HostAnswer> known = winter::runner::hostAnswerNamed(name);
    if (!known || handle == 0) {
        return JNI_FALSE;
    }
    recordingOf(handle)->hostAnswer(*known);
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeRecordNetwork(JNIEnv*, jclass,
                                                                                         jlong handle,
                                                                                         jboolean online) {
    if (handle != 0) {
        recordingOf(handle)->networkAnswer(online == JNI_TRUE);
    }
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeTraceHostCall(
    JNIEnv* env, jclass, jlong handle, jstring className, jstring method, jstring signature,
    jobjectArray args) {
    // Checked first, so a session without a recording does not pay for converting the strings and
    // arguments.
    if (handle == 0) {
        return;
    }
    engine::HostEvent request;
    request.className = toString(env, className);
    request.method = toString(env, method);
    request.signature = toString(env, signature);
    // GetArrayLength needs a real array, so a null one is counted here as no arguments.
    const jsize count = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < count; ++i) {
        jobject value = env->GetObjectArrayElement(args, i);
        request.args.push_back(javaValue(env, value));
        // Local references otherwise last until the native returns, and a long argument list would
        // pile them up.
        env->DeleteLocalRef(value);
    }
    recordingOf(handle)->hostCall(std::move(request));
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeCloseRecording(JNIEnv*, jclass,
                                                                                          jlong handle) {
    // The destructor writes the script, so the engine session must have detached the recording
    // before this call.
    delete recordingOf(handle);  // deleting null is a no-op
}

}  // extern "C"
