/*
 * Configures the director at launch, prepares the first scene and asks for the movie, then answers
 * the two lifecycle callbacks by halting and restarting the director and the music.
 */
#include "Classes/AppDelegate.h"

#include "Classes/ANDROIDPlayMovie.h"
#include "Classes/ZWMainScene.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/AudioEngine.h"

namespace {
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 768.0f;
constexpr double kFrameInterval = 1.0 / 60.0;
}  // namespace

bool AppDelegate::onLaunched() {
    engine::Director& director = engine::Director::getInstance();
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);

    // The menu's page start goes out now; the menu enters the stage only when the movie has ended.
    ANDROIDPlayMovie::create(ZWMainScene::scene());
    // The holder has to exist before the request goes out, because an end report that finds no
    // holder starts no scene.
    ANDROIDPlayMovie::PlayVideo();
    return true;
}

void AppDelegate::onEnterBackground() {
    engine::log("AppDelegate: applicationDidEnterBackground");
    engine::Director& director = engine::Director::getInstance();
    // The loop stops before the director pauses; onEnterForeground() undoes the two in the
    // opposite order.
    director.stopAnimation();
    director.pause();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.stopAllEffects();
}

void AppDelegate::onEnterForeground() {
    engine::log("AppDelegate: applicationWillEnterForeground");
    engine::Director& director = engine::Director::getInstance();
    director.resume();
    director.startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}
