/*
 * Plays the snowman game as a child's finger would and checks the positions, tags, sounds, log
 * lines and host requests that result. A session has two phases: the palette stays locked until
 * the head is on the body, so most tests call enter() and placeHead() before they take an item.
 * Items then go from the palette to the finger and from there onto the snowman or back. Times are
 * counted from enter(), and icons are looked up where they are on screen at that moment, because
 * the palette scrolls. The last tests run the same moves on the SDL backend and compare pixels.
 */
#include "Classes/ZWDecoratSnowLayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/JNItools.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "tests/game/support/GameFixture.h"
#include "tools/assetgen/DataFiles.h"

namespace {

using engine::Vec2;
using winter::test::near;

constexpr const char* kPaletteFile = "DecoratSnow/images/s78RightThings.plist";
constexpr const char* kMusic = "DecoratSnow/audio/s78backgroundmusic.mp3";
constexpr const char* kPartOn = "DecoratSnow/audio/s78parton.wav";
constexpr const char* kPartsBack = "DecoratSnow/audio/s78partsback.wav";
constexpr const char* kCameraSound = "DecoratSnow/audio/s78camera.mp3";
constexpr const char* kSpeech = "DecoratSnow/audio/s78imasnowman.mp3";
constexpr const char* kMediaRequest = "sendMSG_UpdateMediaImages";
constexpr const char* kFlashImage = "DecoratSnow/images/s78bjWhite.png";

// The head's tag tells the phase: 1 while it waits, is dragged or flies, and 0 once it has
// settled. Item tags run from 10 to 40, so they never collide with it.
constexpr int kHeadTag = 1;
constexpr int kPlacedHeadTag = 0;
constexpr Vec2 kHeadStart{360, 148};
constexpr Vec2 kHeadPlace{599, 524};
constexpr Vec2 kOnBody{500, 330};  // inside both drop rectangles
constexpr Vec2 kAway{200, 600};    // clear of the head, the body, the camera and the back button
constexpr Vec2 kLowerBody{700, 260};
constexpr Vec2 kCamera{425, 720};
constexpr Vec2 kBackButton{49, 733};
constexpr float kPaletteFreeX = 1190;  // inside the palette, right of every icon
constexpr int kFinger = 3;

// What an item must look like once settled, whatever point it was dropped at. The scales differ
// per axis for clothes, and the flip is for the things held in the left hand.
struct Spot {
    int tag;
    Vec2 at;
    float scaleX;
    float scaleY;
    bool flipped;
    const char* word;
    const char* sound;
};
// Where each group's items settle, as looked up by the tests (a few rows per group).
constexpr Spot kSpots[] = {
    {10, {589, 480}, 1.2f, 1.2f, false, "wordSausage.png", "DecoratSnow/audio/pubsausage.mp3"},
    {11, {589, 480}, 1.2f, 1.2f, false, "S78Word_Buttons.png", "DecoratSnow/audio/s78buttons.mp3"},
    {12, {541, 509}, 0.6f, 0.6f, false, "S78Word_Carrot.png", "DecoratSnow/audio/s78carrot.mp3"},
    {13, {541, 509}, 0.6f, 0.6f, false, "S78Word_Eggplant.png", "DecoratSnow/audio/s78eggplant.mp3"},
    {14, {551, 509}, 0.6f, 0.6f, false, "S78Word_Strawberry.png", "DecoratSnow/audio/s78strawberry.mp3"},
    {17, {594, 541}, 1.2f, 1.2f, false, "S78Word_Buttons.png", "DecoratSnow/audio/s78buttons.mp3"},
    {18, {585, 553}, 1.2f, 1.2f, false, "S78Word_Strawberries.png", "DecoratSnow/audio/s78strawberrys.mp3"},
    {19, {603, 562}, 1.0f, 1.0f, false, "S78Word_Glasses.png", "DecoratSnow/audio/s78glasses.mp3"},
    {21, {618, 559}, 1.0f, 1.0f, false, "S78Word_Goggles.png", "DecoratSnow/audio/s78goggles.mp3"},
    {23, {631, 625}, 1.0f, 1.0f, false, "S78Word_Hat.png", "DecoratSnow/audio/s78hat.mp3"},
    {27, {634, 620}, 1.0f, 1.0f, false, "S78Word_Bucket.png", "DecoratSnow/audio/s78bucket.mp3"},
    {29, {762, 508}, 1.0f, 1.0f, false, "S78Word_Racket.png", "DecoratSnow/audio/s78racket.mp3"},
    {30, {756, 471}, 1.0f, 1.0f, false, "S78Word_Hook.png", "DecoratSnow/audio/s78hook.mp3"},
    {31, {461, 479}, 1.0f, 1.0f, true, "S78Word_Branch.png", "DecoratSnow/audio/s78branch.mp3"},
    {32, {435, 486}, 1.0f, 1.0f, true, "S78Word_Broom.png", "DecoratSnow/audio/s78broom.mp3"},
    {33, {606, 408}, 1.25f, 1.0f, false, "S78Word_Swimwear.png", "DecoratSnow/audio/s78swimwear.mp3"},
    {34, {618, 401}, 1.25f, 1.0f, false, "S78Word_Vest.png", "DecoratSnow/audio/s78vest.mp3"},
    {37, {642, 287}, 1.25f, 1.0f, false, "S78Word_Pants.png", "PublicAudio/pubpants.mp3"},
    {40, {620, 321}, 1.25f, 1.0f, false, "S78Word_Skirt.png", "DecoratSnow/audio/s78skirt.mp3"},
};

// Only for tags that have a row in kSpots, because the search result is dereferenced as it is. A
// new group case needs rows for both of its tags.
const Spot& spotOf(int tag) {
    return *std::find_if(std::begin(kSpots), std::end(kSpots), [tag](const Spot& s) { return s.tag == tag; });
}

void writeAsset(const std::string& relative, const std::string& content) {
    const std::filesystem::path path =
        std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A session on the decorating game, with the moves a child makes: the head onto the body, an
// item out of the palette (found where it is on screen at that moment) and onto the snowman.
class Decorating : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The signature says one string in and nothing back; the string is the path of the saved
        // picture.
        harness.addHostMethod(JNItools::kActivityClass, kMediaRequest, "(Ljava/lang/String;)V");
        ASSERT_TRUE(writeArt("ZWDecoratSnowLayer"));
        ASSERT_TRUE(writeArt("ZWSnowBaseLayer"));
        // The list comes from the asset generator's own data, so these tests and the generated
        // asset tree share one palette.
        writeAsset(kPaletteFile, winter::assetgen::dataFileContent(kPaletteFile).toXml());
    }

