/*
 * Checks PersonalApi's helpers for naming, playing and loading sprite frames. The naming tests
 * compare built names with literals, while the animation tests register frames in the shared cache
 * under names from the same frameName, start an action on a sprite in a running scene, and step
 * the harness to sampled moments to see which frame shows. Time there is counted in harness frames
 * from the moment a test calls started(), so that call belongs right after the action begins. The
 * last test loads one sheet through two entry points and counts how many removals its frames
 * survive.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/PersonalApi.h"
#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/core/Values.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/services/FileUtils.h"
#include "tests/game/support/ManifestAssetTree.h"

namespace {

struct NameCase {
    const char* prefix;
    int number;
    int digits;
    const char* expected;
};

class FrameNaming : public ::testing::TestWithParam<NameCase> {};

// The width is a minimum: 1 at width 2 becomes "01", while 123 at width 2 keeps its three digits.
// Widths 0, 1 and -3 add nothing.
TEST_P(FrameNaming, PadsTheNumberToTheWidthOnlyWhenItIsShorter) {
    const NameCase& c = GetParam();
    EXPECT_EQ(PersonalApi::frameName(c.prefix, c.number, c.digits), std::optional<std::string>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameNaming,
                         ::testing::Values(NameCase{"p", 1, 0, "p1.png"}, NameCase{"p", 3, 0, "p3.png"},
                                           NameCase{"p", 1, 1, "p1.png"}, NameCase{"p", 12, 1, "p12.png"},
                                           NameCase{"p", 1, 2, "p01.png"}, NameCase{"p", 9, 2, "p09.png"},
                                           NameCase{"p", 10, 2, "p10.png"}, NameCase{"p", 12, 2, "p12.png"},
                                           NameCase{"p", 123, 2, "p123.png"}, NameCase{"p", 7, 3, "p007.png"},
                                           NameCase{"t11Dog_wait", 11, 1, "t11Dog_wait11.png"},
                                           NameCase{"p", 4, -3, "p4.png"}));

// The names are built in a 64-byte buffer: 63 characters fit, one more would have named another
// (cut-off) frame, so it is refused and reported.
TEST(FrameNamingLimit, SixtyThreeCharactersFitAndALongerNameIsRefusedAndLoggedOnce) {
    engine::HeadlessHarness harness;
    const std::string fits(58, 'a');  // + "1.png" = 63
    EXPECT_EQ(PersonalApi::frameName(fits, 1, 1), fits + "1.png");
    // The second digit makes 58 + 2 + 4 = 64 characters, one over the limit.
    EXPECT_EQ(PersonalApi::frameName(fits, 10, 1), std::nullopt);
    // Padding counts towards the limit too: number 1 at width 2 is written "01", which again gives
    // 64.
    EXPECT_EQ(PersonalApi::frameName(fits, 1, 2), std::nullopt);
    const std::string tooLong(200, 'b');
    EXPECT_EQ(PersonalApi::frameName(tooLong, 1, 1), std::nullopt);
    EXPECT_EQ(PersonalApi::frameName(tooLong, 1, 1), std::nullopt);
    // The same name was refused twice above, yet the log holds a single line, so a refusal
    // repeated every frame would not flood it.
    EXPECT_EQ(
        harness.logs().count("PersonalApi: name longer than 63 characters refused: " + tooLong + "1.png"),
        1u);
}

// Frames registered directly in the cache, each its own strip of one texture, so a test can tell
// which one shows.
class Frames : public ::testing::Test {
  protected:
    // Strips start at x = 0, 10, 20 and so on, and the counter runs on across calls, so two runs
    // in one test never share a strip. The 1000-wide texture has room for 100 of them.
    engine::SpriteFrame* add(const std::string& name) {
        const auto x = static_cast<float>(10 * m_added++);
        engine::SpriteFrame* frame = engine::SpriteFrame::create(m_texture.get(), engine::Rect(x, 0, 10, 10));
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        return frame;
    }
    std::vector<engine::SpriteFrame*> addRun(const std::string& prefix, int count, int digits) {
        std::vector<engine::SpriteFrame*> frames;
        for (int n = 1; n <= count; ++n) {
            // The optional is dereferenced unchecked, so prefixes passed here must be short enough
            // for frameName to accept.
            frames.push_back(add(*PersonalApi::frameName(prefix, n, digits)));
        }
        return frames;
    }
    // A running scene with one sprite, the animation target.
    engine::Sprite* stage() {
        // The sprite is held by the layer and the layer by the scene, so the returned pointer is
        // for use while this scene runs. Calling stage() again puts a new scene in its place.
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        engine::Sprite* sprite = engine::Sprite::create();
        layer->addChild(sprite);
        scene->addChild(layer);
        harness.runScene(scene);
        harness.advanceFrames(1);
        return sprite;
    }
    // Which frame of `frames` the sprite shows `seconds` after the animation started (1-based; 0 for
    // none). Sampled in the middle of a frame's slot, clear of the edges.
    int shownAt(const engine::Sprite* sprite, const std::vector<engine::SpriteFrame*>& frames,
                double seconds) {
        // The target is an absolute frame count at 60 per second, rounded to the nearest. With 0.1
        // s per picture a slot is 6 frames long, so 0.05 s gives frame 3 and 0.15 s gives frame 9,
        // both mid-slot.
        const auto target = m_start + static_cast<std::uint64_t>(seconds * 60.0 + 0.5);
        // The subtraction is unsigned, so samples must be taken in ascending time; an earlier one
        // would wrap round to a huge number of frames.
        harness.advanceFrames(target - harness.frames());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (sprite->isFrameDisplayed(frames[i])) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    void started() { m_start = harness.frames(); }

    // Declared before m_texture, so the harness is built before the texture and destroyed after
    // it.
    engine::HeadlessHarness harness;

  private:
    engine::RefPtr<engine::Texture> m_texture = engine::Texture::create("frames.png", 1000, 10);
    int m_added = 0;
    std::uint64_t m_start = 0;
};

TEST_F(Frames, ArrayOfFramesFollowsTheNumberingWithTheWidth) {
    const std::vector<engine::SpriteFrame*> padded = addRun("p", 12, 2);
    // Twelve frames cross from one digit to two, so "p09" must be followed by "p10" for the order
    // to hold.
    const engine::Array* frames = PersonalApi::getArrayOfFrames(12, "p", 2);
    ASSERT_EQ(frames->count(), 12u);
    for (std::size_t i = 0; i < padded.size(); ++i) {
        EXPECT_EQ(frames->objectAtIndex(i), padded[i]) << "frame " << i + 1;
    }

    const std::vector<engine::SpriteFrame*> plain = addRun("q", 3, 1);
    // Widths 0 and 1 both lead to the names q1 to q3, so one registered run serves both rounds.
    for (int digits : {0, 1}) {
        const engine::Array* unpadded = PersonalApi::getArrayOfFrames(3, "q", digits);
        ASSERT_EQ(unpadded->count(), 3u) << "width " << digits;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(unpadded->objectAtIndex(i), plain[i]) << "width " << digits << ", frame " << i + 1;
        }
    }
}

TEST_F(Frames, ArrayOfFramesWithAnOverlongPrefixIsEmpty) {
    const std::string prefix(80, 'x');
    // A refused name leaves its frame out and the result is an empty array, not null, so count()
    // can be called on it.
    EXPECT_EQ(PersonalApi::getArrayOfFrames(3, prefix.c_str(), 1)->count(), 0u);
    EXPECT_TRUE(harness.logs().contains("PersonalApi: name longer than 63 characters refused"));
}

TEST_F(Frames, ReverseAnimationPlaysBackwardsAndStopsOnTheFirstFrame) {
    const std::vector<engine::SpriteFrame*> frames = addRun("r", 3, 1);
    engine::Sprite* sprite = stage();
    PersonalApi::init_Action(engine::String::create("r"), 3, sprite, false, engine::Integer::create(1), 0.1f);
    started();
    EXPECT_EQ(shownAt(sprite, frames, 0.05), 3);
    EXPECT_EQ(shownAt(sprite, frames, 0.15), 2);
    EXPECT_EQ(shownAt(sprite, frames, 0.25), 1);
    // The three pictures end at 0.3 s; a sample long after that shows that the action neither
    // loops nor brings back the sprite's earlier look.
    EXPECT_EQ(shownAt(sprite, frames, 1.0), 1);
}

TEST_F(Frames, ForeverAnimationLoopsInTheChosenOrder) {
    const std::vector<engine::SpriteFrame*> frames = addRun("f", 3, 1);
    struct Case {
        int reverse;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{1, {3, 2, 1, 3, 2, 1}}, Case{0, {1, 2, 3, 1, 2, 3}}}) {
        engine::Sprite* sprite = stage();
        PersonalApi::init_Action(engine::String::create("f"), 3, sprite, true,
                                 engine::Integer::create(c.reverse), 0.1f);
        started();
        std::vector<int> shown;
        // Six slots, sampled from 0.05 to 0.55 s, cover two full rounds of three pictures, so the
        // restart is seen as well as the order.
        for (int slot = 0; slot < 6; ++slot) {
            shown.push_back(shownAt(sprite, frames, 0.05 + 0.1 * slot));
        }
        EXPECT_EQ(shown, c.expected) << "reverse " << c.reverse;
    }
}

TEST_F(Frames, BuiltActionHoldsTheLastFrameForThePauseBeforeRestarting) {
    const std::vector<engine::SpriteFrame*> frames = addRun("b", 3, 2);
    struct Case {
        float pause;
        std::vector<std::pair<double, int>> samples;  // seconds after the start -> frame shown
    };
    // One round lasts 3 x 0.1 = 0.3 s plus the pause. Without a pause picture 1 is back at 0.35 s;
    // with 2 s the last picture stays until 2.3 s, so 2.25 s still shows 3 and 2.35 s shows 1.
    const Case cases[] = {
        {0.0f, {{0.05, 1}, {0.15, 2}, {0.25, 3}, {0.35, 1}, {0.45, 2}}},
        {2.0f, {{0.05, 1}, {0.25, 3}, {0.35, 3}, {2.25, 3}, {2.35, 1}, {2.45, 2}}},
    };
    for (const Case& c : cases) {
        engine::Sprite* sprite = stage();
        PersonalApi::buildAction(3, "b", 2, 0.1f, c.pause, sprite);
        started();
        for (const auto& [seconds, frame] : c.samples) {
            EXPECT_EQ(shownAt(sprite, frames, seconds), frame)
                << "pause " << c.pause << ", at " << seconds << " s";
        }
    }
}

TEST_F(Frames, SheetsGoIntoTheLayerAtTheirZOrdersAndRegisterTheirFrames) {
    // The sheet is written into the current asset root first, because both calls below load it by
    // name from there.
    ASSERT_TRUE(winter::test::ManifestAssetTree(engine::FileUtils::getInstance().getAssetRoot())
                    .writeSheet("MainScene/images/unitMenu"));
    engine::Layer* layer = engine::Layer::create();
    const engine::SpriteBatchNode* png =
        PersonalApi::addBatchNode(engine::String::create("MainScene/images/unitMenu"), layer);
    const engine::SpriteBatchNode* pvr =
        PersonalApi::addBatch(engine::String::create("MainScene/images/unitMenu"), layer);
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    EXPECT_EQ(png->getParent(), layer);
    EXPECT_EQ(png->getZOrder(), 0);
    EXPECT_EQ(pvr->getZOrder(), 100);
    EXPECT_EQ(png->getChildrenCount(), 0u);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("lion.png"));

    // Registered twice, so one removal leaves the frames to the other registration.
    PersonalApi::removeSheets({"MainScene/images/unitMenu"});
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("lion.png"));
    PersonalApi::removeSheets({"MainScene/images/unitMenu"});
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("lion.png"));
}

}  // namespace
