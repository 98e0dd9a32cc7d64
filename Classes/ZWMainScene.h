#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The main unit menu: a lion who throws snowballs, the buttons that open the unit's activities,
// the parents' button and the more-apps button. Back asks the host whether to quit.
class ZWMainScene : public ScreenLayer {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static ZWMainScene* create();

    bool init() override;
    void onEnter() override;

    void initScreenSprite();
    void lionThrowBall();
    void createSnowBall();
    void removeSelf(engine::Node* node);
    void setIsLion();
    void menuButtonClick(engine::Ref* item);
    void goToMoreView();

    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

    ZWMainScene();

  protected:
    ~ZWMainScene() override = default;

  private:
    void addMenu();
    void addFallingSnow();

    engine::Sprite* lionSprite = nullptr;      // owned by the layer as its child
    engine::Sprite* lionHandSprite = nullptr;  // owned by the layer as its child
    engine::Sprite* parentsButton = nullptr;   // owned by the layer as its child
    bool isLion = false;                       // the opening throws are over
    bool hasSnowBall = false;                  // a ball lies ready in the lion's hand
    int snowBallTag = 999;                     // tag of the ready ball
};