    void enter() {
        harness.runScene(ZWDecoratSnowLayer::scene());
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWDecoratSnowLayer");
        // Time zero for advanceTo() and sinceEntered(). The scene has already run one frame by
        // then, which is why the timed checks leave a small margin.
        markEntered();
    }

    [[nodiscard]] ZWDecoratSnowLayer* game() const {
        // Gives null when another layer is running. The helpers below dereference it, so they are
        // for use between enter() and leaving the scene.
        return dynamic_cast<ZWDecoratSnowLayer*>(harness.runningLayer());
    }
    [[nodiscard]] engine::ScrollView* palette() const { return game()->getRightScrollView(); }
    [[nodiscard]] engine::Node* head() const {
        // Looks for the waiting head first and then for the settled one, so callers need not know
        // the phase.
        engine::Node* found = harness.find({kHeadTag});
        return found ? found : harness.find({kPlacedHeadTag});
    }
    // An item on the layer and its icon in the palette carry the same tag. This one searches from
    // the layer and gives null while the item is not out; icon() searches the palette's container,
    // where the icon stays even while hidden.
    [[nodiscard]] engine::Node* item(int tag) const { return harness.find({tag}); }
    [[nodiscard]] engine::Node* icon(int tag) const { return palette()->getContainer()->getChildByTag(tag); }
    [[nodiscard]] static Vec2 centreOf(const engine::Node& node) {
        // The bounding box is in the parent's coordinates, so the parent has to convert it. For an
        // icon that takes the current scroll offset into account, which makes the result good only
        // until the palette moves again.
        const engine::Rect box = node.getBoundingBox();
        return node.getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }
    [[nodiscard]] std::vector<int> placedTags() const {
        std::vector<int> tags;
        for (const auto& placed : game()->getPlacedItems().items()) {
            tags.push_back(dynamic_cast<engine::Node*>(placed.get())->getTag());
        }
        return tags;
    }
    // Effects played since `mark`, without the snowman's speech unless asked for.
    [[nodiscard]] std::vector<std::string> effectsSince(std::size_t mark, bool withSpeech = false) const {
        // The mark is an index into the session's list of audio calls, as audioMark() gave it. The
        // speech is left out by default because it comes on a timer and could fall between the
        // sounds a test is about.
        std::vector<std::string> played;
        const std::vector<engine::AudioEvent> calls = harness.audioCalls();
        for (std::size_t i = mark; i < calls.size(); ++i) {
            if (calls[i].op == "playEffect" && (withSpeech || calls[i].file != kSpeech)) {
                played.push_back(calls[i].file);
            }
        }
        return played;
    }
    [[nodiscard]] std::size_t audioMark() const { return harness.audioCalls().size(); }

    // The head dragged onto the body and settled there.
    void placeHead() {
        // The flight to the place takes 0.2 s from letting go, so the phase ends about 0.1 s
        // before this helper returns. Tests that time the palette or the speech reckon with that
        // 0.1 s.
        harness.drag(kHeadStart, kOnBody, 0.25);
        harness.advance(0.3);
        ASSERT_EQ(head()->getTag(), kPlacedHeadTag);
    }

    // Scrolls the palette by dragging its free strip until the icon is well inside the view.
    void reveal(int tag) {
        // One drag moves the list by at most 540 units, so a far icon takes several attempts. The
        // limit of 20 turns an icon that cannot be reached into a failure instead of an endless
        // loop.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const float y = centreOf(*icon(tag)).y;
            // The top icon shows no higher than 669 at the end of the list.
            if (y >= 200 && y <= 700) {
                return;
            }
            // Aims the icon at y = 450. For an icon at y = 1000 the shift is -550, cut to -540:
            // the finger goes down at 760, moves to 752 to start the drag, then in ten steps of 54
            // to 212, and ends at 210.5. Dragging the other way it runs from 160 up to at most
            // 709.5. Both stay inside the palette, which reaches from 142 to 771.
            const float shift = std::clamp(450 - y, -540.0f, 540.0f);
            const float direction = shift > 0 ? 1.0f : -1.0f;
            Vec2 finger{kPaletteFreeX, shift > 0 ? 160.0f : 760.0f};
            harness.press(kFinger, finger);
            finger.y += 8 * direction;  // turns the touch into a drag without moving the content
            harness.move(kFinger, finger);
            for (int step = 0; step < 10; ++step) {
                finger.y += shift / 10;
                harness.move(kFinger, finger);
            }
            finger.y += 1.5f * direction;  // a slow last step, so that it hardly glides
            harness.move(kFinger, finger);
            harness.release(kFinger, finger);
            harness.advance(0.4);  // the short glide and the settling into the range
        }
        FAIL() << "icon " << tag << " never came into view";
    }

    // Presses on the icon and lets the finger shake by less than a unit: the item is taken.
    void take(int tag) {
        reveal(tag);
        // No time passes between this and the press. With a frame in between, a palette that is
        // still scrolling would carry the icon away from the finger.
        m_finger = centreOf(*icon(tag));
        harness.press(kFinger, m_finger);
        // A shake of 0.5 units in all. It is enough for the view's first report, which is what
        // takes the item out; the press alone does not.
        m_finger = m_finger + Vec2(0.4f, 0.3f);
        harness.move(kFinger, m_finger);
        ASSERT_EQ(game()->getDraggedTag(), tag);
    }
    // Carries what the finger holds to `to` over a few frames and lets go there.
    void carryTo(Vec2 to) {
        const Vec2 from = m_finger;
        // The last step has a factor of 1, so the finger lets go at the target. The item has not
        // settled yet when this returns, and callers advance the time themselves.
        for (int step = 1; step <= 6; ++step) {
            m_finger = from + (to - from) * (static_cast<float>(step) / 6.0f);
            harness.move(kFinger, m_finger);
            harness.advanceFrames(1);
        }
        harness.release(kFinger, m_finger);
    }
    void decorate(int tag, Vec2 drop = kOnBody) {
        // Stops here when the item could not be taken; otherwise the carry would drag an empty
        // finger about and hide the real cause behind later failures.
        ASSERT_NO_FATAL_FAILURE(take(tag));
        carryTo(drop);
        harness.advance(0.3);
    }
    // Picks up an item that is on the snowman and carries it to `to`.
    void pickUp(int tag, Vec2 to) {
        ASSERT_NE(item(tag), nullptr);
        m_finger = centreOf(*item(tag));
        // No shake is needed here, unlike in take(): the item already lies on the layer, and the
        // first step of the carry moves it.
        harness.press(kFinger, m_finger);
        carryTo(to);
        harness.advance(0.3);
    }

    // Where the finger was last. take() and pickUp() set it, and carryTo() starts from it, so
    // carryTo() is only for use after one of them.
    Vec2 m_finger;
};

