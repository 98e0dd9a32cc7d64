/*
 * Drives the snow home layer through a headless harness and checks what can be observed from
 * outside: the scene tree, the audio calls, the analytics records and the stored settings. The
 * fixture first writes art, three particle files and a layout file into the asset root. A test
 * that needs another layout overwrites that file before it enters the layer, because the objects
 * are built while the scene is created. After entering, tests tap, move the clock on and look at
 * the running layer again. Parameterized suites hold the tables for idle motion, doors, the pond
 * rectangle, file order and the pointer's walk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Classes/ZWMainScene.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/backend/headless/SceneQuery.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "tests/game/support/GameFixture.h"
#include "tools/assetgen/DataFiles.h"

namespace {

using engine::Vec2;
using winter::test::near;

// One frame at 60 frames per second. The pointer test uses four of them, about 0.067 s, as its
// margin on either side of a move.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kLayoutFile = "snowHome/images/s74thingsList.plist";
constexpr const char* kPointSound = "snowHome/audio/s74point.wav";
constexpr const char* kWordSound = "PublicAudio/pubsnowflake.mp3";
constexpr const char* kMusic = "snowHome/audio/s74backgroundmusic.mp3";
constexpr const char* kSettingsFile = "UserDefault.xml";

// Each snowfall gets its own particle count, so that a test can tell them apart.
struct Snowfall {
    const char* file;
    int particles;
};
// The counts come back through getTotalParticles, which is how a test knows the file in use: 13 on
// screen means that snow3.plist was loaded.
constexpr Snowfall kSnowfalls[] = {{"snowHome/images/snow1.plist", 11},
                                   {"snowHome/images/snow2.plist", 12},
                                   {"snowHome/images/snow3.plist", 13}};

// One layout object. The layer uses the tag as the z-order too, so a higher tag is drawn above a
// lower one, wherever the two stand in the file.
struct Thing {
    int tag;
    Vec2 at;
    const char* frame;
};

// Takes a path relative to the asset root and creates its folders when needed. An existing file is
// replaced, which lets a test's own layout take the place of the one SetUp wrote.
void writeFile(const std::string& relative, const std::string& content) {
    const std::filesystem::path path =
        std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A layout file of the given objects, every value written as a string as the real files do.
void writeLayout(const std::vector<Thing>& things) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>\n";
    // Values go into the XML without escaping, so keys and frame names must not contain characters
    // such as < or &.
    const auto entry = [](const char* key, const std::string& value) {
        return "<key>" + std::string(key) + "</key><string>" + value + "</string>";
    };
    // Objects are written in the order of the vector. The FileOrder tests depend on this, since
    // the order in the file decides which object takes a tap.
    for (const Thing& t : things) {
        // The casts drop any fraction, so 370 is written as "370" rather than "370.000000". Layout
        // positions should therefore be whole numbers, or the object ends up beside the place the
        // test expects.
        xml += "<dict>" + entry("tag", std::to_string(t.tag)) +
               entry("x", std::to_string(static_cast<int>(t.at.x))) +
               entry("y", std::to_string(static_cast<int>(t.at.y))) + entry("image-n", t.frame) + "</dict>\n";
    }
    writeFile(kLayoutFile, xml + "</array></plist>\n");
}

// The three files differ in nothing but maxParticles, so a difference seen between two snowfalls
// comes from the choice of file.
void writeSnowfalls() {
    for (const Snowfall& snowfall : kSnowfalls) {
        writeFile(snowfall.file,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>duration</key><real>-1</real><key>maxParticles</key><integer>" +
                      std::to_string(snowfall.particles) +
                      "</integer><key>particleLifespan</key><real>4</real>"
                      "<key>textureFileName</key><string>PublicImage/particle.png</string>"
                      "</dict></plist>\n");
    }
}

// The first draw of srand48(t) % 8 for the first whole second t from `from` on that gives `draw`.
double secondWithFirstDraw(long draw, double from) {
    // The search has no upper limit. It ends because lrand48 is never negative and its remainder
    // runs from 0 to 7, so `draw` must lie in that range.
    for (long t = static_cast<long>(from);; ++t) {
        // Each candidate second becomes the seed, so the draw tested is the first one after
        // seeding. This also overwrites the process-wide generator state.
        srand48(t);
        if (lrand48() % 8 == draw) {
            return static_cast<double>(t);
        }
    }
}

// Shared fixture for the tests and parameterized suites below. It adds the layer's files and a set
// of lookups on the running layer. The lookups search afresh on each call, so their results follow
// scene changes, but a returned pointer belongs to the scene and must not be used after its node
// is gone.
class WinterHome : public winter::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test starts on half the
        // art. The main scene and the loading layer are included because the back button and the
        // doors lead there.
        ASSERT_TRUE(writeArt("ZWSnowHomeLayer"));
        ASSERT_TRUE(writeArt("ZWMainScene"));
        ASSERT_TRUE(writeArt("ZWLoadingLayer"));
        writeSnowfalls();
        // The generated layout unless a test writes its own.
        writeFile(kLayoutFile, winter::assetgen::dataFileContent(kLayoutFile).toXml());
    }

    // Can be called more than once in a test. Each call builds a new layer from the layout file as
    // it is then, while the stored settings carry over. A failed ASSERT here returns from this
    // helper alone, not from the calling test.
    void enter() {
        harness.runScene(ZWSnowHomeLayer::scene());
        harness.advanceFrames(1);
        ASSERT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
        // Sets the zero point for the times given to advanceTo and read from sinceEntered.
        markEntered();
    }

    // Gives null once another layer is running, for example after a door has opened the loading
    // screen.
    [[nodiscard]] ZWSnowHomeLayer* home() const {
        return dynamic_cast<ZWSnowHomeLayer*>(harness.runningLayer());
    }

    // Looks at the direct children and compares the end of the texture path, so it fits pictures
    // that have an image file of their own. The first match wins, and null means there is none.
    [[nodiscard]] engine::Sprite* imageSprite(const std::string& file) const {
        for (const auto& child : harness.runningLayer()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && sprite->getTexture() && sprite->getTexture()->getPath().ends_with(file)) {
                return sprite;
            }
        }
        return nullptr;
    }
    [[nodiscard]] engine::Sprite* word() const { return imageSprite("snowHome/images/s74word.png"); }
    // Null stands for two or more pointers as well as for none, so a check against null also
    // proves that there is exactly one.
    [[nodiscard]] engine::Sprite* pointer() const {
        const std::vector<engine::Sprite*> found = harness.spritesShowing("s74point.png");
        return found.size() == 1 ? found[0] : nullptr;
    }
    // Counts the particle systems directly under the layer. A size of 1 after changing flakes
    // shows that the old snowfall has been removed, not just covered.
    [[nodiscard]] std::vector<engine::ParticleSystem*> snowfalls() const {
        std::vector<engine::ParticleSystem*> found;
        for (const auto& child : harness.runningLayer()->getChildren()) {
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child.get())) {
                found.push_back(system);
            }
        }
        return found;
    }
    // Keeps the records of kind 0, which the doors send. Opening and leaving the page are logged
    // as kinds 1 and 2 and are left out, so an empty list means that no door was taken.
    [[nodiscard]] std::vector<std::string> countedEvents() const {
        std::vector<std::string> names;
        for (const engine::AnalyticsEvent& record : harness.analytics()) {
            if (record.kind == 0) {
                names.push_back(record.name);
            }
        }
        return names;
    }
    // A running total for the whole test, not for the latest visit, so a test that enters several
    // times compares it with the sum so far.
    [[nodiscard]] long settingsWrites() const {
        const std::vector<engine::FileEvent> files = harness.filesWritten();
        return std::count_if(files.begin(), files.end(),
                             [](const auto& f) { return f.path == kSettingsFile; });
    }

  private:
};

// ---- The whole round: from the main menu into the home and back ----

TEST_F(WinterHome, MainMenuItemFiveOpensTheHomeAndItsBackButtonReturns) {
    harness.runScene(ZWMainScene::scene());
    harness.advanceFrames(1);
    harness.tap(640, 384);  // item 5
    harness.advanceFrames(1);
    ASSERT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    EXPECT_EQ(harness.audio().currentMusic(), kMusic);
    EXPECT_TRUE(harness.audio().isMusicLooping());

    harness.tap(64, 718);  // the back button
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");

    // The main scene logs pages too, so records are filtered by name. The expected pair, kind 1
    // and then kind 2, shows that the home was opened once and closed once, in that order.
    std::vector<std::pair<std::string, int>> pages;
    for (const engine::AnalyticsEvent& record : harness.analytics()) {
        if (record.name == "ZWSnowHomeLayer") {
            pages.emplace_back(record.name, record.kind);
        }
    }
    const std::vector<std::pair<std::string, int>> expected{{"ZWSnowHomeLayer", 1}, {"ZWSnowHomeLayer", 2}};
    EXPECT_EQ(pages, expected);
}

TEST_F(WinterHome, BackKeyReturnsToTheMainMenuAndLeavingStopsTheMusic) {
    enter();
    harness.back();
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
    const std::vector<engine::AudioEvent> calls = harness.audioCalls();
    const auto stop =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "stopBackgroundMusic"; });
    EXPECT_NE(stop, calls.end());
}

// ---- Building from the layout file ----

TEST_F(WinterHome, BuildsEveryLayoutObjectAtItsPlaceWithItsTagAsZOrder) {
    // The objects are picked for their special treatment: 11 is stretched sideways, 31, 32 and 33
    // have moved anchor points, and 40 has a tag without an idle animation.
    const std::vector<Thing> layout{{11, {370, 190}, "s74pond.png"},     {13, {718, 425}, "s74house.png"},
                                    {31, {900, 310}, "s74snowman3.png"}, {32, {560, 470}, "s74flag.png"},
                                    {33, {500, 260}, "s74penguin.png"},  {40, {100, 100}, "s74deer.png"}};
    writeLayout(layout);
    // Creating and running are separate steps here so that the analytics can be read in between.
    // The single record then must come from creation, not from the scene being shown.
    engine::Scene* scene = ZWSnowHomeLayer::scene();
    ASSERT_EQ(harness.analytics().size(), 1u);  // sent at the end of creation
    EXPECT_EQ(harness.analytics()[0].name, "ZWSnowHomeLayer");
    EXPECT_EQ(harness.analytics()[0].kind, 1);
    harness.runScene(scene);
    harness.advanceFrames(1);

    for (const Thing& thing : layout) {
        const engine::Node* node = harness.find({thing.tag});
        ASSERT_NE(node, nullptr) << "tag " << thing.tag;
        EXPECT_EQ(node->getZOrder(), thing.tag);
        // The tolerance leaves room for idle motion that has already begun. A bob of 3 units in
        // half a second, for example, covers about 0.1 in the first frame.
        EXPECT_TRUE(near(node->getPosition(), thing.at, 0.2f)) << "tag " << thing.tag;
        EXPECT_EQ(harness.spritesShowing(thing.frame).size(), 1u) << thing.frame;
    }
    EXPECT_FLOAT_EQ(harness.find({11})->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(harness.find({11})->getScaleY(), 1.0f);
    // The anchor is the point placed at x and y and the one a sway turns around: bottom right for
    // tag 31, bottom left for 32 and bottom middle for 33. A change would both shift the picture
    // and swing it differently.
    EXPECT_TRUE(near(harness.find({31})->getAnchorPoint(), {1, 0}));
    EXPECT_TRUE(near(harness.find({32})->getAnchorPoint(), {0, 0}));
    EXPECT_TRUE(near(harness.find({33})->getAnchorPoint(), {0.5f, 0}));
    EXPECT_EQ(harness.find({40})->numberOfRunningActions(), 0u);  // no idle animation

    const engine::Sprite* background = imageSprite("snowHome/images/s74bg.jpg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getZOrder(), 0);
    EXPECT_FLOAT_EQ(background->getScaleX(), 1.25f);
    ASSERT_NE(word(), nullptr);
    EXPECT_FALSE(word()->isVisible());
    // The fixed z-orders stack above the tagged objects: pointer 59, back menu 90, snowfall 98,
    // word 100. A layout tag of 59 or more would upset this, as tags are z-orders too.
    EXPECT_EQ(word()->getZOrder(), 100);
    EXPECT_TRUE(near(word()->getPosition(), {512, 584}));
    ASSERT_NE(pointer(), nullptr);
    EXPECT_EQ(pointer()->getZOrder(), 59);

    const engine::Menu* back = nullptr;
    // Keeps the first menu found among the children; later ones are passed over.
    for (const auto& child : harness.runningLayer()->getChildren()) {
        back = back ? back : dynamic_cast<const engine::Menu*>(child.get());
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getZOrder(), 90);
    EXPECT_TRUE(near(back->getPosition(), {64, 718}));
}

TEST_F(WinterHome, AMissingLayoutFileLeavesAnEmptyPictureThatStillRuns) {
    // SetUp has already written the generated layout, so it has to be removed before entering. The
    // tap below falls where the pond would take it, and the lack of an event shows that no object
    // was built.
    std::filesystem::remove(std::filesystem::path(engine::FileUtils::getInstance().getAssetRoot()) /
                            kLayoutFile);
    enter();
    harness.tap(300, 190);
    harness.advanceFrames(2);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
    EXPECT_TRUE(countedEvents().empty());
}

// ---- Idle animations ----

enum class Property { X, Y, Scale, Rotation };

// One object, one moment and one value. For cloud 21, the way from 300 to 1200 takes 48 s, so at
// 24 s it is at 750. It is back at -200 by 48.1 s, and half of the 68 s second crossing later, at
// 82.1 s, it is at (-200 + 1200) / 2 = 500.
struct IdleCase {
    const char* name;
    Thing thing;
    double seconds;  // after entering
    Property property;
    float expected;
    float tolerance;  // a frame or two of motion
};

class IdleAnimation : public WinterHome, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleAnimation, FollowsItsTable) {
    const IdleCase& c = GetParam();
    // Must come before enter(), which reads the layout.
    writeLayout({c.thing});
    enter();
    advanceTo(c.seconds);
    const engine::Node* node = harness.find({c.thing.tag});
    ASSERT_NE(node, nullptr);
    const float actual = c.property == Property::X       ? node->getPosition().x
                         : c.property == Property::Y     ? node->getPosition().y
                         : c.property == Property::Scale ? node->getScale()
                                                         : node->getRotation();
    EXPECT_NEAR(actual, c.expected, c.tolerance);
}

// Trees at x 600 shiver 5 units each way after waiting (tag - 16) s; clouds cross to x 1200, come
// back at x -200 and cross again more slowly; flakes pulse after their wait and rest 4 s.
INSTANTIATE_TEST_SUITE_P(
    Table, IdleAnimation,
    ::testing::Values(
        IdleCase{"Tree16ShiversLeftAtOnce", {16, {600, 500}, "s74tree.png"}, 0.3, Property::X, 595, 0.8f},
        IdleCase{"Tree16ShiversRight", {16, {600, 500}, "s74tree.png"}, 0.6, Property::X, 605, 0.8f},
        IdleCase{"Tree19WaitsThreeSeconds", {19, {600, 500}, "s74tree.png"}, 2.9, Property::X, 600, 0.01f},
        IdleCase{"Tree19ThenShivers", {19, {600, 500}, "s74tree.png"}, 3.3, Property::X, 595, 0.8f},
        IdleCase{
            "Tree19RepeatsWithItsWait", {19, {600, 500}, "s74tree.png"}, 3.6 + 3.3, Property::X, 595, 0.8f},
        IdleCase{"Cloud21HalfWay", {21, {300, 674}, "s74cloud.png"}, 24, Property::X, 750, 1},
        IdleCase{"Cloud21BackAtTheLeft", {21, {300, 674}, "s74cloud.png"}, 48.15, Property::X, -199, 1},
        IdleCase{"Cloud21SecondCrossingTakes68s",
                 {21, {300, 674}, "s74cloud.png"},
                 48.1 + 34,
                 Property::X,
                 500,
                 1},
        IdleCase{"Cloud21AtItsHeight", {21, {300, 600}, "s74cloud.png"}, 48.15, Property::Y, 674, 0.01f},
        IdleCase{"Cloud22Scaled", {22, {600, 646}, "s74cloud.png"}, 1, Property::Scale, 0.7f, 0.001f},
        IdleCase{"Cloud22HalfWay", {22, {600, 646}, "s74cloud.png"}, 20, Property::X, 900, 1},
        IdleCase{"Cloud22SecondCrossingTakes60s",
                 {22, {600, 646}, "s74cloud.png"},
                 40.1 + 30,
                 Property::X,
                 500,
                 1},
        IdleCase{"Cloud23Scaled", {23, {900, 724}, "s74cloud.png"}, 1, Property::Scale, 0.9f, 0.001f},
        IdleCase{"Cloud23SecondCrossingTakes50s",
                 {23, {900, 724}, "s74cloud.png"},
                 40.1 + 25,
                 Property::X,
                 500,
                 1},
        IdleCase{"Flake24PulsesAfterOneSecond",
                 {24, {506, 705}, "s74flake.png"},
                 1.5,
                 Property::Scale,
                 1.2f,
                 0.02f},
        IdleCase{"Flake25StillWaits", {25, {661, 705}, "s74flake.png"}, 1.9, Property::Scale, 1.0f, 0.001f},
        IdleCase{"Flake25Pulses", {25, {661, 705}, "s74flake.png"}, 2.5, Property::Scale, 1.2f, 0.02f},
        IdleCase{
            "Flake25RestsFourSeconds", {25, {661, 705}, "s74flake.png"}, 6.5, Property::Scale, 1.0f, 0.001f},
        IdleCase{"Flake25NextPulse", {25, {661, 705}, "s74flake.png"}, 9.5, Property::Scale, 1.2f, 0.02f},
        IdleCase{"Flake26PulsesAfterThreeSeconds",
                 {26, {813, 705}, "s74flake.png"},
                 3.5,
                 Property::Scale,
                 1.2f,
                 0.02f},
        IdleCase{"SledFirstStop", {27, {676, 186}, "s74sled.png"}, 1, Property::X, 450, 5},
        IdleCase{"SledThirdStop", {27, {676, 186}, "s74sled.png"}, 3, Property::Y, 207, 1},
        IdleCase{"SledBackAtTheEnd", {27, {676, 186}, "s74sled.png"}, 5, Property::X, 676, 5},
        IdleCase{"Deer29Up", {29, {1150, 300}, "s74deer.png"}, 0.5, Property::Y, 303, 0.3f},
        IdleCase{"Deer29ScaledUp", {29, {1150, 300}, "s74deer.png"}, 0.5, Property::Scale, 1.05f, 0.005f},
        IdleCase{"Deer29Down", {29, {1150, 300}, "s74deer.png"}, 1.0, Property::Y, 297, 0.3f},
        IdleCase{"Rabbit30ScaledUp", {30, {1060, 190}, "s74rabbit.png"}, 0.5, Property::Scale, 1.1f, 0.01f},
        IdleCase{"Rabbit30Back", {30, {1060, 190}, "s74rabbit.png"}, 1.0, Property::Scale, 1.0f, 0.01f},
        IdleCase{"Snowman31TurnsLeft", {31, {900, 310}, "s74snowman3.png"}, 0.5, Property::Rotation, -20, 2},
        IdleCase{"Snowman31TurnsRight", {31, {900, 310}, "s74snowman3.png"}, 1.0, Property::Rotation, 20, 2},
        IdleCase{"Snowman31Down", {31, {900, 310}, "s74snowman3.png"}, 1.0, Property::Y, 307, 0.3f},
        IdleCase{"Flag32TurnsLeft", {32, {560, 470}, "s74flag.png"}, 0.5, Property::Rotation, -10, 2},
        IdleCase{"Flag32TurnsRight", {32, {560, 470}, "s74flag.png"}, 1.0, Property::Rotation, 40, 2},
        IdleCase{"Penguin33ScaledAndTurned",
                 {33, {500, 260}, "s74penguin.png"},
                 0.5,
                 Property::Scale,
                 1.05f,
                 0.005f},
        IdleCase{
            "Penguin33TurnsRight", {33, {500, 260}, "s74penguin.png"}, 1.0, Property::Rotation, 10, 1.5f},
        IdleCase{"Penguin33Down", {33, {500, 260}, "s74penguin.png"}, 1.0, Property::Y, 257, 0.3f}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WinterHome, ChimneySmokeLoopsSixFramesAQuarterSecondEach) {
    writeLayout({{14, {770, 585}, "s74smoke1.png"}});
    enter();
    const engine::Node* smoke = harness.find({14});
    // Looks for this very node among the sprites showing the frame, so another sprite with the
    // same picture would not satisfy the check.
    const auto showing = [&](int frame) {
        const std::vector<engine::Sprite*> found =
            harness.spritesShowing("s74smoke" + std::to_string(frame) + ".png");
        return std::find(found.begin(), found.end(), smoke) != found.end();
    };
    for (int step = 0; step < 8; ++step) {  // past the loop's end
        // Samples 0.1 s into each quarter second, away from the frame changes. Step 6, at 1.6 s,
        // must show frame 1 again because the loop lasts 6 * 0.25 = 1.5 s.
        advanceTo(0.25 * step + 0.1);
        EXPECT_TRUE(showing(step % 6 + 1)) << "at " << 0.25 * step + 0.1 << " s";
    }
}

TEST_F(WinterHome, Snowman31WavesFramesThreeToFiveWhileItBobs) {
    writeLayout({{31, {900, 310}, "s74snowman3.png"}});
    enter();
    const engine::Node* snowman = harness.find({31});
    // The samples are 0.4 s apart, and the fourth is back at frame 3, so the loop has three frames
    // and does not run on to a sixth.
    for (const auto& [seconds, frame] :
         std::vector<std::pair<double, int>>{{0.2, 3}, {0.6, 4}, {1.0, 5}, {1.4, 3}}) {
        advanceTo(seconds);
        const std::vector<engine::Sprite*> found =
            harness.spritesShowing("s74snowman" + std::to_string(frame) + ".png");
        EXPECT_NE(std::find(found.begin(), found.end(), snowman), found.end()) << "at " << seconds << " s";
    }
}

// ---- Taps on the game doors ----

struct DoorCase {
    // Serves only to name the case. The object that opens is decided by the tap point and the
    // generated layout.
    int tag;
    Vec2 tap;
    const char* event;
    // The settings key that must read "true" after the tap. Both skating doors share "Skate".
    const char* flag;
    bool soundBeforeEvent;  // the skating doors play the pointer sound first
};

class GameDoor : public WinterHome, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(GameDoor, SendsItsEventStopsTheMusicStoresItsFlagAndOpensTheLoadingScreen) {
    const DoorCase& c = GetParam();
    enter();
    harness.tap(c.tap);
    // Comparing the whole list also rules out a second event from the same tap. These first checks
    // come before a further frame is run, so the event, the music stop and the flag belong to the
    // tap itself.
    EXPECT_EQ(countedEvents(), std::vector<std::string>{c.event});
    EXPECT_FALSE(harness.audio().currentMusic().has_value());
    EXPECT_EQ(harness.storedSettings().at(c.flag), "true");

    // The order of sound, event and music stop (leaving the stage stops the music once more).
    const std::vector<engine::TraceEvent> events = harness.events();
    // Each holds the index of the first matching record. An optional keeps "never logged" apart
    // from index 0.
    std::optional<std::size_t> sound, event, stop;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (const auto* a = std::get_if<engine::AudioEvent>(&events[i])) {
            if (a->op == "playEffect" && a->file == kPointSound && !sound)
                sound = i;
            if (a->op == "stopBackgroundMusic" && !stop)
                stop = i;
        } else if (const auto* r = std::get_if<engine::AnalyticsEvent>(&events[i]);
                   r && r->kind == 0 && !event) {
            event = i;
        }
    }
    // Must stay ahead of the comparisons, since reading an empty optional is undefined behaviour.
    ASSERT_TRUE(sound && event && stop);
    EXPECT_LT(*event, *stop);
    // The skating doors give sound, event, stop; the house and the snowman give event, stop,
    // sound.
    if (c.soundBeforeEvent) {
        EXPECT_LT(*sound, *event);
    } else {
        EXPECT_GT(*sound, *stop);
    }

    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWLoadingLayer");
}

// Doors at the generated layout's places: pond (inside its fixed rectangle), skis, house, snowman.
INSTANTIATE_TEST_SUITE_P(Table, GameDoor,
                         ::testing::Values(DoorCase{11, {300, 190}, "winter_ClickSkate", "Skate", true},
                                           DoorCase{12, {215, 405}, "winter_ClickSkate", "Skate", true},
                                           DoorCase{13, {718, 425}, "winter_ClickHouse", "House", false},
                                           DoorCase{28, {962, 303}, "winter_ClickSnowMan", "SnowMan", false}),
                         [](const auto& c) { return "Tag" + std::to_string(c.param.tag); });

// Settings last across the three visits, so the expected totals are 1, 1 and 2. The pond and the
// skis share one flag, which is why the second visit writes nothing, while the house adds a flag
// of its own.
TEST_F(WinterHome, EachFlagIsStoredOnlyOnFirstUse) {
    enter();
    harness.tap(300, 190);  // skating
    EXPECT_EQ(settingsWrites(), 1);
    // Lets the loading screen come up before the next visit replaces it.
    harness.advanceFrames(1);

    enter();
    harness.tap(215, 405);  // skating again, by the skis
    EXPECT_EQ(settingsWrites(), 1) << "an already stored flag was written again";
    harness.advanceFrames(1);

    enter();
    harness.tap(718, 425);  // the house: a flag of its own
    EXPECT_EQ(settingsWrites(), 2);
    const std::map<std::string, std::string> stored = harness.storedSettings();
    EXPECT_EQ(stored.at("Skate"), "true");
    EXPECT_EQ(stored.at("House"), "true");
    EXPECT_FALSE(stored.contains("SnowMan"));
}

// The snowman door leads through the loading screen into decorating, whose back button returns.
TEST_F(WinterHome, TheSnowmanDoorOpensDecoratingAndItsBackButtonReturnsHere) {
    // SetUp covers the home, the main scene and the loading layer. The decorating screen needs
    // these two sets as well, and they must exist before the door is used.
    ASSERT_TRUE(writeArt("ZWDecoratSnowLayer"));
    ASSERT_TRUE(writeArt("ZWSnowBaseLayer"));
    enter();
    harness.tap(962, 303);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWLoadingLayer");
    // Long enough for the loading screen to give way to the next layer, which the following line
    // checks.
    harness.advance(0.6);
    ASSERT_EQ(harness.runningLayerClass(), "ZWDecoratSnowLayer");
    harness.tap(49, 733);
    harness.advanceFrames(1);
    EXPECT_EQ(harness.runningLayerClass(), "ZWSnowHomeLayer");
}

// The tag-11 object takes taps in the rectangle (128, 140, 485, 100) only, wherever its picture is.
struct PondCase {
    const char* name;
    // The rectangle runs from x 128 to 613 and y 140 to 240. The corner cases lie half a unit
    // inside it and the outer cases one unit outside, so a shift of one unit in a side makes a
    // case fail.
    Vec2 tap;
    bool opens;
};

class PondRectangle : public WinterHome, public ::testing::WithParamInterface<PondCase> {};

TEST_P(PondRectangle, DecidesTheSkatingTap) {
    writeLayout({{11, {900, 500}, "s74pond.png"}});  // the picture far from its rectangle
    enter();
    harness.tap(GetParam().tap);
    // With the pond alone in the layout, a kind 0 record can come only from its door, so the count
    // tells whether the tap was accepted.
    EXPECT_EQ(countedEvents().size(), GetParam().opens ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, PondRectangle,
                         ::testing::Values(PondCase{"PictureCentre", {900, 500}, false},
                                           PondCase{"RectangleCentre", {370, 190}, true},
                                           PondCase{"BottomLeftCorner", {128.5f, 140.5f}, true},
                                           PondCase{"TopRightCorner", {612.5f, 239.5f}, true},
                                           PondCase{"LeftOfIt", {127, 190}, false},
                                           PondCase{"RightOfIt", {614, 190}, false},
                                           PondCase{"BelowIt", {370, 139}, false},
                                           PondCase{"AboveIt", {370, 241}, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// The first object in file order whose area holds the tap takes it, also a decoration over a door.
struct OrderCase {
    const char* name;
    // The order matters: it is the order in the file and so the order in which the objects are
    // asked.
    std::vector<Thing> layout;
    std::vector<std::string> events;
};

class FileOrder : public WinterHome, public ::testing::WithParamInterface<OrderCase> {};

// The objects overlap at the tap point, so position cannot decide. Z-order does not either: the
// deer, tag 29, is drawn above the house, tag 13, in both of their cases, yet the house opens when
// it is listed first. A decoration that comes first takes the tap and the home stays open.
TEST_P(FileOrder, FirstHitWins) {
    writeLayout(GetParam().layout);
    enter();
    harness.tap(718, 425);
    harness.advanceFrames(1);
    EXPECT_EQ(countedEvents(), GetParam().events);
    EXPECT_EQ(harness.runningLayerClass(), GetParam().events.empty() ? "ZWSnowHomeLayer" : "ZWLoadingLayer");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileOrder,
    ::testing::Values(OrderCase{"DeerOverTheHouse",
                                {{29, {718, 425}, "s74deer.png"}, {13, {718, 425}, "s74house.png"}},
                                {}},
                      OrderCase{"HouseOverTheDeer",
                                {{13, {718, 425}, "s74house.png"}, {29, {718, 425}, "s74deer.png"}},
                                {"winter_ClickHouse"}},
                      OrderCase{"SnowmanOverTheHouse",
                                {{28, {718, 425}, "s74snowmanbig.png"}, {13, {718, 425}, "s74house.png"}},
                                {"winter_ClickSnowMan"}},
                      OrderCase{"SledAlone", {{27, {718, 425}, "s74sled.png"}}, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WinterHome, TheBackButtonTakesItsTouchBeforeTheObjectsUnderIt) {
    // Puts a door exactly under the back button. The missing event and the return to the main
    // scene together show that the menu took the touch and did not pass it on.
    writeLayout({{13, {64, 718}, "s74house.png"}});
    enter();
    harness.tap(64, 718);
    harness.advanceFrames(1);
    EXPECT_TRUE(countedEvents().empty());
    EXPECT_EQ(harness.runningLayerClass(), "ZWMainScene");
}

// ---- Snowflakes ----

TEST_F(WinterHome, TappingTheSameFlakeTwiceOnlyRepeatsTheWord) {
    enter();
    // Starts a new stretch of the audio log, so effectsPlayed lists just the sounds that the next
    // tap causes.
    markAudio();
    harness.tap(506, 705);  // flake 24
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kWordSound, "snowHome/audio/s74snowflake1.wav"}));
    ASSERT_EQ(snowfalls().size(), 1u);
    // Kept so that the second tap can be checked for the same object. The particle count could not
    // show a restart, because a new snowfall from the same file would have 13 as well.
    engine::ParticleSystem* first = snowfalls()[0];
    EXPECT_EQ(first->getTotalParticles(), 13u);  // snow3.plist
    EXPECT_TRUE(near(first->getPosition(), {680, 700}));
    EXPECT_EQ(first->getZOrder(), 98);
    // The layer remembers the current flake by its tag; another tap on that flake repeats the word
    // and leaves the snowfall alone.
    EXPECT_EQ(home()->getCurrentFlakeTag(), 24);

    harness.advance(0.5);
    markAudio();
    harness.tap(506, 705);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kWordSound});
    ASSERT_EQ(snowfalls().size(), 1u);
    EXPECT_EQ(snowfalls()[0], first) << "the snowfall was restarted";
    EXPECT_TRUE(word()->isVisible());
    EXPECT_TRUE(countedEvents().empty());
}

TEST_F(WinterHome, AnotherFlakeReplacesTheSnowfallSoOnlyOneIsOnScreen) {
    enter();
    struct Step {
        Vec2 flake;
        const char* sound;
        unsigned particles;
    };
    // The flakes do not use the files in order: 24 loads snow3 (13 particles), 25 loads snow1 (11)
    // and 26 loads snow2 (12). The last step goes back to flake 24, which must start its snowfall
    // afresh because just the current flake counts as a repeat.
    const Step steps[] = {{{506, 705}, "snowHome/audio/s74snowflake1.wav", 13},
                          {{661, 705}, "snowHome/audio/s74snowflake2.wav", 11},
                          {{813, 705}, "snowHome/audio/s74snowflake3.wav", 12},
                          {{506, 705}, "snowHome/audio/s74snowflake1.wav", 13}};
    for (const Step& step : steps) {
        markAudio();
        harness.tap(step.flake);
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kWordSound, step.sound}));
        // Checked straight after the tap, so the old snowfall must be gone at once rather than
        // fade out beside the new one.
        ASSERT_EQ(snowfalls().size(), 1u);
        EXPECT_EQ(snowfalls()[0]->getTotalParticles(), step.particles);
        harness.advance(1);
    }
}

TEST_F(WinterHome, TheWordShowsTwoSecondsAndASecondTapRestartsThem) {
    enter();
    harness.tap(506, 705);
    advanceTo(1.9);
    EXPECT_TRUE(word()->isVisible());
    advanceTo(2.1);
    EXPECT_FALSE(word()->isVisible());

    harness.tap(661, 705);
    // Read from the clock after the tap, so the checks below are relative to the tap and do not
    // depend on what came before.
    const double first = sinceEntered();
    advanceTo(first + 1.5);
    harness.tap(661, 705);  // the same flake: only the word again
    const double second = sinceEntered();
    // The second tap comes 1.5 s after the first, so the word must stay until 3.5 s. A hide left
    // over from the first tap would fire at 2.0 s, and this look at 2.1 s would catch it.
    advanceTo(first + 2.1);
    EXPECT_TRUE(word()->isVisible()) << "the first tap's hide cut the second tap's two seconds short";
    advanceTo(second + 1.9);
    EXPECT_TRUE(word()->isVisible());
    advanceTo(second + 2.1);
    EXPECT_FALSE(word()->isVisible());
}

// ---- The pointer ----

struct PointerCase {
    // The draw picks the first spot of the walk. Draw 0 starts at (415, 175) and visits all seven
    // spots, draw 3 joins at the fourth, (962, 303), and draw 7 puts the pointer on the first spot
    // and leaves it there.
    long firstDraw;
    std::vector<Vec2> every8Seconds;  // from entering on; the last one stays
};

class PointerWalk : public WinterHome, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerWalk, MovesEveryEightSecondsByItsTableThenRests) {
    const PointerCase& c = GetParam();
    // The clock has to be set before entering, because the starting spot is drawn from a seed
    // taken from the time. Searching for a fitting second avoids relying on fixed seeds.
    harness.startAt(secondWithFirstDraw(c.firstDraw, 1451606400.0));
    enter();
    for (std::size_t k = 0; k < c.every8Seconds.size(); ++k) {
        // Looks four frames after each multiple of 8 s and again four frames before the next. A
        // move is thereby held to a window of eight frames, from about 7.93 s to 8.07 s for the
        // first one.
        advanceTo(8.0 * static_cast<double>(k) + 4 * kFrame);
        ASSERT_NE(pointer(), nullptr);
        EXPECT_TRUE(near(pointer()->getPosition(), c.every8Seconds[k])) << "at " << 8 * k << " s";
        advanceTo(8.0 * static_cast<double>(k + 1) - 4 * kFrame);
        EXPECT_TRUE(near(pointer()->getPosition(), c.every8Seconds[k]))
            << "moved before " << 8 * (k + 1) << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PointerWalk,
    ::testing::Values(PointerCase{3,
                                  {{962, 303}, {506, 705}, {661, 705}, {813, 705}, {813, 705}, {813, 705}}},
                      PointerCase{7, {{415, 175}, {415, 175}, {415, 175}}},
                      PointerCase{0,
                                  {{415, 175},
                                   {213, 405},
                                   {718, 425},
                                   {962, 303},
                                   {506, 705},
                                   {661, 705},
                                   {813, 705},
                                   {813, 705}}}),
    [](const auto& c) { return "FirstDraw" + std::to_string(c.param.firstDraw); });

TEST_F(WinterHome, ThePointerPulsesForEver) {
    enter();
    for (int cycle = 0; cycle < 3; ++cycle) {
        // One pulse lasts 1.2 s and peaks half way, so the peaks fall at 0.6, 1.8 and 3.0 s and
        // the rests at 1.2, 2.4 and 3.6 s. Only the scale is read, so the randomly drawn spot does
        // not matter.
        advanceTo(1.2 * cycle + 0.6);
        EXPECT_NEAR(pointer()->getScale(), 1.2f, 0.01f);
        advanceTo(1.2 * cycle + 1.2);
        EXPECT_NEAR(pointer()->getScale(), 1.0f, 0.01f);
    }
}

// Ties the pointer's fixed spots to the generated layout: if an object is moved there, the pointer
// would show the player a place where a tap does nothing. No layout is written here, so the one
// from SetUp is used.
TEST_F(WinterHome, TheGeneratedLayoutPutsADoorOrAFlakeUnderEveryPointerSpot) {
    struct Spot {
        Vec2 at;
        int tag;
    };
    const Spot spots[] = {{{415, 175}, 11}, {{213, 405}, 12}, {{718, 425}, 13}, {{962, 303}, 28},
                          {{506, 705}, 24}, {{661, 705}, 25}, {{813, 705}, 26}};
    enter();
    for (const Spot& spot : spots) {
        const engine::Node* thing = harness.find({spot.tag});
        ASSERT_NE(thing, nullptr);
        // The pond is tested against its fixed tap rectangle, since its picture has no say in what
        // it accepts. The others are tested against the bounds of their pictures.
        const bool inside = spot.tag == 11 ? engine::Rect(128, 140, 485, 100).containsPoint(spot.at)
                                           : thing->getBoundingBox().containsPoint(spot.at);
        EXPECT_TRUE(inside) << "tag " << spot.tag;
    }
}

}  // namespace
