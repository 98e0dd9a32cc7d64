/*
 * Checks the rules of the scene graph: child order, the order of lifecycle calls, coordinate
 * conversion and the moment a node is destroyed. Probe nodes and a shared journal record events
 * from inside the callbacks, since their order can't be read off the tree afterwards. Tests that
 * need the stage run a scene and step a frame, because a scene change takes effect in mainLoop;
 * the others build loose nodes and query them directly.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/engine/director/LifecycleProbe.h"

namespace engine {
namespace {

using test::JournalLayer;
using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

class NodeTreeTest : public ::testing::Test {
  protected:
    void TearDown() override { Director::getInstance().reset(); }

    Journal journal;  // outlives the scenes torn down in TearDown
};

// A layer that notes whether it was already registered for touches when its child entered.
class RegisteringLayer final : public Layer {
  public:
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        setTouchMode(TouchMode::OneByOne);
        return true;
    }
    bool registeredWhenChildEntered = false;
};

class ChildProbe final : public Node {
  public:
    explicit ChildProbe(RegisteringLayer* owner) : m_owner(owner) {}
    // Looks before Node::onEnter, so it sees the dispatcher as it was when the child's entry
    // began. The owner is the parent and holds the child, so a plain pointer is enough.
    void onEnter() override {
        m_owner->registeredWhenChildEntered =
            Director::getInstance().getTouchDispatcher().hasDelegate(static_cast<TouchDelegate*>(m_owner));
        Node::onEnter();
    }

  private:
    RegisteringLayer* m_owner;
};

// The z-order of 5 is there to be overwritten. A null layer still gives a scene, not null.
TEST_F(NodeTreeTest, SceneHoldingALayerHasItAtZeroAndEmptyWithoutOne) {
    Layer* layer = Layer::create();
    layer->setZOrder(5);
    const Scene* holding = sceneHolding(layer);
    ASSERT_EQ(holding->getChildren().size(), 1u);
    EXPECT_EQ(holding->getChildren().front().get(), layer);
    EXPECT_EQ(layer->getZOrder(), 0);
    EXPECT_TRUE(sceneHolding(nullptr)->getChildren().empty());
}

TEST_F(NodeTreeTest, LayerRegistersBeforeChildrenEnterAndUnregistersOnLeaving) {
    auto* layer = createAutoreleased<RegisteringLayer>();
    auto* child = new ChildProbe(layer);
    layer->addChild(child);
    // The test's own reference from new is given up once addChild has taken one, which leaves the
    // layer as sole owner.
    child->release();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(kFrame);
    EXPECT_TRUE(layer->registeredWhenChildEntered);
    layer->retain();
    layer->removeFromParent();
    EXPECT_FALSE(
        Director::getInstance().getTouchDispatcher().hasDelegate(static_cast<TouchDelegate*>(layer)));
    layer->release();
}

// b has z -1, d has 0, and a and c share 1 in order of arrival, hence tags 11, 13, 10, 12. Giving
// a its own z again counts as a new arrival and puts it behind c.
TEST_F(NodeTreeTest, ChildrenSortByZThenArrivalAndReorderMovesToTheBackOfItsZ) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, 10);
    parent->addChild(b, -1, 11);
    parent->addChild(c, 1, 12);
    parent->addChild(d, 0, 13);
    auto tags = [parent] {
        std::vector<int> out;
        for (const auto& child : parent->getChildren()) {
            out.push_back(child->getTag());
        }
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<int>{11, 13, 10, 12}));
    parent->reorderChild(a, 1);
    EXPECT_EQ(tags(), (std::vector<int>{11, 13, 12, 10}));
    EXPECT_EQ(parent->getChildByTag(12), c);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

// Entering and cleanup go from parent to child, leaving from child to parent. The first frame
// empties the pool, so replacing the scene drops its last reference and the destructions fall
// within the second frame.
TEST_F(NodeTreeTest, EnteringAndLeavingWalkTheWholeSubtree) {
    Scene* scene = Scene::create();
    JournalLayer* outer = JournalLayer::create(&journal, "outer");
    outer->addChild(JournalLayer::create(&journal, "inner"));
    scene->addChild(outer);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(kFrame);
    Director::getInstance().replaceScene(Scene::create());
    Director::getInstance().mainLoop(kFrame);
    EXPECT_EQ(journal, (Journal{"outer:enter", "inner:enter", "inner:exit", "outer:exit", "outer:cleanup",
                                "inner:cleanup", "outer:destroyed", "inner:destroyed"}));
}

// The pivot is the box's centre, at (10, 10) in the parent. Turning clockwise takes the offset
// (20, 0) to (0, -20), so the edge point is (10, -10) in the parent and (110, 40) in the world.
// The bounding box is in the parent's space.
TEST_F(NodeTreeTest, TransformsFollowAnchorScaleAndClockwiseRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);
    parent->addChild(child);
    // A quarter turn clockwise stands the 40 x 20 box upright around its centre.
    const Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-4);
    EXPECT_NEAR(box.origin.y, -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    // The node's right edge midpoint points down on screen after turning clockwise.
    const Vec2 right = child->convertToWorldSpace({40, 10});
    EXPECT_NEAR(right.x, 110, 1e-4);
    EXPECT_NEAR(right.y, 40, 1e-4);
    const Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 40, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
}

TEST_F(NodeTreeTest, LayersPlaceTheirCornerAtTheirPosition) {
    Layer* layer = Layer::create();
    layer->setPosition(30, 40);
    EXPECT_EQ(layer->getContentSize(), Size(1280, 768));
    const Vec2 corner = layer->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(corner.x, 30);
    EXPECT_FLOAT_EQ(corner.y, 40);
}

TEST_F(NodeTreeTest, RemovedChildIsDestroyedWithItsLastReference) {
    Node* parent = Node::create();
    // The parent is in no scene, so without this reference the frame below would destroy it.
    parent->retain();
    parent->addChild(JournalLayer::create(&journal, "child"), 0, 5);
    Director::getInstance().mainLoop(kFrame);  // drains the pool: the parent holds the only reference
    parent->removeChildByTag(5);
    // The child was not on a stage, so there is no enter or exit entry.
    EXPECT_EQ(journal, (Journal{"child:cleanup", "child:destroyed"}));
    parent->release();
}

}  // namespace
}  // namespace engine