TEST_F(Decorating, AChildPutsOnTheHeadDressesTheSnowmanTakesAPictureAndGoesHome) {
    ASSERT_TRUE(writeArt("ZWSnowHomeLayer"));
    enter();
    EXPECT_EQ(harness.analytics().at(0).name, "ZWDecoratSnowLayer");
    EXPECT_EQ(harness.analytics().at(0).kind, 1);
    EXPECT_EQ(harness.audio().currentMusic(), kMusic);
    EXPECT_TRUE(harness.audio().isMusicLooping());

    // The head phase: the palette refuses the child, the head waits beside the hints.
    EXPECT_TRUE(palette()->isLock());
    EXPECT_TRUE(near(head()->getPosition(), kHeadStart));
    // The same moves as in take(), spelled out because take() requires the item to come along, and
    // here it must not.
    harness.press(kFinger, centreOf(*icon(12)));
    harness.move(kFinger, centreOf(*icon(12)) + Vec2(0.4f, 0.3f));
    harness.release(kFinger, centreOf(*icon(12)));
    EXPECT_TRUE(placedTags().empty());

    placeHead();
    EXPECT_TRUE(near(head()->getPosition(), kHeadPlace));
    EXPECT_FALSE(palette()->isLock());
    EXPECT_TRUE(game()->isAutoScrolling());

    // A carrot for a nose; then an eggplant takes its place.
    std::size_t mark = audioMark();
    decorate(12);
    // Taking an item ends the automatic scroll for good; otherwise the list would move on under
    // the child's hand.
    EXPECT_FALSE(game()->isAutoScrolling());
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"DecoratSnow/audio/s78carrot.mp3", kPartOn}));
    ASSERT_NE(item(12), nullptr);
    EXPECT_TRUE(near(item(12)->getPosition(), {541, 509}));
    EXPECT_FLOAT_EQ(item(12)->getScaleX(), 0.6f);
    EXPECT_FALSE(icon(12)->isVisible());
    // Carrot and eggplant share a group, so the eggplant pushes the carrot out and the carrot's
    // icon shows again.
    decorate(13);
    EXPECT_EQ(item(12), nullptr);
    EXPECT_TRUE(icon(12)->isVisible());
    EXPECT_EQ(placedTags(), std::vector<int>{13});

    // A hat, and a broom in the left hand.
    decorate(23);
    decorate(32);
    EXPECT_EQ(placedTags(), (std::vector<int>{13, 23, 32}));
    ASSERT_NE(item(32), nullptr);
    EXPECT_TRUE(item(32)->isFlipX());

    // The snowman speaks 10 s after the head went on.
    advanceTo(10.6);
    const std::vector<std::string> played = effectsSince(0, true);
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kSpeech)), 1);

    // The camera: without a drawing backend the picture cannot be saved, so the host hears nothing.
    mark = audioMark();
    harness.tap(kCamera);
    harness.advance(0.2);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{kCameraSound});
    EXPECT_TRUE(requestsTo(kMediaRequest).empty());

    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    const std::vector<engine::AnalyticsEvent> pages = harness.analytics();
    // Searches the whole list, since the home page adds reports of its own and the order of the
    // two pages does not matter here.
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const engine::AnalyticsEvent& e) {
        return e.name == "ZWDecoratSnowLayer" && e.kind == 2;
    }));
    // Leaving the game must also take the palette's frames out of the shared cache.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("s78Item12.png"));
}

// ---- the head phase ----

TEST_F(Decorating, UntouchedHeadPulsesAndFlies5SecondsLaterOntoTheBody) {
    enter();
    advanceTo(0.5);
    // The pulse takes a second: largest at 0.5 s and back to its own size at 1 s.
    EXPECT_NEAR(head()->getScale(), 1.2f, 0.01f);
    advanceTo(1.0);
    EXPECT_NEAR(head()->getScale(), 1.0f, 0.01f);
    advanceTo(4.9);
    EXPECT_EQ(head()->getTag(), kHeadTag);
    EXPECT_TRUE(near(head()->getPosition(), kHeadStart));
    // The wait of 5 s and the flight of 0.2 s make 5.2 s; the rest is margin. The scale is
    // compared exactly below, because the pulse must not leave the settled head a little too
    // large.
    advanceTo(5.25);
    EXPECT_EQ(head()->getTag(), kPlacedHeadTag);
    EXPECT_TRUE(near(head()->getPosition(), kHeadPlace));
    EXPECT_EQ(head()->getScale(), 1.0f);
    EXPECT_FALSE(palette()->isLock());
}

// The head counts as on the body as soon as the rectangles overlap. With 75 units on either side
// of its centre, a drop at x = 260 reaches to 335 and overlaps the left edge at 325, while one at
// x = 230 ends at 305 and misses. Dropped at y = 560 its lower edge is at 485, above the body's
// top at 450.
struct HeadDropCase {
    const char* name;
    Vec2 drop;
    bool placed;  // within 0.2 s; otherwise back at the start, placed 5 s after letting go
};

// The parameter comes in through the interface class, since Decorating already is a test fixture
// and TestWithParam would bring in a second one.
class HeadDrop : public Decorating, public ::testing::WithParamInterface<HeadDropCase> {};

TEST_P(HeadDrop, OnTheBodyItSettlesAwayItReturnsAndWaitsAgain) {
    const HeadDropCase& c = GetParam();
    enter();
    advanceTo(4.0);  // most of the first wait gone
    harness.drag(kHeadStart, c.drop, 0.25);
    const double released = sinceEntered();
    harness.advance(0.25);
    if (c.placed) {
        EXPECT_EQ(head()->getTag(), kPlacedHeadTag);
        EXPECT_TRUE(near(head()->getPosition(), kHeadPlace));
        return;
    }
    EXPECT_EQ(head()->getTag(), kHeadTag);
    EXPECT_TRUE(near(head()->getPosition(), kHeadStart));
    // The drag ended near 4.25 s. A wait that had kept running would put the head on at about 5.2
    // s; one that starts again leaves it waiting here, at about 9.15 s.
    advanceTo(released + 4.9);
    EXPECT_EQ(head()->getTag(), kHeadTag) << "the wait did not start again";
    advanceTo(released + 5.3);
    EXPECT_EQ(head()->getTag(), kPlacedHeadTag);
}

