/*
 * Connects the SDL backend to the engine's global services and drives its frames. The constructor
 * installs the renderer, texture loader, render target factory and, where available, text and
 * audio; the destructor withdraws them. run() paces frames by the real clock until a quit event or
 * the director ends it, while stepFrame() advances one frame by a given time without waiting. Both
 * feed SDL events through processEvents() before the director's main loop.
 */
#include "engine/backend/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlRenderTarget.h"
#include "engine/backend/sdl/SdlTextRenderer.h"
#include "engine/backend/sdl/SdlTextureLoader.h"
#include "engine/core/Log.h"
#include "engine/director/ApplicationDelegate.h"
#include "engine/director/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

// A frame after a long stall (a debugger, a dragged window) advances time by at most this much.
constexpr float kMaxFrameStep = 0.25f;

SdlDisplay::Options displayOptions(const SdlApp::Options& options) {
    return {options.title, options.width, options.height, options.offscreen};
}

}  // namespace

// m_renderer is built from m_display, so the class must declare m_display first: members are
// initialised in declaration order.
SdlApp::SdlApp(const Options& options)
    : m_runtime(options.offscreen ? SdlRuntime::Video::Offscreen : SdlRuntime::Video::Window),
      m_display(std::make_unique<SdlDisplay>(displayOptions(options))),
      m_renderer(std::make_shared<SdlRenderer>(m_display->renderer())),
      m_input(Director::getInstance()) {
    m_renderer->setCaptureFrames(options.offscreen);
    Director& director = Director::getInstance();
    director.setRenderer(m_renderer.get());
    director.setFrameSize(m_display->windowSize());

    const SdlTextureFactory textures(m_display->rendererHandle());
    TextureCache::getInstance().setLoader(std::make_unique<SdlTextureLoader>(textures));
    RenderTexture::setTargetFactory(std::make_unique<SdlRenderTargetFactory>(m_renderer, textures));
    if (m_runtime.hasFonts()) {
        auto text = std::make_unique<SdlTextRenderer>(textures, SdlFontCatalog(options.fontDirectory));
        // Taken before the move empties the unique_ptr; the destructor compares it to tell whether
        // this renderer is still the installed one.
        m_textRenderer = text.get();
        TextRenderer::install(std::move(text));
    }
    if (options.audio) {
        auto audio = std::make_unique<SdlAudioBackend>();
        m_audio = audio.get();
        AudioEngine::getInstance().setBackend(std::move(audio));
    }
}

// Runs before the members are destroyed, so the services let go of objects built on the display
// and renderer while those still exist. Audio, text and the director's renderer are reset only if
// they are still this app's own; the target factory and texture loader are cleared regardless.
SdlApp::~SdlApp() {
    if (audio()) {
        AudioEngine::getInstance().setBackend(nullptr);
    }
    if (m_textRenderer && &TextRenderer::current() == m_textRenderer) {
        TextRenderer::install(nullptr);
    }
    RenderTexture::setTargetFactory(nullptr);
    TextureCache::getInstance().setLoader(nullptr);
    Director& director = Director::getInstance();
    if (director.getRenderer() == m_renderer.get()) {
        director.setRenderer(nullptr);
    }
}

SdlAudioBackend* SdlApp::audio() const {
    // Compares addresses without dereferencing m_audio, since replacing the backend may have
    // destroyed the object it points to.
    return m_audio && &AudioEngine::getInstance().backend() == m_audio ? m_audio : nullptr;
}

bool SdlApp::processEvents() {
    SDL_Event event;
    // Drains the whole queue even after a quit event, and m_quit stays set, so later calls keep
    // returning false.
    while (SDL_PollEvent(&event)) {
        m_input.handle(event);
        if (event.type == SDL_QUIT) {
            m_quit = true;
        } else if (event.type == SDL_WINDOWEVENT && m_delegate) {
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                m_delegate->onEnterBackground();
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                m_delegate->onEnterForeground();
            }
        }
    }
    return !m_quit;
}

void SdlApp::stepFrame(float dt) {
    // The result is ignored: a quit request is remembered in m_quit but does not stop the caller's
    // stepping.
    processEvents();
    Director::getInstance().mainLoop(dt);
}

void SdlApp::stepFrame() {
    stepFrame(static_cast<float>(Director::getInstance().getAnimationInterval()));
}

void SdlApp::run(ApplicationDelegate* delegate) {
    using Clock = std::chrono::steady_clock;
    Director& director = Director::getInstance();
    m_delegate = delegate;
    // A null delegate is allowed and skips the launch. A refused launch returns before any frame
    // runs and without ending the director.
    if (delegate && !delegate->onLaunched()) {
        log("SDL: the application did not launch");
        m_delegate = nullptr;
        return;
    }
    // Started after the launch, so loading time does not count towards the first frame.
    Clock::time_point last = Clock::now();
    while (processEvents() && !director.isEnded()) {
        const Clock::time_point start = Clock::now();
        const float dt = std::min(std::chrono::duration<float>(start - last).count(), kMaxFrameStep);
        // Set to the real start time, so whatever the cap cut off is dropped: after a 2 second
        // stall the frame advances 0.25 and the other 1.75 are never made up.
        last = start;
        director.mainLoop(dt);
        const auto interval = std::chrono::duration<double>(director.getAnimationInterval());
        // Measured from the frame's start, so work counts towards the interval: at 16 ms, a frame
        // that took 6 sleeps about 10. A frame that overran does not wait.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(interval));
    }
    // True when a quit event stopped the loop. The director is then told to end and gets one last
    // pass with no time elapsed, while m_delegate is still set.
    if (!director.isEnded()) {
        director.end();
        director.mainLoop(0.0f);
    }
    m_delegate = nullptr;
}

bool SdlApp::saveScreenshot(const std::string& fullPath) const {
    return lastFrame().savePng(fullPath);
}

void SdlApp::resizeWindow(int width, int height) {
    m_display->resize(width, height);
}

}  // namespace engine
