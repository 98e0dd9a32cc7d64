#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/ZWParentControlLayer.h"
#include "Classes/ZWSCFlashCard.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "engine/services/UserDefault.h"
#include "tests/engine/services/TempDir.h"

// Frames of the winter home, the parents' corner and the flash cards drawn by the SDL backend from
// the generated asset tree, saved as PNG files in WINTER_SCREENSHOT_DIR for a person to look at, and
// checked where a picture can be checked by pixels: the pointer pulses, a snowfall shows, the goals
// picture scrolls inside its clipped view, a dragged letter follows the finger, a spelled word
// fills its slots.

namespace {

using engine::Rgba;
using engine::RgbaImage;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kStart = 1451606400.0;  // 2016-01-01T00:00:00Z

// The first whole second from `from` on whose first draw of srand48(t) % 8 is `draw`.
double secondWithFirstDraw(long draw, double from) {
    for (long t = static_cast<long>(from);; ++t) {
        srand48(t);
        if (lrand48() % 8 == draw) {
            return static_cast<double>(t);
        }
    }
}

// Summed over the three channels; the default lets antialiasing noise through.
bool differs(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > tolerance;
}

// The window pixel of a design point: a 1280 x 768 window shows the design area 1:1, y turned down.
int px(float x) {
    return static_cast<int>(std::floor(x));
}
int py(float y) {
    return static_cast<int>(std::floor(768.0f - y));
}

class Screenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        // No display and no sound device needed, unless the caller asks for other drivers.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::FileUtils::getInstance().setAssetRoot(WINTER_ASSET_DIR);
        engine::FileUtils::getInstance().setWritablePath(writable.path());
        engine::UserDefault::getInstance().reload();
        std::filesystem::create_directories(WINTER_SCREENSHOT_DIR);
        start(kStart);
    }
    void TearDown() override { stop(); }

    void start(double epochSeconds) {
        engine::Clock::getInstance().setTime(epochSeconds);
        app = std::make_unique<engine::SdlApp>(engine::SdlApp::Options{"screenshot", 1280, 768, true, false});
        engine::Director::getInstance().setDesignResolutionSize(1280, 768,
                                                                engine::ResolutionPolicy::ExactFit);
    }
    void stop() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::current().drain();
        app.reset();
        engine::Clock::getInstance().useSystemClock();
    }

    void run(engine::Scene* scene) {
        engine::Director::getInstance().runWithScene(scene);
        step(1);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Clock::getInstance().advance(kFrame);
            app->stepFrame(kFrame);
        }
    }
    void advance(double seconds) { step(static_cast<int>(std::lround(seconds * 60.0))); }

    static void pushMouse(Uint32 type, Vec2 design) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = px(design.x);
            event.motion.y = py(design.y);
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = px(design.x);
            event.button.y = py(design.y);
        }
        SDL_PushEvent(&event);
    }
    void tap(Vec2 design) {
        pushMouse(SDL_MOUSEBUTTONDOWN, design);
        step(1);
        pushMouse(SDL_MOUSEBUTTONUP, design);
        step(1);
    }
    void drag(Vec2 from, Vec2 to, int moves) {
        pushMouse(SDL_MOUSEBUTTONDOWN, from);
        step(1);
        for (int i = 1; i <= moves; ++i) {
            pushMouse(SDL_MOUSEMOTION,
                      from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
            step(1);
        }
        pushMouse(SDL_MOUSEBUTTONUP, to);
        step(1);
    }

    [[nodiscard]] RgbaImage frame() const { return app->lastFrame(); }
    void save(const std::string& name) const {
        EXPECT_TRUE(app->saveScreenshot(std::string(WINTER_SCREENSHOT_DIR) + "/" + name + ".png"));
    }

    // Pixels that differ between two frames inside a design rectangle.
    static int changedPixels(const RgbaImage& a, const RgbaImage& b, engine::Rect area, int tolerance = 24) {
        int count = 0;
        for (int y = py(area.getMaxY()); y < py(area.getMinY()); ++y) {
            for (int x = px(area.getMinX()); x < px(area.getMaxX()); ++x) {
                count += differs(a.at(x, y), b.at(x, y), tolerance) ? 1 : 0;
            }
        }
        return count;
    }

    // The child of the running screen with the tag.
    [[nodiscard]] static engine::Node* screenChild(int tag) {
        const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren()[0]->getChildByTag(tag) : nullptr;
    }

    engine::test::TempDir writable;
    std::unique_ptr<engine::SdlApp> app;
};