// The head's rectangle: lower-left (325, 200), 315 x 250; the head picture is 150 units square.
INSTANTIATE_TEST_SUITE_P(Drops, HeadDrop,
                         ::testing::Values(HeadDropCase{"MiddleOfTheBody", {480, 320}, true},
                                           HeadDropCase{"OverlappingTheLeftEdge", {260, 320}, true},
                                           HeadDropCase{"JustLeftOfTheRectangle", {230, 320}, false},
                                           HeadDropCase{"AboveTheRectangle", {480, 560}, false},
                                           HeadDropCase{"FarAway", {150, 650}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Decorating, AHeadCaughtOnItsWayToTheBodyStillEndsThereAndThePhaseEndsOnce) {
    enter();
    harness.drag(kHeadStart, kOnBody, 0.25);  // let go on the body: it flies to its place in 0.2 s
    // Far enough for the head to be on its way, but still within the 0.2 s of the flight.
    harness.advanceFrames(3);
    harness.press(kFinger, head()->getPosition());
    harness.move(kFinger, kAway);
    harness.advance(0.3);  // the phase ends while the finger still holds the head
    // The finger still reports moves after the phase has ended, and these must no longer carry the
    // head away.
    harness.move(kFinger, {300, 200});
    harness.release(kFinger, {300, 200});
    harness.advance(0.5);
    EXPECT_EQ(head()->getTag(), kPlacedHeadTag);
    EXPECT_TRUE(near(head()->getPosition(), kHeadPlace));
    // The first speech comes 10 s after the phase ends and the next one 10 s later, so about 11 s
    // into the session one is right. A phase ended twice would start a second timer and give two.
    harness.advance(10);
    const std::vector<std::string> played = effectsSince(0, true);
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kSpeech)), 1);
}

TEST_F(Decorating, TheCameraWorksBeforeTheHeadIsOnAndAPressOverTheHeadAlsoDragsIt) {
    enter();
    // The head let go under the camera flies back; a press there in that moment does both.
    harness.drag(kHeadStart, kCamera, 0.2);
    const std::size_t mark = audioMark();
    harness.press(kFinger, kCamera);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{kCameraSound});
    EXPECT_EQ(game()->getDraggedTag(), kHeadTag);
    bool flashing = false;
    // The flash is looked up among the layer's children by its picture, its opacity and its place
    // above everything else, as the tests hold no other handle to it.
    for (const auto& child : harness.runningLayer()->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        flashing = flashing || (sprite && sprite->getTexture() &&
                                sprite->getTexture()->getPath().ends_with(kFlashImage) &&
                                sprite->getOpacity() == 155 && sprite->getZOrder() == 1000);
    }
    EXPECT_TRUE(flashing);
    harness.move(kFinger, {300, 500});
    EXPECT_TRUE(near(head()->getPosition(), {300, 500}));
    harness.release(kFinger, {300, 500});
    harness.advance(0.3);
    EXPECT_EQ(head()->getTag(), kPlacedHeadTag);
}

// ---- the palette ----

TEST_F(Decorating, ThePaletteRefusesTouchesUntilTheHeadIsOn) {
    enter();
    // The place is worked out anew at each call, because the list has begun to scroll by the
    // second one. The count is read before the release, which would end the tracking.
    const auto tryToTake = [this] {
        const Vec2 at = centreOf(*icon(12));
        harness.press(kFinger, at);
        harness.move(kFinger, at + Vec2(0.4f, 0.3f));
        harness.move(kFinger, at + Vec2(0, -40));
        const std::size_t tracked = palette()->trackedTouchCount();
        harness.release(kFinger, at + Vec2(0, -40));
        return tracked;
    };
    EXPECT_EQ(tryToTake(), 0u);
    EXPECT_EQ(item(12), nullptr);
    EXPECT_EQ(palette()->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(palette()->isLock());

    placeHead();
    EXPECT_EQ(tryToTake(), 1u);
    // Taken, then let go over the palette: away from the snowman, so it went back.
    EXPECT_TRUE(placedTags().empty());
    // Counted from the start of the session, so this also shows that the refused attempt made no
    // sound.
    EXPECT_EQ(effectsSince(0), (std::vector<std::string>{"DecoratSnow/audio/s78carrot.mp3", kPartsBack}));
}

TEST_F(Decorating, PaletteHoldsOneIconPerEntryInItsSlotAtItsScale) {
    enter();
    const engine::Array& icons = game()->getItemIcons();
    ASSERT_EQ(icons.count(), 31u);
    // One slot of 156 units for each of the 31 entries, 4836 in all, of which the view shows 629
    // at a time.
    EXPECT_EQ(palette()->getContentSize(), engine::Size(175, 156 * 31));
    EXPECT_EQ(palette()->getViewRect(), engine::Rect(1030, 142, 175, 629));
    EXPECT_EQ(palette()->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(palette()->getDirection(), engine::ScrollView::Direction::Vertical);
    for (std::size_t i = 0; i < icons.count(); ++i) {
        const auto* sprite = icons.get<engine::Sprite>(i);
        const int tag = 10 + static_cast<int>(i);
        ASSERT_EQ(sprite->getTag(), tag);
        EXPECT_EQ(sprite->getZOrder(), tag);
        // Tag 12 is entry 2 and stands at 20 + 2 * 156 = 332. The first icon has a place of its
        // own.
        const Vec2 slot = tag == 10 ? Vec2(28, 80) : Vec2(10, 20 + 156 * static_cast<float>(i));
        EXPECT_EQ(sprite->getPosition(), slot) << tag;
        // Position and lower-left corner agree only when the sprite is anchored at that corner, so
        // this checks the anchor too.
        EXPECT_TRUE(near(sprite->getBoundingBox().origin, slot)) << "not standing on its slot: " << tag;
        // The order of the conditions matters: what is left for the last value is tags 23 to 33.
        const float scale = tag <= 22                             ? 1.0f
                            : tag == 34 || tag == 35 || tag == 36 ? 0.5f
                            : tag >= 37                           ? 0.4f
                                                                  : 0.8f;
        EXPECT_EQ(sprite->getScale(), scale) << tag;
        EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().spriteFrameByName(
            "s78Item" + std::to_string(tag) + ".png")));
        // Whole inside the palette's width and its own slot.
        const engine::Rect box = sprite->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), 175);
        // The next slot begins at this height, so an icon taller than its slot would run into its
        // neighbour.
        EXPECT_LE(box.getMaxY(), 156 * static_cast<float>(i + 1) + 20) << tag;
    }
}

TEST_F(Decorating, AfterTheHeadThePaletteShowsItsWholeListOnceIn10Seconds) {
    enter();
    placeHead();
    // 420 units a second, from (0, 0) when the head went on, 0.1 s ago.
    const float start = palette()->getContentOffset().y;
    // 0.1 s at 420 units a second is 42. The margin of 8 is a little more than one frame at 60 a
    // second, which is 7 units.
    EXPECT_NEAR(start, -42, 8);
    harness.advance(5);
    EXPECT_NEAR(palette()->getContentOffset().y, start - 2100, 0.5);
    harness.advance(6);
    // After 11.1 s in all the scroll has stopped at 10 s * 420 = 4200. The last icon stands at 20
    // + 30 * 156 = 4700 in the list, which puts its foot at 4700 - 4200 + 142 = 642 on screen,
    // inside the view.
    EXPECT_NEAR(palette()->getContentOffset().y, -4200, 0.01);
    EXPECT_GT(centreOf(*icon(40)).y, 142);
    EXPECT_LT(centreOf(*icon(40)).y, 771);
}

