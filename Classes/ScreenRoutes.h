#pragma once

#include <optional>

#include "Classes/ZWLoadingLayer.h"

namespace engine {
class Scene;
}

// Every screen a menu item, a loading identifier, a back button or the Back key can lead to.
enum class ScreenId {
    MainMenu,
    SnowHome,
    ParentsCorner,
    FlashCard,
    FollowReadMenu,
    FollowReadDog,  // the follow-read screen with the dog
    FollowReadRabbit,
    IceHouse,
    PictureQuiz,
    Win,
    Skating,
    DressingUp,
    DecorateSnow,
};

// The one table of how each screen's scene is built. Adding a screen is one row there.
namespace ScreenRoutes {

// A new scene showing the screen.
[[nodiscard]] engine::Scene* sceneFor(ScreenId screen);
// The screen the loading screen builds for an identifier; nullopt for an unassigned one.
[[nodiscard]] std::optional<ScreenId> screenFor(SCENE_VALUE value);
// Replaces the running scene with the screen's.
void goTo(ScreenId screen);

}  // namespace ScreenRoutes
