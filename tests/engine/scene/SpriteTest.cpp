/*
 * Checks what a sprite shows and how it is drawn, whether it was made from an image file, a frame
 * name, a frame or a texture. The fixture writes the images and registers one sheet; the tests
 * then change a sprite and read back its size and texture, or visit it with a renderer that
 * records the quads. Content that is missing or null must lead to an empty sprite, never to a null
 * pointer. The remaining tests cover the transform into the parent's space and the drawing order
 * of children.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

class SpriteTest : public SceneTest {
  protected:
    SpriteTest() {
        assets.write("bg.png", pngBytes(40, 20));
        assets.write("photo.jpg", jpegBytes(12, 7));
        assets.write("sheet.png", pngBytes(64, 64));
        assets.write(
            "sheet.plist",
            frameList({{"wait1.png", 0, 0, 10, 20}, {"wait2.png", 10, 0, 30, 12, true}}, "sheet.png"));
        // Registration reads both the list and its image, so it has to come after the writes
        // above.
        SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    }
    // Returns the cache's own frame without taking ownership, and null for a name that is not
    // registered.
    static SpriteFrame* frame(const char* name) {
        return SpriteFrameCache::getInstance().spriteFrameByName(name);
    }
};

TEST_F(SpriteTest, SpriteFromAnImageFileTakesTheImagesSizeAndDrawsItWhole) {
    Sprite* sprite = Sprite::create("bg.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Sprite::create("photo.jpg")->getContentSize(), Size(12, 7));

    sprite->setPosition(100, 50);
    sprite->setFlipX(true);
    sprite->setColor({255, 204, 0});
    sprite->setOpacity(128);
    sprite->setBlendMode(BlendMode::Additive);
    RecordingRenderer renderer;
    sprite->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.quads.size(), 1u);
    const TexturedQuad& quad = renderer.quads[0];
    EXPECT_EQ(quad.texture, sprite->getTexture());
    EXPECT_EQ(quad.source, Rect(0, 0, 40, 20));
    EXPECT_EQ(quad.size, Size(40, 20));
    // The anchor of 0.5, 0.5 lies 20, 10 into the 40 x 20 image, so the lower left corner lands at
    // 100 - 20 = 80 and 50 - 10 = 40.
    EXPECT_EQ(quad.transform.apply({0, 0}), Vec2(80, 40));  // centred on its position
    // Flipping travels as a flag on the quad; the transform and the source rectangle stay those of
    // an unflipped sprite.
    EXPECT_TRUE(quad.flipX);
    EXPECT_FALSE(quad.flipY);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(quad.color, (Color3B{255, 204, 0}));
    EXPECT_EQ(quad.opacity, 128);
    EXPECT_EQ(quad.blend, BlendMode::Additive);
}

TEST_F(SpriteTest, SpriteFromAFrameNameShowsThatFrame) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("wait1.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("wait1.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame("wait2.png")));
    EXPECT_EQ(sprite->getDisplayFrame(), frame("wait1.png"));
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance().textureForKey("sheet.png"));
}

TEST_F(SpriteTest, SwappingTheFrameChangesContentSizeAndTheDrawnRegion) {
    Sprite* sprite = Sprite::createWithSpriteFrame(frame("wait1.png"));
    // The swap goes from an upright frame to a turned one, so the size, the source rectangle and
    // the rotation flag all have to follow.
    sprite->setDisplayFrame(frame("wait2.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 12));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("wait2.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame("wait1.png")));
    RecordingRenderer renderer;
    sprite->draw(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_TRUE(renderer.quads[0].sourceRotated);
    EXPECT_EQ(renderer.quads[0].source, Rect(10, 0, 12, 30));  // the pixels as stored, on their side
    // The drawn size is the upright 30 x 12 although the source is 12 x 30; the flag tells the
    // renderer to turn the pixels back.
    EXPECT_EQ(renderer.quads[0].size, Size(30, 12));
}

TEST_F(SpriteTest, FrameMadeFromAnImageSpriteMatchesAnotherSpriteOfTheSameImage) {
    Sprite* a = Sprite::create("bg.png");
    Sprite* b = Sprite::create("bg.png");
    // This sprite was made from a file and never given a frame, so the frame handed out describes
    // its texture and its whole rectangle. Frames match by what they show: the other sprite, on
    // the same cached texture, matches until its rectangle shrinks to 10 x 10.
    SpriteFrame* shown = a->getDisplayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getRect(), Rect(0, 0, 40, 20));
    EXPECT_TRUE(b->isFrameDisplayed(shown));
    b->setTextureRect(Rect(0, 0, 10, 10));
    EXPECT_FALSE(b->isFrameDisplayed(shown));
    EXPECT_FALSE(b->isFrameDisplayed(nullptr));
}

TEST_F(SpriteTest, MissingContentGivesAnEmptySpriteThatDrawsNothingAndLogsOnce) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        Sprite* (*make)();
        const char* logged;  // null: nothing new to log
    };
    const Case cases[] = {
        {"missing file", [] { return Sprite::create("no/such/picture.png"); }, "picture.png"},
        {"missing frame", [] { return Sprite::createWithSpriteFrameName("ghost-frame.png"); },
         "ghost-frame.png"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, nullptr},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Both attempts share one capture, so the second must give an equally empty sprite without
        // logging again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Sprite* sprite = c.make();
            ASSERT_NE(sprite, nullptr) << c.what;
            EXPECT_TRUE(sprite->isEmpty()) << c.what;
            EXPECT_EQ(sprite->getContentSize(), Size()) << c.what;
            EXPECT_EQ(sprite->getDisplayFrame(), nullptr) << c.what;
            RecordingRenderer renderer;
            sprite->visit(renderer, AffineTransform::identity());
            EXPECT_TRUE(renderer.quads.empty()) << c.what;
        }
        // Counting all the lines also catches unrelated output. The null cases must stay silent,
        // since they name no content that could be reported.
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u) << c.what;
        }
    }
}

TEST_F(SpriteTest, NullFrameEmptiesAShowingSprite) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("wait1.png");
    // Null clears the sprite instead of being ignored: its size drops from 10 x 20 to zero.
    sprite->setDisplayFrame(nullptr);
    EXPECT_TRUE(sprite->isEmpty());
    EXPECT_EQ(sprite->getContentSize(), Size());
}

TEST_F(SpriteTest, NewTextureKeepsTheRectangleButAnEmptySpriteTakesTheWholeImage) {
    assets.write("icon.png", pngBytes(90, 90));
    Texture* icon = TextureCache::getInstance().addImage("icon.png");
    Sprite* shown = Sprite::create("bg.png");
    // A sprite that already shows something keeps its rectangle, here 40 x 20 of the 90 x 90 icon.
    // Only the empty sprite further down takes its size from the new texture.
    shown->setTexture(icon);
    EXPECT_EQ(shown->getTexture(), icon);
    EXPECT_EQ(shown->getTextureRect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(shown->getContentSize(), Size(40, 20));

    Sprite* empty = Sprite::create();
    empty->setTexture(icon);
    EXPECT_EQ(empty->getContentSize(), Size(90, 90));
    EXPECT_FALSE(empty->isEmpty());
}

TEST_F(SpriteTest, BoundingBoxOfATurnedScaledSpriteCoversItInTheParentsSpace) {
    Sprite* sprite = Sprite::create("bg.png");  // 40 x 20
    sprite->setPosition(100, 200);
    sprite->setScale(2.0f);
    sprite->setRotation(90.0f);
    const Rect box = sprite->getBoundingBox();
    // Scaled to 80 x 40, then turned a quarter: 40 wide, 80 high, still centred on the position.
    EXPECT_NEAR(box.getMinX(), 80.0f, 1e-3f);
    // Around the position 100, 200 the half sizes are 20 across and 40 up, which gives 80 to 120
    // and 160 to 240.
    EXPECT_NEAR(box.getMaxX(), 120.0f, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 160.0f, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 240.0f, 1e-3f);
    // Clockwise: the sprite's right edge ends up at the bottom.
    const Vec2 rightMiddle = sprite->convertToWorldSpace({40, 10});
    // The point 40, 10 lies 20 to the right of the sprite's centre. Scaling makes that 40, and the
    // clockwise quarter turn points it down, so it ends at 100, 200 - 40 = 160.
    EXPECT_NEAR(rightMiddle.x, 100.0f, 1e-3f);
    EXPECT_NEAR(rightMiddle.y, 160.0f, 1e-3f);
    // Going back must undo scale, rotation and position together. The tolerance allows for the
    // rounding of the sine and cosine in float.
    const Vec2 back = sprite->convertToNodeSpace(rightMiddle);
    EXPECT_NEAR(back.x, 40.0f, 1e-3f);
    EXPECT_NEAR(back.y, 10.0f, 1e-3f);
}

TEST_F(SpriteTest, ChildSpritesDrawInZOrderAroundTheirParent) {
    Sprite* parent = Sprite::createWithSpriteFrameName("wait1.png");
    Sprite* behind = Sprite::createWithSpriteFrameName("wait2.png");
    Sprite* front = Sprite::create("bg.png");
    // The front child is added first, so insertion order alone would give the wrong result; the z
    // values -1 and 1 must place the children around the parent.
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.quads.size(), 3u);
    // The three sprites differ in size, so the size alone identifies each quad.
    EXPECT_EQ(renderer.quads[0].size, Size(30, 12));
    EXPECT_EQ(renderer.quads[1].size, Size(10, 20));
    EXPECT_EQ(renderer.quads[2].size, Size(40, 20));
}

}  // namespace
}  // namespace engine::test
