/*
 * Builds the main menu and plays its lion. init lays out background, sprites, menu and snow;
 * entering the scene runs a timed opening of six throws, after which a touch on the lion throws a
 * ball. Every throw goes through lionThrowBall, which animates hand, body and ball side by side
 * and has createSnowBall lay the next ball when the hand is back. Three members tie this together:
 * snowBallTag names the current ball, hasSnowBall says one is ready for a touch, and isLion lets
 * touches in. The activity buttons come from one table, searched by tag when one is chosen.
 */
#include "Classes/ZWMainScene.h"

#include <string>
#include <vector>

#include "Classes/JNItools.h"
#include "Classes/ScreenRoutes.h"
#include "Classes/UMengAnalytics.h"
#include "Classes/ZWMoreIconLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Values.h"
#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/UserDefault.h"

namespace {

using engine::Vec2;

constexpr const char* kMusic = "snowHome/audio/s74backgroundmusic.mp3";

// Touches reach the lion and the parents' button ahead of the menu, which still gets them.
constexpr ScreenChores kChores{.pageName = "ZWMainScene",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::AheadOfMenus},
                               .backKey = true,
                               .music = kMusic,
                               .stopsEffectsOnLeaving = true};

constexpr const char* kSheets[] = {"MainScene/images/unitMenu", "MainScene/images/unitMenu1"};

constexpr const char* kBackground = "MainScene/images/winterBg.jpg";
constexpr Vec2 kBackgroundPosition{640, 384};
constexpr int kBackgroundZ = -1;
constexpr float kBackgroundScaleX = 1.25f;

constexpr const char* kParentsButton = "MainScene/images/t10-3en.png";
constexpr Vec2 kParentsButtonPosition{1160, 725};
constexpr int kParentsButtonZ = 80;
constexpr int kParentsButtonTag = 11;
constexpr float kParentsBounceScale = 1.2f;
constexpr float kParentsBounceUpSeconds = 0.2f;
constexpr float kParentsBounceDownSeconds = 0.3f;

constexpr const char* kLionFrame = "lion.png";
constexpr Vec2 kLionPosition{128, 254};
constexpr int kLionZ = 1;
constexpr int kLionTag = 102;

constexpr const char* kLionHandFrame = "lionHand.png";
// The hand turns about this point rather than its middle. It is a child of the layer, not of the
// lion, so its position is in layer coordinates and it does not follow the body's lean.
constexpr Vec2 kLionHandAnchor{0.216f, 0.245f};
constexpr Vec2 kLionHandPosition{99.2f, 183.7f};
constexpr int kLionHandZ = 3;
constexpr float kLionHandRestRotation = -50;

constexpr const char* kSnowBallFrame = "snowBall.png";
constexpr Vec2 kSnowBallPosition{100.8f, 221.1f};
// Between the lion at 1 and its hand at 3, so the hand is drawn over the ball it holds.
constexpr int kSnowBallZ = 2;
// Ball tags count up from here, away from tags 11 and 102 of the layer's other children, so
// getChildByTag finds the ball.
constexpr int kFirstSnowBallTag = 999;

// One throw: the arm swings up and back (a new ball lies in the hand when it is back), the body
// leans, the ball leaves the hand and flies to the far corner, where it lies a while.
constexpr float kHandUpSeconds = 0.15f;
constexpr float kHandHoldSeconds = 0.1f;
// Up, hold and down add up to 0.15 + 0.1 + 0.1 = 0.35 s, the time the hand is without a fresh ball
// after a throw.
constexpr float kHandDownSeconds = 0.1f;
constexpr float kLionLeanRotation = -6;
constexpr float kLionLeanSeconds = 0.1f;
constexpr float kLionHoldSeconds = 0.1f;
constexpr float kLionBackSeconds = 0.1f;
// Relative to where the ball lies: it moves from (100.8, 221.1) to (108.8, 226.1) before the
// flight starts.
constexpr Vec2 kBallReleaseOffset{8, 5};
constexpr float kBallReleaseSeconds = 0.1f;
constexpr engine::BezierConfig kBallFlight{{317, 387}, {739, 453}, {1095, 81}};
constexpr float kBallFlightSeconds = 1.0f;
// A ball stays for 0.1 + 1.0 + 0.5 = 1.6 s after its throw, longer than the 1.5 s between opening
// throws, so two thrown balls can be on screen at once.
constexpr float kBallLieSeconds = 0.5f;

