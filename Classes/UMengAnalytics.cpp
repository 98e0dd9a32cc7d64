/*
 * Forwards one analytics record to a static host method taking a string and an int, and discards
 * the call's result.
 */
#include "Classes/UMengAnalytics.h"

#include "Classes/JNItools.h"

namespace {
constexpr JNItools::HostMethod kAnalytics{JNItools::kActivityClass, "sendMSG_UmengAnalytics",
                                          "(Ljava/lang/String;I)V"};
}  // namespace

void sendUmengMsg(const std::string& name, UMengEventType kind) {
    JNItools::callStaticVoid(kAnalytics, JNItools::IfMissing::Silent, name, static_cast<jint>(kind));
}