TEST_F(Screenshot, WinterHomePointerPulsesOverThePond) {
    stop();
    start(secondWithFirstDraw(0, kStart));  // the pointer's first spot is the pond, (415, 175)
    run(ZWSnowHomeLayer::scene());
    const RgbaImage rest = frame();
    save("winter-home");
    advance(0.6 - kFrame);  // the pulse at its largest, 1.2 times the pointer's 90 units
    const RgbaImage pulsed = frame();
    save("winter-home-pulse");
    // The pointer's picture spreads over its grown box; nothing else moves there.
    EXPECT_GT(changedPixels(rest, pulsed, {415 - 54, 175 - 54, 108, 108}), 300);
}

TEST_F(Screenshot, WinterHomeSnowfallShowsAfterAFlakeTap) {
    // The same three seconds twice on the virtual clock, once without and once with a flake tap.
    const auto play = [this](bool tapFlake) {
        stop();
        start(kStart);
        run(ZWSnowHomeLayer::scene());
        advance(0.5);
        if (tapFlake) {
            tap({506, 705});
        } else {
            step(2);
        }
        advance(1);
        if (tapFlake) {
            save("winter-home-word");
        }
        advance(1.5);  // the word has gone again
        return frame();
    };
    const RgbaImage quiet = play(false);
    const RgbaImage snowing = play(true);
    save("winter-home-snowfall");
    const int snow = changedPixels(quiet, snowing, {0, 0, 1280, 768});
    EXPECT_GT(snow, 500) << "no snowfall drawn";
    // The word picture has been hidden again: its middle is the same in both frames.
    EXPECT_LT(changedPixels(quiet, snowing, {462, 574, 100, 20}), 200);
}

TEST_F(Screenshot, ParentsCornerScrollsTheGoalsPictureInsideItsView) {
    run(ZWParentControlLayer::scene());
    const RgbaImage opened = frame();
    save("parents-corner");
    // Opened 18 units short of the view's top edge (575); pulled down, it settles with its top there.
    drag({640, 300}, {640, 220}, 15);
    advance(3);
    const RgbaImage settled = frame();
    save("parents-corner-scrolled");
    EXPECT_GT(changedPixels(opened, settled, {300, 300, 680, 250}), 2000) << "the text did not move";
    // The strip just below the view's top showed the panel, whose white is close to the picture's.
    EXPECT_GT(changedPixels(opened, settled, {300, 559, 680, 14}, 6), 680 * 14 / 2)
        << "the strip still shows the panel";
    // Above the view the panel is drawn the same: the picture is clipped to the view.
    EXPECT_EQ(changedPixels(opened, settled, {300, 577, 680, 30}), 0);
}

// The flash cards: letter i of a word has tag 101 + i, its slot 51 + i; letters scatter and become
// draggable within 2.9 s of a card's build.
constexpr double kCardTouchable = 2.9;
constexpr Vec2 kFlashCardNextArrow{863, 315};

TEST_F(Screenshot, FlashCardLetterFollowsTheFingerAmongTheScatteredLetters) {
    run(engine::sceneHolding(ZWSCFlashCard::create()));
    advance(kCardTouchable);
    tap(kFlashCardNextArrow);  // "snowflake", nine letters
    advance(kCardTouchable);
    const RgbaImage scattered = frame();
    const Vec2 from = screenChild(106)->getPosition();  // its L
    const Vec2 to{640, 300};
    pushMouse(SDL_MOUSEBUTTONDOWN, from);
    step(1);
    for (int i = 1; i <= 10; ++i) {
        pushMouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / 10.0f));
        step(1);
    }
    save("flash-card-drag");
    const RgbaImage dragging = frame();
    EXPECT_TRUE(screenChild(106)->getPosition().x == to.x && screenChild(106)->getPosition().y == to.y);
    // The letter is drawn under the finger and gone from its home spot.
    EXPECT_GT(changedPixels(scattered, dragging, {to.x - 25, to.y - 30, 50, 60}), 500);
    EXPECT_GT(changedPixels(scattered, dragging, {from.x - 25, from.y - 30, 50, 60}), 500);
    pushMouse(SDL_MOUSEBUTTONUP, to);
    step(1);
}

TEST_F(Screenshot, FlashCardSpelledWordFillsItsSlots) {
    run(engine::sceneHolding(ZWSCFlashCard::create()));
    advance(kCardTouchable);
    const RgbaImage scattered = frame();
    for (int slot = 51; slot <= 54; ++slot) {
        drag(screenChild(slot + 50)->getPosition(), screenChild(slot)->getPosition(), 8);
        advance(0.6);
    }
    advance(0.3);  // the word-complete effect is under way
    save("flash-card-complete");
    const RgbaImage spelled = frame();
    ASSERT_NE(screenChild(500), nullptr);
    // Each slot of "snow" (x 543, 603, 663, 728 at y 170) now shows its placed letter.
    for (const float x : {543.0f, 603.0f, 663.0f, 728.0f}) {
        EXPECT_GT(changedPixels(scattered, spelled, {x - 20, 150, 40, 40}), 200) << x;
    }
}

}  // namespace
