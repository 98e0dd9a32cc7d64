/*
 * Gives derived screens a back button whose target depends on a stored setting, and a back key
 * that goes straight to the main menu. The button silences effects and music before it routes; the
 * key handler does neither and leaves the setting alone.
 */
#include "Classes/GameBaseLayer.h"

#include "Classes/BackButton.h"
#include "Classes/ScreenRoutes.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"

namespace {

constexpr BackButton kBackButton{"PublicImage/UnitBtnBegin.png", "PublicImage/UnitBtnEnd.png", {64, 718}};

constexpr const char* kClickSound = "PublicAudio/pubclick.mp3";

constexpr const char* kUnitSceneKey = "UnitScene";
constexpr int kOpenedFromMainMenu = 1;

}  // namespace

// The back key is added to whatever chores the derived screen passes in.
GameBaseLayer::GameBaseLayer(ScreenChores chores) : ScreenLayer(chores.withBackKey()) {}

bool GameBaseLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    kBackButton.addTo(this, [this](engine::Ref* sender) { backBtnClick(sender); });
    holdEffect(kClickSound);
    return true;
}

void GameBaseLayer::backBtnClick(engine::Ref* /*sender*/) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.playEffect(kClickSound);
    // Cuts the click just started as well.
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A missing value reads as 0, so that press stores 1 and opens SnowHome; a later press that
    // still finds 1 opens the main menu.
    if (settings.getIntegerForKey(kUnitSceneKey, 0) == kOpenedFromMainMenu) {
        ScreenRoutes::goTo(ScreenId::MainMenu);
        return;
    }
    settings.setIntegerForKey(kUnitSceneKey, kOpenedFromMainMenu);
    settings.flushInBackground();
    ScreenRoutes::goTo(ScreenId::SnowHome);
}

void GameBaseLayer::keyBackClicked() {
    ScreenRoutes::goTo(ScreenId::MainMenu);
}
