/*
 * Checks the lookups that let a test ask what is on the stage: class names, nodes by tag path,
 * sprites by the frame they show, visibility and world position. The fixture registers two sprite
 * frames, runs one small tree of tagged nodes and advances a frame, and its tests then query that
 * tree through the harness. Tags, opacity, scale and positions in the tree are chosen to match the
 * expected numbers, so changing one means changing both.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/backend/headless/SceneQuery.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/backend/headless/ProbeLayers.h"

namespace engine::test {
namespace {

template <typename T>
struct Box {};

namespace inner {
struct Widget {};
}  // namespace inner

// The namespace is dropped from the outer name alone: a template argument keeps its full
// qualification, as the Box case shows.
TEST(SceneQuery, NamesClassesWithoutTheirNamespaces) {
    EXPECT_EQ(scene_query::className(typeid(AlphaLayer)), "AlphaLayer");
    EXPECT_EQ(scene_query::className(typeid(inner::Widget)), "Widget");
    EXPECT_EQ(scene_query::className(typeid(Box<inner::Widget>)),
              "Box<engine::test::(anonymous namespace)::inner::Widget>");
    EXPECT_EQ(scene_query::className(typeid(int)), "int");
    // The dynamic type, not the static one.
    RefPtr<Node> layer(BetaLayer::create());
    EXPECT_EQ(scene_query::className(*layer), "BetaLayer");
}

// layer -> 1 -> 2 (hidden) -> 3, and layer -> 4: two sprites showing "snow.png", one "ice.png".
class TreeLayer : public Layer {
  public:
    static TreeLayer* create() { return createAutoreleased<TreeLayer>(); }
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        Node* one = Node::create();
        // This position and scale are what the world position test computes with.
        one->setPosition(100, 50);
        one->setScale(2.0f);
        addChild(one, 0, 1);
        Sprite* two = Sprite::createWithSpriteFrameName("snow.png");
        two->setPosition(10, 10);
        // Hides its child 3 as well, although 3 keeps its own visible flag.
        two->setVisible(false);
        one->addChild(two, 0, 2);
        Sprite* three = Sprite::createWithSpriteFrameName("ice.png");
        // An unusual opacity, by which the tag path test recognises this node.
        three->setOpacity(128);
        two->addChild(three, 0, 3);
        addChild(Sprite::createWithSpriteFrameName("snow.png"), 1, 4);
        return true;
    }
};

class SceneQueryFixture : public ::testing::Test {
  protected:
    SceneQueryFixture() {
        // The frames must be in the cache before TreeLayer::create() runs, because its init()
        // looks them up by name. The 64x32 sheet is split into two 32x32 halves.
        const RefPtr<Texture> sheet = Texture::create("/sheet.png", 64, 32);
        SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        cache.addSpriteFrame(SpriteFrame::create(sheet.get(), Rect(0, 0, 32, 32)), "snow.png");
        cache.addSpriteFrame(SpriteFrame::create(sheet.get(), Rect(32, 0, 32, 32)), "ice.png");
        h.runScene(sceneWith(TreeLayer::create()));
        // The scene takes the stage with the next frame, so the queries need this step.
        h.advanceFrames(1);
    }
    HeadlessHarness h;
};

TEST_F(SceneQueryFixture, FollowsTagsFromTheLayerDown) {
    // An empty path stands for the layer itself.
    EXPECT_EQ(h.find({}), h.runningLayer());
    ASSERT_NE(h.find({1, 2, 3}), nullptr);
    EXPECT_EQ(h.find({1, 2, 3})->getOpacity(), 128);
    EXPECT_EQ(h.find({1, 2, 3})->getParent(), h.find({1, 2}));
    EXPECT_EQ(h.find({2}), nullptr) << "2 is a grandchild";
    // A missing tag in the middle of a path ends in null.
    EXPECT_EQ(h.find({1, 9, 3}), nullptr);
    EXPECT_EQ(h.runningLayerClass(), "TreeLayer");
}

TEST_F(SceneQueryFixture, FindsTheSpritesShowingAFrame) {
    const std::vector<Sprite*> snow = h.spritesShowing("snow.png");
    // The hidden sprite counts too, and it comes first because the branch under tag 1 is walked
    // before tag 4.
    EXPECT_EQ(snow, (std::vector<Sprite*>{static_cast<Sprite*>(h.find({1, 2})),
                                          static_cast<Sprite*>(h.find({4}))}));
    EXPECT_EQ(h.spritesShowing("ice.png").size(), 1u);
    EXPECT_TRUE(h.spritesShowing("missing.png").empty());
    EXPECT_FALSE(h.logs().contains("missing.png")) << "asking is not a content error";

    // The search goes by the frame a sprite shows now, not the one it was created with, so snow
    // falls from two to one and ice rises from one to two.
    static_cast<Sprite*>(h.find({4}))
        ->setDisplayFrame(SpriteFrameCache::getInstance().spriteFrameByName("ice.png"));
    EXPECT_EQ(h.spritesShowing("snow.png").size(), 1u);
    EXPECT_EQ(h.spritesShowing("ice.png").size(), 2u);
}

TEST_F(SceneQueryFixture, TellsWhetherANodeIsShownAndWhereItIs) {
    EXPECT_TRUE(scene_query::isShown(*h.find({1})));
    EXPECT_FALSE(scene_query::isShown(*h.find({1, 2})));
    EXPECT_FALSE(scene_query::isShown(*h.find({1, 2, 3}))) << "its parent is hidden";

    // The parent's scale applies to the child's offset before the parent's position is added; for
    // y that is 50 + 2 * 10 = 70.
    const Vec2 two = scene_query::worldPosition(*h.find({1, 2}));
    EXPECT_FLOAT_EQ(two.x, 120.0f);  // 100 + 2 * 10
    EXPECT_FLOAT_EQ(two.y, 70.0f);
}

}  // namespace
}  // namespace engine::test
