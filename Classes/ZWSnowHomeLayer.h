#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The winter home: a lively picture built from a layout file. Tapping its objects opens the
// winter games through the loading screen, three snowflakes start snowfalls, and a pulsing
// pointer wanders over the picture. Back returns to the main menu.
class ZWSnowHomeLayer : public ScreenLayer {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static ZWSnowHomeLayer* create();

    bool init() override;

    // Frames "<prefix>1.png" to "<prefix><count>.png", 0.25 s each, for ever.
    void run_Action(const char* prefix, int count, engine::Sprite* sprite);
    // Frames "<prefix>3.png" to "<prefix>5.png", 0.4 s each, for ever.
    void arm_Action(const char* prefix, engine::Sprite* sprite);
    // One step of the pointer's walk; it rests on the last spot once it gets there.
    void ChangePosition(engine::Node* pointer);
    // The tap action of a layout object, chosen by its tag.
    void btnClick(engine::Node* node);
    void clickBackButton();

    // Never claims: the touch goes on to the other handlers.
    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

    [[nodiscard]] int getCurrentFlakeTag() const { return currentFlakeTag; }

    ZWSnowHomeLayer();

  protected:
    ~ZWSnowHomeLayer() override = default;

  private:
    void addBackButton();
    void addThings();
    void addPointer();
    void setUpIdleAnimation(engine::Sprite* sprite, int tag);
    void openGame(int tag);
    void startSnowfall(int tag);
    [[nodiscard]] bool isHit(const engine::Node& thing, engine::Vec2 point) const;

    engine::RefPtr<engine::Array> things;     // every layout sprite, in file order
    engine::RefPtr<engine::Array> particles;  // the snowfall on screen, at most one
    int currentFlakeTag = -1;                 // the flake whose snowfall runs; -1 for none
    int pointerStep = 0;                      // the pointer's next spot; 7 once it rests
    engine::Sprite* wordPicture = nullptr;    // owned by the layer as its child
};
