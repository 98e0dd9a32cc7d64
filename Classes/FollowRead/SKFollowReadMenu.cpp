/*
 * Builds the character choice from a table of pictures and turns a tap inside one character's
 * bounding box into a route to the reading screen. The tags given to the pictures in init() are
 * how onTouchBegan() finds the characters again, and openWith() turns touch input off before it
 * asks ScreenRoutes for the change. The back button and the back key share one exit, backCall().
 */
#include "Classes/FollowRead/SKFollowReadMenu.h"

#include "Classes/ScreenRoutes.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"

namespace {

using engine::Vec2;

// Touches come after the back menu's and are never claimed.
constexpr ScreenChores kChores{.pageName = "SKFollowReadMenu",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::BehindMenus},
                               .backKey = true};

struct Picture {
    const char* file;
    Vec2 position;
    int zOrder;
    int tag;
    float scale;
    bool pulses;
};

// onTouchBegan() looks the characters up by these tags and uses the result directly, so each tag
// must stay on one row of kPictures.
constexpr int kDogTag = 10;
constexpr int kRabbitTag = 20;

// In the order they are added.
constexpr Picture kPictures[] = {
    {"followMe/menu/t14menubg.jpg", {640, 384}, 0, engine::Node::kInvalidTag, 1.25f, false},
    {"followMe/menu/t14menuword.png", {640, 526}, 1, engine::Node::kInvalidTag, 1.0f, false},
    {"followMe/menu/t17dog.png", {336, 211}, 1, kDogTag, 1.0f, true},
    {"followMe/menu/t13rabbit.png", {973, 152}, 1, kRabbitTag, 1.0f, true},
};

constexpr float kPulseScale = 1.05f;
constexpr float kPulseSeconds = 0.5f;

constexpr const char* kBackImage = "followMe/menu/t13back.png";
constexpr Vec2 kBackMenuPosition{60, 700};
constexpr int kBackMenuZ = 100;
constexpr int kBackMenuTag = 9898;

constexpr const char* kTitleEffect = "followMe/audio/titlefollowme.mp3";
constexpr const char* kEffects[] = {kTitleEffect};

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "followMe/menu/t13back.png",     "followMe/menu/t13rabbit.png", "followMe/menu/t14menubg.jpg",
    "followMe/menu/t14menuword.png", "followMe/menu/t17dog.png",
};

}  // namespace

std::span<const char* const> SKFollowReadMenu::pictures() {
    // The span views a constant array with static storage, so callers may keep it without copying.
    return kBuildPictures;
}

engine::Scene* SKFollowReadMenu::scene() {
    return engine::sceneHolding(create());
}

SKFollowReadMenu::SKFollowReadMenu() : ScreenLayer(kChores.withEffects(kEffects)) {}

SKFollowReadMenu* SKFollowReadMenu::create() {
    return engine::createAutoreleased<SKFollowReadMenu>();
}

bool SKFollowReadMenu::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    for (const Picture& picture : kPictures) {
        engine::Sprite* sprite = engine::Sprite::create(picture.file);
        sprite->setPosition(picture.position);
        sprite->setScale(picture.scale);
        addChild(sprite, picture.zOrder, picture.tag);
        if (picture.pulses) {
            // ScaleTo aims at an absolute scale: 1.0 grows to 1.05 in half a second and shrinks
            // back in the next, a one-second loop. The loop returns to 1.0 rather than to
            // picture.scale, so a pulsing row needs a scale of 1.0 or it would lose its own size.
            sprite->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::ScaleTo::create(kPulseSeconds, kPulseScale),
                                          engine::ScaleTo::create(kPulseSeconds, 1.0f)})));
        }
    }
    // The same image serves both button states, so a press does not change the picture. The
    // callback keeps a plain pointer to this layer, which holds the menu as its child.
    engine::MenuItemImage* back =
        engine::MenuItemImage::create(kBackImage, kBackImage, [this](engine::Ref*) { backCall(); });
    engine::Menu* menu = engine::Menu::create(back);
    menu->setPosition(kBackMenuPosition);
    // The tag lets openWith() find this menu again; z-order 100 keeps it above the pictures, which
    // use 0 and 1.
    addChild(menu, kBackMenuZ, kBackMenuTag);
    return true;
}

void SKFollowReadMenu::onEnter() {
    // Every time, also when the child comes back from reading.
    engine::AudioEngine::getInstance().playEffect(kTitleEffect);
    ScreenLayer::onEnter();
}

bool SKFollowReadMenu::onTouchBegan(engine::Touch* touch) {
    // The bounding boxes are in this layer's coordinates, so the touch is converted to them before
    // the tests.
    const Vec2 point = convertTouchToNodeSpace(touch);
    // The dog is asked first. One character per tap: a second screen built in the same frame
    // would ask for a second opening voice, whose playback report would push the screen that
    // stays on into recording before it has spoken.
    if (getChildByTag(kDogTag)->getBoundingBox().containsPoint(point)) {
        openWith(true);
    } else if (getChildByTag(kRabbitTag)->getBoundingBox().containsPoint(point)) {
        openWith(false);
    }
    return false;
}

void SKFollowReadMenu::openWith(bool isDog) {
    // The back menu takes touches by itself, so it is switched off separately; otherwise a tap on
    // it could still ask for the main menu after a character was chosen. The cast gives null when
    // no layer has the tag, and the step is then skipped.
    if (auto* menu = dynamic_cast<engine::Layer*>(getChildByTag(kBackMenuTag))) {
        menu->setTouchEnabled(false);
    }
    setTouchEnabled(false);
    ScreenRoutes::goTo(isDog ? ScreenId::FollowReadDog : ScreenId::FollowReadRabbit);
}

void SKFollowReadMenu::backCall() {
    ScreenRoutes::goTo(ScreenId::MainMenu);
}

void SKFollowReadMenu::keyBackClicked() {
    backCall();
}
