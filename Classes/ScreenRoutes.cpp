#include "Classes/ScreenRoutes.h"

#include "Classes/WinLayer.h"
#include "Classes/ZWDecoratSnowLayer.h"
#include "Classes/ZWMainScene.h"
#include "Classes/ZWParentControlLayer.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace ScreenRoutes {
namespace {

struct Route {
    ScreenId screen;
    std::optional<SCENE_VALUE> loadingId;  // the identifier the loading screen knows it by
    engine::Scene* (*build)();             // nullptr while the screen is not built yet
};

// A screen with only create() gets a builder here that wraps its layer in a new scene
// (engine::sceneHolding).
constexpr Route kRoutes[] = {
    {ScreenId::MainMenu, SCENE_MAIN_MENU, &ZWMainScene::scene},
    {ScreenId::SnowHome, SCENE_SNOW_HOME, &ZWSnowHomeLayer::scene},
    {ScreenId::ParentsCorner, std::nullopt, &ZWParentControlLayer::scene},
    {ScreenId::FlashCard, SCENE_FLASH_CARD, nullptr},
    {ScreenId::FollowReadMenu, std::nullopt, nullptr},
    {ScreenId::IceHouse, SCENE_ICE_HOUSE, nullptr},
    {ScreenId::PictureQuiz, SCENE_TEST, nullptr},
    {ScreenId::Win, std::nullopt, &WinLayer::scene},
    {ScreenId::Skating, SCENE_SKATING, nullptr},
    {ScreenId::DressingUp, SCENE_IN_HOUSE, nullptr},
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
    return route && route->build ? route->build() : nullptr;
}

std::optional<ScreenId> screenFor(SCENE_VALUE value) {
    for (const Route& route : kRoutes) {
        if (route.loadingId == value) {
            return route.screen;
        }
    }
    return std::nullopt;
}

bool goTo(ScreenId screen) {
    engine::Scene* scene = sceneFor(screen);
    if (!scene) {
        return false;
    }
    engine::Director::getInstance().replaceScene(scene);
    return true;
}

}  // namespace ScreenRoutes
