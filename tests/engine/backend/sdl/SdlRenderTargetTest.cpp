/*
 * Draws a scene into a RenderTexture, saves it as PNG and reads the file back to check pixels and
 * transparency. The tests use the shared offscreen fixture, whose app supplies the renderer and
 * whose writable folder receives the files. They also check that drawing into a picture leaves the
 * window's frame alone and that a picture can still be saved after the app has gone.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

using SdlRenderTargetTest = OffscreenTest;

// The PNG at `path` as RGBA pixels.
RgbaImage loadPng(const std::string& path) {
    SDL_Surface* file = IMG_Load(path.c_str());
    SDL_Surface* rgba = file ? SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    // Freeing a null surface does nothing, so a file that failed to load passes through here and
    // comes back as an empty image, which the callers' size checks catch.
    SDL_FreeSurface(file);
    if (!rgba) {
        return {};
    }
    RgbaImage image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface may pad its rows, so the two pitches can
        // differ.
        std::memcpy(image.data() + y * image.pitch(),
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(image.pitch()));
    }
    SDL_FreeSurface(rgba);
    return image;
}

TEST_F(SdlRenderTargetTest, NodeDrawnIntoARenderTextureIsSavedAsPng) {
    const RefPtr<Texture> texture = upload(makeSurface(2, 1, {{{0, 0, 1, 1}, kRed}, {{1, 0, 1, 1}, kGreen}}));
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(320, 192);  // the bottom-left quarter of the design area
    sprite->setScaleX(320);
    sprite->setScaleY(384);
    scene->addChild(sprite);
    Director::getInstance().runWithScene(scene);
    app->stepFrame();

    // Design space stretched over a 320 x 192 picture.
    RenderTexture* picture = RenderTexture::create(320, 192);
    ASSERT_TRUE(picture->hasPicture());
    picture->render(*scene);
    ASSERT_TRUE(picture->saveToFile("quobiabc.png"));

    const RgbaImage saved = loadPng(writable.path() + "quobiabc.png");
    ASSERT_EQ(saved.width(), 320);
    ASSERT_EQ(saved.height(), 192);
    // The sprite covers design 0 to 640 by 0 to 384. At a quarter of the size that is columns 0 to
    // 160 in rows 96 to 192, red up to column 80 and green beyond.
    EXPECT_TRUE(colorNear(saved.at(40, 144), kRed, 1));
    EXPECT_EQ(saved.at(40, 144).a, 255);
    EXPECT_TRUE(colorNear(saved.at(120, 144), kGreen, 1));
    EXPECT_EQ(saved.at(240, 40).a, 0);  // nothing drawn there: transparent

    // Drawing into the picture leaves the window's next frame alone.
    app->stepFrame();
    EXPECT_TRUE(colorNear(atDesign(app->lastFrame(), 160, 192), kRed, 1));
    EXPECT_TRUE(colorNear(atDesign(app->lastFrame(), 960, 600), kBlack, 0));
}

TEST_F(SdlRenderTargetTest, PictureNeverDrawnSavesTransparent) {
    RenderTexture* picture = RenderTexture::create(8, 4);
    ASSERT_TRUE(picture->saveToFile("empty.png"));
    const RgbaImage saved = loadPng(writable.path() + "empty.png");
    ASSERT_EQ(saved.width(), 8);
    EXPECT_EQ(saved.at(3, 2), (Rgba{0, 0, 0, 0}));
}

TEST_F(SdlRenderTargetTest, RenderTextureOutlivingTheAppDrawsNothingAndKeepsItsLastPicture) {
    RefPtr<RenderTexture> picture(RenderTexture::create(8, 4));
    Scene* scene = Scene::create();
    // This first render happens while the app lives; the one after the reset has no renderer to
    // draw with and must leave the picture fit for saving.
    picture->render(*scene);
    app.reset();
    picture->render(*scene);
    EXPECT_TRUE(picture->saveToFile("after.png"));
    EXPECT_TRUE(std::filesystem::exists(writable.path() + "after.png"));
}

}  // namespace
}  // namespace engine::test
