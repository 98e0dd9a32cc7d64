/*
 * Plays particle effects read from property list files on a running scene and checks the particles
 * after an exact number of frames. The helpers write an effect into temporary assets, create a
 * system from it and add it to the scene; frames() then steps the director by 1/60 s, so births,
 * ages and sizes can be worked out by hand. Further tests cover the end of an effect, broken
 * files, repeatable randomness and the quads sent to a recording renderer.
 */
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/TestAssets.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// Writes each value as a real, even counts such as maxParticles, so the reader has to accept that
// form as well as integers. Keys and values go in unescaped and must be plain text.
std::string effect(const std::map<std::string, std::string>& values) {
    std::string body;
    for (const auto& [key, value] : values) {
        body += "<key>" + key + "</key><real>" + value + "</real>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

// An effect on the running scene, driven frame by frame.
class ParticleSystemTest : public ::testing::Test {
  protected:
    // The frame makes the scene current before an effect joins it, so later frame counts start at
    // the effect's first update.
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        frames(1);
    }
    void TearDown() override { Director::getInstance().reset(); }

    ParticleSystem* add(const std::string& file, const std::map<std::string, std::string>& values) {
        assets.write(file, effect(values));
        return addExisting(file);
    }
    ParticleSystem* addExisting(const std::string& file) {
        ParticleSystem* system = ParticleSystem::create(file);
        scene->addChild(system);
        return system;
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance().mainLoop(kFrame);
        }
    }

    test::TempAssets assets;
    Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, SettingsComeFromTheFile) {
    assets.writePng("spark.png", 32, 16);
    assets.write("spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>duration</key><real>2</real>
  <key>maxParticles</key><integer>50</integer>
  <key>emissionRate</key><real>60</real>
  <key>particleLifespan</key><real>1.5</real>
  <key>speed</key><real>120</real>
  <key>angle</key><real>90</real>
  <key>gravityx</key><real>30</real>
  <key>gravityy</key><real>-60</real>
  <key>startParticleSize</key><real>20</real>
  <key>finishParticleSize</key><real>5</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>textureFileName</key><string>spark.png</string>
  <key>blendAdditive</key><integer>1</integer>
</dict></plist>)");
    ParticleSystem* system = addExisting("spark.plist");
    EXPECT_EQ(system->getDuration(), 2.0f);
    EXPECT_EQ(system->getTotalParticles(), 50u);
    EXPECT_EQ(system->getEmissionRate(), 60.0f);
    EXPECT_TRUE(system->isBlendAdditive());
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getContentSize(), Size(32, 16));

    // At 60 per second one frame yields one particle, which also ages and moves in the frame of
    // its birth.
    frames(1);
    ASSERT_EQ(system->getParticleCount(), 1u);
    const ParticleSystem::Particle& p = system->getParticles()[0];
    // Straight up at 120 units/s, then one frame of gravity.
    EXPECT_NEAR(p.velocity.x, 30 * kFrame, 1e-4);
    EXPECT_NEAR(p.velocity.y, 120 - 60 * kFrame, 1e-4);
    // Velocity changes first and the new value moves the particle: 120 - 1 = 119, so y is 119 /
    // 60, about 1.983. Moving before accelerating would give 2.
    EXPECT_NEAR(p.position.y, (120 - 60 * kFrame) * kFrame, 1e-4);
    EXPECT_NEAR(p.timeToLive, 1.5f - kFrame, 1e-5);
    EXPECT_NEAR(p.size, 20 - 15 / 1.5f * kFrame, 1e-4);
    // The file names no finish green, and green keeps its start value; fading towards 0 would
    // already have brought it to about 0.494.
    EXPECT_NEAR(p.color.g, 0.5f, 1e-6);
    EXPECT_NEAR(p.color.a, 1 - kFrame / 1.5f, 1e-5);
}

struct EmissionCase {
    const char* name;
    std::map<std::string, std::string> values;
    int frames;
    std::size_t alive;
};

void PrintTo(const EmissionCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticleEmissionTest : public ParticleSystemTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmissionTest, ParticlesAliveAfterSomeFrames) {
    ParticleSystem* system = add("effect.plist", GetParam().values);
    frames(GetParam().frames);
    EXPECT_EQ(system->getParticleCount(), GetParam().alive);
}

