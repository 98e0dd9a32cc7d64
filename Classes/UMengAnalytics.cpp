#include "Classes/UMengAnalytics.h"

#include "Classes/JNItools.h"
#include "engine/services/JniHelper.h"

void sendUmengMsg(const std::string& name, UMengEventType kind) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, JNItools::kActivityClass, "sendMSG_UmengAnalytics",
                                                "(Ljava/lang/String;I)V")) {
        return;
    }
    jstring javaName = info.env->NewStringUTF(name.c_str());
    info.env->CallStaticVoidMethod(info.classID, info.methodID, javaName, static_cast<jint>(kind));
    info.env->DeleteLocalRef(javaName);
}
