/*
 * Plays the part of the frame loop for the stretch cache: a test asks for a picture at some size,
 * calls endFrame and asks again, so the order of those calls is what decides each result. A null
 * answer means there is no copy at that size yet. The cases cover when a copy appears and goes,
 * the limit on their total size, and the reuse of a texture for another picture.
 */
#include "engine/backend/sdl/SdlStretchCache.h"

#include <gtest/gtest.h>

#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

class SdlStretchCacheTest : public OffscreenTest {
  protected:
    // The base constructor has already built the app, so its renderer exists for this upload;
    // upload also frees the surface.
    SdlStretchCacheTest() : picture(upload(makeSurface(8, 8, {{{0, 0, 8, 8}, kGreen}}))) {}

    SDL_Renderer* sdl() const { return app->renderer().sdlRenderer(); }
    SDL_Texture* sdlPicture() const { return textures().sdlTexture(*picture); }
    // Asks for the whole picture stretched to `width` x `height`.
    SDL_Texture* ask(SdlStretchCache& cache, int width, int height) const {
        return cache.stretched(*picture, sdlPicture(), {0, 0, 8, 8}, width, height, nullptr);
    }

    RefPtr<Texture> picture;
};

TEST_F(SdlStretchCacheTest, CopyComesOnTheSecondFrameAskedAndGoesAfterAFrameUnasked) {
    SdlStretchCache cache(sdl());
    // Other holders may exist, so the later checks compare with this starting count.
    const std::uint32_t references = picture->referenceCount();
    EXPECT_EQ(ask(cache, 400, 300), nullptr);
    cache.endFrame();
    SDL_Texture* copy = ask(cache, 400, 300);
    ASSERT_NE(copy, nullptr);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(copy, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(ask(cache, 400, 300), copy);  // asked twice in one frame: the same copy
    // The copy holds the picture, so that no other picture can come at its address.
    EXPECT_EQ(picture->referenceCount(), references + 1);
    cache.endFrame();
    EXPECT_EQ(ask(cache, 400, 300), copy);
    cache.endFrame();
    // The first endFrame closed a frame that used the copy; this one closes a frame with no
    // request, which drops the copy and its reference. The next request starts over with null.
    cache.endFrame();  // a frame without it
    EXPECT_EQ(picture->referenceCount(), references);
    EXPECT_EQ(ask(cache, 400, 300), nullptr);
}

TEST_F(SdlStretchCacheTest, SizeThatChangesEveryFrameIsNeverCopied) {
    SdlStretchCache cache(sdl());
    for (int frame = 0; frame < 5; ++frame) {
        // Widths run from 400 to 404, so each request is the first for its size.
        EXPECT_EQ(ask(cache, 400 + frame, 300), nullptr) << frame;
        cache.endFrame();
    }
}

TEST_F(SdlStretchCacheTest, CopiesStopAtTheBudget) {
    // 1440 x 1440 to 1444 pixels are just under 8 MiB each: four fit in 32 MiB, a fifth does not.
    SdlStretchCache cache(sdl());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ask(cache, 1440, 1440 + i), nullptr);
    }
    cache.endFrame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(ask(cache, 1440, 1440 + i), nullptr) << i;
    }
    // Four copies take 33,212,160 of 33,554,432 bytes, leaving far less than the 8,317,440 this
    // one needs.
    EXPECT_EQ(ask(cache, 1440, 1444), nullptr);
    cache.endFrame();
    // Once one goes, another fits.
    for (int i = 1; i < 4; ++i) {
        EXPECT_NE(ask(cache, 1440, 1440 + i), nullptr) << i;
    }
    // The 1440 x 1440 copy was not asked for in this frame but is held until endFrame, so there is
    // still no room.
    EXPECT_EQ(ask(cache, 1440, 1444), nullptr);
    cache.endFrame();
    EXPECT_NE(ask(cache, 1440, 1444), nullptr);
}

TEST_F(SdlStretchCacheTest, CopyOfAPictureNoLongerDrawnIsReusedForTheNextOfItsSizeWithTheNextPixels) {
    const RefPtr<Texture> blue = upload(makeSurface(8, 8, {{{0, 0, 8, 8}, kBlue}}));
    SdlStretchCache cache(sdl());
    (void)ask(cache, 400, 300);
    cache.endFrame();
    SDL_Texture* green = ask(cache, 400, 300);
    ASSERT_NE(green, nullptr);
    cache.endFrame();
    cache.endFrame();
    const auto askBlue = [&] {
        return cache.stretched(*blue, textures().sdlTexture(*blue), {0, 0, 8, 8}, 400, 300, nullptr);
    };
    // A texture of the right size does not spare a new picture its one-frame wait.
    EXPECT_EQ(askBlue(), nullptr);
    cache.endFrame();
    SDL_Texture* copy = askBlue();
    EXPECT_EQ(copy, green);
    // Reading pixels works on the current render target, so the copy is made the target and the
    // default one restored afterwards.
    SDL_SetRenderTarget(sdl(), copy);
    Uint32 pixel = 0;
    const SDL_Rect middle{200, 150, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(sdl(), &middle, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    SDL_SetRenderTarget(sdl(), nullptr);
    // In ARGB order this is opaque blue; green left from the first picture would read 0xFF00FF00.
    EXPECT_EQ(pixel, 0xFF0000FFu);
}

}  // namespace
}  // namespace engine::test
