/*
 * Gives native code a JNI environment for the current thread and a process-wide cache of Java
 * classes. getStaticMethodInfo() builds on both: getEnv() supplies the environment, attaching the
 * thread if needed, and resolveClass() the class reference. The VM pointer has to be set first,
 * since getEnv() returns null without it and the lookups then fail. At unload the cache is cleared
 * while the VM is still set, because deleting references needs an environment.
 */
#include "engine/services/JniHelper.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// The VM pointer is atomic and read without the lock; the mutex guards only the class map.
struct JniState {
    std::atomic<JavaVM*> vm = nullptr;
    std::mutex mutex;
    std::unordered_map<std::string, jclass> classes;
};

JniState& state() {
    static JniState jniState;
    return jniState;
}

// Detaches a thread that getEnv() attached when that thread ends; a thread that exits while
// attached keeps the VM from shutting down.
class ThreadDetacher {
  public:
    void attachedTo(JavaVM* vm) { m_vm = vm; }
    ~ThreadDetacher() {
        if (m_vm) {
            m_vm->DetachCurrentThread();
        }
    }

  private:
    JavaVM* m_vm = nullptr;
};

// One per thread, destroyed at thread exit. Only getEnv() arms it, after attaching the thread
// itself, so threads that were already attached are not detached here.
thread_local ThreadDetacher t_detacher;

bool clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

// The cached global reference of `classPath`, resolving and caching it on first use.
jclass resolveClass(JNIEnv* env, const char* classPath) {
    JniState& s = state();
    {
        const std::lock_guard lock(s.mutex);
        if (const auto it = s.classes.find(classPath); it != s.classes.end()) {
            return it->second;
        }
    }
    // Called without the lock, as class loading can run Java code. Two threads may therefore
    // resolve the same class at once; the emplace below settles which reference stays.
    jclass local = env->FindClass(classPath);
    if (!local) {
        clearPendingException(env);
        return nullptr;
    }
    // A local reference is valid only on this thread and for a limited time, so the cache needs a
    // global one.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        clearPendingException(env);
        return nullptr;
    }
    const std::lock_guard lock(s.mutex);
    const auto [it, inserted] = s.classes.emplace(classPath, global);
    if (!inserted) {
        // Another thread cached it meanwhile; keep that one.
        env->DeleteGlobalRef(global);
    }
    return it->second;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    state().vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return state().vm;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = state().vm;
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, kJniVersion);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Only a detached thread can be helped by attaching; other codes, such as an unsupported JNI
    // version, are errors.
    if (status != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed with %d", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        log("JniHelper: could not attach the current thread");
        return nullptr;
    }
    t_detacher.attachedTo(vm);
    return static_cast<JNIEnv*>(env);
}

bool JniHelper::cacheClass(const char* classPath) {
    JNIEnv* env = getEnv();
    return env && resolveClass(env, classPath);
}

void JniHelper::clearClassCache() {
    JniState& s = state();
    std::unordered_map<std::string, jclass> classes;
    {
        const std::lock_guard lock(s.mutex);
        // Emptied under the lock, so a concurrent lookup no longer finds references that are about
        // to be deleted.
        classes.swap(s.classes);
    }
    JNIEnv* env = getEnv();
    if (!env) {
        return;
    }
    for (const auto& entry : classes) {
        env->DeleteGlobalRef(entry.second);
    }
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    // Reset first and filled only once every lookup has succeeded, so after a failure the caller
    // sees nulls and no stale values.
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    const jclass classID = resolveClass(env, classPath);
    if (!classID) {
        return false;
    }
    const jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        clearPendingException(env);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::clearCallException(JNIEnv* env, const char* methodName) {
    if (!clearPendingException(env)) {
        return false;
    }
    log("jni: %s threw; the game carries on", methodName);
    return true;
}

}  // namespace engine
