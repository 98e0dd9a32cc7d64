/*
 * Forwards three host events to the engine: the movie's end starts the waiting scene, a confirmed
 * quit ends the director, and a declined one resumes it.
 */
#include "Classes/AndroidToolsForNative.h"

#include "Classes/ANDROIDPlayMovie.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_AndroidToolsForNative_nativePlayMovieEnd(
    JNIEnv* /*env*/, jobject /*caller*/) {
    engine::log("########ANDROIDPlayMovie  removeMoviePlayer");
    // sharePlayer() is null once the scene has started, so a repeated report only logs.
    if (ANDROIDPlayMovie* player = ANDROIDPlayMovie::sharePlayer()) {
        player->moviePlayEnd();
    }
}

JNIEXPORT void JNICALL
Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCloseApp(JNIEnv* /*env*/, jobject /*caller*/) {
    engine::Director::getInstance().end();
}

JNIEXPORT void JNICALL Java_com_zelkoria_english_winter_AndroidToolsForNative_nativeCancleCloseApp(
    JNIEnv* /*env*/, jobject /*caller*/) {
    engine::Director::getInstance().resume();
}
}