// The rate accrues across frames: 10 per second is a sixth of a particle per frame, so one appears
// every sixth frame, while 300 per second gives five at once. A lifespan of 100 s keeps deaths out
// of the cases that count births. With 0.55 s, or 33 frames, the six born on frames 90 to 120 are
// left. By default 20 particles over 2 s make 10 per second.
INSTANTIATE_TEST_SUITE_P(
    Rates, ParticleEmissionTest,
    ::testing::Values(
        EmissionCase{"TenPerSecondForOneSecond",
                     {{"maxParticles", "1000"}, {"emissionRate", "10"}, {"particleLifespan", "100"}},
                     60,
                     10},
        EmissionCase{"TenPerSecondForTwoSeconds",
                     {{"maxParticles", "1000"}, {"emissionRate", "10"}, {"particleLifespan", "100"}},
                     120,
                     20},
        EmissionCase{"SeveralInOneFrame",
                     {{"maxParticles", "1000"}, {"emissionRate", "300"}, {"particleLifespan", "100"}},
                     1,
                     5},
        EmissionCase{"CappedByMaxParticles",
                     {{"maxParticles", "5"}, {"emissionRate", "100"}, {"particleLifespan", "100"}},
                     60,
                     5},
        // Emitted on frames 6, 12, ..., 120; those older than 0.55 s have died.
        EmissionCase{"OldParticlesDie",
                     {{"maxParticles", "1000"}, {"emissionRate", "10"}, {"particleLifespan", "0.55"}},
                     120,
                     6},
        // Without a rate: maxParticles per lifespan.
        EmissionCase{"DefaultRateFillsThePool", {{"maxParticles", "20"}, {"particleLifespan", "2"}}, 60, 10},
        EmissionCase{"EmissionEndsWithTheDuration",
                     {{"maxParticles", "1000"},
                      {"emissionRate", "10"},
                      {"particleLifespan", "100"},
                      {"duration", "0.5"}},
                     120,
                     5}),
    [](const auto& param) { return std::string(param.param.name); });

// Emission stops at frame 30 with the last birth. A life of 0.26 s is 15.6 frames, so that
// particle is still there at frame 44 and gone by frame 46; the system waits for it before
// leaving.
TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfAfterItsLastParticle) {
    ParticleSystem* system = add(
        "burst.plist",
        {{"maxParticles", "100"}, {"emissionRate", "10"}, {"particleLifespan", "0.26"}, {"duration", "0.5"}});
    system->setAutoRemoveOnFinish(true);
    // Auto-removal drops the scene's reference; this one keeps the pointer usable for the last
    // checks.
    system->retain();
    frames(30);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene);
    frames(14);  // the last particle, born at 0.5 s, lives until 0.76 s
    EXPECT_EQ(system->getParent(), scene);
    frames(2);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}

// Two seconds run well past the last death at about 0.75 s, so the system has had time to leave if
// it were going to.
TEST_F(ParticleSystemTest, FinishedSystemStaysWithoutAutoRemove) {
    ParticleSystem* system = add(
        "burst.plist",
        {{"maxParticles", "100"}, {"emissionRate", "10"}, {"particleLifespan", "0.25"}, {"duration", "0.5"}});
    frames(120);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene);
}

// A duration of -1 sets no end, so auto-removal has nothing to act on. A life of 0.95 s is 57
// frames: the ten born on frames 546 to 600 are alive and the one from frame 540 is not.
TEST_F(ParticleSystemTest, EndlessSystemKeepsEmitting) {
    ParticleSystem* system = add(
        "snow.plist",
        {{"maxParticles", "100"}, {"emissionRate", "10"}, {"particleLifespan", "0.95"}, {"duration", "-1"}});
    system->setAutoRemoveOnFinish(true);
    frames(600);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParent(), scene);
    EXPECT_EQ(system->getParticleCount(), 10u);
}