// The opening: six throws by themselves, each 0.5 s into a 1.5 s slot; then the lion listens.
constexpr int kOpeningThrows = 6;
constexpr float kOpeningBeforeThrow = 0.5f;
constexpr float kOpeningAfterThrow = 1.0f;

// One row drives a whole button: addMenu reads its looks and place, menuButtonClick its event and
// target. Tags must be unique, as buttonWithTag returns the first match.
struct MenuButton {
    int tag;
    const char* normalFrame;
    const char* selectedFrame;
    Vec2 position;
    const char* event;  // the counted event sent when it is chosen
    bool pulses;
    ScreenId target;  // the activity it opens
};
constexpr MenuButton kMenuButtons[] = {
    {1, "btn1begin.png", "btn1end.png", {288, 100}, "unit_ClickFlashCard", false, ScreenId::FlashCard},
    {2, "btn2begin.png", "btn2end.png", {510, 100}, "unit_ClickFollowRead", false, ScreenId::FollowReadMenu},
    {3, "btn3begin.png", "btn3end.png", {732, 100}, "unit_ClickFlopPoker", false, ScreenId::IceHouse},
    {4, "btn4begin.png", "btn4end.png", {952, 100}, "unit_ClickSportsSwelect", false, ScreenId::PictureQuiz},
    {5, "touchBegin.png", "touchEnd.png", {640, 384}, "unit_ClickMainBtn", true, ScreenId::SnowHome},
};
constexpr int kMenuZ = 10;

constexpr const char* kMoreAppsImage = "moreapp/home_more.png";
constexpr float kMoreAppsLeftMargin = 10;
constexpr float kMoreAppsTop = 758;
// 2015-01-10 05:58:49 UTC: the more-apps button is shown from then on.
constexpr std::time_t kMoreAppsFrom = 1420869529;

// 2015-11-21 06:41:19 UTC: the more-apps board is shown after then.
constexpr std::time_t kMoreBoardAfter = 1448088079;
constexpr int kMoreBoardZ = 100;

constexpr float kPulseScale = 0.8f;
constexpr float kPulseSeconds = 1.0f;

constexpr const char* kFallingSnow = "PublicImage/pubSnowDown.plist";
constexpr Vec2 kFallingSnowPosition{700, 780};
constexpr int kFallingSnowZ = 8;

constexpr const char* kTitleEffect = "MainScene/audio/unittitle.mp3";
constexpr const char* kClickEffect = "PublicAudio/pubclick.mp3";
constexpr const char* kEffects[] = {kTitleEffect, kClickEffect};

constexpr const char* kUnitSceneKey = "UnitScene";
constexpr int kUnitSceneMainMenu = 1;

constexpr const char* kQuitRequest = "sendMSG_ColoseAPPDialog";

// One cycle takes 2 s, down to 0.8 and back to full size. Each call builds a new action, so the
// pulsing items do not share one.
engine::Action* pulseForever() {
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(kPulseSeconds, kPulseScale), engine::ScaleTo::create(kPulseSeconds, 1.0f)}));
}

const MenuButton* buttonWithTag(int tag) {
    for (const MenuButton& button : kMenuButtons) {
        if (button.tag == tag) {
            return &button;
        }
    }
    return nullptr;
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "MainScene/images/t10-3en.png",  "MainScene/images/unitMenu.png", "MainScene/images/unitMenu1.png",
    "MainScene/images/winterBg.jpg", "PublicImage/particle.png",      "moreapp/home_more.png",
    "moreapp/more_board.png",        "moreapp/more_icon_default.png",
};

}  // namespace

std::span<const char* const> ZWMainScene::pictures() {
    return kBuildPictures;
}

engine::Scene* ZWMainScene::scene() {
    return engine::sceneHolding(create());
}

ZWMainScene::ZWMainScene() : ScreenLayer(kChores.withEffects(kEffects)) {}

ZWMainScene* ZWMainScene::create() {
    return engine::createAutoreleased<ZWMainScene>();
}