TEST_F(Decorating, TheFirstDragReportStopsTheAutomaticScrollEvenBetweenIcons) {
    enter();
    placeHead();
    harness.advance(1);
    harness.press(kFinger, {kPaletteFreeX, 400});
    // The finger is beside the icons, so the report finds nothing to take; it still has to stop
    // the scroll.
    harness.move(kFinger, {kPaletteFreeX + 0.3f, 400.2f});
    // Read while the finger is down. A second later the offset must be exactly the same, so
    // neither the old scroll nor a glide may go on.
    const float held = palette()->getContentOffset().y;
    harness.release(kFinger, {kPaletteFreeX + 0.3f, 400.2f});
    harness.advance(1);
    EXPECT_FALSE(game()->isAutoScrolling());
    EXPECT_EQ(palette()->getContentOffset().y, held);
    EXPECT_TRUE(placedTags().empty());
}

// A finger going down on an icon takes the item at the view's first report, whatever the direction.
struct FirstMoveCase {
    const char* name;
    Vec2 move;  // from the icon's centre
    bool taken;
};

// The cases show when the view reports: at once for a step that is the same in whole units on both
// axes, and otherwise only past a certain distance, which (0, 7) reaches and (0, 4) does not.
class FirstMove : public Decorating, public ::testing::WithParamInterface<FirstMoveCase> {};

TEST_P(FirstMove, TakesTheItemAtTheFirstReport) {
    const FirstMoveCase& c = GetParam();
    enter();
    placeHead();
    reveal(12);
    const Vec2 at = centreOf(*icon(12));
    // Taken after reveal(), so that only sounds caused by the press and the move below are
    // counted.
    const std::size_t mark = audioMark();
    harness.press(kFinger, at);
    harness.move(kFinger, at + c.move);
    if (!c.taken) {
        EXPECT_EQ(item(12), nullptr);
        EXPECT_TRUE(icon(12)->isVisible());
        harness.release(kFinger, at + c.move);
        return;
    }
    ASSERT_NE(item(12), nullptr);
    EXPECT_EQ(game()->getDraggedTag(), 12);
    EXPECT_TRUE(palette()->isLock());
    EXPECT_FALSE(icon(12)->isVisible());
    // Where the finger went down, a little larger than on the snowman.
    EXPECT_TRUE(near(item(12)->getPosition(), at));
    EXPECT_EQ(item(12)->getScale(), 1.2f);
    EXPECT_EQ(item(12)->getZOrder(), 12);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"DecoratSnow/audio/s78carrot.mp3"});
    // From now on the layer carries the item and the palette stays where it is.
    const Vec2 offset = palette()->getContentOffset();
    // x = 1100 is still over the palette, where an ordinary drag would scroll it. The palette is
    // locked while an item is held, so the item alone follows the finger.
    harness.move(kFinger, {1100, at.y - 60});
    EXPECT_TRUE(near(item(12)->getPosition(), {1100, at.y - 60}));
    EXPECT_EQ(palette()->getContentOffset(), offset);
    harness.release(kFinger, {1100, at.y - 60});
}

INSTANTIATE_TEST_SUITE_P(
    Directions, FirstMove,
    ::testing::Values(FirstMoveCase{"JitterUnderOneUnit", {0.4f, -0.7f}, true},
                      FirstMoveCase{"EqualWholeUnitsDiagonally", {-3.2f, 3.6f}, true},
                      FirstMoveCase{"SevenUnitsDown", {0, -7}, true},
                      FirstMoveCase{"SevenUnitsUp", {0, 7}, true},
                      FirstMoveCase{"LeftAndDown", {-20, -8}, true},
                      // Sideways alone travels nothing along the palette's direction: no report yet.
                      FirstMoveCase{"SidewaysOnly", {-6, 0}, false},
                      FirstMoveCase{"ShortAndUnequal", {0, 4}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Decorating, ADragStartingBetweenTwoIconsScrollsThePalette) {
    enter();
    placeHead();
    reveal(13);
    // The gap between icons 12 and 13, at the icons' own x.
    const float gap =
        (icon(12)->getParent()->convertToWorldSpace({0, icon(12)->getBoundingBox().getMaxY()}).y +
         icon(13)->getParent()->convertToWorldSpace({0, icon(13)->getBoundingBox().getMinY()}).y) /
        2;
    const float before = palette()->getContentOffset().y;
    harness.press(kFinger, {1080, gap});
    for (const float dy : {8.0f, 20.0f, 40.0f, 60.0f}) {
        harness.move(kFinger, {1080, gap + dy});
    }
    // The first 8 units only turn the touch into a drag; the content follows from there, so a
    // finger that moved 60 units scrolls 52.
    EXPECT_FLOAT_EQ(palette()->getContentOffset().y, before + 52);
    harness.release(kFinger, {1080, gap + 60});
    EXPECT_TRUE(placedTags().empty());
    EXPECT_EQ(game()->getDraggedTag(), -1);
}

TEST_F(Decorating, TheWordBoardShowsTheWordAtTheTouchesHeightFor2Seconds) {
    enter();
    EXPECT_FALSE(game()->getWordBoard()->isVisible());
    EXPECT_TRUE(near(game()->getWordBoard()->getPosition(), {418, 671}));
    placeHead();
    take(23);
    // This includes the 0.3 units of the shake in take(), which is why the board's height is
    // compared with a margin of 0.5.
    const float y = m_finger.y;
    harness.advanceFrames(1);
    engine::Sprite* board = game()->getWordBoard();
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(near(board->getPosition(), {900, y}, 0.5f));
    EXPECT_EQ(board->getZOrder(), 200);
    EXPECT_TRUE(board->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance().spriteFrameByName("S78Word_Hat.png")));
    carryTo(kOnBody);
    harness.advance(1.5);
    decorate(22);  // a second word restarts the board's time
    // The second word came up when item 22 was taken, about 0.4 s before this line. After these
    // 1.5 s the board is near 1.9 s of its 2 s and still shows; counted from the first word, its
    // time would have run out long ago. The 0.6 s below take it past the end.
    harness.advance(1.5);
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(board->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance().spriteFrameByName("S78Word_Glasses.png")));
    harness.advance(0.6);
    EXPECT_FALSE(board->isVisible());
}

