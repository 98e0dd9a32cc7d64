#include "engine/services/TextureCache.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

class TextureCacheTest : public SceneTest {
  protected:
    TextureCache& cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, LoadsOnceByFullPathWhetherNamedRelativeOrFull) {
    const std::string full = assets.write("pics/ball.png", pngBytes(20, 10));
    Texture* relative = cache.addImage("pics/ball.png");
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->getContentSize(), Size(20, 10));
    EXPECT_EQ(relative->getPath(), full);
    EXPECT_EQ(cache.addImage(full), relative);
    EXPECT_EQ(cache.textureForKey("pics/ball.png"), relative);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingAndUndecodableFilesGiveNullAndOneLineEach) {
    assets.write("notes.png", "plain text with a picture's name");
    LogCapture log;
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(cache.addImage("absent.png"), nullptr);
        EXPECT_EQ(cache.addImage("notes.png"), nullptr);
    }
    EXPECT_EQ(log.count("absent.png"), 1u);
    EXPECT_EQ(log.count("notes.png"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, FileThatAppearsAfterAFailedLoadLoadsThen) {
    EXPECT_EQ(cache.addImage("icon.png"), nullptr);
    assets.write("icon.png", pngBytes(3, 3));
    EXPECT_NE(cache.addImage("icon.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovingUnusedKeepsTexturesHeldBySpritesAndBatchNodes) {
    for (const char* name : {"sprite.png", "batch.png", "free.png"}) {
        assets.write(name, pngBytes(2, 2));
    }
    const RefPtr<Sprite> sprite(Sprite::create("sprite.png"));
    const RefPtr<SpriteBatchNode> batch(SpriteBatchNode::create("batch.png"));
    Texture* free = cache.addImage("free.png");
    ASSERT_NE(free, nullptr);
    pool.drain();

    cache.removeUnusedTextures();

    EXPECT_EQ(cache.textureForKey("sprite.png"), sprite->getTexture());
    EXPECT_EQ(cache.textureForKey("batch.png"), batch->getTexture());
    EXPECT_EQ(cache.textureForKey("free.png"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, RemovedTextureStaysAliveForItsUsersAndReloadsFresh) {
    assets.write("a.png", pngBytes(5, 5));
    const RefPtr<Sprite> sprite(Sprite::create("a.png"));
    Texture* first = sprite->getTexture();
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.textureForKey("a.png"), nullptr);
    EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(5, 5));  // still valid
    EXPECT_NE(cache.addImage("a.png"), first);
    cache.removeTexture(cache.textureForKey("a.png"));
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

// A loader that tells its textures apart, as a drawing backend's would.
class TaggingLoader final : public TextureLoader {
  public:
    RefPtr<Texture> load(const std::string& fullPath, std::string_view fileData) override {
        ++loads;
        return Texture::create(fullPath, static_cast<int>(fileData.size()), 1);
    }
    int loads = 0;
};

TEST_F(TextureCacheTest, InstalledLoaderLoadsFromThenOnAndDefaultComesBackOnNull) {
    assets.write("b.png", pngBytes(6, 2));
    ASSERT_NE(cache.addImage("b.png"), nullptr);
    auto loader = std::make_unique<TaggingLoader>();
    TaggingLoader& installed = *loader;
    cache.setLoader(std::move(loader));
    EXPECT_EQ(cache.getTextureCount(), 0u);  // earlier textures were the old loader's
    Texture* texture = cache.addImage("b.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(installed.loads, 1);
    EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(pngBytes(6, 2).size()));
    cache.setLoader(nullptr);
    EXPECT_EQ(cache.addImage("b.png")->getContentSize(), Size(6, 2));
}

}  // namespace
}  // namespace engine::test
