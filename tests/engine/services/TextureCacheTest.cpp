/*
 * Checks which textures the cache loads, shares, keeps and drops. Tests write small images into
 * the asset directory, request them with addImage, which loads when needed, and inspect the result
 * with textureForKey, which just looks. The cache is a singleton, so a loader or budget installed
 * by a test must be put back before the next one. Loading runs in two steps, decode and then
 * upload, and a test loader counts the second to show when a file was really loaded again.
 */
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
    // The relative name and the full path must lead to one entry; otherwise the same image would
    // be held twice.
    EXPECT_EQ(cache.addImage(full), relative);
    EXPECT_EQ(cache.textureForKey("pics/ball.png"), relative);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingAndUndecodableFilesGiveNullAndOneLineEach) {
    assets.write("notes.png", "plain text with a picture's name");
    LogCapture log;
    // Six failing calls must give two log lines, one for each name, so that a missing picture
    // requested repeatedly does not flood the log.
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
    // A failure must not be remembered as final: the same name has to be tried again once the file
    // exists.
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
    // References still waiting in the pool would count as users. After the drain the sprite and
    // the batch node live on through their RefPtrs, while free.png has no user left.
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
    // The sprite keeps this texture alive after its removal from the cache, so its address cannot
    // be reused and the pointer comparison below really proves a new texture.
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
    // Carries the file's length in bytes from decode() to upload() in place of pixels.
    struct FileSize final : DecodedImage {
        explicit FileSize(std::size_t size) : bytes(static_cast<int>(size)) {}
        int bytes;
    };
    DecodeResult decode(const std::string&, std::string_view fileData) const override {
        return {std::make_unique<FileSize>(fileData.size()), {}, {}};
    }
    RefPtr<Texture> upload(const std::string& fullPath, DecodedImage& image) override {
        ++loads;
        // The width is the file's byte count and the height is 1, so the size of a texture shows
        // which loader made it. The cast relies on being given an image from this loader's own
        // decode().
        return Texture::create(fullPath, static_cast<FileSize&>(image).bytes, 1);
    }
    int loads = 0;
};

TEST_F(TextureCacheTest, InstalledLoaderLoadsFromThenOnAndDefaultComesBackOnNull) {
    assets.write("b.png", pngBytes(6, 2));
    ASSERT_NE(cache.addImage("b.png"), nullptr);
    auto loader = std::make_unique<TaggingLoader>();
    // Taken before the move, because the cache owns the loader from then on. The reference is last
    // used before setLoader(nullptr) replaces that loader.
    TaggingLoader& installed = *loader;
    cache.setLoader(std::move(loader));
    EXPECT_EQ(cache.getTextureCount(), 0u);  // earlier textures were the old loader's
    Texture* texture = cache.addImage("b.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(installed.loads, 1);
    EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(pngBytes(6, 2).size()));
    cache.setLoader(nullptr);
    // The real picture size is back, where the tagging loader would have given the byte count by
    // 1.
    EXPECT_EQ(cache.addImage("b.png")->getContentSize(), Size(6, 2));
}

// Trimming on a budget of two of three equal textures, loaded "a", "b", "c" in that order.
class TextureRetentionTest : public TextureCacheTest {
  protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        auto owned = std::make_unique<TaggingLoader>();
        loader = owned.get();
        cache.setLoader(std::move(owned));
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            assets.write(name, pngBytes(2, 2));
            ASSERT_NE(cache.addImage(name), nullptr);
        }
        // Looking up "a" by key does not renew it: though touched last, it is still the first to
        // go when trimming.
        const Texture& one = *cache.textureForKey("a.png");
        // At four bytes a pixel and a height of 1, a 70-byte file would count as 70 * 1 * 4 = 280
        // bytes, and the budget for two would be 560.
        cache.setRetentionBudget(2 * static_cast<std::size_t>(one.getPixelsWide() * one.getPixelsHigh() * 4));
    }
    void TearDown() override {
        // Budget and loader belong to the singleton and would outlast this fixture, so both are
        // reset before the base class tears down.
        cache.setRetentionBudget(TextureCache::kDefaultRetentionBudget);
        cache.setLoader(nullptr);
        TextureCacheTest::TearDown();
    }
    // The first letters of the textures still cached, in loading order: "bc" means that "a" was
    // dropped.
    [[nodiscard]] std::string kept() const {
        std::string names;
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            if (cache.textureForKey(name)) {
                names += name[0];
            }
        }
        return names;
    }
    TaggingLoader* loader = nullptr;
};

TEST_F(TextureRetentionTest, DroppedTextureAskedForAgainWithinTheBudgetIsNotLoadedAgain) {
    cache.trimUnusedTextures();
    EXPECT_EQ(kept(), "bc");
    Texture* c = cache.textureForKey("c.png");
    EXPECT_EQ(cache.addImage("c.png"), c);
    // Still the three loads from SetUp: asking for a kept texture adds none, while the dropped "a"
    // below brings the count to 4.
    EXPECT_EQ(loader->loads, 3);
    EXPECT_NE(cache.addImage("a.png"), nullptr);  // the oldest went and comes back by loading
    EXPECT_EQ(loader->loads, 4);
}

TEST_F(TextureRetentionTest, OldestAskedForGoesFirstAndTexturesInUseNeitherGoNorCount) {
    struct Case {
        const char* askedAgain;  // before trimming; null: none
        const char* held;        // by a user while trimming; null: none
        const char* kept;
    };
    // Asking for "a" again makes the order b, c, a, so "b" goes. With "a" held, just "b" and "c"
    // count, and two textures exactly fill the budget, so nothing is dropped.
    const Case cases[] = {
        {nullptr, nullptr, "bc"},
        {"a.png", nullptr, "ac"},  // asking renews
        {"b.png", nullptr, "bc"},
        {nullptr, "a.png", "abc"},  // a in use: b and c fit the budget beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.askedAgain ? c.askedAgain : "-") + " " + (c.held ? c.held : "-"));
        // Starts each case from an empty cache, so the order of requests left by the previous case
        // has no effect.
        cache.removeAllTextures();
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            ASSERT_NE(cache.addImage(name), nullptr);
        }
        if (c.askedAgain) {
            cache.addImage(c.askedAgain);
        }
        // Holds the texture until the end of this round, so it counts as in use during the trim
        // and is free again for the next case.
        const RefPtr<Texture> held(c.held ? cache.textureForKey(c.held) : nullptr);
        cache.trimUnusedTextures();
        EXPECT_EQ(kept(), c.kept);
    }
}

TEST_F(TextureRetentionTest, OneTextureOverTheWholeBudgetIsNotKept) {
    // One byte is less than any of the three needs, so even the newest has to go: there is no
    // exception for the last one left.
    cache.setRetentionBudget(1);
    cache.trimUnusedTextures();
    EXPECT_EQ(kept(), "");
}

}  // namespace
}  // namespace engine::test
