#pragma once

#include <optional>
#include <span>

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

// A new scene showing the screen, its pictures decoded on worker threads while it is built.
[[nodiscard]] engine::Scene* sceneFor(ScreenId screen);
// The pictures the screen's build loads, as the screen declares them.
[[nodiscard]] std::span<const char* const> picturesOf(ScreenId screen);
// Starts decoding the screen's pictures off the engine thread, ahead of a later sceneFor().
void prefetch(ScreenId screen);
// The screen the loading screen builds for an identifier; nullopt for an unassigned one.
[[nodiscard]] std::optional<ScreenId> screenFor(SCENE_VALUE value);
// Replaces the running scene with the screen's.
void goTo(ScreenId screen);

}  // namespace ScreenRoutes
