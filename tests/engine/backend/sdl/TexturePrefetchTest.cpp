/*
 * Checks that prefetching pictures changes neither what the texture cache returns nor what it
 * logs. A fixture writes good, damaged and opaque files, and a shared path list is loaded with and
 * without a prefetch, comparing results and log lines. The other tests drop prefetched pictures,
 * or claim them while worker threads may still be decoding. Runs that should start afresh must
 * first clear both the cache and the log's record of messages already given.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/SdlTexture.h"
#include "engine/core/Log.h"
#include "engine/services/TextureCache.h"
#include "engine/services/TextureContainer.h"
#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

// What a load gave, as far as a screen can tell.
struct Loaded {
    // The defaults describe a failed load, so two failures compare equal.
    bool found = false;
    int width = 0;
    int height = 0;
    bool opaque = false;
    bool operator==(const Loaded&) const = default;
};

// Makes a failed comparison readable: an opaque 12 x 9 picture prints as "12x9 opaque", a failure
// as "none 0x0".
void PrintTo(const Loaded& loaded, std::ostream* out) {
    *out << (loaded.found ? "" : "none ") << loaded.width << "x" << loaded.height
         << (loaded.opaque ? " opaque" : "");
}

// Pictures of every kind the loader meets, good and bad, decoded by the real SDL loader.
class TexturePrefetchTest : public OffscreenTest {
  protected:
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            // Widths run from 40 to 45, so each picture has its own size and a result handed to
            // the wrong path would show up in the comparison.
            SDL_Surface* surface =
                makeSurface(40 + i, 30, {{{0, 0, 20, 30}, kRed}, {{20, 0, 20 + i, 30}, kBlue}});
            ASSERT_EQ(IMG_SavePNG(surface, (assets.path() + "pic" + std::to_string(i) + ".png").c_str()), 0);
            SDL_FreeSurface(surface);
        }
        // A format without an alpha channel, which gives the tests a picture that must be reported
        // as opaque.
        SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 12, 9, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_EQ(IMG_SavePNG(rgb, (assets.path() + "opaque.png").c_str()), 0);
        SDL_FreeSurface(rgb);
        const std::vector<std::uint8_t> rgba(16 * 8 * 4, 200);
        std::string sheet = TextureContainer::encode(16, 8, rgba).value();
        assets.write("sheet.pvr.ccz", sheet);
        // The intact sheet is already written, so the same bytes can be shortened for the damaged
        // one.
        sheet.resize(sheet.size() - 5);
        assets.write("cut.pvr.ccz", sheet);
        assets.write("noise.png", "not an image at all");
    }

    // Each picture through the cache, with the lines logged meanwhile.
    std::vector<Loaded> loadAll(std::vector<std::string>& lines) {
        LogCapture log;
        std::vector<Loaded> results;
        for (const char* path : kPaths) {
            const Texture* texture = TextureCache::getInstance().addImage(path);
            // A payload of another type gives null here, and the picture then counts as not opaque
            // instead of being dereferenced.
            const auto* payload =
                texture ? dynamic_cast<const SdlTexturePayload*>(texture->getPayload()) : nullptr;
            results.push_back(texture ? Loaded{true, texture->getPixelsWide(), texture->getPixelsHigh(),
                                               payload && payload->opaque()}
                                      : Loaded{});
        }
        // Copied out while the capture still exists, since it ends with this function.
        lines = log.lines();
        return results;
    }

    // Both resets are needed. With the textures alone removed, failures already logged once would
    // stay silent and the next run's lines would differ from the first run's.
    static void forgetAll() {
        TextureCache::getInstance().removeAllTextures();
        Log::resetOnce();
    }

    // Tests refer to entries by index, so the order matters: 0 to 5 are plain pictures, 6 is
    // opaque, 7 is the intact sheet, and 8 to 10 must fail. No file is written for the last.
    static constexpr const char* kPaths[] = {"pic0.png",  "pic1.png",    "pic2.png",   "pic3.png",
                                             "pic4.png",  "pic5.png",    "opaque.png", "sheet.pvr.ccz",
                                             "noise.png", "cut.pvr.ccz", "absent.png"};
};

TEST_F(TexturePrefetchTest, PrefetchedPicturesLoadAndLogExactlyAsWithout) {
    std::vector<std::string> plainLines;
    const std::vector<Loaded> plain = loadAll(plainLines);
    // These checks make sure the baseline holds successes, an opaque picture and failures.
    // Otherwise two equally empty runs would pass as equal.
    ASSERT_TRUE(plain[0].found);
    ASSERT_TRUE(plain[6].opaque);
    ASSERT_FALSE(plain[8].found);
    ASSERT_EQ(plainLines.size(), 5u) << "two lines for each broken file, one for the missing one";

    forgetAll();
    {
        LogCapture duringPrefetch;
        TextureCache::getInstance().prefetch(kPaths);
        EXPECT_EQ(duringPrefetch.lines(), std::vector<std::string>{}) << "failures are told when asked for";
    }
    std::vector<std::string> prefetchedLines;
    EXPECT_EQ(loadAll(prefetchedLines), plain);
    EXPECT_EQ(prefetchedLines, plainLines);

    // Asked for again: cached, or failed and logged once already.
    std::vector<std::string> againLines;
    // No reset comes before this pass, so results must repeat while the log stays empty.
    EXPECT_EQ(loadAll(againLines), plain);
    EXPECT_EQ(againLines, std::vector<std::string>{});
}

TEST_F(TexturePrefetchTest, PicturesNobodyAsksForAreDroppedWithoutALine) {
    LogCapture log;
    TextureCache& cache = TextureCache::getInstance();
    cache.prefetch(kPaths);
    const char* next[] = {"pic0.png"};
    // A new list replaces the old one. The broken files of the first list are dropped unclaimed,
    // so their failures must never reach the log.
    cache.prefetch(next);  // the first list's other pictures go
    EXPECT_NE(cache.addImage("pic0.png"), nullptr);
    cache.prefetch(kPaths);
    // Removal comes straight after a prefetch, so it has to cope with pictures still queued or
    // being decoded.
    cache.removeAllTextures();  // and everything prefetched with the cache's textures
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TexturePrefetchTest, PictureOfAnEarlierListAskedForWhileStillDecodingLoads) {
    // Big and noisy, so that its decode is most likely under way when the next list drops it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1500, 1500, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    // The index is unsigned because 9,000,000 bytes times 7919 exceeds 32 bits: unsigned
    // arithmetic wraps, where signed overflow would be undefined.
    for (unsigned i = 0; i < static_cast<unsigned>(surface->pitch * surface->h); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7919u % 251u);
    }
    ASSERT_EQ(IMG_SavePNG(surface, (assets.path() + "big.png").c_str()), 0);
    SDL_FreeSurface(surface);

    TextureCache& cache = TextureCache::getInstance();
    // Repeated because the timing varies between runs. Each round forgets the picture first, so
    // that it has to be decoded again.
    for (int round = 0; round < 3; ++round) {
        forgetAll();
        const char* first[] = {"big.png"};
        cache.prefetch(first);
        const char* second[] = {"pic0.png"};
        cache.prefetch(second);
        // The second list no longer names this picture, but a direct request must still deliver
        // it, whatever state its decode is in.
        const Texture* big = cache.addImage("big.png");
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->getPixelsWide(), 1500);
    }
}

// Claims race the workers: some pictures are still queued, some under way, some done.
TEST_F(TexturePrefetchTest, ClaimsInAnyOrderWhileWorkersDecodeGiveTheSameTextures) {
    std::vector<std::string> ignored;
    // Loaded without a prefetch, this is the reference for every round below.
    const std::vector<Loaded> plain = loadAll(ignored);
    TextureCache& cache = TextureCache::getInstance();
    for (int round = 0; round < 20; ++round) {
        forgetAll();
        LogCapture log;
        cache.prefetch(kPaths);
        // The test comes before the decrement, so the body sees 10 down to 0 and the unsigned
        // index never wraps inside it.
        for (std::size_t i = std::size(kPaths); i-- > 0;) {
            // 7 and the list's length of 11 share no factor, so each round asks for every path
            // exactly once, in scattered order. Round 0 starts with entries 4, 8 and 1; the round
            // number shifts the sequence.
            const std::size_t pick = (i * 7 + static_cast<std::size_t>(round)) % std::size(kPaths);
            const Texture* texture = cache.addImage(kPaths[pick]);
            ASSERT_EQ(texture != nullptr, plain[pick].found) << kPaths[pick];
            if (texture) {
                EXPECT_EQ(texture->getPixelsWide(), plain[pick].width);
            }
        }
        if (round % 2 == 1) {
            cache.prefetch(kPaths);  // all cached or failed now: nothing left to decode
        }
    }
}

}  // namespace
}  // namespace engine::test
