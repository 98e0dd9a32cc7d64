/*
 * Drives the engine frame by frame and owns the change from one scene to the next. Requests such
 * as replaceScene() and end() only record what is wanted, and mainLoop() acts on them at a fixed
 * point in a later pass. While paused, frames still change scenes, call hooks and draw; with
 * animation stopped, only posted tasks, an end request and the autorelease pool are handled. After
 * the end, mainLoop() does nothing until reset().
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/FreedMemory.h"
#include "engine/director/MainThread.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"

namespace engine {

Director& Director::getInstance() {
    static Director director;
    return director;
}

Director::Director() = default;

Director::~Director() {
    tearDown(m_nextScene);
    tearDown(m_runningScene);
}

void Director::tearDown(RefPtr<Scene>& scene) {
    if (!scene) {
        return;
    }
    // Empties the member first, so code called from onExit() or cleanup() no longer finds this
    // scene there, while the local handle keeps it alive until both have returned.
    const RefPtr<Scene> old = std::move(scene);
    if (old->isRunning()) {
        old->onExit();
    }
    old->cleanup();
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    assert(scene && "replaceScene of null");
    // Retains the new scene and releases one still waiting from an earlier call, which therefore
    // never enters.
    m_nextScene.reset(scene);
}

void Director::pause() {
    m_paused = true;
}

void Director::resume() {
    m_paused = false;
}

void Director::end() {
    m_endRequested = true;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    m_designSize = {width, height};
    m_policy = policy;
}

Vec2 Director::convertToDesign(Vec2 windowPixel) const {
    const float sx = m_frameSize.width > 0 ? m_designSize.width / m_frameSize.width : 1.0f;
    const float sy = m_frameSize.height > 0 ? m_designSize.height / m_frameSize.height : 1.0f;
    // With a 2560x1536 window and a 1280x768 design both scales are 0.5, so pixel (200, 100)
    // becomes (100, 768 - 50) = (100, 718).
    return {windowPixel.x * sx, m_designSize.height - windowPixel.y * sy};
}

int Director::addFrameHook(FrameHook hook) {
    // Ids start at 1 and are not reused after a removal.
    m_frameHooks.emplace_back(++m_nextHookId, std::move(hook));
    return m_nextHookId;
}

void Director::removeFrameHook(int id) {
    m_frameHooks.erase(std::remove_if(m_frameHooks.begin(), m_frameHooks.end(),
                                      [id](const auto& h) { return h.first == id; }),
                       m_frameHooks.end());
}

void Director::applyPendingSceneChange() {
    if (!m_nextScene) {
        return;
    }
    // Taking the scene out first leaves the slot free, so a replaceScene() made from onExit() or
    // onEnter() is kept for the next frame.
    RefPtr<Scene> next = std::move(m_nextScene);
    // When the old screen's textures go, what the new one does not reuse goes back to the system
    // rather than staying with the allocator for good.
    const FreedMemory freed;
    tearDown(m_runningScene);
    // Measured after the old scene has gone and before the new one enters, whose own allocations
    // would blur the figure.
    freed.releaseIfMoreThan(FreedMemory::kWorthReleasing);
    m_runningScene = std::move(next);
    m_runningScene->onEnter();
}

void Director::mainLoop(float dt) {
    if (m_ended) {
        return;
    }
    MainThread& mainThread = MainThread::getInstance();
    if (m_totalFrames == 0) {
        mainThread.bindToCurrentThread();
    }
    // Work handed over from other threads runs first, even while paused or not animating.
    mainThread.drain();
    // Checked after the drain, so a posted task that calls end() takes effect in this same pass.
    if (m_endRequested) {
        tearDown(m_nextScene);
        tearDown(m_runningScene);
        m_ended = true;
        AutoreleasePool::current().drain();
        return;
    }
    if (!m_animating) {
        AutoreleasePool::current().drain();
        return;
    }
    ++m_totalFrames;
    applyPendingSceneChange();
    if (!m_paused) {
        m_actionManager.update(dt);
        m_scheduler.update(dt);
        // Completed downloads run their handlers here, on the engine thread, like any timer.
        HttpClient::getInstance().dispatchResponses();
    }
    // Iterates over a copy because a hook may add or remove hooks. One removed during the loop
    // still runs this frame, and one added waits for the next.
    const auto hooks = m_frameHooks;
    for (const auto& [id, hook] : hooks) {
        hook();
    }
    if (m_renderer) {
        m_renderer->beginFrame();
        if (m_runningScene) {
            m_runningScene->visit(*m_renderer, AffineTransform::identity());
        }
        m_renderer->endFrame();
    }
    // Drained last so that objects autoreleased during the frame last through drawing. The early
    // returns above drain too, since posted tasks may have filled the pool.
    AutoreleasePool::current().drain();
}

void Director::reset() {
    // Scenes go first, while the scheduler, actions and dispatchers still hold the entries their
    // exit code may want to remove.
    tearDown(m_nextScene);
    tearDown(m_runningScene);
    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    m_touchDispatcher.removeAllDelegates();
    m_touchDispatcher.forgetTouches();
    m_keypadDispatcher.removeAllDelegates();
    MainThread::getInstance().reset();
    AutoreleasePool::current().drain();
    m_paused = false;
    m_animating = true;
    m_endRequested = false;
    m_ended = false;
    m_totalFrames = 0;
    m_animationInterval = 1.0 / 60.0;
    m_designSize = {1280, 768};
    m_frameSize = {1280, 768};
}

}  // namespace engine
