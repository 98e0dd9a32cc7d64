#include "jni/EngineSession.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/MainThread.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "engine/services/UserDefault.h"
#include "jni/SessionRecording.h"

namespace winter {
namespace {

engine::SdlApp::Options platformOptions(const EngineSession::Options& options) {
    engine::SdlApp::Options platform;
    platform.width = options.width;
    platform.height = options.height;
    platform.offscreen = options.offscreen;
    // A traced session installs the sound system itself, wrapped so that the trace sees each call.
    platform.audio = !(options.recording && options.recording->tracesAudio());
    return platform;
}

}  // namespace

EngineSession::EngineSession(const Options& options, std::unique_ptr<engine::ApplicationDelegate> delegate)
    : m_app(platformOptions(options)), m_delegate(std::move(delegate)), m_recording(options.recording) {
    // Host callbacks that arrive before the first frame must wait for this thread, not run on theirs.
    engine::MainThread::getInstance().bindToCurrentThread();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!options.assetRoot.empty()) {
        files.setAssetRoot(options.assetRoot);
    }
    if (!options.writablePath.empty()) {
        files.setWritablePath(options.writablePath);
    }
    if (m_recording) {
        m_recording->attach();
    }
    if (!m_delegate->onLaunched()) {
        endEngine();
        if (m_recording) {
            m_recording->detach();
        }
        throw std::runtime_error("the application did not launch");
    }
}

EngineSession::~EngineSession() {
    endEngine();
    m_delegate.reset();
    // Textures belong to the SDL renderer, which goes with the platform: free them first.
    engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::Director::getInstance().reset();
    if (m_recording) {
        m_recording->detach();
    }
}

bool EngineSession::step(float dt) {
    if (m_ended) {
        return false;
    }
    pumpWindowEvents();
    engine::Clock::getInstance().advance(dt);
    runFrame(dt);
    m_ended = engine::Director::getInstance().isEnded();
    return !m_ended;
}

void EngineSession::runFrame(float dt) {
    if (m_recording) {
        m_recording->beginFrame(dt);
    }
    engine::Director::getInstance().mainLoop(dt);
    if (m_recording) {
        m_recording->endFrame();
    }
}

void EngineSession::pumpWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        m_app.input().handle(event);
        if (event.type == SDL_QUIT) {
            engine::Director::getInstance().end();
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            enterBackground();
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED) {
            enterForeground();
        }
    }
}

void EngineSession::touch(TouchPhase phase, int id, float x, float y) {
    if (m_ended) {
        return;
    }
    designTouch(phase, id, engine::Director::getInstance().convertToDesign({x, y}));
}

void EngineSession::designTouch(TouchPhase phase, int id, engine::Vec2 location) {
    if (m_ended) {
        return;
    }
    engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
    switch (phase) {
        case TouchPhase::Began:
            touches.touchBegan(id, location);
            break;
        case TouchPhase::Moved:
            touches.touchMoved(id, location);
            break;
        case TouchPhase::Ended:
            touches.touchEnded(id, location);
            break;
        case TouchPhase::Cancelled:
            touches.touchCancelled(id);
            break;
    }
}

void EngineSession::back() {
    if (!m_ended) {
        engine::Director::getInstance().getKeypadDispatcher().dispatchBack();
    }
}

// The window and the host may both report the same change; the delegate hears each change once.
void EngineSession::enterBackground() {
    if (!m_background && !m_ended) {
        m_background = true;
        m_delegate->onEnterBackground();
        // An application off the screen may be killed without a word: its saves must be on disk.
        engine::UserDefault::getInstance().finishBackgroundFlushes();
    }
}

void EngineSession::enterForeground() {
    if (m_background && !m_ended) {
        m_background = false;
        m_delegate->onEnterForeground();
    }
}

double EngineSession::animationInterval() const {
    return engine::Director::getInstance().getAnimationInterval();
}

void EngineSession::endEngine() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.isEnded()) {
        director.end();
        runFrame(0.0f);
    }
    // The host may end the process as soon as the engine has ended.
    engine::UserDefault::getInstance().finishBackgroundFlushes();
    m_ended = true;
}

}  // namespace winter
