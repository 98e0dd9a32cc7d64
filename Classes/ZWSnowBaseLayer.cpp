#include "Classes/ZWSnowBaseLayer.h"

#include "Classes/BackButton.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/director/Director.h"
#include "engine/services/AudioEngine.h"

namespace {

constexpr BackButton kBackButton{"PublicImage/GameBtnBegin.png", "PublicImage/GameBtnEnd.png", {49, 733}};

}  // namespace

bool ZWSnowBaseLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    kBackButton.addTo(this, [this](engine::Ref* sender) { backBtnClick(sender); });

    setKeypadEnabled(true);
    return true;
}

void ZWSnowBaseLayer::backBtnClick(engine::Ref* /*sender*/) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    engine::Director::getInstance().replaceScene(ZWSnowHomeLayer::scene());
}

void ZWSnowBaseLayer::keyBackClicked() {
    engine::Director::getInstance().replaceScene(ZWSnowHomeLayer::scene());
}
