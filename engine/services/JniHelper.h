#pragma once

#include <jni.h>

namespace engine {

// Result of a static method lookup.
struct JniMethodInfo {
    // The calling thread's environment; valid on this thread only.
    JNIEnv* env = nullptr;
    // A global reference owned by JniHelper: use it freely on any thread, never delete it.
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Access to the Java VM the library was loaded into.
//
// Classes are resolved once and kept as global references. A thread the native side created
// sees only the system class loader through FindClass, so application classes must be cached
// with cacheClass() from JNI_OnLoad (which runs with the application's loader) before other
// threads look them up. A class that was not cached is found with FindClass on first use and
// then cached the same way.
//
// Local references a caller creates (strings passed as arguments, returned objects) remain the
// caller's to delete. Safe to call from any thread.
class JniHelper final {
  public:
    JniHelper() = delete;

    // Called from JNI_OnLoad; nullptr forgets the VM (and must follow clearClassCache()).
    static void setJavaVM(JavaVM* vm);
    [[nodiscard]] static JavaVM* getJavaVM();

    // The calling thread's environment. A thread that is not attached yet is attached here and
    // detached again when it ends. nullptr when no VM is set or attaching fails.
    static JNIEnv* getEnv();

    // Resolves `classPath` (such as "com/example/Activity") and keeps it; false when the class
    // does not exist, with the Java exception cleared.
    static bool cacheClass(const char* classPath);

    // Deletes every cached global reference; for JNI_OnUnload.
    static void clearClassCache();

    // Fills `info` with the calling thread's environment, the class and the static method.
    // When the class or method does not exist the pending Java exception (ClassNotFoundException,
    // NoSuchMethodError) is cleared and false returned. Nothing is logged here: the caller
    // decides whether a missing method is worth a line.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // To follow every call into Java: a Java exception left pending would make the next JNI call
    // undefined. Clears it and logs the method's name; true when there was one.
    static bool clearCallException(JNIEnv* env, const char* methodName);
};

}  // namespace engine
