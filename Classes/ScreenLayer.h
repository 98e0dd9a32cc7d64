#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/services/AudioEngine.h"

namespace engine {
class SpriteBatchNode;
}

// Where a screen's touch handler stands among the others. Menus register between the first two,
// so a screen ahead of them sees every touch first and one behind them only what menus let pass.
enum class TouchPriority : int {
    AheadOfMenus = -2147483647,
    BehindMenus = 0,
    BehindScreens = 1,
};

struct ScreenTouch {
    TouchPriority priority = TouchPriority::BehindMenus;
    bool swallows = false;
    bool multiTouch = false;  // the whole touch set at once instead of one touch at a time
};

// When the analytics page of a screen ends.
enum class PageEnd { AtDestruction, OnLeavingStage };

// The chores a screen declares once, in a constexpr table at the top of its .cpp.
struct ScreenChores {
    const char* pageName = nullptr;  // its analytics page (the class name); nullptr for none
    PageEnd pageEnd = PageEnd::AtDestruction;
    bool takesTouches = false;
    ScreenTouch touch{};
    bool backKey = false;
    const char* music = nullptr;  // looped from entering the stage until leaving it
    bool stopsEffectsOnLeaving = false;
    // Preloaded when the screen is built and released when it is destroyed, so that no effect is
    // decoded on the main thread at its first play.
    std::span<const char* const> effects = {};

    [[nodiscard]] constexpr ScreenChores withBackKey() const {
        ScreenChores chores = *this;
        chores.backKey = true;
        return chores;
    }
    // For a screen whose effects are listed with its other sounds, below its chores.
    [[nodiscard]] constexpr ScreenChores withEffects(std::span<const char* const> list) const {
        ScreenChores chores = *this;
        chores.effects = list;
        return chores;
    }
};

// The layer every screen is built on. It starts the analytics page at creation and ends it at
// destruction or on leaving the stage, registers the screen's touches at its priority, plays
// its music while on stage, and owns the sheets the screen registers: they are withdrawn after
// the screen's children are gone, and their frames removed only when no other live screen still
// holds them (the next scene is built before this one is destroyed). Its effects are held the same
// way.
class ScreenLayer : public engine::Layer {
  public:
    // Subclasses call this first from their own init.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    [[nodiscard]] const ScreenChores& chores() const { return m_chores; }

  protected:
    explicit ScreenLayer(const ScreenChores& chores) : m_chores(chores) {}
    ~ScreenLayer() override;

    // A sheet with an empty batch node on its PNG texture at z-order 0.
    engine::SpriteBatchNode* addSheet(const char* base);
    // A sheet with a ".pvr.ccz" texture, its batch node at z-order 100.
    engine::SpriteBatchNode* addCompressedSheet(const char* base);
    // Only the sheet's frames; the frame cache loads the texture its list names.
    void addFrameList(const char* base);
    // An effect known only once the screen is built (from its tables or its character), preloaded
    // now and held until destruction like the chores' effects; one the screen holds already stays
    // held once.
    void holdEffect(const std::string& file);

  private:
    void endPage();

    ScreenChores m_chores;
    std::vector<std::string> m_sheets;  // one entry per registration, withdrawn at destruction
    bool m_pageOpen = false;
    std::vector<engine::HeldEffect> m_effects;  // released after the destructor's body
};
