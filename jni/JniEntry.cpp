// The library's load hook: keeps the VM and resolves the host classes while the loading thread
// still sees the application's class loader.
#include <SDL.h>
#include <jni.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/services/JniHelper.h"

namespace {

#if defined(__SSE__)
// The flush-to-zero and denormals-are-zero bits of MXCSR.
constexpr unsigned kFastMathBits = 0x8040;
#endif

constexpr const char* kHostClasses[] = {
    "com/zelkoria/english/winter/QuobiGameActivity",
    "com/zelkoria/english/winter/RecordManager",
};

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // A dependency built with fast math switches the loading thread to flush-to-zero in its
    // constructor; the JVM's floating point, and every thread it starts from here, must not inherit it.
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() & ~kFastMathBits);
#endif
    // SIGINT, SIGTERM and the rest stay with the JVM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    engine::JniHelper::setJavaVM(vm);
    for (const char* classPath : kHostClasses) {
        // A missing class is not fatal: its requests log and are skipped like a missing method.
        if (!engine::JniHelper::cacheClass(classPath)) {
            engine::log("jni: host class %s not found", classPath);
        }
    }
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    engine::JniHelper::clearClassCache();
    engine::JniHelper::setJavaVM(nullptr);
}

}  // extern "C"
