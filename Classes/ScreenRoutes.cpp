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
#include "engine/services/TextureCache.h"

namespace ScreenRoutes {
namespace {

struct Route {
    ScreenId screen;
    std::optional<SCENE_VALUE> loadingId;        // the identifier the loading screen knows it by
    engine::Scene* (*build)();                   // a new scene showing the screen
    std::span<const char* const> (*pictures)();  // what the build loads
};

// A screen with only create() gets a builder here that wraps its layer in a new scene
// (engine::sceneHolding).
constexpr Route kRoutes[] = {
    {ScreenId::MainMenu, SCENE_MAIN_MENU, &ZWMainScene::scene, &ZWMainScene::pictures},
    {ScreenId::SnowHome, SCENE_SNOW_HOME, &ZWSnowHomeLayer::scene, &ZWSnowHomeLayer::pictures},
    {ScreenId::ParentsCorner, std::nullopt, &ZWParentControlLayer::scene, &ZWParentControlLayer::pictures},
    {ScreenId::FlashCard, SCENE_FLASH_CARD,
     []() -> engine::Scene* { return engine::sceneHolding(ZWSCFlashCard::create()); },
     &ZWSCFlashCard::pictures},
    {ScreenId::FollowReadMenu, std::nullopt, &SKFollowReadMenu::scene, &SKFollowReadMenu::pictures},
    // One row per character: the screen takes its character when it is built.
    {ScreenId::FollowReadDog, std::nullopt, []() -> engine::Scene* { return SKFollowRead::scene(true); },
     [] { return SKFollowRead::pictures(true); }},
    {ScreenId::FollowReadRabbit, std::nullopt, []() -> engine::Scene* { return SKFollowRead::scene(false); },
     [] { return SKFollowRead::pictures(false); }},
    {ScreenId::IceHouse, SCENE_ICE_HOUSE, &ECicehouseLayer::scene, &ECicehouseLayer::pictures},
    {ScreenId::PictureQuiz, SCENE_TEST,
     []() -> engine::Scene* { return engine::sceneHolding(ZWSCTest::create()); }, &ZWSCTest::pictures},
    {ScreenId::Win, std::nullopt, &WinLayer::scene, &WinLayer::pictures},
    {ScreenId::Skating, SCENE_SKATING,
     []() -> engine::Scene* { return engine::sceneHolding(ZWSCSkating::create()); }, &ZWSCSkating::pictures},
    {ScreenId::DressingUp, SCENE_IN_HOUSE, &ECinhouseLayer::scene, &ECinhouseLayer::pictures},
    {ScreenId::DecorateSnow, SCENE_DECORATE_SNOW, &ZWDecoratSnowLayer::scene, &ZWDecoratSnowLayer::pictures},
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
    if (!route) {
        return nullptr;
    }
    // The workers decode while the build runs; each picture the build asks for is then waited
    // for and uploaded.
    engine::TextureCache::getInstance().prefetch(route->pictures());
    return route->build();
}

std::span<const char* const> picturesOf(ScreenId screen) {
    const Route* route = routeOf(screen);
    return route ? route->pictures() : std::span<const char* const>{};
}

void prefetch(ScreenId screen) {
    engine::TextureCache::getInstance().prefetch(picturesOf(screen));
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