// ---- placing ----

struct GroupCase {
    int first;
    int second;  // of the same group; replaces the first
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.first << " then " << c.second;
}

class Group : public Decorating, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Group, EachItemSettlesOnItsSpotAndReplacesTheOthersOfItsGroup) {
    const GroupCase& c = GetParam();
    enter();
    placeHead();
    decorate(c.first);
    // Both rounds check the same things. The first item is already on when the loop starts; the
    // second goes on inside it and is dropped at another point, so its spot cannot depend on where
    // it was let go.
    for (const int tag : {c.first, c.second}) {
        const Spot& spot = spotOf(tag);
        if (tag == c.second) {
            const std::size_t mark = audioMark();
            decorate(tag, kLowerBody);
            // The item thrown out makes no sound: one word for the item taken and one click for
            // putting it on.
            EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{spot.sound, kPartOn}));
        }
        ASSERT_NE(item(tag), nullptr) << tag;
        EXPECT_TRUE(near(item(tag)->getPosition(), spot.at)) << tag;
        EXPECT_FLOAT_EQ(item(tag)->getScaleX(), spot.scaleX) << tag;
        EXPECT_FLOAT_EQ(item(tag)->getScaleY(), spot.scaleY) << tag;
        EXPECT_EQ(item(tag)->isFlipX(), spot.flipped) << tag;
        EXPECT_EQ(item(tag)->getZOrder(), tag);
    }
    // An item leaves the layer and its icon shows again in the same move, so each item is either
    // on the snowman or in the palette.
    EXPECT_EQ(item(c.first), nullptr);
    EXPECT_EQ(placedTags(), std::vector<int>{c.second});
    EXPECT_TRUE(icon(c.first)->isVisible());
    EXPECT_FALSE(icon(c.second)->isVisible());
    EXPECT_FALSE(palette()->isLock());
}

INSTANTIATE_TEST_SUITE_P(Groups, Group,
                         ::testing::Values(GroupCase{10, 11}, GroupCase{12, 14}, GroupCase{17, 18},
                                           GroupCase{19, 21}, GroupCase{23, 27}, GroupCase{29, 30},
                                           GroupCase{31, 32}, GroupCase{33, 34}, GroupCase{37, 40}));

TEST_F(Decorating, ItemsOfOtherGroupsStayAndAnItemAlreadyOnCannotBeTakenAgain) {
    enter();
    placeHead();
    decorate(12);
    decorate(19);
    decorate(37);
    EXPECT_EQ(placedTags(), (std::vector<int>{12, 19, 37}));
    // The icon of a placed item is hidden but keeps its slot, so it can still be scrolled to and
    // pressed on.
    reveal(19);
    harness.press(kFinger, centreOf(*icon(19)));
    harness.move(kFinger, centreOf(*icon(19)) + Vec2(0.4f, 0.3f));
    // -1 means that the finger holds nothing.
    EXPECT_EQ(game()->getDraggedTag(), -1);
    EXPECT_FALSE(icon(19)->isVisible());
    harness.release(kFinger, centreOf(*icon(19)));
    EXPECT_EQ(placedTags(), (std::vector<int>{12, 19, 37}));
}

TEST_F(Decorating, AnItemDroppedAwayFromTheSnowmanGoesBackToThePalette) {
    enter();
    placeHead();
    const std::size_t mark = audioMark();
    decorate(29, kAway);
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"DecoratSnow/audio/s78racket.mp3", kPartsBack}));
    EXPECT_EQ(item(29), nullptr);
    EXPECT_TRUE(placedTags().empty());
    // Two ways lead back to the palette: being dropped away from the snowman, as here, and being
    // replaced by another item of the group. Both must show the icon and unlock the list.
    EXPECT_TRUE(icon(29)->isVisible());
    EXPECT_FALSE(palette()->isLock());
    decorate(29);  // and can be taken again
    EXPECT_EQ(placedTags(), std::vector<int>{29});
}

TEST_F(Decorating, TouchingTheHeadIsEnoughForAnItemToStay) {
    enter();
    placeHead();
    // The body's rectangle ends at y = 450 and the settled head at 524 + 75 = 599. The hat is let
    // go at 660, so it is its own picture hanging down over the head that makes the touch.
    decorate(23, {640, 660});  // above the body rectangle, over the head's top edge
    ASSERT_NE(item(23), nullptr);
    EXPECT_TRUE(near(item(23)->getPosition(), {631, 625}));
}

struct PickUpCase {
    const char* name;
    Vec2 to;
    bool stays;
};