// The five births fall on frames 6 to 30. At frame 60 the oldest is about 54 frames into its 60,
// and by frame 120 the youngest is long past them. After the reset, 60 frames bring ten new ones.
TEST_F(ParticleSystemTest, StopLetsParticlesPlayOutAndResetStartsAgain) {
    ParticleSystem* system =
        add("snow.plist", {{"maxParticles", "100"}, {"emissionRate", "10"}, {"particleLifespan", "1"}});
    frames(30);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 5u);
    frames(30);
    EXPECT_EQ(system->getParticleCount(), 5u);  // none new, none old enough to die
    frames(60);
    EXPECT_EQ(system->getParticleCount(), 0u);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    frames(60);
    EXPECT_EQ(system->getParticleCount(), 10u);
}

struct BrokenCase {
    const char* name;
    const char* content;  // null: no file at all
    const char* logged;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticleBrokenFileTest : public ParticleSystemTest, public ::testing::WithParamInterface<BrokenCase> {};

// After the frame the system may be destroyed, so the test asks the scene for its child count
// instead of using the pointer.
TEST_P(ParticleBrokenFileTest, GivesAnEmptySystemThatIsRemovedAtOnce) {
    const BrokenCase& c = GetParam();
    if (c.content) {
        assets.write("broken.plist", c.content);
    }
    const LogCapture log;
    ParticleSystem* system = ParticleSystem::create("broken.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Loading the same broken file again must add no message, so the count stays at one.
    ParticleSystem::create("broken.plist");
    EXPECT_EQ(log.count(c.logged), 1u);
}

// The last case is a readable dictionary without maxParticles, so it has its own message; the
// others give no dictionary and are reported by file name.
INSTANTIATE_TEST_SUITE_P(
    Files, ParticleBrokenFileTest,
    ::testing::Values(BrokenCase{"Missing", nullptr, "broken.plist"},
                      BrokenCase{"NotAPropertyList", "\x01\x02 not xml", "broken.plist"},
                      BrokenCase{"ArrayAtTheRoot", "<plist version=\"1.0\"><array/></plist>", "broken.plist"},
                      BrokenCase{"NoParticles",
                                 "<plist version=\"1.0\"><dict><key>speed</key><real>3</real></dict></plist>",
                                 "has no particles"}),
    [](const auto& param) { return std::string(param.param.name); });

// srand48 reseeds the C library's shared generator between the two creations and again in mid run.
// Equal particles therefore mean that the systems do not draw from it and start alike for the same
// file.
TEST_F(ParticleSystemTest, SameFilePlaysTheSameWayWhateverTheGlobalGeneratorDoes) {
    const std::map<std::string, std::string> values{{"maxParticles", "50"},
                                                    {"emissionRate", "30"},
                                                    {"particleLifespan", "2"},
                                                    {"particleLifespanVariance", "1"},
                                                    {"speed", "80"},
                                                    {"speedVariance", "40"},
                                                    {"angle", "270"},
                                                    {"angleVariance", "30"},
                                                    {"startParticleSize", "8"},
                                                    {"startParticleSizeVariance", "4"},
                                                    {"sourcePositionVariancex", "600"}};
    ParticleSystem* first = add("flakes.plist", values);
    srand48(12345);
    ParticleSystem* second = addExisting("flakes.plist");
    frames(20);
    srand48(777);
    frames(20);
    // 40 frames at 30 per second make 20 particles. The shortest life, 2 - 1 = 1 s, outlasts the
    // 0.67 s played, so none has died and the indices correspond.
    ASSERT_EQ(first->getParticleCount(), 20u);
    ASSERT_EQ(second->getParticleCount(), 20u);
    // Guards the comparison: if the variances were ignored, the two systems would match as well.
    bool spread = false;
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(first->getParticles()[i].position, second->getParticles()[i].position);
        EXPECT_EQ(first->getParticles()[i].size, second->getParticles()[i].size);
        spread = spread || first->getParticles()[i].position.x != first->getParticles()[0].position.x;
    }
    EXPECT_TRUE(spread);

    ParticleSystem* reseeded = addExisting("flakes.plist");
    // Set before its first frame, so the first particle already draws from the new seed.
    reseeded->setRandomSeed(99);
    frames(5);
    ASSERT_GT(reseeded->getParticleCount(), 0u);
    EXPECT_NE(reseeded->getParticles()[0].position, first->getParticles()[0].position);
}

// 600 per second for 20 frames reaches the limit of 200. The file gives no speed, gravity or
// finish size, so particles keep the position and size they were born with, and the ranges, such
// as 10 - 4 = 6 to 10 + 4 = 14, can be checked afterwards.
TEST_F(ParticleSystemTest, VariancesStayWithinTheirRanges) {
    ParticleSystem* system = add("ranges.plist", {{"maxParticles", "200"},
                                                  {"emissionRate", "600"},
                                                  {"particleLifespan", "10"},
                                                  {"startParticleSize", "10"},
                                                  {"startParticleSizeVariance", "4"},
                                                  {"sourcePositionVariancex", "50"},
                                                  {"sourcePositionVariancey", "5"}});
    frames(20);
    ASSERT_EQ(system->getParticleCount(), 200u);
    for (const auto& p : system->getParticles()) {
        EXPECT_GE(p.size, 6.0f);
        EXPECT_LE(p.size, 14.0f);
        EXPECT_LE(std::abs(p.position.x), 50.0f);
        EXPECT_LE(std::abs(p.position.y), 5.0f);
    }
}

// Keeps copies of the latest frame's quads: beginFrame clears the list, so counts do not add up
// over frames.
class QuadRecorder final : public Renderer {
  public:
    void beginFrame() override { quads.clear(); }
    void drawQuad(const TexturedQuad& quad) override { quads.push_back(quad); }
    void pushClip(const Rect& /*rect*/) override {}
    void popClip() override {}
    void endFrame() override {}
    std::vector<TexturedQuad> quads;
};

TEST_F(ParticleSystemTest, EachParticleIsDrawnAsATintedSquareOfTheTexture) {
    QuadRecorder renderer;
    Director::getInstance().setRenderer(&renderer);
    assets.writePng("dot.png", 8, 8);
    assets.write("dots.plist", R"(<plist version="1.0"><dict>
      <key>maxParticles</key><integer>10</integer><key>emissionRate</key><real>60</real>
      <key>particleLifespan</key><real>5</real><key>startParticleSize</key><real>12</real>
      <key>startColorAlpha</key><real>0.5</real><key>finishColorAlpha</key><real>0.5</real>
      <key>blendAdditive</key><integer>1</integer><key>textureFileName</key><string>dot.png</string>
    </dict></plist>)");
    ParticleSystem* system = addExisting("dots.plist");
    system->setPosition(200, 100);
    frames(3);
    ASSERT_EQ(renderer.quads.size(), 3u);
    const TexturedQuad& quad = renderer.quads[0];
    EXPECT_EQ(quad.texture, system->getTexture());
    EXPECT_EQ(quad.source, Rect(0, 0, 8, 8));
    // The quad takes the particle's size of 12, not the texture's 8.
    EXPECT_EQ(quad.size, Size(12, 12));
    EXPECT_EQ(quad.blend, BlendMode::Additive);
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(quad.opacity, 128);
    // Centred on the particle, which sits at the system's origin (no speed, no spread).
    EXPECT_EQ(quad.transform.apply({6, 6}), Vec2(200, 100));

    // The recorder is a local, so the director must let go of it before the test returns and
    // TearDown runs.
    Director::getInstance().setRenderer(nullptr);
}

// Simulation does not depend on the picture: three frames still give three live particles, but no
// quad reaches the renderer.
TEST_F(ParticleSystemTest, MissingTextureRunsTheEffectWithoutDrawing) {
    QuadRecorder renderer;
    Director::getInstance().setRenderer(&renderer);
    assets.write("ghost.plist", R"(<plist version="1.0"><dict>
      <key>maxParticles</key><integer>10</integer><key>emissionRate</key><real>60</real>
      <key>textureFileName</key><string>nowhere.png</string>
    </dict></plist>)");
    ParticleSystem* system = addExisting("ghost.plist");
    frames(3);
    EXPECT_EQ(system->getParticleCount(), 3u);
    EXPECT_TRUE(renderer.quads.empty());
    Director::getInstance().setRenderer(nullptr);
}

}  // namespace
}  // namespace engine
