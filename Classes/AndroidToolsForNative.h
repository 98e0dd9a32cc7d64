#pragma once

#include <jni.h>

// Native methods of the host's class com.zelkoria.english.winter.AndroidToolsForNative. The host
// calls them on the thread that runs the engine's frame loop; both arguments are ignored.
extern "C" {

// The intro movie ended or was cut short: the first scene starts. Later calls change nothing.
JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_AndroidToolsForNative_nativePlayMovieEnd(JNIEnv* env, jobject caller);
// The user confirmed quitting: the engine ends.
JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCloseApp(JNIEnv* env,
                                                                                             jobject caller);
// The user chose to stay: the engine resumes (nothing changes when it was not paused).
JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCancleCloseApp(JNIEnv* env, jobject caller);
}