class PickUp : public Decorating, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(PickUp, APlacedItemPickedUpAgainSnapsBackOrIsRemoved) {
    enter();
    placeHead();
    decorate(34);
    // Marked after the item is on. Picking it up again must not say its word a second time, so a
    // single sound is expected in either case.
    const std::size_t mark = audioMark();
    pickUp(34, GetParam().to);
    EXPECT_FALSE(palette()->isLock());
    if (GetParam().stays) {
        EXPECT_EQ(effectsSince(mark), std::vector<std::string>{kPartOn});
        ASSERT_NE(item(34), nullptr);
        EXPECT_TRUE(near(item(34)->getPosition(), {618, 401}));
        EXPECT_FALSE(icon(34)->isVisible());
    } else {
        EXPECT_EQ(effectsSince(mark), std::vector<std::string>{kPartsBack});
        EXPECT_EQ(item(34), nullptr);
        EXPECT_TRUE(icon(34)->isVisible());
        EXPECT_TRUE(placedTags().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, PickUp,
                         ::testing::Values(PickUpCase{"ElsewhereOnTheBody", kLowerBody, true},
                                           PickUpCase{"AwayFromTheSnowman", {200, 600}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the speech ----

TEST_F(Decorating, TheSnowmanSpeaksEvery10SecondsOnceTheHeadIsOn) {
    enter();
    advanceTo(4.0);
    placeHead();
    // placeHead() waits 0.3 s after the drop, and the phase ended 0.2 s after it, so the moment
    // lies 0.1 s back. The speech counts from there, not from entering the scene.
    const double placed = sinceEntered() - 0.3 + 0.2;  // the phase ended 0.2 s after the drop
    const auto speeches = [this] {
        const std::vector<std::string> all = effectsSince(0, true);
        return std::count(all.begin(), all.end(), std::string(kSpeech));
    };
    engine::Sprite* bubble = game()->getSnowmanBubble();
    advanceTo(placed + 9.9);
    EXPECT_EQ(speeches(), 0);
    EXPECT_FALSE(bubble->isVisible());
    advanceTo(placed + 10.1);
    EXPECT_EQ(speeches(), 1);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_TRUE(near(bubble->getPosition(), {334, 642}));
    // The bubble stays for about 2 s after the speech begins.
    advanceTo(placed + 12.2);
    EXPECT_FALSE(bubble->isVisible());
    advanceTo(placed + 30.1);
    // Speeches at 10, 20 and 30 s after the phase ended.
    EXPECT_EQ(speeches(), 3);
}

// ---- the data file ----

struct DataCase {
    // The icon count says how many entries survive, and the logged text is a part of the line that
    // must name the trouble.
    const char* name;
    std::optional<std::string> content;  // none: no file
    std::size_t icons;
    const char* logged;
};

void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

std::string paletteXml(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>" + entries +
           "</array></plist>\n";
}
// Both values are strings in the file, the tag too, so a wrong number is a matter for the game and
// not for the property list reader.
std::string entry(const std::string& tag, const std::string& frame) {
    return "<dict><key>tag</key><string>" + tag + "</string><key>image-n</key><string>" + frame +
           "</string></dict>";
}

class DataFile : public Decorating, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataFile, ABadPaletteFileShowsWhatItCanAndTheGameGoesOn) {
    const DataCase& c = GetParam();
    const std::filesystem::path file =
        std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / kPaletteFile;
    // SetUp() wrote a good file; it has to be replaced before enter(), since the palette is filled
    // when the scene is built.
    std::filesystem::remove(file);
    if (c.content) {
        writeAsset(kPaletteFile, *c.content);
    }
    enter();
    EXPECT_EQ(game()->getItemIcons().count(), c.icons);
    EXPECT_TRUE(harness.logs().contains(c.logged)) << c.logged;
    placeHead();
    // A finger sliding down the palette in sub-unit steps meets whatever icons there are: the
    // first one it meets comes out with it and goes back when let go off the snowman.
    harness.press(kFinger, {1060, 700});
    // Steps of half a unit keep the finger from jumping over an icon, and no frame passes
    // meanwhile, so the list does not scroll by itself.
    for (float y = 700; y > 160; y -= 0.5f) {
        harness.move(kFinger, {1060, y});
    }
    harness.release(kFinger, {1060, 160});
    // Longer than the 10 s of the automatic scroll and of the wait for the speech, so that both
    // run with whatever icons there are.
    harness.advance(11);
    EXPECT_EQ(harness.runningLayerClass(), "ZWDecoratSnowLayer");
    EXPECT_FALSE(palette()->isLock());
    EXPECT_TRUE(placedTags().empty());
    for (const auto& shown : game()->getItemIcons().items()) {
        EXPECT_TRUE(dynamic_cast<engine::Node*>(shown.get())->isVisible());
    }
}

// An entry must carry tag 10 plus its index. An entry that is not a dictionary is passed over but
// still counts, so 12 is right as entry 2, while 13 as entry 1 is refused. An unknown or empty
// frame name costs the picture only: both entries keep their icons.
INSTANTIATE_TEST_SUITE_P(
    Files, DataFile,
    ::testing::Values(
        DataCase{"Missing", std::nullopt, 0, kPaletteFile},
        DataCase{"NotAPropertyList", std::string("carrot, hat, broom"), 0, kPaletteFile},
        DataCase{"DictionaryRoot", std::string("<plist version=\"1.0\"><dict/></plist>"), 0, kPaletteFile},
        DataCase{
            "EntryNotADictionary",
            paletteXml(entry("10", "s78Item10.png") + "<string>hat</string>" + entry("12", "s78Item12.png")),
            2, "entry 1 of DecoratSnow/images/s78RightThings.plist is not a dictionary"},
        DataCase{"TagOutOfPlace", paletteXml(entry("10", "s78Item10.png") + entry("13", "s78Item13.png")), 1,
                 "entry 1 of DecoratSnow/images/s78RightThings.plist has tag 13 instead of 11"},
        DataCase{"TagOutsideTheTable", paletteXml(entry("41", "s78Item10.png")), 0, "has tag 41"},
        DataCase{"FrameMissing", paletteXml(entry("10", "s78Item99.png") + entry("11", "")), 2,
                 "s78Item99.png"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- on the generated asset tree ----

TEST_F(Decorating, AScriptedPlaythroughOnTheGeneratedTreeNamesNothingMissing) {
    // Replaces the small pictures written by SetUp() with the full generated tree, so that names
    // the game asks for and the generator does not make show up in the log.
    harness.setAssetRoot(WINTER_ASSET_DIR);
    harness.runScene(ZWSnowHomeLayer::scene());
    harness.advanceFrames(1);
    harness.tap(962, 303);  // the snowman door
    harness.advance(0.6);
    ASSERT_EQ(harness.runningLayerClass(), "ZWDecoratSnowLayer");
    markEntered();
    placeHead();
    // Putting on all 31 items in order makes each one push out the one before it in its group.
    // What stays is the last of each of the nine groups, which is the list expected below.
    for (int tag = 10; tag <= 40; ++tag) {
        decorate(tag);
        ASSERT_NE(item(tag), nullptr) << tag;
    }
    EXPECT_EQ(placedTags(), (std::vector<int>{11, 16, 18, 22, 28, 30, 32, 36, 40}));
    harness.tap(kCamera);
    // Long enough for the speech, its bubble and the flash to load what they need before the log
    // is read.
    harness.advance(11);
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    for (const std::string& line : harness.logs().lines()) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
}

// ---- drawn by the SDL backend ----

// The same session drawn offscreen by the SDL backend, so that the camera really takes a picture.
// The PNG files are left in WINTER_SCREENSHOT_DIR for a person to look at.
class DecoratingOnScreen : public Decorating {
  protected:
    void SetUp() override {
        Decorating::SetUp();
        // The 0 keeps a driver already chosen in the environment, so the tests can also be watched
        // in a window. It has to be set before the SdlApp is made, because SDL reads it when video
        // starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        harness.setAssetRoot(WINTER_ASSET_DIR);
        app = std::make_unique<engine::SdlApp>(engine::SdlApp::Options{"decorating", 1280, 768, true, false});
        // The design size equals the size of the output, so one game unit is one pixel;
        // changedPixels() relies on that.
        engine::Director::getInstance().setDesignResolutionSize(1280, 768,
                                                                engine::ResolutionPolicy::ExactFit);
        std::filesystem::create_directories(WINTER_SCREENSHOT_DIR);
    }
    void TearDown() override {
        // Everything drawn with the SDL renderer goes before the renderer does.
        engine::Director::getInstance().reset();
        // The frames hold on to textures, so they go before the texture cache is emptied. The pool
        // comes next because objects waiting in it may still own some, and the renderer goes last.
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::current().drain();
        app.reset();
    }

    void save(const std::string& name) const {
        EXPECT_TRUE(app->saveScreenshot(std::string(WINTER_SCREENSHOT_DIR) + "/" + name + ".png"));
    }
    // One item of most groups, in palette order so that the palette scrolls one way only.
    void decorateAll() {
        // Each of these has a row in kSpots, and no two share a group, so all eight are still on
        // at the end.
        for (const int tag : {11, 12, 21, 27, 29, 31, 34, 37}) {
            decorate(tag);
        }
        harness.advance(3);  // the word board gone again
    }

    // Pixels of two pictures that differ by more than `tolerance` (summed over the channels).
    static int changedPixels(const engine::RgbaImage& a, const engine::RgbaImage& b, engine::Rect area,
                             int tolerance = 24) {
        // The area is in game units with y going up, while picture rows go down from the top. An
        // area from y = 494 to 524 covers the rows 244 to 273. It must lie wholly inside both
        // pictures, and alpha is not compared.
        int count = 0;
        for (int y = static_cast<int>(768 - area.getMaxY()); y < static_cast<int>(768 - area.getMinY());
             ++y) {
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
                const engine::Rgba p = a.at(x, y);
                const engine::Rgba q = b.at(x, y);
                count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > tolerance ? 1 : 0;
            }
        }
        return count;
    }
    static engine::RgbaImage decode(const std::string& path) {
        // Any failure gives an empty image, which the size checks in the test then report.
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            return {};
        }
        // On a little-endian machine this format lies in memory as red, green, blue, alpha, the
        // order the copy below hands on byte for byte.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            return {};
        }
        engine::RgbaImage image(rgba->w, rgba->h);
        // Copied row by row, because SDL may pad its rows, so its pitch need not be the width
        // times 4.
        for (int y = 0; y < rgba->h; ++y) {
            std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                        image.data() + y * image.pitch());
        }
        SDL_FreeSurface(rgba);
        return image;
    }

    std::unique_ptr<engine::SdlApp> app;
};

TEST_F(DecoratingOnScreen, ADecoratedSnowmanWearsItsItemsOnItsSpots) {
    enter();
    harness.advanceFrames(1);
    save("snowman-head-phase");
    placeHead();
    harness.advance(2.5);
    // Taken with the head already on, so that near the spots only the items can make a difference.
    const engine::RgbaImage bare = app->lastFrame();
    save("snowman-bare");
    decorateAll();
    const engine::RgbaImage dressed = app->lastFrame();
    save("snowman-decorated");
    for (const int tag : {11, 12, 21, 27, 29, 31, 34, 37}) {
        const Vec2 at = spotOf(tag).at;
        // The square around a spot has 900 pixels, of which more than a ninth must have changed.
        EXPECT_GT(changedPixels(bare, dressed, {at.x - 15, at.y - 15, 30, 30}), 100)
            << "nothing drawn for " << tag;
    }
}

TEST_F(DecoratingOnScreen, TheCameraSavesThePictureOnScreenAndTellsTheHostOnce) {
    enter();
    placeHead();
    decorateAll();
    harness.tap(kCamera);
    harness.advanceFrames(2);
    // Kept while the flash covers the screen, as the counterexample for the saved picture.
    const engine::RgbaImage flashed = app->lastFrame();
    save("snowman-camera-flash");
    const std::string photo = harness.writablePath() + "quobiabc.png";
    // The picture is taken some frames after the tap. Going one frame at a time and stopping as
    // soon as the file is there makes the last frame drawn the one that was saved; a longer step
    // would compare it with a later one.
    for (int frame = 0; frame < 12 && !std::filesystem::exists(photo); ++frame) {
        harness.advanceFrames(1);
    }
    ASSERT_TRUE(std::filesystem::exists(photo));
    // Drawn in the very frame the picture was taken in.
    const engine::RgbaImage shown = app->lastFrame();
    const std::vector<engine::HostEvent> requests = requestsTo(kMediaRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].args, std::vector<engine::JavaValue>{photo});
    std::filesystem::copy_file(photo, std::string(WINTER_SCREENSHOT_DIR) + "/snowman-photo.png",
                               std::filesystem::copy_options::overwrite_existing);

    // The picture is the scene without the flash: what the screen showed in the frame it was taken.
    const engine::RgbaImage picture = decode(photo);
    ASSERT_EQ(picture.width(), 1280);
    ASSERT_EQ(picture.height(), 768);
    const engine::Rect whole{0, 0, 1280, 768};
    // There are 983,040 pixels. Fewer than 9,830 may differ from the frame on screen, but more
    // than 245,760 must differ from the flashed one.
    EXPECT_LT(changedPixels(picture, shown, whole, 60), 1280 * 768 / 100) << "the picture is not the scene";
    EXPECT_GT(changedPixels(picture, flashed, whole), 1280 * 768 / 4) << "the flash is in the picture";
    // Not blank: the snowman's hat and the palette differ from the sky around them.
    EXPECT_GT(changedPixels(picture, engine::RgbaImage(1280, 768), whole), 1280 * 768 * 9 / 10);
    // The point (100, 700) in game units, which is row 68 from the top.
    const engine::Rgba sky = picture.at(100, 768 - 700);
    int unlikeSky = 0;
    for (int y = 0; y < 768; y += 4) {
        for (int x = 0; x < 1280; x += 4) {
            const engine::Rgba p = picture.at(x, y);
            unlikeSky += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 60 ? 1 : 0;
        }
    }
    // Every fourth pixel each way gives 320 * 192 = 61,440 samples; more than 12,288 of them must
    // not look like the sky.
    EXPECT_GT(unlikeSky, 320 * 192 / 5);

    harness.advance(1);
    // A further second shows that the picture is announced once and not with every frame.
    EXPECT_EQ(requestsTo(kMediaRequest).size(), 1u);
}

TEST_F(DecoratingOnScreen, AFailedSaveSkipsTheHostRequest) {
    // A writable "directory" under a plain file cannot be made, whoever runs the test.
    const std::string blocker = harness.writablePath() + "not-a-directory";
    std::ofstream(blocker) << "x";
    // Set after SetUp(), so only this test's saves go to the path that cannot exist.
    engine::FileUtils::getInstance().setWritablePath(blocker + "/writable/");
    enter();
    placeHead();
    harness.tap(kCamera);
    harness.advance(0.3);
    EXPECT_TRUE(requestsTo(kMediaRequest).empty());
    // The log must name the file, and the host must not hear of a picture that is not there.
    EXPECT_TRUE(harness.logs().contains("quobiabc.png"));
    EXPECT_FALSE(std::filesystem::exists(blocker + "/writable/quobiabc.png"));
    decorate(23);  // the game goes on
    EXPECT_NE(item(23), nullptr);
}

}  // namespace
