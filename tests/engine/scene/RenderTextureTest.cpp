/*
 * Checks how a render texture draws nodes into a backend picture and saves it, and that saving
 * reports failure when there is no picture or it cannot be encoded. The backend comes from a
 * static factory: `FakeFactory` hands out a `FakeTarget` and leaves a raw pointer to it in the
 * test, which then inspects the recorded quads. The factory has to be in place when
 * `RenderTexture::create` runs for the new texture to have a picture. The fixture redirects the
 * process-wide writable path to a temporary directory and restores it afterwards.
 */
#include "engine/scene/RenderTexture.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

class RenderTextureTest : public SceneTest {
  protected:
    RenderTextureTest() {
        m_previousWritable = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(writable.path());
        assets.write("snowman.png", pngBytes(10, 10));
    }
    // Runs before the `SceneTest` destructor drains the pool, so a render texture held there
    // outlives the factory.
    ~RenderTextureTest() override {
        RenderTexture::setTargetFactory(nullptr);
        FileUtils::getInstance().setWritablePath(m_previousWritable);
    }
    TempDir writable;

  private:
    std::string m_previousWritable;
};

TEST_F(RenderTextureTest, WithoutABackendSavingFailsAndLogsAndWritesNoFile) {
    RenderTexture* picture = RenderTexture::create(1280, 768);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->hasPicture());
    Sprite* snowman = Sprite::create("snowman.png");
    picture->render(*snowman);  // harmless without a picture
    LogCapture log;
    EXPECT_FALSE(picture->saveToFile("quobiabc.png"));
    EXPECT_EQ(log.count("quobiabc.png"), 1u);
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "quobiabc.png"));
}

TEST_F(RenderTextureTest, SizeMustBePositive) {
    EXPECT_EQ(RenderTexture::create(0, 768), nullptr);
    EXPECT_EQ(RenderTexture::create(1280, -1), nullptr);
}

// A backend picture that records what is drawn into it and "encodes" a fixed byte string.
class FakeTarget final : public RenderTarget {
  public:
    explicit FakeTarget(bool encodes) : m_encodes(encodes) {}
    Renderer& renderer() override { return drawn; }
    std::optional<std::string> encodePng() override {
        // The quad count goes into the bytes, so a file reading `PNG:1` shows that one quad was
        // drawn before encoding.
        return m_encodes ? std::optional<std::string>("PNG:" + std::to_string(drawn.quads.size()))
                         : std::nullopt;
    }
    RecordingRenderer drawn;

  private:
    bool m_encodes;
};

class FakeFactory final : public RenderTargetFactory {
  public:
    FakeFactory(FakeTarget** latest, bool encodes) : m_latest(latest), m_encodes(encodes) {}
    std::unique_ptr<RenderTarget> create(int /*pixelsWide*/, int /*pixelsHigh*/) override {
        // Ownership goes to the caller; the pointer left in the test is valid only as long as the
        // target lives.
        auto target = std::make_unique<FakeTarget>(m_encodes);
        *m_latest = target.get();
        return target;
    }

  private:
    FakeTarget** m_latest;
    bool m_encodes;
};

TEST_F(RenderTextureTest, BackendPictureReceivesTheNodeWhereItStandsAndIsSavedWhole) {
    FakeTarget* target = nullptr;
    RenderTexture::setTargetFactory(std::make_unique<FakeFactory>(&target, true));
    const RefPtr<Node> layer(Node::create());
    layer->setPosition(100, 0);
    Sprite* snowman = Sprite::create("snowman.png");
    snowman->setPosition(50, 50);
    layer->addChild(snowman);

    RenderTexture* picture = RenderTexture::create(1280, 768);
    ASSERT_TRUE(picture->hasPicture());
    picture->begin();
    picture->drawNode(*snowman);
    picture->end();
    ASSERT_EQ(target->drawn.quads.size(), 1u);
    EXPECT_EQ(target->drawn.frames, 1);
    EXPECT_EQ(target->drawn.endedFrames, 1);
    // The layer at (100, 0) and the sprite at (50, 50) add up to (150, 50). The 10 x 10 image is
    // centred there, so its corner lies 5 less on both axes.
    EXPECT_EQ(target->drawn.quads[0].transform.apply({0, 0}), Vec2(145, 45));  // with the layer's offset

    // Longer than the new content, so leftovers would show if saving did not replace the whole
    // file.
    writable.write("quobiabc.png", "an older picture");
    EXPECT_TRUE(picture->saveToFile("quobiabc.png"));
    EXPECT_EQ(FileUtils::getInstance().getFileData(writable.path() + "quobiabc.png"), "PNG:1");
}

TEST_F(RenderTextureTest, PictureThatCannotBeEncodedIsNotSaved) {
    FakeTarget* target = nullptr;
    RenderTexture::setTargetFactory(std::make_unique<FakeFactory>(&target, false));
    RenderTexture* picture = RenderTexture::create(64, 64);
    LogCapture log;
    EXPECT_FALSE(picture->saveToFile("broken.png"));
    EXPECT_EQ(log.count("broken.png"), 1u);
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "broken.png"));
}

}  // namespace
}  // namespace engine::test
