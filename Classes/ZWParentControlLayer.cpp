/*
 * Builds a page with a long picture scrolling inside a panel and a button that leads back to the
 * main menu. init() places the fixed pictures and the close button, then addSecond() adds the
 * panel, the scroll view in it and the goals picture in the stored language. The layer is also the
 * scroll view's delegate but does not react to its calls. The close button and the back key both
 * leave through closeScene().
 */
#include "Classes/ZWParentControlLayer.h"

#include "Classes/ScreenRoutes.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/services/UserDefault.h"

namespace {

using engine::Vec2;

// Silent and without analytics; it looks at touches ahead of every handler and never claims them.
constexpr ScreenChores kChores{
    .takesTouches = true, .touch = {.priority = TouchPriority::AheadOfMenus}, .backKey = true};

struct Picture {
    const char* file;
    Vec2 position;
    int zOrder;
};
// In the order they are added.
constexpr Picture kBackground{"parentsReadScene/t10_4.jpg", {640, 384}, 1};
// Stretches the width alone; the height keeps its own scale.
constexpr float kBackgroundScaleX = 1.25f;
constexpr Picture kTitle{"parentsReadScene/t10_112.png", {644, 672}, 2};
constexpr Picture kTab{"parentsReadScene/t10_8.png", {281, 52}, 2};

constexpr const char* kCloseImage = "parentsReadScene/t10parentno.png";
constexpr float kCloseSelectedScale = 1.2f;
constexpr Vec2 kCloseMenuPosition{1221, 711};
constexpr int kCloseMenuZOrder = 3;

constexpr Picture kPanel{"parentsReadScene/t10_22.png", {640, 349}, 2};

// The scroll view, in the panel's own coordinates.
constexpr engine::Size kViewSize{755, 468};
constexpr Vec2 kViewPosition{95, 38};
constexpr int kViewZOrder = 10;
constexpr engine::Size kContentSize{755, 723};
// 18 units below the lowest offset at which the picture fills the view, so the first release
// settles it upwards.
constexpr Vec2 kInitialOffset{0, -273};

constexpr const char* kLanguageKey = "gameLanguage";
constexpr int kEnglish = 1;
constexpr const char* kGoalsEnglish = "parentsReadScene/t10_targetEn.png";
constexpr const char* kGoalsChinese = "parentsReadScene/t10_target.png";

// The parent owns the sprite from here on. It is returned so that the caller can still adjust it,
// as init() does with the background's width.
engine::Sprite* addPicture(engine::Node* parent, const Picture& picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture.file);
    sprite->setPosition(picture.position);
    parent->addChild(sprite, picture.zOrder);
    return sprite;
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "parentsReadScene/t10_112.png", "parentsReadScene/t10_22.png",     "parentsReadScene/t10_4.jpg",
    "parentsReadScene/t10_8.png",   "parentsReadScene/t10_target.png", "parentsReadScene/t10parentno.png",
};

}  // namespace

std::span<const char* const> ZWParentControlLayer::pictures() {
    return kBuildPictures;
}

engine::Scene* ZWParentControlLayer::scene() {
    return engine::sceneHolding(create());
}

ZWParentControlLayer::ZWParentControlLayer() : ScreenLayer(kChores) {}

ZWParentControlLayer* ZWParentControlLayer::create() {
    return engine::createAutoreleased<ZWParentControlLayer>();
}

bool ZWParentControlLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }

    addPicture(this, kBackground)->setScaleX(kBackgroundScaleX);
    addPicture(this, kTitle);
    addPicture(this, kTab);

    // The button needs a sprite of its own for each state. The pressed one is the same picture at
    // 1.2 times the size.
    engine::Sprite* selected = engine::Sprite::create(kCloseImage);
    selected->setScale(kCloseSelectedScale);
    engine::MenuItemSprite* close = engine::MenuItemSprite::create(
        engine::Sprite::create(kCloseImage), selected, [this](engine::Ref*) { closeScene(); });
    engine::Menu* menu = engine::Menu::create(close);
    menu->setPosition(kCloseMenuPosition);
    addChild(menu, kCloseMenuZOrder);

    addSecond();
    return true;
}

// Meant to run once, from init(): a second call would lay another panel over the first and point
// panel and scrollView at the new ones.
void ZWParentControlLayer::addSecond() {
    panel = addPicture(this, kPanel);

    scrollView = engine::ScrollView::create(kViewSize);
    scrollView->setPosition(kViewPosition);
    scrollView->setDelegate(this);
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    // At 468 - 723 = -255 the top of the content meets the top of the view; -273 is 18 units
    // lower. The page therefore opens at the top of the picture, not at its foot.
    scrollView->setContentOffset(kInitialOffset, false);
    scrollView->setContentSize(kContentSize);

    // A missing key reads as 0, so the Chinese picture is the default, and a stored value other
    // than 1 selects it too.
    const bool english = engine::UserDefault::getInstance().getIntegerForKey(kLanguageKey, 0) == kEnglish;
    engine::Sprite* goals = engine::Sprite::create(english ? kGoalsEnglish : kGoalsChinese);
    // Puts the picture's lower left corner on the content's origin, which the scroll offset moves.
    goals->setAnchorPoint({0, 0});
    goals->setPosition(0, 0);
    scrollView->addChild(goals);

    panel->addChild(scrollView, kViewZOrder);
}

void ZWParentControlLayer::closeScene() {
    ScreenRoutes::goTo(ScreenId::MainMenu);
}

bool ZWParentControlLayer::onTouchBegan(engine::Touch* /*touch*/) {
    return false;
}

void ZWParentControlLayer::keyBackClicked() {
    closeScene();
}

// ScrollViewDelegate's three calls are given empty bodies because the page keeps no state that
// depends on scrolling, zooming or clicks.
void ZWParentControlLayer::scrollViewDidScroll(engine::ScrollView* /*view*/) {}

void ZWParentControlLayer::scrollViewDidZoom(engine::ScrollView* /*view*/) {}

void ZWParentControlLayer::scrollViewClick(Vec2 /*point*/) {}
