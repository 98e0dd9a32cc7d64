#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/ECicehouseLayer.h"
#include "Classes/ECinhouseLayer.h"
#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SKFollowReadMenu.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/WinLayer.h"
#include "Classes/ZWParentControlLayer.h"
#include "Classes/ZWSCFlashCard.h"
#include "Classes/ZWSCSkating.h"
#include "Classes/ZWSCTest.h"
#include "Classes/ZWSnowHomeLayer.h"
#include "engine/backend/headless/SceneQuery.h"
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

// Frames of the winter home, the parents' corner, the flash cards, the ice house, the picture quiz,
// the win screen, the dressing-up game, the skating game and follow-read drawn by the SDL backend from
// the generated asset tree, saved as PNG files in WINTER_SCREENSHOT_DIR for a person to look at, and
// checked where a picture can be checked by pixels: the pointer pulses, a snowfall shows, the goals
// picture scrolls inside its clipped view, a dragged letter follows the finger, a spelled word fills
// its slots, the ice house is built brick by brick, the quiz's boards hang in view, the win screen's
// rays turn, the dressed animal changes its picture, the skating game's veil lifts and its characters
// leave their places in the middle of their acts, the follow-read characters pulse, a sentence
// replaces a word.

namespace {

using engine::Rgba;
using engine::RgbaImage;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kStart = 1451606400.0;  // 2016-01-01T00:00:00Z

// The first whole second from `from` on whose first draw of srand48(t) % modulus is `draw`.
double secondWithFirstDraw(long draw, double from, long modulus = 8) {
    for (long t = static_cast<long>(from);; ++t) {
        srand48(t);
        if (lrand48() % modulus == draw) {
            return static_cast<double>(t);
        }
    }
}

// The first whole second from `from` on whose first draw of srand48(t) % 2 is `animal`.
double secondDrawingAnimal(long animal, double from) {
    for (long t = static_cast<long>(from);; ++t) {
        srand48(t);
        if (lrand48() % 2 == animal) {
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

TEST_F(Screenshot, IceHouseIsBuiltBrickByBrickUpToTheOpenDoors) {
    ECicehouseLayer* game = ECicehouseLayer::create();
    run(engine::sceneHolding(game));
    advance(4);  // the outlines have gone, the first bricks lie in the row, the word is shown
    const RgbaImage empty = frame();
    save("ice-house-first-turn");
    for (int n = 1; n <= 14; ++n) {
        for (int frames = 0; frames < 600; ++frames) {
            const engine::Sprite* brick = game->getTurn() == n ? game->getBrick(n) : nullptr;
            if (brick && game->isTouchAllowed() && brick->numberOfRunningActions() == 0) {
                break;
            }
            step(1);
        }
        ASSERT_EQ(game->getTurn(), n);
        // The wanted picture is the one tagged with the wanted word.
        Vec2 from;
        for (int index = 0; index < 4; ++index) {
            const engine::Sprite* picture = game->getTurnPicture(index);
            if (picture && picture->getTag() == game->getWantedWord()) {
                from = picture->getPosition();
            }
        }
        if (n == 5) {
            save("ice-house-second-row");
        }
        drag(from, game->getOutline(n + 1)->getPosition(), 10);
        ASSERT_EQ(game->getBrick(n)->getTag(), 999) << "brick " << n << " was not placed";
    }
    advance(2.5);  // the lion's walk, the smoke, the doors, the sparkles, the cheer
    save("ice-house-finished");
    advance(3);
    const RgbaImage finished = frame();
    save("ice-house-finished-later");
    // Fourteen bricks of 112 x 72 fill the house area that showed the background before.
    EXPECT_GT(changedPixels(empty, finished, {398, 324, 456, 294}), 14 * 112 * 72 / 2);
}

TEST_F(Screenshot, QuizQuestionHangsFourBoardsWithTheirPicturesInView) {
    stop();
    start(secondWithFirstDraw(1, kStart, 3));  // the first question has four boards, on layout 1
    run(engine::sceneHolding(ZWSCTest::create()));
    advance(0.2);
    const RgbaImage empty = frame();
    advance(2.3);  // hanging still, the lion has said the word and the band is up
    const RgbaImage question = frame();
    save("quiz-four-boards");
    const engine::Node* quiz = engine::Director::getInstance().getRunningScene()->getChildren().at(0).get();
    for (int board = 0; board < 4; ++board) {
        const engine::Node* picture = quiz->getChildByTag(23 + 10 * board);
        ASSERT_NE(picture, nullptr) << "board " << board;
        const Vec2 at = picture->getPosition();
        EXPECT_GT(changedPixels(empty, question, {at.x - 60, at.y - 60, 120, 120}), 120 * 120 / 2)
            << "nothing drawn on board " << board;
    }
    // The word band at the bottom left: the asked word's picture above its word's strip.
    EXPECT_GT(changedPixels(empty, question, {485, 85, 70, 70}), 70 * 70 / 3);
    EXPECT_GT(changedPixels(empty, question, {400, 48, 240, 22}), 240 * 22 / 2);
}

TEST_F(Screenshot, WinScreenTurnsItsRaysAroundTheLion) {
    run(WinLayer::scene());
    advance(1);
    const RgbaImage first = frame();
    save("win-screen");
    advance(0.5);
    const RgbaImage later = frame();
    // The rays turn around the middle; the lion in front of them stands still.
    EXPECT_GT(changedPixels(first, later, {0, 0, 1280, 768}), 5000);
    EXPECT_LT(changedPixels(first, later, {598, 405, 80, 40}), 80 * 40 / 10);
}

// The remote control used, the door opened, the jacket and the pants on; the hat in the hand.
class HalfDressed : public Screenshot, public ::testing::WithParamInterface<long> {
  protected:
    // Waits in tenths of a second: nothing there needs every frame drawn.
    void wait(double seconds) {
        constexpr float kStep = 0.1f;
        for (long i = std::lround(seconds / kStep); i > 0; --i) {
            engine::Clock::getInstance().advance(kStep);
            app->stepFrame(kStep);
        }
    }
};

TEST_P(HalfDressed, TheAnimalWearsThePiecesPutOnAndTheHandHoldsTheNext) {
    const long animal = GetParam();
    const char* name = animal == 0 ? "dog" : "rabbit";
    // Each animal's jacket and pants zones, at their centres.
    const Vec2 jacketZone = animal == 0 ? Vec2{351, 260} : Vec2{386.5f, 265.5f};
    const Vec2 pantsZone = animal == 0 ? Vec2{420.5f, 234} : Vec2{420, 235};
    const engine::Rect animalArea{294, 322, 240, 300};
    stop();
    start(secondDrawingAnimal(animal, kStart));
    run(ECinhouseLayer::scene());
    wait(4.7);
    tap({88, 160});  // the remote control
    wait(3.1);
    tap({957, 287});  // the door
    wait(3.3);
    const RgbaImage cold = frame();
    save(std::string("dressing-up-") + name + "-cold");
    drag({236, 186}, jacketZone, 12);
    wait(2.4);
    drag({236, 186}, pantsZone, 12);
    wait(2.4);
    save(std::string("dressing-up-") + name + "-half-dressed");
    const RgbaImage dressed = frame();
    EXPECT_GT(changedPixels(cold, dressed, animalArea), 2000) << "the animal looks the same";
    // The hat is held out where the jacket was.
    EXPECT_GT(changedPixels(cold, dressed, {171, 121, 130, 130}), 1000) << "no new piece in the hand";
}

INSTANTIATE_TEST_SUITE_P(Animals, HalfDressed, ::testing::Values(0L, 1L),
                         [](const auto& c) { return c.param == 0 ? "Dog" : "Rabbit"; });

// The generated layout: the ice blocks, then the lion, the mouse, the elephant and the sled.
TEST_F(Screenshot, SkatingIceLiftsAndTheActsRunOverThePond) {
    run(engine::sceneHolding(ZWSCSkating::create()));
    engine::Layer* game = engine::scene_query::layerOf(*engine::Director::getInstance().getRunningScene());
    ASSERT_NE(game, nullptr);
    const auto place = [game](int tag) { return game->getChildByTag(tag)->getPosition(); };
    advance(3.5);  // the hint hand has come
    const RgbaImage veiled = frame();
    save("skating-ice");

    for (int tag = 51; tag <= 55; ++tag) {
        tap(place(tag));
    }
    advance(0.4);  // five blocks cracked, the "ice" board up
    save("skating-ice-cracked");
    for (int tag = 56; tag <= 61; ++tag) {
        tap(place(tag));
    }
    advance(0.7);
    const RgbaImage open = frame();
    save("skating-pond");
    // The veil greyed the whole picture: lifted, most of the screen brightens.
    EXPECT_GT(changedPixels(veiled, open, {0, 0, 1280, 768}, 12), 1280 * 768 / 2);

    tap({290, 380});  // the lion
    tap({90, 230});   // the mouse
    tap({350, 652});  // the elephant
    tap(place(3));    // the sled
    advance(1.6 + 0.3);
    save("skating-elephant-down");
    advance(1.3);  // the lion on its loop, the mouse on the ice, the elephant gone
    const RgbaImage acting = frame();
    save("skating-acts");
    EXPECT_GT(changedPixels(open, acting, {170, 252, 160, 160}), 3000) << "the lion is still at home";
    EXPECT_GT(changedPixels(open, acting, {213, 577, 170, 150}), 3000) << "the elephant is still at the top";

    // From state 2 the sled turns half round at its left stop.
    advance(3);
    const auto* skating = dynamic_cast<const ZWSCSkating*>(game);
    while (skating->flags().sledState != 2) {
        tap(place(3));
        advance(3.1);
    }
    tap(place(3));
    advance(0.8 + 0.25);  // halfway through the turn
    save("skating-sled-turning");
    EXPECT_LT(std::abs(game->getChildByTag(3)->getOrbitScaleX()), 0.5f);
}

TEST_F(Screenshot, FollowReadMenuShowsTheTitleAndBothCharactersPulsing) {
    run(SKFollowReadMenu::scene());
    const RgbaImage rest = frame();
    save("follow-read-menu");
    advance(0.5 - kFrame);  // both characters at 1.05 times their size
    const RgbaImage pulsed = frame();
    EXPECT_GT(changedPixels(rest, pulsed, {336 - 158, 211 - 158, 316, 316}), 300) << "the dog does not pulse";
    EXPECT_GT(changedPixels(rest, pulsed, {973 - 158, 152 - 152, 316, 310}), 300)
        << "the rabbit does not pulse";
    EXPECT_EQ(changedPixels(rest, pulsed, {340, 480, 600, 90}), 0) << "the title moved";
}

TEST_F(Screenshot, FollowReadScreenOnASentencePage) {
    // The host's reports, as the recorder would deliver them; they are taken at the next frame.
    const auto finishPlaying = [this] {
        Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(nullptr, nullptr);
        step(1);
    };
    const auto finishRecording = [this] {
        Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording(nullptr, nullptr);
        step(1);
    };
    run(SKFollowRead::scene(true));
    finishPlaying();  // the opening instruction
    finishPlaying();  // page 1 said
    finishRecording();
    advance(0.3);
    const RgbaImage wordPage = frame();
    save("follow-read-word");
    const Vec2 next = SKFollowRead::shareSKFollowRead()->getBgBatch()->getChildByTag(505)->getPosition();
    for (int page = 2; page <= 15; ++page) {
        tap(next);
        advance(0.9);
        finishPlaying();
        finishRecording();
    }
    ASSERT_EQ(SKFollowRead::shareSKFollowRead()->getPageIndex(), 15);
    advance(0.3);
    const RgbaImage sentencePage = frame();
    save("follow-read-sentence");
    EXPECT_GT(changedPixels(wordPage, sentencePage, {275, 148, 400, 80}), 1000)
        << "the sentence is not shown";
    EXPECT_GT(changedPixels(wordPage, sentencePage, {632, 58, 260, 260}), 1000)
        << "the picture did not change";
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