bool ZWMainScene::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    // Added before initScreenSprite, which creates its sprites by frame name.
    for (const char* sheet : kSheets) {
        addSheet(sheet);
    }
    // Needed before initScreenSprite, whose createSnowBall gives the first ball this tag.
    snowBallTag = kFirstSnowBallTag;

    engine::Sprite* background = engine::Sprite::create(kBackground);
    background->setPosition(kBackgroundPosition);
    background->setScaleX(kBackgroundScaleX);
    addChild(background, kBackgroundZ);

    parentsButton = engine::Sprite::create(kParentsButton);
    parentsButton->setPosition(kParentsButtonPosition);
    addChild(parentsButton, kParentsButtonZ, kParentsButtonTag);

    isLion = false;
    initScreenSprite();

    // A null board is skipped and the scene is built without it. Otherwise the board is added even
    // when hidden; the clock is read once here, so passing the date while the scene is open does
    // not reveal it.
    if (ZWMoreIconLayer* board = ZWMoreIconLayer::createTheMoreIcon()) {
        board->setVisible(engine::Clock::getInstance().nowSeconds() > kMoreBoardAfter);
        addChild(board, kMoreBoardZ);
    }
    return true;
}

void ZWMainScene::initScreenSprite() {
    lionSprite = engine::Sprite::createWithSpriteFrameName(kLionFrame);
    lionSprite->setPosition(kLionPosition);
    addChild(lionSprite, kLionZ, kLionTag);

    lionHandSprite = engine::Sprite::createWithSpriteFrameName(kLionHandFrame);
    lionHandSprite->setAnchorPoint(kLionHandAnchor);
    lionHandSprite->setPosition(kLionHandPosition);
    lionHandSprite->setFlipX(true);
    lionHandSprite->setRotation(kLionHandRestRotation);
    addChild(lionHandSprite, kLionHandZ);

    createSnowBall();
    addMenu();
    addFallingSnow();
}

void ZWMainScene::addMenu() {
    std::vector<engine::MenuItem*> items;
    if (engine::Clock::getInstance().nowSeconds() >= kMoreAppsFrom) {
        engine::MenuItemImage* more = engine::MenuItemImage::create(kMoreAppsImage, kMoreAppsImage,
                                                                    [this](engine::Ref*) { goToMoreView(); });
        const engine::Size size = more->getContentSize();
        // Places the centre so that the left edge is at x 10 and the top edge at y 758: an image
        // of 100 x 80 is centred at (60, 718).
        more->setPosition(size.width / 2 + kMoreAppsLeftMargin, kMoreAppsTop - size.height / 2);
        more->runAction(pulseForever());
        items.push_back(more);
    }
    for (const MenuButton& button : kMenuButtons) {
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(button.normalFrame),
                                           engine::Sprite::createWithSpriteFrameName(button.selectedFrame),
                                           [this](engine::Ref* sender) { menuButtonClick(sender); });
        item->setPosition(button.position);
        item->setTag(button.tag);
        if (button.pulses) {
            item->runAction(pulseForever());
        }
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setAnchorPoint({0, 0});
    // With the menu at the origin, the item positions are plain layer coordinates.
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);
}

void ZWMainScene::addFallingSnow() {
    engine::ParticleSystem* snow = engine::ParticleSystem::create(kFallingSnow);
    snow->setAutoRemoveOnFinish(true);
    snow->setPosition(kFallingSnowPosition);
    addChild(snow, kFallingSnowZ);
}

void ZWMainScene::onEnter() {
    ScreenLayer::onEnter();

    // The throws come at 0.5, 2.0, 3.5, 5.0, 6.5 and 8.0 s, and setIsLion follows at 9.0 s.
    std::vector<engine::FiniteTimeAction*> opening;
    for (int i = 0; i < kOpeningThrows; ++i) {
        opening.push_back(engine::DelayTime::create(kOpeningBeforeThrow));
        opening.push_back(engine::CallFunc::create([this] { lionThrowBall(); }));
        opening.push_back(engine::DelayTime::create(kOpeningAfterThrow));
    }
    opening.push_back(engine::CallFunc::create([this] { setIsLion(); }));
    runAction(engine::Sequence::create(opening));

    engine::AudioEngine::getInstance().playEffect(kTitleEffect);
}

