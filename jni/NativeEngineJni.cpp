// The natives of com.zelkoria.english.winter.NativeEngine: the host creates one engine session,
// drives its frames from its engine thread, hands it input and lifecycle changes, and destroys it.
// The session travels to Java as an opaque handle; every call must come from that one thread.
#include <jni.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/AssetRoot.h"
#include "Classes/ZWHttpSingleton.h"
#include "engine/core/Log.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "jni/EngineSession.h"
#include "jni/JavaStrings.h"
#include "jni/SessionRecording.h"

namespace {

using winter::EngineSession;
using winter::toString;

// Null, logged, for the 0 handle of an engine that did not start: the host's call is then a no-op.
EngineSession* session(jlong handle, const char* native) {
    if (handle == 0) {
        engine::log("jni: %s without an engine session", native);
    }
    // Only 0 is recognised as no session. Another value must come from nativeCreate and not have
    // been destroyed yet, since the cast checks nothing.
    return reinterpret_cast<EngineSession*>(handle);
}

}  // namespace

extern "C" {

// Checks the asset root, sets the catalogue server and then builds the session, which launches the
// application within its constructor. Returns the handle, or 0 with a logged reason when the root
// is refused or the start throws. The host owns the session behind the handle until it calls
// nativeDestroy.
JNIEXPORT jlong JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeCreate(
    JNIEnv* env, jclass, jint width, jint height, jstring assetRoot, jstring writablePath, jboolean offscreen,
    jstring catalogueServer, jlong recording) {
    EngineSession::Options options;
    options.width = width;
    options.height = height;
    options.assetRoot = toString(env, assetRoot);
    options.writablePath = toString(env, writablePath);
    options.offscreen = offscreen == JNI_TRUE;
    // A 0 here becomes null, which means no recording. The session does not own the recording and
    // detaches it in its destructor, so the recording must outlive the session.
    options.recording = reinterpret_cast<winter::SessionRecording*>(recording);
    // Refused before a window opens: a wrong root would run the game on a black screen.
    const std::string root =
        options.assetRoot.empty() ? engine::FileUtils::getInstance().getAssetRoot() : options.assetRoot;
    // The root checked is the one the session will use: the given one, or the engine's default
    // when the host passed none.
    if (const std::optional<std::string> problem = winter::assetRootProblem(root)) {
        engine::log("jni: the engine did not start: %s", problem->c_str());
        return 0;
    }
    // Read by the catalogue client when the main menu first builds its more-apps board.
    ZWHttpSingleton::setCatalogueServer(toString(env, catalogueServer));
    // A C++ exception must not leave a native method and unwind into the JVM, so a platform or
    // application that fails to start ends as a logged 0.
    try {
        auto created = std::make_unique<EngineSession>(options, std::make_unique<AppDelegate>());
        // The unique_ptr gives up ownership only once construction has succeeded; from here on
        // only nativeDestroy frees the session.
        return reinterpret_cast<jlong>(created.release());
    } catch (const std::exception& error) {
        engine::log("jni: the engine did not start: %s", error.what());
        return 0;
    }
}

JNIEXPORT jboolean JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeStep(JNIEnv*, jclass,
                                                                                    jlong handle, jfloat dt) {
    EngineSession* running = session(handle, "nativeStep");
    // False for a missing session as well as for an ended engine, so a host loop that runs on this
    // result stops in both cases.
    return running && running->step(dt) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeTouch(JNIEnv*, jclass,
                                                                                 jlong handle, jint phase,
                                                                                 jint id, jfloat x,
                                                                                 jfloat y) {
    // Checked before the cast because the dispatching switch has no default: phases 0 to 3 are
    // valid, and a 4 would otherwise match no case and vanish without a log line.
    if (phase < 0 || phase > static_cast<jint>(EngineSession::TouchPhase::Cancelled)) {
        engine::log("jni: unknown touch phase %d", static_cast<int>(phase));
        return;
    }
    if (EngineSession* running = session(handle, "nativeTouch")) {
        // x and y are window pixels; the session converts them to design coordinates before
        // dispatching.
        running->touch(static_cast<EngineSession::TouchPhase>(phase), id, x, y);
    }
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeDesignTouch(JNIEnv*, jclass,
                                                                                       jlong handle,
                                                                                       jint phase, jint id,
                                                                                       jfloat x, jfloat y) {
    // The same range check as in nativeTouch, but the position below is already in design
    // coordinates and skips the conversion.
    if (phase < 0 || phase > static_cast<jint>(EngineSession::TouchPhase::Cancelled)) {
        engine::log("jni: unknown touch phase %d", static_cast<int>(phase));
        return;
    }
    if (EngineSession* running = session(handle, "nativeDesignTouch")) {
        running->designTouch(static_cast<EngineSession::TouchPhase>(phase), id, {x, y});
    }
}

JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_NativeEngine_nativeStartClockAt(JNIEnv*, jclass, jdouble epochSeconds) {
    // Takes no handle: the clock is a shared instance outside the session, so the time can also be
    // set before nativeCreate.
    engine::Clock::getInstance().setTime(epochSeconds);
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeBack(JNIEnv*, jclass,
                                                                                jlong handle) {
    if (EngineSession* running = session(handle, "nativeBack")) {
        // Has no effect once the engine has ended.
        running->back();
    }
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativePause(JNIEnv*, jclass,
                                                                                 jlong handle) {
    if (EngineSession* running = session(handle, "nativePause")) {
        // Blocks until the background saves of the settings have finished, since the host may be
        // killed once it is off the screen. A repeated call, or one after the window reported its
        // own minimizing, does nothing.
        running->enterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeResume(JNIEnv*, jclass,
                                                                                  jlong handle) {
    if (EngineSession* running = session(handle, "nativeResume")) {
        // Reaches the delegate only after an earlier change to the background, so a resume at
        // startup without a pause is ignored.
        running->enterForeground();
    }
}

JNIEXPORT jdouble JNICALL
Java_com_zelkoria_english_winter_NativeEngine_nativeAnimationInterval(JNIEnv*, jclass, jlong handle) {
    const EngineSession* running = session(handle, "nativeAnimationInterval");
    // 0.0 means that there is no session, so a host must not take it for a frame time.
    return running ? running->animationInterval() : 0.0;
}

JNIEXPORT jboolean JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeScreenshot(JNIEnv* env, jclass,
                                                                                          jlong handle,
                                                                                          jstring path) {
    const EngineSession* running = session(handle, "nativeScreenshot");
    // The path is converted only when a session exists. False covers both a missing session and a
    // screenshot that was not saved.
    return running && running->saveScreenshot(toString(env, path)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_NativeEngine_nativeDestroy(JNIEnv*, jclass,
                                                                                   jlong handle) {
    // Does not go through session(), so destroying an engine that never started logs nothing. The
    // destructor ends a game still running, with one last frame, and waits for pending saves. The
    // host must drop the handle afterwards: its number stays nonzero and would pass the check in
    // session().
    delete reinterpret_cast<EngineSession*>(handle);  // deleting null is a no-op
}

}  // extern "C"
