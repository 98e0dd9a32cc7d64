#include "Classes/ScreenRoutes.h"

#include "Classes/ECicehouseLayer.h"
#include "Classes/ECinhouseLayer.h"
#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SKFollowReadMenu.h"
#include "Classes/WinLayer.h"
#include "Classes/ZWDecoratSnowLayer.h"
#include "Classes/ZWMainScene.h"
#include "Classes/ZWParentControlLayer.h"
#include "Classes/ZWSCFlashCard.h"
#include "Classes/ZWSCSkating.h"
#include "Classes/ZWSCTest.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace ScreenRoutes {
namespace {

struct Route {
    ScreenId screen;
    std::optional<SCENE_VALUE> loadingId;  // the identifier the loading screen knows it by
    engine::Scene* (*build)();             // a new scene showing the screen
};

// A screen with only create() gets a builder here that wraps its layer in a new scene
// (engine::sceneHolding).
constexpr Route kRoutes[] = {
    {ScreenId::MainMenu, SCENE_MAIN_MENU, &ZWMainScene::scene},
    {ScreenId::SnowHome, SCENE_SNOW_HOME, &ZWSnowHomeLayer::scene},
    {ScreenId::ParentsCorner, std::nullopt, &ZWParentControlLayer::scene},
    {ScreenId::FlashCard, SCENE_FLASH_CARD,
     []() -> engine::Scene* { return engine::sceneHolding(ZWSCFlashCard::create()); }},
    {ScreenId::FollowReadMenu, std::nullopt, &SKFollowReadMenu::scene},
    // One row per character: the screen takes its character when it is built.
    {ScreenId::FollowReadDog, std::nullopt, []() -> engine::Scene* { return SKFollowRead::scene(true); }},
    {ScreenId::FollowReadRabbit, std::nullopt, []() -> engine::Scene* { return SKFollowRead::scene(false); }},
    {ScreenId::IceHouse, SCENE_ICE_HOUSE, &ECicehouseLayer::scene},
    {ScreenId::PictureQuiz, SCENE_TEST,
     []() -> engine::Scene* { return engine::sceneHolding(ZWSCTest::create()); }},
    {ScreenId::Win, std::nullopt, &WinLayer::scene},
    {ScreenId::Skating, SCENE_SKATING,
     []() -> engine::Scene* { return engine::sceneHolding(ZWSCSkating::create()); }},
    {ScreenId::DressingUp, SCENE_IN_HOUSE, &ECinhouseLayer::scene},
    {ScreenId::DecorateSnow, SCENE_DECORATE_SNOW, &ZWDecoratSnowLayer::scene},
};

const Route* routeOf(ScreenId screen) {
    for (const Route& route : kRoutes) {
        if (route.screen == screen) {
            return &route;
        }
    }
    return nullptr;
}

}  // namespace

engine::Scene* sceneFor(ScreenId screen) {
    const Route* route = routeOf(screen);
    return route ? route->build() : nullptr;
}

std::optional<ScreenId> screenFor(SCENE_VALUE value) {
    for (const Route& route : kRoutes) {
        if (route.loadingId == value) {
            return route.screen;
        }
    }
    return std::nullopt;
}

void goTo(ScreenId screen) {
    if (engine::Scene* scene = sceneFor(screen)) {
        engine::Director::getInstance().replaceScene(scene);
    }
}

}  // namespace ScreenRoutes
