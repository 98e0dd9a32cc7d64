#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Scheduler.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class Renderer;
class Scene;

// How the design area is fitted to the window. Exact fit stretches it over the whole window,
// x and y independently.
enum class ResolutionPolicy { ExactFit };

// Runs the frame loop: scene changes, scheduled calls and actions, drawing and the per-frame
// autorelease pool. One instance per process, used from the engine thread only.
class Director {
  public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // One frame of `dt` seconds: work posted to the main thread, a pending scene change, then
    // (unless paused) actions and scheduled calls, then the frame hooks, drawing, and the
    // autorelease pool.
    void mainLoop(float dt);

    // Both take effect at the start of the next frame; when several arrive in one frame, the last
    // one wins and the others are released without entering.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    [[nodiscard]] Scene* getRunningScene() const { return m_runningScene.get(); }
    [[nodiscard]] Scene* getNextScene() const { return m_nextScene.get(); }

    void pause();
    // A no-op when not paused.
    void resume();
    [[nodiscard]] bool isPaused() const { return m_paused; }
    // Tears the running scene down at the start of the next frame; the application then ends.
    void end();
    [[nodiscard]] bool isEnded() const { return m_ended; }

    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    [[nodiscard]] double getAnimationInterval() const { return m_animationInterval; }
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    [[nodiscard]] bool isAnimating() const { return m_animating; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    [[nodiscard]] bool isDisplayStats() const { return m_displayStats; }

    // Window size in pixels, and the design resolution stretched over it.
    void setFrameSize(Size pixels) { m_frameSize = pixels; }
    [[nodiscard]] Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The design size: what every screen lays itself out in.
    [[nodiscard]] Size getWinSize() const { return m_designSize; }
    // A window pixel (origin top-left, y down) to design coordinates (origin bottom-left, y up).
    [[nodiscard]] Vec2 convertToDesign(Vec2 windowPixel) const;

    [[nodiscard]] Scheduler& getScheduler() { return m_scheduler; }
    [[nodiscard]] ActionManager& getActionManager() { return m_actionManager; }
    [[nodiscard]] TouchDispatcher& getTouchDispatcher() { return m_touchDispatcher; }
    [[nodiscard]] KeypadDispatcher& getKeypadDispatcher() { return m_keypadDispatcher; }

    // Drawing target; nullptr draws nothing. Not owned.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    [[nodiscard]] Renderer* getRenderer() const { return m_renderer; }

    // Called once per frame after actions, for services that deliver work on the engine thread.
    using FrameHook = std::function<void()>;
    int addFrameHook(FrameHook hook);
    void removeFrameHook(int id);

    [[nodiscard]] std::uint64_t getTotalFrames() const { return m_totalFrames; }

    // Drops every scene, action, timer and delegate and restores the defaults; frame hooks and the
    // renderer stay. For a fresh start in tests and after the application ended.
    void reset();

  private:
    Director();
    ~Director();

    void applyPendingSceneChange();
    void tearDown(RefPtr<Scene>& scene);

    // Members the running scene's nodes reach in their destructors come first, so they outlive it.
    Scheduler m_scheduler;
    ActionManager m_actionManager;
    TouchDispatcher m_touchDispatcher;
    KeypadDispatcher m_keypadDispatcher;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    Renderer* m_renderer = nullptr;
    std::vector<std::pair<int, FrameHook>> m_frameHooks;
    int m_nextHookId = 0;

    Size m_frameSize{1280, 768};
    Size m_designSize{1280, 768};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    double m_animationInterval = 1.0 / 60.0;
    std::uint64_t m_totalFrames = 0;
    bool m_paused = false;
    bool m_animating = true;
    bool m_displayStats = false;
    bool m_endRequested = false;
    bool m_ended = false;
};

}  // namespace engine
