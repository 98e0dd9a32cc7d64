#include "Classes/ZWSnowBaseLayer.h"

#include "Classes/ZWSnowHomeLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"

namespace {

constexpr const char* kBackNormalImage = "PublicImage/GameBtnBegin.png";
constexpr const char* kBackSelectedImage = "PublicImage/GameBtnEnd.png";
constexpr engine::Vec2 kBackMenuPosition{49, 733};
constexpr int kBackMenuZOrder = 999;

}  // namespace

bool ZWSnowBaseLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::MenuItemSprite* back = engine::MenuItemSprite::create(
        engine::Sprite::create(kBackNormalImage), engine::Sprite::create(kBackSelectedImage),
        [this](engine::Ref* sender) { backBtnClick(sender); });
    engine::Menu* menu = engine::Menu::create(back);
    menu->setPosition(kBackMenuPosition);
    addChild(menu, kBackMenuZOrder);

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
