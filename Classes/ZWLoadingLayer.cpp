/*
 * Shows a loading picture and then swaps itself for the scene of an identifier. init stores the
 * identifier, starts the prefetch and queues a delayed call to replace, which looks the screen up
 * again and hands its scene to the director.
 */
#include "Classes/ZWLoadingLayer.h"

#include "Classes/ScreenRoutes.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kPicture = "PublicImage/loading.png";
constexpr engine::Vec2 kPicturePosition{640, 384};

constexpr const char* kText = "loading...";
constexpr const char* kFont = "Helvetica-Bold";
constexpr float kFontSize = 22;
constexpr engine::Color3B kTextColor{255, 204, 0};
constexpr engine::Vec2 kTextPosition{758, 404};

constexpr float kShowSeconds = 0.5f;

}  // namespace

engine::Scene* ZWLoadingLayer::scene(SCENE_VALUE value) {
    return engine::sceneHolding(engine::createAutoreleased<ZWLoadingLayer>(value));
}

bool ZWLoadingLayer::init(SCENE_VALUE value) {
    if (!engine::Layer::init()) {
        return false;
    }
    sceneValue = value;
    // The half second shown here is idle: the target's pictures decode meanwhile.
    if (const std::optional<ScreenId> screen = ScreenRoutes::screenFor(value)) {
        // An identifier without a screen, 7 for instance, is passed over here; replace deals with
        // it after the delay.
        ScreenRoutes::prefetch(*screen);
    }

    engine::Sprite* picture = engine::Sprite::create(kPicture);
    picture->setPosition(kPicturePosition);
    addChild(picture, 0);

    engine::Label* label = engine::Label::create(kText, kFont, kFontSize);
    label->setColor(kTextColor);
    label->setPosition(kTextPosition);
    addChild(label, 0);

    // The swap waits in an action because init runs before this layer has been put into a scene.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kShowSeconds), engine::CallFunc::create([this] { replace(); })}));
    return true;
}

void ZWLoadingLayer::replace() {
    const std::optional<ScreenId> screen = ScreenRoutes::screenFor(sceneValue);
    // Null from either step, no screen for the identifier or no scene for the screen, leads to the
    // same fallback below.
    nextScene = screen ? ScreenRoutes::sceneFor(*screen) : nullptr;
    if (!nextScene) {
        // The loading screen has no way out of its own: rather than leave the child on it, an
        // unassigned identifier leads to the main menu.
        engine::log("ZWLoadingLayer: no scene for identifier %d", static_cast<int>(sceneValue));
        nextScene = ScreenRoutes::sceneFor(ScreenId::MainMenu);
    }
    engine::Director::getInstance().replaceScene(nextScene);
}