// Uses snowBallTag as it stands, so lionThrowBall must already have moved it on; the earlier ball
// may still be flying under the old tag.
void ZWMainScene::createSnowBall() {
    engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName(kSnowBallFrame);
    ball->setPosition(kSnowBallPosition);
    addChild(ball, kSnowBallZ, snowBallTag);
    hasSnowBall = true;
}

void ZWMainScene::lionThrowBall() {
    engine::Node* ball = getChildByTag(snowBallTag);
    // Raised only after the lookup: the first throw takes ball 999, and 0.35 s later
    // createSnowBall adds the next one as 1000.
    ++snowBallTag;

    // The sequences run at the same time on separate sprites. The new ball is the last step of the
    // hand's own sequence, so it cannot appear before the hand is back at rest.
    lionHandSprite->runAction(engine::Sequence::create({
        engine::RotateTo::create(kHandUpSeconds, 0),
        engine::DelayTime::create(kHandHoldSeconds),
        engine::RotateTo::create(kHandDownSeconds, kLionHandRestRotation),
        engine::CallFunc::create([this] { createSnowBall(); }),
    }));
    lionSprite->runAction(engine::Sequence::create({
        engine::RotateTo::create(kLionLeanSeconds, kLionLeanRotation),
        engine::DelayTime::create(kLionHoldSeconds),
        engine::RotateTo::create(kLionBackSeconds, 0),
    }));
    // With no ball under the tag, hand and body still move and a new ball still follows.
    if (ball) {
        ball->runAction(engine::Sequence::create({
            engine::MoveBy::create(kBallReleaseSeconds, kBallReleaseOffset),
            engine::BezierTo::create(kBallFlightSeconds, kBallFlight),
            engine::DelayTime::create(kBallLieSeconds),
            engine::CallFuncN::create([this](engine::Node* node) { removeSelf(node); }),
        }));
    }
}

// The action hands over its own ball; a lookup by snowBallTag could find a newer one.
void ZWMainScene::removeSelf(engine::Node* node) {
    node->removeFromParent(true);
}

void ZWMainScene::setIsLion() {
    isLion = true;
}

bool ZWMainScene::onTouchBegan(engine::Touch* touch) {
    // The sprites' bounding boxes are in the coordinates of their parent, this layer, so the touch
    // is converted to the same space.
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (isLion && lionSprite->getBoundingBox().containsPoint(point) && hasSnowBall) {
        // Cleared before the throw and set again by createSnowBall 0.35 s later. A second tap
        // within that time is ignored; otherwise it would find no ball to throw and raise
        // snowBallTag once more.
        hasSnowBall = false;
        lionThrowBall();
    }
    if (parentsButton->getBoundingBox().containsPoint(point)) {
        engine::AudioEngine::getInstance().playEffect(kClickEffect);
        parentsButton->runAction(engine::Sequence::create({
            engine::ScaleTo::create(kParentsBounceUpSeconds, kParentsBounceScale),
            engine::ScaleTo::create(kParentsBounceDownSeconds, 1.0f),
        }));
        ScreenRoutes::goTo(ScreenId::ParentsCorner);
    }
    return false;
}

void ZWMainScene::menuButtonClick(engine::Ref* item) {
    // The cast holds because addMenu connects only the table's items to this handler.
    const int tag = static_cast<engine::Node*>(item)->getTag();
    engine::log("menubutton %d", tag);
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey(kUnitSceneKey, kUnitSceneMainMenu);
    settings.flushInBackground();
    engine::AudioEngine::getInstance().playEffect(kClickEffect);
    // For a tag outside the table the setting is stored and the click is played, but no event is
    // sent and no screen opens.
    if (const MenuButton* button = buttonWithTag(tag)) {
        sendUmengMsg(button->event, UMENG_EVENT_CLICK);
        ScreenRoutes::goTo(button->target);
    }
}

void ZWMainScene::goToMoreView() {}

// Closes nothing itself: the request goes through JNI to the Java side.
void ZWMainScene::keyBackClicked() {
    JNItools::callJavaStaticVoidMathod(kQuitRequest);
}
