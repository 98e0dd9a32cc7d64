#include "Classes/JNItools.h"

#include "engine/core/Log.h"
#include "engine/services/JniHelper.h"

namespace JNItools {
namespace {

constexpr const char* kMissingMethod = "jni:此方法不存在";
constexpr const char* kNotRun = "jni:没有执行";
// The completion line of the integer wrapper carries two bytes of a legacy Chinese encoding
// ("执" in GBK) in front of the UTF-8 text; log readers match it byte for byte.
constexpr const char* kIntegerDone =
    "jni:jni-java \xD6\xB4"
    "执行完毕！";

bool lookUp(engine::JniMethodInfo& info, const char* method, const char* signature) {
    return engine::JniHelper::getStaticMethodInfo(info, kActivityClass, method, signature);
}

}  // namespace

void callJavaStaticVoidMathod(const char* method) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, "()V")) {
        engine::log("%s", kMissingMethod);
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    engine::JniHelper::clearCallException(info.env, method);
}

void callJavaStaticIntegerMathod(const char* method, int value) {
    engine::JniMethodInfo info;
    if (lookUp(info, method, "(I)V")) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(value));
        engine::JniHelper::clearCallException(info.env, method);
    } else {
        engine::log("%s", kNotRun);
    }
    engine::log("%s", kIntegerDone);
}

void callJavaStaticStringMathod(const char* method, const char* text) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, "(Ljava/lang/String;)V")) {
        engine::log("%s", kMissingMethod);
        return;
    }
    jstring argument = info.env->NewStringUTF(text);
    if (!argument) {
        engine::JniHelper::clearCallException(info.env, method);  // out of memory in the VM
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, argument);
    engine::JniHelper::clearCallException(info.env, method);
    info.env->DeleteLocalRef(argument);
}

bool callJavaStaticGetbool(const char* method) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, "()Z")) {
        engine::log("%s", kMissingMethod);
        return false;
    }
    const bool answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
    return !engine::JniHelper::clearCallException(info.env, method) && answer;
}

}  // namespace JNItools
