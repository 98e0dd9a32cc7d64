#pragma once

#include <jni.h>

#include <string>

namespace winter {

// The UTF-8 text of a Java string; empty for null and when the VM cannot give it (an
// OutOfMemoryError is then pending, which the calling Java code sees).
inline std::string toString(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        return {};
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

}  // namespace winter
