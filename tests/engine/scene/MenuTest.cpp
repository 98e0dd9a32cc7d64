/*
 * Drives a menu in a running scene by feeding touches straight into the director's dispatcher,
 * then checks which image shows and which callbacks ran. The fixture builds a scene with a menu of
 * one two-image item; a test adjusts that tree, calls start() so that the menu is on the stage,
 * and then presses, moves and releases. Callbacks append to senders, so its size counts the
 * firings. A recording layer beside the menu shows which touches got past it. Resetting the
 * director after a test clears the state that the next one would share.
 */
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/TestAssets.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// A screen layer taking single touches at a chosen priority without swallowing, as the game's
// screens do; it records every touch-began it is offered.
class ScreenLayer final : public Layer {
  public:
    // The settings are made before the layer joins a scene, so it enters with its final mode and
    // priority. With claims set, onTouchBegan takes the touch; otherwise it just notes the ID.
    static ScreenLayer* create(int priority, bool claims) {
        ScreenLayer* layer = createAutoreleased<ScreenLayer>();
        layer->m_claims = claims;
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(false);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch* touch) override {
        began.push_back(touch->getID());
        return m_claims;
    }
    std::vector<int> began;

  private:
    bool m_claims = false;
};

Node* box(Size size) {
    Node* node = Node::create();
    node->setContentSize(size);
    return node;
}

// The parents' corner close button: one 100 x 50 item at the origin of a menu at (1221, 711),
// its selected image the same picture at scale 1.2. The item covers (1171, 686)-(1271, 736).
class MenuTest : public ::testing::Test {
  protected:
    // The pointers are not owning: the scene holds the menu, the menu the item and the item its
    // images, so they stay valid while that chain lasts.
    void SetUp() override {
        scene = Scene::create();
        normal = box({100, 50});
        selected = box({100, 50});
        selected->setScale(1.2f);
        item = MenuItemSprite::create(normal, selected, [this](Ref* sender) { senders.push_back(sender); });
        menu = Menu::create(item);
        menu->setPosition(1221, 711);
        scene->addChild(menu, 3);
    }
    void TearDown() override { Director::getInstance().reset(); }

    // Comes before the touches in a test, because the menu is registered while it is on the stage.
    // The frame also drains the pool, so objects created earlier need an owner by then.
    void start() {
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoop(kFrame);
    }
    static TouchDispatcher& touches() { return Director::getInstance().getTouchDispatcher(); }
    static void tap(Vec2 p) {
        touches().touchBegan(1, p);
        touches().touchEnded(1, p);
    }
    // Both halves matter: a disabled item hides its normal image too, without showing the selected
    // one.
    [[nodiscard]] bool showsSelected() const { return selected->isVisible() && !normal->isVisible(); }

    Scene* scene = nullptr;
    Node* normal = nullptr;
    Node* selected = nullptr;
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    std::vector<Ref*> senders;
};

// The release point (1230, 700) differs from the press but is still inside the item, so the finger
// need not stay still. Nothing fires on the press itself.
TEST_F(MenuTest, PressShowsTheSelectedImageAndReleaseOverTheItemFiresOnce) {
    start();
    EXPECT_FALSE(showsSelected());
    touches().touchBegan(1, {1221, 711});
    EXPECT_TRUE(showsSelected());
    EXPECT_EQ(menu->getSelectedItem(), item);
    EXPECT_TRUE(senders.empty());
    touches().touchEnded(1, {1230, 700});
    EXPECT_FALSE(showsSelected());
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], item);
}

