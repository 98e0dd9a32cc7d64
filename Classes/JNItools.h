#pragma once

namespace JNItools {

// The host activity every request of the game goes to.
inline constexpr const char* kActivityClass = "com/zelkoria/english/winter/QuobiGameActivity";

// Static calls into the host activity. Each looks the method up with the calling thread's JNI
// environment; a method the host lacks is logged and skipped, so the game carries on.
void callJavaStaticVoidMathod(const char* method);
void callJavaStaticIntegerMathod(const char* method, int value);
void callJavaStaticStringMathod(const char* method, const char* text);
// false when the method does not exist.
bool callJavaStaticGetbool(const char* method);

}  // namespace JNItools
