#pragma once

#include <jni.h>

#include <string>
#include <tuple>

#include "engine/services/JniHelper.h"

namespace JNItools {

// The host activity every request of the game goes to.
inline constexpr const char* kActivityClass = "com/zelkoria/english/winter/QuobiGameActivity";
// The line a call writes when the host lacks the method.
inline constexpr const char* kMissingMethod = "jni:此方法不存在";

// Static calls into the host activity. Each looks the method up with the calling thread's JNI
// environment; a method the host lacks is logged and skipped, so the game carries on.
void callJavaStaticVoidMathod(const char* method);
void callJavaStaticIntegerMathod(const char* method, int value);
void callJavaStaticStringMathod(const char* method, const char* text);
// false when the method does not exist.
bool callJavaStaticGetbool(const char* method);

// A static method of a host class: JNI class path, name and method descriptor.
struct HostMethod {
    const char* classPath;
    const char* name;
    const char* signature;
};

// Whether a call writes kMissingMethod when the host lacks the method.
enum class IfMissing { Log, Silent };

// The one way the game calls into the host. Arguments are jint, const char* or std::string; text
// is passed as a Java string made from UTF-8. The method is looked up first; when a string cannot
// be made the call is skipped. A Java exception the call throws is cleared and logged.

// Calls a static void method; returns whether the host has it.
template <typename... Args>
bool callStaticVoid(const HostMethod& method, IfMissing ifMissing, const Args&... args);
// Calls a static boolean method; false when the host lacks it, it was skipped or it threw.
template <typename... Args>
bool callStaticBool(const HostMethod& method, IfMissing ifMissing, const Args&... args);

// Owns the local reference of a Java string made from UTF-8 text and deletes it with itself.
// Null when the VM could not make the string, and when an exception was already pending (as
// after an earlier string that failed), since JNI then allows no call.
class LocalString {
  public:
    LocalString(JNIEnv* env, const char* text);
    LocalString(LocalString&& other) noexcept;
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    LocalString& operator=(LocalString&&) = delete;
    ~LocalString();

    [[nodiscard]] jstring get() const { return m_string; }

  private:
    JNIEnv* m_env;
    jstring m_string;  // owned; null when not made or moved away
};

namespace detail {

enum class Outcome {
    Missing,   // the host lacks the method
    Failed,    // a string could not be made, or the method threw
    Returned,  // the method ran to its end
};

// Fills `info`; writes kMissingMethod on failure unless silent.
bool lookUp(engine::JniMethodInfo& info, const HostMethod& method, IfMissing ifMissing);

inline jint toJava(JNIEnv*, jint value) {
    return value;
}
inline LocalString toJava(JNIEnv* env, const char* text) {
    return {env, text};
}
inline LocalString toJava(JNIEnv* env, const std::string& text) {
    return {env, text.c_str()};
}

inline bool made(jint) {
    return true;
}
inline bool made(const LocalString& text) {
    return text.get() != nullptr;
}

inline jint raw(jint value) {
    return value;
}
inline jstring raw(const LocalString& text) {
    return text.get();
}

// Looks `method` up, converts `args` and runs `invoke(info, javaArgs...)`.
template <typename Invoke, typename... Args>
Outcome call(const HostMethod& method, IfMissing ifMissing, Invoke invoke, const Args&... args) {
    engine::JniMethodInfo info;
    if (!lookUp(info, method, ifMissing)) {
        return Outcome::Missing;
    }
    // Braces convert left to right; the strings' local references go with the tuple on every return.
    const std::tuple java{toJava(info.env, args)...};
    if (!std::apply([](const auto&... value) { return (made(value) && ...); }, java)) {
        engine::JniHelper::clearCallException(info.env, method.name);  // out of memory in the VM
        return Outcome::Failed;
    }
    std::apply([&](const auto&... value) { invoke(info, raw(value)...); }, java);
    return engine::JniHelper::clearCallException(info.env, method.name) ? Outcome::Failed : Outcome::Returned;
}

}  // namespace detail

template <typename... Args>
bool callStaticVoid(const HostMethod& method, IfMissing ifMissing, const Args&... args) {
    const auto invoke = [](const engine::JniMethodInfo& info, auto... java) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, java...);
    };
    return detail::call(method, ifMissing, invoke, args...) != detail::Outcome::Missing;
}

template <typename... Args>
bool callStaticBool(const HostMethod& method, IfMissing ifMissing, const Args&... args) {
    bool answer = false;
    const auto invoke = [&answer](const engine::JniMethodInfo& info, auto... java) {
        answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID, java...) == JNI_TRUE;
    };
    return detail::call(method, ifMissing, invoke, args...) == detail::Outcome::Returned && answer;
}

}  // namespace JNItools
