/*
 * Calls the engine's natives directly from C++, with no Java VM running, and passes each of them a
 * handle of 0. The one test goes through the calls a host makes while an engine lives, from a step
 * to the final destroy, and checks the three that return a value for their "nothing ran" answer.
 */
#include <gtest/gtest.h>
#include <jni.h>

// The natives of com.zelkoria.english.winter.NativeEngine, from libwinter.so.
extern "C" {
// C linkage leaves parameter types out of the symbol, so a signature that differs from the
// library's still links; these declarations have to be kept in step by hand.
jboolean Java_com_zelkoria_english_winter_NativeEngine_nativeStep(JNIEnv*, jclass, jlong, jfloat);
void Java_com_zelkoria_english_winter_NativeEngine_nativeTouch(JNIEnv*, jclass, jlong, jint, jint, jfloat,
                                                               jfloat);
void Java_com_zelkoria_english_winter_NativeEngine_nativeBack(JNIEnv*, jclass, jlong);
void Java_com_zelkoria_english_winter_NativeEngine_nativePause(JNIEnv*, jclass, jlong);
void Java_com_zelkoria_english_winter_NativeEngine_nativeResume(JNIEnv*, jclass, jlong);
jdouble Java_com_zelkoria_english_winter_NativeEngine_nativeAnimationInterval(JNIEnv*, jclass, jlong);
jboolean Java_com_zelkoria_english_winter_NativeEngine_nativeScreenshot(JNIEnv*, jclass, jlong, jstring);
void Java_com_zelkoria_english_winter_NativeEngine_nativeDestroy(JNIEnv*, jclass, jlong);
}

namespace {

// nativeCreate answers 0 when the engine cannot start; a host that goes on using that handle
// gets no-ops and "nothing ran" answers, not a crash.
TEST(NativeEngine, TheHandleOfAnEngineThatDidNotStartIsHarmless) {
    constexpr jlong kNoEngine = 0;
    // The environment and class are null as well, so a native has to notice the 0 handle before it
    // touches either.
    EXPECT_EQ(Java_com_zelkoria_english_winter_NativeEngine_nativeStep(nullptr, nullptr, kNoEngine, 0.016f),
              JNI_FALSE);
    Java_com_zelkoria_english_winter_NativeEngine_nativeTouch(nullptr, nullptr, kNoEngine, 0, 1, 10.0f,
                                                              10.0f);
    Java_com_zelkoria_english_winter_NativeEngine_nativeBack(nullptr, nullptr, kNoEngine);
    Java_com_zelkoria_english_winter_NativeEngine_nativePause(nullptr, nullptr, kNoEngine);
    Java_com_zelkoria_english_winter_NativeEngine_nativeResume(nullptr, nullptr, kNoEngine);
    EXPECT_EQ(
        Java_com_zelkoria_english_winter_NativeEngine_nativeAnimationInterval(nullptr, nullptr, kNoEngine),
        0.0);
    // The path is a null jstring here, so it must not be read before the handle is checked.
    EXPECT_EQ(
        Java_com_zelkoria_english_winter_NativeEngine_nativeScreenshot(nullptr, nullptr, kNoEngine, nullptr),
        JNI_FALSE);
    Java_com_zelkoria_english_winter_NativeEngine_nativeDestroy(nullptr, nullptr, kNoEngine);
}

}  // namespace
