#include "Classes/UMengAnalytics.h"

#include "Classes/JNItools.h"
#include "engine/services/JniHelper.h"

namespace {
constexpr const char* kMethod = "sendMSG_UmengAnalytics";
}  // namespace

void sendUmengMsg(const std::string& name, UMengEventType kind) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, JNItools::kActivityClass, kMethod,
                                                "(Ljava/lang/String;I)V")) {
        return;
    }
    jstring javaName = info.env->NewStringUTF(name.c_str());
    if (!javaName) {
        engine::JniHelper::clearCallException(info.env, kMethod);  // out of memory in the VM
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, javaName, static_cast<jint>(kind));
    engine::JniHelper::clearCallException(info.env, kMethod);
    info.env->DeleteLocalRef(javaName);
}
