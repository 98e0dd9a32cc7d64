/*
 * Checks a batch node made from one sheet image: it keeps the sheet's texture alive, draws its
 * children through the renderer and stays usable when the image is missing. The tests observe the
 * node from outside, by draining the pool, purging the shared texture cache and looking the key up
 * again, or by visiting the node with a renderer that records quads.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

class SpriteBatchNodeTest : public SceneTest {
  protected:
    SpriteBatchNodeTest() {
        assets.write("sheet.png", pngBytes(32, 32));
        assets.write("sheet.plist", frameList({{"a.png", 0, 0, 8, 8}, {"b.png", 8, 0, 8, 8}}, "sheet.png"));
        assets.write("other.png", pngBytes(4, 4));
    }
};

TEST_F(SpriteBatchNodeTest, EmptyBatchNodeKeepsItsTextureLoadedAndDrawsNothing) {
    const RefPtr<SpriteBatchNode> batch(SpriteBatchNode::create("sheet.png", 29));
    EXPECT_EQ(batch->getCapacity(), 29u);
    ASSERT_NE(batch->getTexture(), nullptr);
    EXPECT_EQ(batch->getTexture()->getContentSize(), Size(32, 32));
    // After the drain the RefPtr still owns the node, so a texture that survives the purge shows
    // that the node itself holds on to it.
    pool.drain();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().textureForKey("sheet.png"), batch->getTexture());
    RecordingRenderer renderer;
    batch->visit(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(SpriteBatchNodeTest, ReleasingTheBatchNodeLetsItsTextureBeDropped) {
    SpriteBatchNode::create("sheet.png");
    // Nothing keeps the created node, so the drain is what lets it go; without it the purge would
    // still find the texture in use.
    pool.drain();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().textureForKey("sheet.png"), nullptr);
}

TEST_F(SpriteBatchNodeTest, SheetSpritesDrawAsChildrenAndCapacityGrowsPastTheInitial) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 2);
    EXPECT_EQ(batch->getCapacity(), 2u);
    for (const char* name : {"a.png", "b.png", "a.png"}) {
        batch->addChild(Sprite::createWithSpriteFrameName(name));
    }
    // Three children against a capacity of 2 force a growth. Only a lower bound is checked, so the
    // growth step may change freely.
    EXPECT_GE(batch->getCapacity(), 3u);
    RecordingRenderer renderer;
    batch->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.quads.size(), 3u);
    for (const TexturedQuad& quad : renderer.quads) {
        EXPECT_EQ(quad.texture, batch->getTexture());
    }
}

TEST_F(SpriteBatchNodeTest, MissingImageGivesAnEmptyBatchNodeThatStillHoldsSprites) {
    LogCapture log;
    SpriteBatchNode* batch = SpriteBatchNode::create("no-sheet.png");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTexture(), nullptr);
    // An unknown frame name gives an empty sprite rather than null, so there is still a child to
    // count.
    batch->addChild(Sprite::createWithSpriteFrameName("no-such-frame-in-batch.png"));
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(log.count("no-sheet.png"), 1u);
}

TEST_F(SpriteBatchNodeTest, SpriteOnAnotherTextureIsDrawnButLoggedOnce) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    LogCapture log;
    // Both children use the same foreign image; the second must be drawn like the first but add no
    // further log line.
    batch->addChild(Sprite::create("other.png"));
    batch->addChild(Sprite::create("other.png"));
    EXPECT_EQ(log.count("other.png"), 1u);
    RecordingRenderer renderer;
    batch->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.quads.size(), 2u);
}

}  // namespace
}  // namespace engine::test
