/*
 * Enters the character menu on the generated assets, touches it at fixed points and reads back the
 * running layer, sounds, page records and scene changes. A touch can ask for a new scene, but the
 * tests let a frame pass before they look, because the change takes effect there. The
 * parameterised fixtures derive from FollowReadMenu and so share its asset root and its enter().
 * Two-finger cases press and release by hand, since the order of touches decides which character
 * reads.
 */
#include "Classes/FollowRead/SKFollowReadMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/ZWMainScene.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/FollowReadFixture.h"

namespace {

using engine::Vec2;
using winter::test::near;

constexpr const char* kTitleSound = "followMe/audio/titlefollowme.mp3";
constexpr Vec2 kMainMenuReadItem{510, 100};
constexpr Vec2 kDog{336, 211};
constexpr Vec2 kRabbit{973, 152};
constexpr Vec2 kBackButton{60, 700};
constexpr int kDogTag = 10;
constexpr int kRabbitTag = 20;

// On the generated asset tree.
class FollowReadMenu : public winter::test::FollowReadFixture {
  protected:
    // The base fixture is set up before the asset root is replaced, and both come before a scene
    // is built, so the menu finds its pictures in the generated tree.
    void SetUp() override {
        FollowReadFixture::SetUp();
        harness.setAssetRoot(WINTER_ASSET_DIR);
    }
    void enter() {
        harness.runScene(SKFollowReadMenu::scene());
        markEntered();
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    }
    // Compares whole paths, so other effects do not change the count. The first test relies on
    // this: the title sounds once on opening the menu and a second time on the return from the
    // reading screen.
    [[nodiscard]] long titleSounds() const {
        long count = 0;
        for (const std::string& effect : effectsPlayed()) {
            count += effect == kTitleSound ? 1 : 0;
        }
        return count;
    }
    // Keeps the kinds in the order they were recorded and skips records of other pages. The tests
    // see a 1 once the page is shown and a 2 once it is left, so a visit that is over reads {1,
    // 2}.
    [[nodiscard]] std::vector<int> pageRecords(const std::string& page) const {
        std::vector<int> kinds;
        for (const engine::AnalyticsEvent& record : harness.analytics()) {
            if (record.name == page) {
                kinds.push_back(record.kind);
            }
        }
        return kinds;
    }
};

TEST_F(FollowReadMenu, MainMenuItemTwoOpensItTheDogReadsAndBothWaysBackLeadHome) {
    harness.runScene(ZWMainScene::scene());
    harness.advanceFrames(1);
    harness.tap(kMainMenuReadItem);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    EXPECT_EQ(titleSounds(), 1);
    EXPECT_EQ(pageRecords("SKFollowReadMenu"), std::vector<int>{1});

    harness.tap(kDog);
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowRead");
    EXPECT_TRUE(SKFollowRead::shareSKFollowRead()->getIsDog());
    EXPECT_EQ(pageRecords("SKFollowReadMenu"), (std::vector<int>{1, 2}));

    // The opening, page 1 and the recording; then the screen returns here and the title sounds again.
    finishPlaying();
    sayAndRecord();
    harness.back();
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowReadMenu");
    EXPECT_EQ(titleSounds(), 2);

    harness.tap(kBackButton);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    // Two complete visits: the second pair comes from the return out of the reading screen and the
    // tap on the back button.
    EXPECT_EQ(pageRecords("SKFollowReadMenu"), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(linesNotFound(), std::vector<std::string>{});
}

TEST_F(FollowReadMenu, TheBackKeyReturnsToTheMainMenu) {
    enter();
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    const auto changes = harness.sceneChanges();
    ASSERT_EQ(changes.size(), 2u);  // directly, no loading screen between
}

struct PictureCase {
    const char* file;
    Vec2 position;
    int zOrder;
    int tag;
    float scale;
};

class MenuPicture : public FollowReadMenu, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(MenuPicture, SitsWhereItBelongs) {
    const PictureCase& c = GetParam();
    enter();
    const engine::Sprite* found = nullptr;
    for (const auto& child : harness.runningLayer()->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        // The cast gives null for children that are not sprites, and the texture is checked before
        // its path is read. Matching the end of the path leaves the asset root in front of it out
        // of the comparison.
        if (sprite && sprite->getTexture() && sprite->getTexture()->getPath().ends_with(c.file)) {
            found = sprite;
        }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(near(found->getPosition(), c.position));
    EXPECT_EQ(found->getZOrder(), c.zOrder);
    EXPECT_EQ(found->getTag(), c.tag);
    EXPECT_NEAR(found->getScale(), c.scale, 0.01f);  // the characters have begun to pulse
}

INSTANTIATE_TEST_SUITE_P(
    Children, MenuPicture,
    ::testing::Values(
        PictureCase{"followMe/menu/t14menubg.jpg", {640, 384}, 0, engine::Node::kInvalidTag, 1.25f},
        PictureCase{"followMe/menu/t14menuword.png", {640, 526}, 1, engine::Node::kInvalidTag, 1.0f},
        PictureCase{"followMe/menu/t17dog.png", {336, 211}, 1, kDogTag, 1.0f},
        PictureCase{"followMe/menu/t13rabbit.png", {973, 152}, 1, kRabbitTag, 1.0f}));

TEST_F(FollowReadMenu, TheBackMenuSitsAtItsPlaceWithItsTag) {
    enter();
    const engine::Node* menu = harness.find({9898});
    // A cast of a null pointer is null too, so this one check covers both a missing node and a
    // node of another type before the position is read.
    ASSERT_NE(dynamic_cast<const engine::Menu*>(menu), nullptr);
    EXPECT_TRUE(near(menu->getPosition(), kBackButton));
    EXPECT_EQ(menu->getZOrder(), 100);
}

// One pulse takes a second: 1.05 at the half, 1.0 again at its end. At 10.5 s ten pulses are over
// and the eleventh is at its peak, which shows that the pulsing repeats.
TEST_F(FollowReadMenu, TheDogAndTheRabbitPulseEachOnTheirOwn) {
    enter();
    const engine::Node* dog = harness.find({kDogTag});
    const engine::Node* rabbit = harness.find({kRabbitTag});
    advanceTo(0.5);
    EXPECT_NEAR(dog->getScale(), 1.05f, 1e-4);
    EXPECT_NEAR(rabbit->getScale(), 1.05f, 1e-4);
    advanceTo(1.0);
    EXPECT_NEAR(dog->getScale(), 1.0f, 1e-4);
    advanceTo(10.5);
    EXPECT_NEAR(rabbit->getScale(), 1.05f, 1e-4);
}

struct TapCase {
    const char* name;
    Vec2 at;
    const char* opens;  // nullptr: the menu stays
    bool dog;
};

class MenuTap : public FollowReadMenu, public ::testing::WithParamInterface<TapCase> {};

TEST_P(MenuTap, ACharacterOpensTheScreenWithItsSheetsAndVoiceAndElsewhereNothingHappens) {
    const TapCase& c = GetParam();
    enter();
    harness.tap(c.at);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), c.opens ? c.opens : "SKFollowReadMenu");
    // For points beside the characters no reading screen exists, so the test ends before the lines
    // below ask one for its character.
    if (!c.opens) {
        EXPECT_EQ(plays(), 0u);
        return;
    }
    EXPECT_EQ(SKFollowRead::shareSKFollowRead()->getIsDog(), c.dog);
    // The voice is changed for the rabbit and left as it is for the dog, hence the negation.
    EXPECT_EQ(SKRecordManagerAndroid::shareRecordManager()->isNeedChange(), !c.dog);
    EXPECT_EQ(plays(), 1u);
    EXPECT_EQ(harness.sceneChanges().size(), 2u);  // directly
    EXPECT_TRUE(shows(*SKFollowRead::shareSKFollowRead()->getLion(), c.dog ? "t11Dog_saying" : "t13r_say",
                      c.dog ? 6 : 3));
}

// DogEdge lies 140 to the right and 140 below the dog's centre, at {476, 71}, and must still count
// as the dog. The last two points miss both characters, although Title lies on a visible picture.
INSTANTIATE_TEST_SUITE_P(Taps, MenuTap,
                         ::testing::Values(TapCase{"Dog", kDog, "SKFollowRead", true},
                                           TapCase{"DogEdge", {336 + 140, 211 - 140}, "SKFollowRead", true},
                                           TapCase{"Rabbit", kRabbit, "SKFollowRead", false},
                                           TapCase{"Title", {640, 526}, nullptr, false},
                                           TapCase{"Between", {640, 200}, nullptr, false}),
                         [](const auto& entry) { return std::string(entry.param.name); });

struct BothCase {
    const char* name;
    Vec2 first;
    Vec2 second;
    bool dog;
};

class BothCharacters : public FollowReadMenu, public ::testing::WithParamInterface<BothCase> {};

// Two fingers in one event: the first one's character reads, and only one screen is built.
TEST_P(BothCharacters, AtOnceOpenOnlyTheCharacterTouchedFirst) {
    const BothCase& c = GetParam();
    enter();
    harness.pressFingers({{1, c.first}, {2, c.second}});
    harness.releaseFingers({{1, c.first}, {2, c.second}});
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "SKFollowRead");
    EXPECT_EQ(SKFollowRead::shareSKFollowRead()->getIsDog(), c.dog);
    EXPECT_EQ(plays(), 1u);
    // A second screen would have left a record of its own, so a single 1 shows that the other
    // finger built nothing.
    EXPECT_EQ(pageRecords("SKFollowRead"), std::vector<int>{1});
    EXPECT_EQ(SKRecordManagerAndroid::shareRecordManager()->isNeedChange(), !c.dog);
}

// Both orders are tried, so a menu that simply preferred one character would fail one of them.
INSTANTIATE_TEST_SUITE_P(Fingers, BothCharacters,
                         ::testing::Values(BothCase{"DogFirst", kDog, kRabbit, true},
                                           BothCase{"RabbitFirst", kRabbit, kDog, false}),
                         [](const auto& entry) { return std::string(entry.param.name); });

// The back button is pressed and let go while the rabbit is still held, so its whole tap falls
// between the rabbit's press and release. Two scene changes, the menu and the reading screen,
// leave no room for a main menu in between.
TEST_F(FollowReadMenu, AfterACharacterWasTappedTheBackButtonNoLongerReacts) {
    enter();
    harness.press(1, kRabbit);
    harness.press(2, kBackButton);
    harness.release(2, kBackButton);
    harness.release(1, kRabbit);
    harness.advanceFrames(1);
    // A main menu asked for after the screen would have won the frame.
    EXPECT_EQ(harness.runningLayerClass(), "SKFollowRead");
    EXPECT_EQ(harness.sceneChanges().size(), 2u);
}

}  // namespace
