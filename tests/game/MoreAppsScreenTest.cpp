/*
 * Runs the main scene in an offscreen window and compares rendered pixels with the colours the
 * sample catalogue gives its icons. The Java host, server address and asset paths are set before
 * the scene is created; frames are then stepped by hand, first until the HTTP client is idle, then
 * up to two chosen moments. At each, the icon is found through the scene tree, its position is
 * turned into a window pixel and that pixel is checked. The game is torn down before the server,
 * host and scratch directory go away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/JNItools.h"
#include "Classes/ZWHttpSingleton.h"
#include "Classes/ZWMainScene.h"
#include "Classes/ZWMoreIconLayer.h"
#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JniHelper.h"
#include "engine/services/TextureCache.h"
#include "tools/catalogueserver/SampleCatalogue.h"
#include "tools/loopbackhttp/LoopbackHttpServer.h"

// The main menu drawn for real over the generated asset tree, its sign fed by the sample
// catalogue server: what a person sees, down to the pixels of the icon.
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Half the design size: the picture is the same, the software renderer has a quarter of the work.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 384;
// 640 / 1280 and 384 / 768 both give 0.5; a new window size has to keep the two ratios equal and
// change this value with them.
constexpr float kPixelsPerUnit = 0.5f;

// Owns a new directory for the length of the test. Copying is disabled because the copy's
// destructor would delete the directory under the original.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "winter-sign-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no scratch directory");
        }
        m_path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Looks exactly two levels down, at the children of the scene's layers, and returns a pointer the
// scene still owns, or null when there is no sign.
ZWMoreIconLayer* signOf(engine::Scene* scene) {
    for (const auto& layer : scene->getChildren()) {
        for (const auto& child : layer->getChildren()) {
            if (auto* sign = dynamic_cast<ZWMoreIconLayer*>(child.get())) {
                return sign;
            }
        }
    }
    return nullptr;
}

// Follows tag 1 through three levels; the cast is unchecked, so the sign's nesting and tags must
// match this chain.
engine::MenuItemSprite* iconOf(ZWMoreIconLayer* sign) {
    return static_cast<engine::MenuItemSprite*>(sign->getChildByTag(1)->getChildByTag(1)->getChildByTag(1));
}

// The desktop platform with the game's design resolution; the engine is torn down before it.
class DrawnGame {
  public:
    DrawnGame() {
        engine::Director::getInstance().setDesignResolutionSize(1280, 768,
                                                                engine::ResolutionPolicy::ExactFit);
    }
    // Members outlive the destructor body, so the director, HTTP client and caches are finished
    // with while app still exists. The caches are emptied only after the director's last loop
    // pass.
    ~DrawnGame() {
        engine::Director& director = engine::Director::getInstance();
        director.end();
        director.mainLoop(0.0f);
        engine::HttpClient::getInstance().shutdown();
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        director.reset();
    }
    DrawnGame(const DrawnGame&) = delete;
    DrawnGame& operator=(const DrawnGame&) = delete;

    engine::SdlApp app{{.width = kWindowWidth, .height = kWindowHeight, .offscreen = true, .audio = false}};
};

TEST(MoreAppsScreenTest, TheMainMenuSignShowsTheServersIconsInTurn) {
    ScratchDirectory writable;
    engine::RecordingJavaHost host;
    host.addStaticMethod(JNItools::kActivityClass, "isNetWorkOk", "()Z").returns(true);
    host.addStaticMethod(JNItools::kActivityClass, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
    engine::JniHelper::setJavaVM(host.vm());
    winter::net::LoopbackHttpServer server;
    winter::catalogue::serveSample(server, 3);
    ZWHttpSingleton::setCatalogueServer(server.baseUrl());

    engine::FileUtils::getInstance().setAssetRoot(WINTER_ASSET_DIR);
    engine::FileUtils::getInstance().setWritablePath((writable.path() / "writable").string());
    {
        DrawnGame game;
        engine::SdlApp& app = game.app;
        engine::Director& director = engine::Director::getInstance();
        director.runWithScene(ZWMainScene::scene());

        // The catalogue and its icons arrive while the sign hangs with the default icon.
        ZWHttpSingleton* client = ZWHttpSingleton::getInstance();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Frames serve as the clock: those spent loading count towards the moments below, so load
        // time does not shift the schedule.
        int frames = 0;
        // Real time bounds the wait, so a stalled download ends at the assertion below after about
        // 10 s.
        while (client->isBusy() && std::chrono::steady_clock::now() < limit) {
            (void)engine::HttpClient::getInstance().waitForResponse(std::chrono::milliseconds(10));
            app.stepFrame(kFrame);
            ++frames;
        }
        ASSERT_FALSE(client->isBusy());
        ASSERT_EQ(client->getIconsArray().size(), 3U);

        // The first pull-up (16 s) brings icon 1 down by 18.3 s, the second icon 2 by 35.4 s.
        const struct {
            float seconds;
            int icon;
        } moments[] = {{18.5f, 1}, {35.5f, 2}};
        for (const auto& moment : moments) {
            SCOPED_TRACE(moment.icon);
            // At 60 frames a second, 18.5 s is frame 1110 and 35.5 s is frame 2130; lround absorbs
            // the float error in the division.
            while (frames < std::lround(moment.seconds / kFrame)) {
                app.stepFrame(kFrame);
                ++frames;
            }
            ZWMoreIconLayer* sign = signOf(director.getRunningScene());
            ASSERT_NE(sign, nullptr);
            engine::MenuItemSprite* icon = iconOf(sign);
            const engine::Size size = icon->getContentSize();
            // A point of the icon's coloured face below its number, wherever the swing has put it.
            const engine::Vec2 face = icon->convertToWorldSpace({size.width / 2, size.height * 0.15f});
            ASSERT_LT(face.y, 768.0f) << "the icon hangs out of sight";
            // World y grows upwards while image rows count from the top, hence the flip: a face at
            // (400, 600) is read at column 200, row 383 - 300 = 83.
            const engine::Rgba pixel =
                app.lastFrame().at(static_cast<int>(face.x * kPixelsPerUnit),
                                   kWindowHeight - 1 - static_cast<int>(face.y * kPixelsPerUnit));
            // Saved before the colour checks, so a mismatch still leaves a picture to look at.
            ASSERT_TRUE(app.saveScreenshot(WINTER_SCREENSHOT_DIR "/more-apps-sign-" +
                                           std::to_string(moment.icon) + ".png"));
            const auto colour = winter::catalogue::iconColour(moment.icon);
            EXPECT_NEAR(pixel.r, colour.r, 12);
            EXPECT_NEAR(pixel.g, colour.g, 12);
            EXPECT_NEAR(pixel.b, colour.b, 12);
        }
    }
    engine::JniHelper::setJavaVM(nullptr);
}

}  // namespace
