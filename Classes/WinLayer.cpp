/*
 * Shows four stacked pictures, two of them turning, with an applause sound, and goes to the main
 * menu on its own after three seconds. scene() puts the layer into a new scene before running
 * init(), which places the pictures and starts the timed return; the sound waits for onEnter().
 */
#include "Classes/WinLayer.h"

#include "Classes/ScreenRoutes.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"

namespace {

// No page, no touches, no Back key; the applause stops when the screen leaves.
constexpr ScreenChores kChores{.stopsEffectsOnLeaving = true};

// A picture of the screen; a spin of zero means it stands still.
struct WinPicture {
    const char* file;
    engine::Vec2 anchor;
    engine::Vec2 position;
    int zOrder;
    float scale;
    float spinDegrees;  // turned this far every kSpinSeconds, for ever
};

// At 720 degrees this makes 36 degrees a second, so about 108 in the three seconds before the
// return. The opposite signs in the table turn the two ray pictures against each other.
constexpr float kSpinSeconds = 20;

// In the order they are added.
constexpr WinPicture kPictures[] = {
    {"winLayer/winbg.png", {0.5f, 0.5f}, {640, 384}, 1, 1.25f, 0},
    {"winLayer/win5.png", {0.5f, 0.5f}, {640, 384}, 1, 1.0f, -720},   // outer rays
    {"winLayer/win3.png", {0.46f, 0.48f}, {640, 384}, 2, 1.0f, 720},  // inner rays
    {"winLayer/winlion1.png", {0.5f, 0.5f}, {638, 425}, 2, 1.5f, 0},
};

constexpr const char* kApplause = "winLayer/applause.mp3";
constexpr const char* kEffects[] = {kApplause};
constexpr float kShowSeconds = 3;

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "winLayer/win3.png",
    "winLayer/win5.png",
    "winLayer/winbg.png",
    "winLayer/winlion1.png",
};

}  // namespace

std::span<const char* const> WinLayer::pictures() {
    return kBuildPictures;
}

// The chores carry only a view of the effect list, so the array behind it has to outlive the
// layer, as the static kEffects does.
WinLayer::WinLayer() : ScreenLayer(kChores.withEffects(kEffects)) {}

engine::Scene* WinLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new WinLayer();
    scene->addChild(layer, 0);
    if (!layer->init()) {
        engine::log("WinLayer: initialisation failed");
        scene->removeChild(layer);
    }
    // Gives up the reference that came with `new`, leaving the layer to the scene. After a failed
    // init() the scene has already let go of it, and the caller gets a scene without the layer.
    layer->release();
    return scene;
}

bool WinLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    for (const WinPicture& picture : kPictures) {
        engine::Sprite* sprite = engine::Sprite::create(picture.file);
        sprite->setAnchorPoint(picture.anchor);
        sprite->setPosition(picture.position);
        sprite->setScale(picture.scale);
        addChild(sprite, picture.zOrder);
        if (picture.spinDegrees != 0) {
            sprite->runAction(
                engine::RepeatForever::create(engine::RotateBy::create(kSpinSeconds, picture.spinDegrees)));
        }
    }
    runAction(engine::Sequence::create({engine::DelayTime::create(kShowSeconds),
                                        engine::CallFunc::create([this] { actionTheGoBackMainScene(); })}));
    return true;
}

void WinLayer::onEnter() {
    ScreenLayer::onEnter();
    // Played on entering and not in init(), because a scene is built while the previous one may
    // still be on stage, and that screen's onExit() can stop all effects.
    engine::AudioEngine::getInstance().playEffect(kApplause);
}

void WinLayer::actionTheGoBackMainScene() {
    ScreenRoutes::goTo(ScreenId::MainMenu);
}
