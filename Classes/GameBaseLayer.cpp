#include "Classes/GameBaseLayer.h"

#include "Classes/BackButton.h"
#include "Classes/ZWMainScene.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/director/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/TextureCache.h"
#include "engine/services/UserDefault.h"

namespace {

constexpr BackButton kBackButton{"PublicImage/UnitBtnBegin.png", "PublicImage/UnitBtnEnd.png", {64, 718}};

constexpr const char* kClickSound = "PublicAudio/pubclick.mp3";

constexpr const char* kUnitSceneKey = "UnitScene";
constexpr int kOpenedFromMainMenu = 1;

}  // namespace

GameBaseLayer::~GameBaseLayer() {
    // The children still hold their textures until they go; only then are those unused.
    removeAllChildren();
    engine::TextureCache::getInstance().removeUnusedTextures();
}

bool GameBaseLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    kBackButton.addTo(this, [this](engine::Ref* sender) { backBtnClick(sender); });

    setKeypadEnabled(true);
    return true;
}

void GameBaseLayer::backBtnClick(engine::Ref* /*sender*/) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.playEffect(kClickSound);
    // Cuts the click just started as well.
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    engine::UserDefault& settings = engine::UserDefault::getInstance();
    engine::Director& director = engine::Director::getInstance();
    if (settings.getIntegerForKey(kUnitSceneKey, 0) == kOpenedFromMainMenu) {
        director.replaceScene(ZWMainScene::scene());
        return;
    }
    settings.setIntegerForKey(kUnitSceneKey, kOpenedFromMainMenu);
    settings.flush();
    director.replaceScene(ZWSnowHomeLayer::scene());
}

void GameBaseLayer::keyBackClicked() {
    engine::Director::getInstance().replaceScene(ZWMainScene::scene());
}
