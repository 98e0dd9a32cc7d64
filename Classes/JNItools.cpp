#include "Classes/JNItools.h"

#include "engine/core/Log.h"

namespace JNItools {
namespace {

constexpr const char* kNotRun = "jni:没有执行";
// The completion line of the integer wrapper carries two bytes of a legacy Chinese encoding
// ("执" in GBK) in front of the UTF-8 text; log readers match it byte for byte.
constexpr const char* kIntegerDone =
    "jni:jni-java \xD6\xB4"
    "执行完毕！";

HostMethod activity(const char* method, const char* signature) {
    return {kActivityClass, method, signature};
}

}  // namespace

LocalString::LocalString(JNIEnv* env, const char* text)
    : m_env(env), m_string(env->ExceptionCheck() ? nullptr : env->NewStringUTF(text)) {}

LocalString::LocalString(LocalString&& other) noexcept : m_env(other.m_env), m_string(other.m_string) {
    other.m_string = nullptr;
}

LocalString::~LocalString() {
    if (m_string) {
        m_env->DeleteLocalRef(m_string);
    }
}

bool detail::lookUp(engine::JniMethodInfo& info, const HostMethod& method, IfMissing ifMissing) {
    if (engine::JniHelper::getStaticMethodInfo(info, method.classPath, method.name, method.signature)) {
        return true;
    }
    if (ifMissing == IfMissing::Log) {
        engine::log("%s", kMissingMethod);
    }
    return false;
}

void callJavaStaticVoidMathod(const char* method) {
    callStaticVoid(activity(method, "()V"), IfMissing::Log);
}

void callJavaStaticIntegerMathod(const char* method, int value) {
    // This wrapper names a missing method with a line of its own.
    if (!callStaticVoid(activity(method, "(I)V"), IfMissing::Silent, jint{value})) {
        engine::log("%s", kNotRun);
    }
    engine::log("%s", kIntegerDone);
}

void callJavaStaticStringMathod(const char* method, const char* text) {
    callStaticVoid(activity(method, "(Ljava/lang/String;)V"), IfMissing::Log, text);
}

bool callJavaStaticGetbool(const char* method) {
    return callStaticBool(activity(method, "()Z"), IfMissing::Log);
}

}  // namespace JNItools