// Leaving the item clears the selection, yet the menu keeps following the touch, so coming back
// selects it again. Where the finger lifts decides: x = 1100 is left of the edge at 1171.
TEST_F(MenuTest, MovingOffUnselectsAndBackOnReselects) {
    start();
    touches().touchBegan(1, {1221, 711});
    touches().touchMoved(1, {1100, 711});
    EXPECT_FALSE(showsSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    touches().touchMoved(1, {1200, 720});
    EXPECT_TRUE(showsSelected());
    touches().touchMoved(1, {1100, 711});
    touches().touchEnded(1, {1100, 711});
    EXPECT_TRUE(senders.empty());
    EXPECT_FALSE(showsSelected());
}

struct HitCase {
    const char* name;
    Vec2 point;
    bool fires;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuHitTest : public MenuTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MenuHitTest, ItemBoxInTheMenusSpaceDecides) {
    start();
    tap(GetParam().point);
    EXPECT_EQ(senders.size(), GetParam().fires ? 1u : 0u);
}

// The edges belong to the item: both corners fire, while one unit outside, at x = 1170 or y = 737,
// does not. An image of 120 x 60 grown from the lower left corner would reach (1291, 746), so
// (1285, 745) would lie on it.
INSTANTIATE_TEST_SUITE_P(Points, MenuHitTest,
                         ::testing::Values(HitCase{"Centre", {1221, 711}, true},
                                           HitCase{"BottomLeftCorner", {1171, 686}, true},
                                           HitCase{"TopRightCorner", {1271, 736}, true},
                                           HitCase{"JustLeft", {1170, 711}, false},
                                           HitCase{"JustAbove", {1221, 737}, false},
                                           // The enlarged selected image does not widen the hit box.
                                           HitCase{"OnlyUnderTheScaledImage", {1285, 745}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The parent's scale of 2 doubles the menu's offset as well as the item, so the centre lands at
// (200, 200). An unscaled item there would end at x = 250, so the hit at 290 shows that the scale
// counts; 310 is past the edge and adds nothing.
TEST_F(MenuTest, ItemBoxFollowsScaledParents) {
    Node* sign = Node::create();
    sign->setScale(2.0f);
    scene->addChild(sign);
    // The extra reference keeps the menu alive while it has no parent.
    menu->retain();
    menu->removeFromParent();
    sign->addChild(menu);
    menu->release();
    menu->setPosition(100, 100);  // the item now covers (100, 150)-(300, 250) in the world
    start();
    tap({290, 245});
    EXPECT_EQ(senders.size(), 1u);
    tap({310, 200});
    EXPECT_EQ(senders.size(), 1u);
}

// The layer at priority 0 comes after the menu, so an entry in began means that the menu let the
// touch through.
TEST_F(MenuTest, DisabledItemIsIgnoredAndShowsItsDisabledImage) {
    Node* disabled = box({100, 50});
    item->setDisabledImage(disabled);
    ScreenLayer* below = ScreenLayer::create(0, true);
    scene->addChild(below);
    start();
    EXPECT_FALSE(disabled->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    tap({1221, 711});
    EXPECT_TRUE(senders.empty());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_EQ(below->began, std::vector<int>{1});  // not claimed, so it went on
    item->setEnabled(true);
    tap({1221, 711});
    EXPECT_EQ(senders.size(), 1u);
}

// One condition changes at a time and is restored before the next, so each of the first three taps
// meets a single obstacle. The last tap shows that the setup itself works.
TEST_F(MenuTest, DisabledMenuHiddenMenuAndHiddenItemTakeNothing) {
    start();
    menu->setEnabled(false);
    tap({1221, 711});
    menu->setEnabled(true);
    menu->setVisible(false);
    tap({1221, 711});
    menu->setVisible(true);
    item->setVisible(false);
    tap({1221, 711});
    EXPECT_TRUE(senders.empty());
    item->setVisible(true);
    tap({1221, 711});
    EXPECT_EQ(senders.size(), 1u);
}

// The press has already selected the item, so being enabled must count again at the release.
TEST_F(MenuTest, ItemDisabledWhilePressedDoesNotFire) {
    start();
    touches().touchBegan(1, {1221, 711});
    item->setEnabled(false);
    touches().touchEnded(1, {1221, 711});
    EXPECT_TRUE(senders.empty());
}

// Smaller numbers are offered touches first, and this one is a step above the lowest 32-bit int.
// The screen neither claims nor swallows, so the touch travels on to the menu.
TEST_F(MenuTest, ScreenLayerAtTopPriorityWithoutSwallowingStillLetsTheMenuHaveTheTouch) {
    ScreenLayer* screen = ScreenLayer::create(-2147483647, false);
    scene->addChild(screen, 0);
    start();
    tap({1221, 711});
    EXPECT_EQ(screen->began, std::vector<int>{1});
    EXPECT_EQ(senders.size(), 1u);
}

// The menu claims touch 1 before priority 0 is reached. Touch 2 misses the item, so the menu
// declines it; the distinct IDs tell which of the two arrived.
TEST_F(MenuTest, LayerAtZeroSeesOnlyTouchesTheMenuDidNotSwallow) {
    ScreenLayer* layer = ScreenLayer::create(0, false);
    scene->addChild(layer, 0);
    start();
    tap({1221, 711});
    EXPECT_TRUE(layer->began.empty());
    touches().touchBegan(2, {400, 400});
    touches().touchEnded(2, {400, 400});
    EXPECT_EQ(layer->began, std::vector<int>{2});
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(MenuTest, OneTouchAtATime) {
    start();
    touches().touchBegan(1, {1221, 711});
    touches().touchBegan(2, {1225, 711});
    touches().touchEnded(2, {1225, 711});
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(showsSelected());
    touches().touchEnded(1, {1221, 711});
    EXPECT_EQ(senders.size(), 1u);
}

// The point (1250, 711) lies in three items: the fixture's own, under, and over, which spans x
// from 1191 to 1291. The highest z wins and the other two stay silent.
TEST_F(MenuTest, TopmostOfOverlappingItemsTakesTheTouch) {
    std::vector<int> fired;
    MenuItem* under = MenuItemSprite::create(box({100, 50}), nullptr, [&](Ref*) { fired.push_back(1); });
    MenuItem* over = MenuItemSprite::create(box({100, 50}), nullptr, [&](Ref*) { fired.push_back(2); });
    over->setPosition(20, 0);
    menu->addChild(under, 1);
    menu->addChild(over, 2);
    start();
    tap({1250, 711});
    EXPECT_EQ(fired, std::vector<int>{2});
    EXPECT_TRUE(senders.empty());
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuAndEndTheScene) {
    // When this runs, the scene holds the menu's last reference, so the removal may destroy the
    // menu and this callback while the release is still being handled. The lambda uses nothing
    // captured after that line.
    item->setCallback([this](Ref*) {
        menu->removeFromParent();
        Director::getInstance().replaceScene(Scene::create());
    });
    start();
    tap({1221, 711});
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(touches().delegateCount(), 0u);
}

TEST_F(MenuTest, MenuLeavingTheStageMidPressUnselectsAndUnregisters) {
    start();
    // Keeps the menu and its images readable after the scene lets go of them.
    menu->retain();
    touches().touchBegan(1, {1221, 711});
    menu->removeFromParent();
    EXPECT_FALSE(showsSelected());
    EXPECT_FALSE(touches().hasDelegate(static_cast<TouchDelegate*>(menu)));
    touches().touchEnded(1, {1221, 711});
    EXPECT_TRUE(senders.empty());
    menu->release();
}

// There is no fixture here, so the director is reset by hand. (640, 384) is the middle of a 1280 x
// 768 screen.
TEST(MenuDefaultsTest, MenuIsCentredAndItemsSitAtItsOrigin) {
    MenuItem* first = MenuItem::create();
    Menu* menu = Menu::create(first, MenuItem::create());
    EXPECT_EQ(menu->getPosition(), Vec2(640, 384));
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(first->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0u);
    Array* items = Array::create();
    items->addObject(MenuItem::create());
    items->addObject(Node::create());  // not an item: skipped
    EXPECT_EQ(Menu::createWithArray(*items)->getChildrenCount(), 1u);
    Director::getInstance().reset();
}

// Image items read their pictures through the texture cache; a missing file leaves them empty.
class MenuItemImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.writePng("button.png", 120, 60);
        assets.writePng("button-down.png", 130, 70);
    }
    void TearDown() override { Director::getInstance().reset(); }

    test::TempAssets assets;
};

TEST_F(MenuItemImageTest, ItemTakesTheNormalPicturesSize) {
    MenuItemImage* item = MenuItemImage::create("button.png", "button-down.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(120, 60));
    EXPECT_EQ(item->getSelectedImage()->getContentSize(), Size(130, 70));
    EXPECT_EQ(item->getDisabledImage(), nullptr);
}

// The tap lands exactly on the item's position. Edges count as hits, so a 0 x 0 box could still
// contain that point; this pins that an empty item takes no touch.
TEST_F(MenuItemImageTest, MissingPictureGivesAnEmptyItemThatIsNeverHit) {
    const LogCapture log;
    int fired = 0;
    MenuItemImage* item = MenuItemImage::create("missing.png", "missing.png", [&](Ref*) { ++fired; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(0, 0));
    Scene* scene = Scene::create();
    Menu* menu = Menu::create(item);
    menu->setPosition(300, 300);
    scene->addChild(menu);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(kFrame);
    TouchDispatcher& touches = Director::getInstance().getTouchDispatcher();
    touches.touchBegan(1, {300, 300});
    touches.touchEnded(1, {300, 300});
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(log.contains("missing.png"));
}

}  // namespace
}  // namespace engine
