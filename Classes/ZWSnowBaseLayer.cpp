/*
 * Gives a group of games their shared way out. init adds the button only once the base layer is
 * up, and a tap reaches backBtnClick through the virtual call, so a subclass that overrides it
 * changes the button but not the Back key.
 */
#include "Classes/ZWSnowBaseLayer.h"

#include "Classes/BackButton.h"
#include "Classes/ScreenRoutes.h"
#include "engine/services/AudioEngine.h"

namespace {

constexpr BackButton kBackButton{"PublicImage/GameBtnBegin.png", "PublicImage/GameBtnEnd.png", {49, 733}};

}  // namespace

ZWSnowBaseLayer::ZWSnowBaseLayer(ScreenChores chores) : ScreenLayer(chores.withBackKey()) {}

bool ZWSnowBaseLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    kBackButton.addTo(this, [this](engine::Ref* sender) { backBtnClick(sender); });
    return true;
}

void ZWSnowBaseLayer::backBtnClick(engine::Ref* /*sender*/) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    ScreenRoutes::goTo(ScreenId::SnowHome);
}

void ZWSnowBaseLayer::keyBackClicked() {
    ScreenRoutes::goTo(ScreenId::SnowHome);
}
