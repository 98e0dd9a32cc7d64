/*
 * Exercises the SDL texture loader from files on disk to pixels on screen. The tests that draw
 * write a picture into the test's asset directory, load it through the texture cache or a sprite,
 * run a single frame and compare points of that frame with known colours. The parameterised suite
 * instead calls the loader directly with damaged bytes and counts log lines. A last test lets a
 * texture reference outlive the app that owned the renderer.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/SdlTextureLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TextureContainer.h"
#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

class SdlTextureLoaderTest : public OffscreenTest {
  protected:
    // Shows the image file whole, stretched over the window, and returns the frame.
    const RgbaImage& showFullScreen(const std::string& file) {
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::create(file);
        const Size size = sprite->getContentSize();
        // A picture that failed to load may have no size. Skipping the scale then avoids a
        // division by zero and leaves the colour checks to report the failure.
        if (size.width > 0 && size.height > 0) {
            // The factors depend on the picture: 16 x 8 is scaled by 80 across and 96 down, and 2
            // x 2 by 640 and 384.
            sprite->setScaleX(1280 / size.width);
            sprite->setScaleY(768 / size.height);
        }
        sprite->setPosition(640, 384);
        scene->addChild(sprite);
        // The director only notes the scene here and enters it at the start of the next frame, so
        // a frame must be stepped before the last one is read.
        Director::getInstance().runWithScene(scene);
        app->stepFrame();
        return app->lastFrame();
    }

    // Four colour quadrants, left to right and top to bottom: red, green, blue, white.
    static SDL_Surface* quadrants() {
        return makeSurface(
            16, 8,
            {{{0, 0, 8, 4}, kRed}, {{8, 0, 8, 4}, kGreen}, {{0, 4, 8, 4}, kBlue}, {{8, 4, 8, 4}, kWhite}});
    }

    // Samples the centre of each quadrant in design coordinates, where y grows upwards: the
    // picture's top row is looked for at y 576 and its bottom row at 192.
    void expectQuadrants(const RgbaImage& frame, int tolerance) {
        EXPECT_TRUE(colorNear(atDesign(frame, 320, 576), kRed, tolerance));
        EXPECT_TRUE(colorNear(atDesign(frame, 960, 576), kGreen, tolerance));
        EXPECT_TRUE(colorNear(atDesign(frame, 320, 192), kBlue, tolerance));
        EXPECT_TRUE(colorNear(atDesign(frame, 960, 192), kWhite, tolerance));
    }
};

TEST_F(SdlTextureLoaderTest, PngLoadsWithItsSizeAndPixels) {
    SDL_Surface* surface = quadrants();
    // The name is appended with no separator, so the asset path has to end with one.
    ASSERT_EQ(IMG_SavePNG(surface, (assets.path() + "pic.png").c_str()), 0);
    SDL_FreeSurface(surface);

    Texture* texture = TextureCache::getInstance().addImage("pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 16);
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    // PNG is lossless, so no tolerance is needed. At 80 units a texel, x 320 lies on the border of
    // texels 3 and 4, but both are red, so filtering between them changes nothing.
    expectQuadrants(showFullScreen("pic.png"), 0);
}

TEST_F(SdlTextureLoaderTest, JpegLoadsWithinCompressionError) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* small = quadrants();
    SDL_BlitScaled(small, nullptr, surface, nullptr);  // larger blocks keep JPEG ringing off the centres
    ASSERT_EQ(IMG_SaveJPG(surface, (assets.path() + "photo.jpg").c_str(), 95), 0);
    SDL_FreeSurface(small);
    SDL_FreeSurface(surface);

    // Even at quality 95 a JPEG shifts colours a little, hence a tolerance where the PNG tests
    // have none.
    expectQuadrants(showFullScreen("photo.jpg"), 12);
}

TEST_F(SdlTextureLoaderTest, ImageIsRecognisedByContentNotName) {
    SDL_Surface* surface = quadrants();
    ASSERT_EQ(IMG_SavePNG(surface, (assets.path() + "misnamed.jpg").c_str()), 0);
    SDL_FreeSurface(surface);
    // The file holds PNG data under a JPEG name. An exact match shows that the extension did not
    // decide how it was decoded.
    expectQuadrants(showFullScreen("misnamed.jpg"), 0);
}

TEST_F(SdlTextureLoaderTest, CompressedContainerDecodesToItsRgbaPixels) {
    // Straight RGBA rows from the top, with a half-transparent pixel kept as it is.
    const std::vector<std::uint8_t> rgba = {
        255, 0, 0,   255, 0,   255, 0,   255,  //
        0,   0, 255, 255, 255, 255, 255, 128,
    };
    const std::optional<std::string> bytes = TextureContainer::encode(2, 2, rgba);
    ASSERT_TRUE(bytes);
    assets.write("sheet.pvr.ccz", *bytes);

    Texture* texture = TextureCache::getInstance().addImage("sheet.pvr.ccz");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    const RgbaImage& frame = showFullScreen("sheet.pvr.ccz");
    // Texel centres, where filtering reads one texel only.
    EXPECT_TRUE(colorNear(atDesign(frame, 320, 576), kRed, 4));
    EXPECT_TRUE(colorNear(atDesign(frame, 960, 576), kGreen, 4));
    EXPECT_TRUE(colorNear(atDesign(frame, 320, 192), kBlue, 4));
    // The alpha of 128 takes effect in blending: 255 * 128 / 255 gives 128 in each colour channel
    // over the black background.
    EXPECT_TRUE(colorNear(atDesign(frame, 960, 192), {128, 128, 128, 255}, 4));  // half white over black
}

struct BrokenFile {
    const char* name;
    std::string bytes;
};

// Found by gtest through argument-dependent lookup. Printing the name alone keeps binary file
// contents out of the test output.
void PrintTo(const BrokenFile& f, std::ostream* out) {
    *out << f.name;
}

class SdlTextureLoaderBrokenTest : public SdlTextureLoaderTest,
                                   public ::testing::WithParamInterface<BrokenFile> {};

// Calls the loader itself rather than the cache, so that the second attempt surely reaches it.
// Both attempts must fail, yet only the first may add a line naming the path.
TEST_P(SdlTextureLoaderBrokenTest, BrokenFileYieldsNoTextureAndOneLogLine) {
    const std::string path = assets.write(GetParam().name, GetParam().bytes);
    SdlTextureLoader loader{textures()};
    LogCapture log;
    EXPECT_FALSE(loader.load(path, GetParam().bytes));
    EXPECT_FALSE(loader.load(path, GetParam().bytes));
    EXPECT_EQ(log.count(path), 1u);
}

std::string truncatedContainer() {
    const std::vector<std::uint8_t> rgba(16 * 16 * 4, 200);
    std::string bytes = TextureContainer::encode(16, 16, rgba).value();
    // Takes five bytes off the end, so the header stays whole and still announces a full 16 x 16
    // picture.
    bytes.resize(bytes.size() - 5);
    return bytes;
}

// A JPEG picture cut in half: the decoder would fill the lost rows with grey and only warn.
std::string halfJpeg() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int i = 0; i < surface->pitch * surface->h; ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7919 % 251);  // noise, so that the scan is long
    }
    // SDL writes into this memory and cannot grow it, so the buffer is made 64 KiB in advance and
    // cut to size afterwards.
    std::string bytes(1 << 16, '\0');
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 leaves the stream open, because its position is read next to learn how long the JPEG
    // became.
    IMG_SaveJPG_RW(surface, out, 0, 90);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)) / 2);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return bytes;
}

// The parameters are built while gtest registers its tests, before a fixture exists, so the
// helpers cannot rely on one. The explicit length 6 keeps the zero byte and the byte behind it,
// where a plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(Files, SdlTextureLoaderBrokenTest,
                         ::testing::Values(BrokenFile{"noise.png", "not an image at all"},
                                           BrokenFile{"half.jpg", halfJpeg()},
                                           BrokenFile{"cut.pvr.ccz", truncatedContainer()},
                                           BrokenFile{"headonly.pvr.ccz", std::string("WTEX\0\1", 6)}),
                         [](const ::testing::TestParamInfo<BrokenFile>& param) {
                             std::string name = param.param.name;
                             // Test names may not contain dots, so "cut.pvr.ccz" becomes
                             // "cutpvrccz". The results must stay distinct.
                             std::erase(name, '.');
                             return name;
                         });

TEST_F(SdlTextureLoaderTest, TextureOutlivingTheAppIsReleasedSafely) {
    SDL_Surface* surface = quadrants();
    RefPtr<Texture> survivor = upload(surface);
    ASSERT_TRUE(survivor);
    // The order is the point of the test: the renderer has to be gone while a reference is still
    // held. There is no expectation afterwards; the process must simply get through the last
    // reset.
    app.reset();  // SDL frees the renderer's textures; the survivor must not free its own again
    survivor.reset();
}

}  // namespace
}  // namespace engine::test
