/*
 * Checks how frame lists become named frames in the shared frame cache, and when those frames
 * leave it again. The fixture writes two sheets, lion and dog, and each test registers lists and
 * then looks frames up by name. Three ways out are covered: removal by list, release by the last
 * owner, and a purge of frames nobody uses. Registered frames hold their textures, so several
 * tests also look at the texture cache. The last tests feed in broken lists and entries and count
 * the log lines.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/TextureContainer.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

class SpriteFrameCacheTest : public SceneTest {
  protected:
    SpriteFrameCacheTest() {
        assets.write("sheets/lion.png", pngBytes(64, 32));
        // The image name is taken relative to the list's own directory, so "lion.png" here leads
        // to "sheets/lion.png". The trailing true marks lion2.png as stored turned.
        assets.write(
            "sheets/lion.plist",
            frameList({{"lion1.png", 0, 0, 20, 30}, {"lion2.png", 20, 0, 30, 20, true}}, "lion.png"));
        assets.write("sheets/dog.png", pngBytes(16, 16));
        assets.write("sheets/dog.plist", frameList({{"dog1.png", 0, 0, 16, 16}}, "dog.png"));
    }
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, RegistersEveryFrameOnTheTextureTheMetadataNames) {
    frames.addSpriteFramesWithFile("sheets/lion.plist");
    ASSERT_EQ(frames.getSpriteFrameCount(), 2u);
    const SpriteFrame* upright = frames.spriteFrameByName("lion1.png");
    const SpriteFrame* turned = frames.spriteFrameByName("lion2.png");
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(upright->getTexture(), TextureCache::getInstance().textureForKey("sheets/lion.png"));
    EXPECT_EQ(upright->getRect(), Rect(0, 0, 20, 30));
    EXPECT_FALSE(upright->isRotated());
    EXPECT_EQ(upright->getOriginalSize(), Size(20, 30));
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the upright size of 30 x 20, while the region in the texture swaps the
    // sides to 20 x 30 from the same origin. It therefore covers x 20 to 40 and y 0 to 30, inside
    // the 64 x 32 image.
    EXPECT_EQ(turned->getRect(), Rect(20, 0, 30, 20));
    EXPECT_EQ(turned->getTextureRegion(), Rect(20, 0, 20, 30));  // stored on its side
}

TEST_F(SpriteFrameCacheTest, ExplicitTextureOverridesTheMetadata) {
    assets.write("sheets/cards.pvr.ccz",
                 TextureContainer::encode(160, 160, std::vector<std::uint8_t>(160 * 160 * 4)).value());
    // The metadata names an image that is never written, so the frame can be registered only if
    // the texture passed by the caller wins. The frame ends at 150, 160, just within the 160 x 160
    // image.
    assets.write("sheets/cards.plist", frameList({{"card.png", 100, 100, 50, 60}}, "missing.png"));
    frames.addSpriteFramesWithFile("sheets/cards.plist", "sheets/cards.pvr.ccz");
    const SpriteFrame* card = frames.spriteFrameByName("card.png");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTexture(), TextureCache::getInstance().textureForKey("sheets/cards.pvr.ccz"));
    EXPECT_EQ(card->getRect(), Rect(100, 100, 50, 60));
}

TEST_F(SpriteFrameCacheTest, ListWithoutMetadataUsesThePngBesideIt) {
    assets.write("sheets/bare.png", pngBytes(8, 8));
    assets.write("sheets/bare.plist", frameList({{"bare.png", 0, 0, 8, 8}}, ""));
    // With no texture named, the image is found by swapping the extension: "sheets/bare.plist"
    // leads to "sheets/bare.png".
    frames.addSpriteFramesWithFile("sheets/bare.plist");
    ASSERT_TRUE(frames.hasSpriteFrame("bare.png"));
    EXPECT_EQ(frames.spriteFrameByName("bare.png")->getTexture()->getPath(),
              assets.path() + "sheets/bare.png");
}

TEST_F(SpriteFrameCacheTest, RemovingByFileRemovesExactlyThatFilesFrames) {
    frames.addSpriteFramesWithFile("sheets/lion.plist");
    frames.addSpriteFramesWithFile("sheets/dog.plist");
    frames.removeSpriteFramesFromFile("sheets/lion.plist");
    EXPECT_FALSE(frames.hasSpriteFrame("lion1.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("lion2.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("dog1.png"));
    // Removal by the full path of the same list works alike.
    frames.removeSpriteFramesFromFile(assets.path() + "sheets/dog.plist");
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, RetainedListKeepsItsFramesUntilItsLastOwnerReleasesIt) {
    frames.retainSpriteFramesFromFile("sheets/lion.plist");
    frames.retainSpriteFramesFromFile(assets.path() + "sheets/lion.plist");  // the same list, by full path
    // Owners are counted per list, not per spelling of its path, so the relative and the full path
    // add up to 2.
    EXPECT_EQ(frames.ownersOfFile("sheets/lion.plist"), 2);

    // The count falls from 2 to 1, which must leave both frames registered; the second release
    // takes it to 0 and removes them.
    frames.releaseSpriteFramesFromFile("sheets/lion.plist");
    EXPECT_TRUE(frames.hasSpriteFrame("lion1.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("lion2.png"));

    frames.releaseSpriteFramesFromFile("sheets/lion.plist");
    EXPECT_FALSE(frames.hasSpriteFrame("lion1.png"));
    EXPECT_EQ(frames.ownersOfFile("sheets/lion.plist"), 0);
    // A list retained again after its last release is registered afresh.
    frames.retainSpriteFramesFromFile("sheets/lion.plist");
    EXPECT_TRUE(frames.hasSpriteFrame("lion1.png"));
}

TEST_F(SpriteFrameCacheTest, ReleasingAListNobodyRetainedRemovesItsFrames) {
    frames.addSpriteFramesWithFile("sheets/dog.plist");
    // A plain add records no owner. The release then acts as a plain removal, and the count stays
    // at 0 instead of going negative.
    frames.releaseSpriteFramesFromFile("sheets/dog.plist");
    EXPECT_FALSE(frames.hasSpriteFrame("dog1.png"));
    EXPECT_EQ(frames.ownersOfFile("sheets/dog.plist"), 0);
}

TEST_F(SpriteFrameCacheTest, NameTakenOverByALaterListStaysWhenTheFirstIsRemoved) {
    // This list reuses the name lion1.png with a 4 x 4 rectangle, so the size tells which list the
    // surviving frame came from. Removing the lion list may drop only the names that still belong
    // to it.
    assets.write("sheets/puppy.plist", frameList({{"lion1.png", 0, 0, 4, 4}}, "dog.png"));
    frames.addSpriteFramesWithFile("sheets/lion.plist");
    frames.addSpriteFramesWithFile("sheets/puppy.plist");
    frames.removeSpriteFramesFromFile("sheets/lion.plist");
    ASSERT_TRUE(frames.hasSpriteFrame("lion1.png"));
    EXPECT_EQ(frames.spriteFrameByName("lion1.png")->getRect(), Rect(0, 0, 4, 4));
}

TEST_F(SpriteFrameCacheTest, SheetTexturesStayUntilTheirFramesAreRemoved) {
    frames.addSpriteFramesWithFile("sheets/lion.plist");
    TextureCache& textures = TextureCache::getInstance();
    // No sprite uses the sheet at this point; the registered frames alone keep its texture from
    // being purged.
    textures.removeUnusedTextures();
    EXPECT_NE(textures.textureForKey("sheets/lion.png"), nullptr);
    frames.removeSpriteFramesFromFile("sheets/lion.plist");
    textures.removeUnusedTextures();
    EXPECT_EQ(textures.textureForKey("sheets/lion.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndFramesInUseStay) {
    frames.addSpriteFramesWithFile("sheets/lion.plist");
    // The RefPtr adds a use beyond the cache's own, which is what separates lion2.png from
    // lion1.png in the purge below.
    const RefPtr<SpriteFrame> held(frames.spriteFrameByName("lion2.png"));
    frames.removeUnusedSpriteFrames();
    EXPECT_FALSE(frames.hasSpriteFrame("lion1.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("lion2.png"));
}

TEST_F(SpriteFrameCacheTest, FramesAddedByNameStayWhenListsAreRemovedUntilRemovedByName) {
    frames.addSpriteFramesWithFile("sheets/dog.plist");
    // The frame borrows the dog sheet's texture but belongs to no list, so removing the dog list
    // must not take it along.
    SpriteFrame* own =
        SpriteFrame::create(frames.spriteFrameByName("dog1.png")->getTexture(), Rect(0, 0, 2, 2));
    frames.addSpriteFrame(own, "tiny.png");
    frames.removeSpriteFramesFromFile("sheets/dog.plist");
    EXPECT_EQ(frames.spriteFrameByName("tiny.png"), own);
    frames.removeSpriteFrameByName("tiny.png");
    EXPECT_FALSE(frames.hasSpriteFrame("tiny.png"));
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsNullAndLoggedOncePerName) {
    LogCapture log;
    // A repeated lookup still answers null but adds no second line to the log.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(frames.spriteFrameByName("never-registered-frame.png"), nullptr);
    }
    EXPECT_EQ(log.count("never-registered-frame.png"), 1u);
}

// One row of the table below: a broken list and the words its log line has to contain. The
// description only labels a failing row.
struct BadList {
    const char* what;
    std::string file;  // written as "sheets/bad.plist"; empty: not written at all
    const char* logFragment;
};

TEST_F(SpriteFrameCacheTest, BrokenListsRegisterNothingAndLogOneLine) {
    // The rows fail at successively later stages: reading the file, parsing it, finding the
    // expected structure, and loading the image. The last row is a well-formed list, so it shows
    // that frames are not registered before their texture is known to load.
    const BadList cases[] = {
        {"missing file", "", "not found"},
        {"not XML", "{ frames: none }", "malformed"},
        {"root is an array", "<plist><array><string>a</string></array></plist>", "malformed"},
        {"no frames dictionary", "<plist><dict><key>metadata</key><dict/></dict></plist>", "malformed"},
        {"texture missing", frameList({{"f.png", 0, 0, 1, 1}}, "nowhere.png"), "cannot be loaded"},
    };
    int round = 0;
    for (const BadList& c : cases) {
        // A fresh directory per case, since each file is logged only once per process.
        const std::string dir = "bad" + std::to_string(round++) + "/";
        if (!c.file.empty()) {
            assets.write(dir + "bad.plist", c.file);
        }
        // A new capture for each case keeps the counts below from including lines of earlier rows.
        LogCapture log;
        frames.addSpriteFramesWithFile(dir + "bad.plist");
        EXPECT_EQ(frames.getSpriteFrameCount(), 0u) << c.what;
        // The reason and the name of the list are counted separately, and each must turn up in
        // exactly one line.
        EXPECT_EQ(log.count(c.logFragment), 1u) << c.what;
        EXPECT_EQ(log.count("bad.plist"), 1u) << c.what;
    }
}

TEST_F(SpriteFrameCacheTest, UnusableFrameEntriesAreSkippedAndTheRestRegistered) {
    // The entries are judged against the 16 x 16 dog image. good.png fills it exactly and is
    // allowed; outside.png would end at 26, empty.png has no width, and negative.png starts left
    // of the image. turned-out.png is 4 x 17 but stored turned, so it needs 17 pixels across and
    // misses by one.
    std::string list = frameList({{"good.png", 0, 0, 16, 16},
                                  {"outside.png", 10, 10, 16, 16},
                                  {"empty.png", 0, 0, 0, 5},
                                  {"negative.png", -1, 0, 4, 4},
                                  {"turned-out.png", 0, 0, 4, 17, true}},
                                 "dog.png");
    const std::string noHeight = "<key>nosize.png</key><dict><key>x</key><integer>0</integer></dict>";
    // The entry without width and height goes in ahead of good.png, so that a skipped entry is
    // followed by one that must still be registered.
    list.insert(list.find("<key>good.png"), noHeight);
    assets.write("sheets/mixed.plist", list);
    LogCapture log;
    frames.addSpriteFramesWithFile("sheets/mixed.plist");
    EXPECT_EQ(frames.getSpriteFrameCount(), 1u);
    EXPECT_TRUE(frames.hasSpriteFrame("good.png"));
    // Each skipped entry has to be reported under its own name, once.
    for (const char* name : {"outside.png", "empty.png", "negative.png", "turned-out.png", "nosize.png"}) {
        EXPECT_EQ(log.count(name), 1u) << name;
    }
}

}  // namespace
}  // namespace engine::test
