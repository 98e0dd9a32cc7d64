#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// Scene identifiers the loading screen builds. 2, 3, 4 and 7 are not assigned; the fixed
// underlying type keeps any int a valid value.
enum SCENE_VALUE : int {
    SCENE_MAIN_MENU = 1,
    SCENE_SNOW_HOME = 5,
    SCENE_SKATING = 6,
    SCENE_DECORATE_SNOW = 8,
    SCENE_IN_HOUSE = 9,
    SCENE_FLASH_CARD = 10,
    SCENE_TEST = 11,
    SCENE_ICE_HOUSE = 12,
};

// The loading screen: a loading picture for half a second, then the scene of an identifier
// replaces it.
class ZWLoadingLayer : public engine::Layer {
  public:
    // A new scene holding one loading layer for `value`; pass it to the director's replaceScene.
    static engine::Scene* scene(SCENE_VALUE value);

    virtual bool init(SCENE_VALUE value);
    // Builds the target scene and replaces the running scene with it. An identifier without a
    // screen (an unassigned one) is logged and leads to the main menu instead.
    void replace();

    ZWLoadingLayer() = default;

  protected:
    ~ZWLoadingLayer() override = default;

  private:
    using engine::Layer::init;

    SCENE_VALUE sceneValue = SCENE_MAIN_MENU;
    engine::Scene* nextScene = nullptr;  // not retained: the director keeps it once handed over
};
