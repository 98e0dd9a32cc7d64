#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "engine/backend/sdl/RgbaImage.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "tests/engine/services/TempDir.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace test {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

inline ::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance) {
    const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << actual << " is not within " << tolerance << " of " << expected;
    }
    return ::testing::AssertionSuccess();
}

// A surface of `width` x `height` split into rectangles of solid colours.
struct FilledRect {
    SDL_Rect rect;
    Rgba color;
};
inline SDL_Surface* makeSurface(int width, int height, std::initializer_list<FilledRect> fills) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (const FilledRect& fill : fills) {
        SDL_FillRect(surface, &fill.rect,
                     SDL_MapRGBA(surface->format, fill.color.r, fill.color.g, fill.color.b, fill.color.a));
    }
    return surface;
}

// Offscreen app at half the design size (so every design unit is half a pixel), with its own
// asset root and writable directory; caches and the Director are emptied afterwards.
class OffscreenTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 384;

    OffscreenTest() {
        FileUtils::getInstance().setAssetRoot(assets.path());
        FileUtils::getInstance().setWritablePath(writable.path());
        app = std::make_unique<SdlApp>(SdlApp::Options{"test", kWidth, kHeight, true, false});
    }
    ~OffscreenTest() override {
        Director::getInstance().reset();
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::current().drain();
        app.reset();
    }

    [[nodiscard]] SdlTextureFactory textures() const {
        return SdlTextureFactory(app->display().rendererHandle());
    }

    // Uploads a surface (and frees it) as an engine texture.
    [[nodiscard]] RefPtr<Texture> upload(SDL_Surface* surface) const {
        RefPtr<Texture> texture = textures().fromSurface("fixture", *surface);
        SDL_FreeSurface(surface);
        return texture;
    }

    // The pixel of `frame` under a design point, computed independently of the renderer: the
    // design area is stretched over the frame with y turned downwards.
    [[nodiscard]] static Rgba atDesign(const RgbaImage& frame, float x, float y) {
        const float px = x * static_cast<float>(frame.width()) / 1280.0f;
        const float py = (768.0f - y) * static_cast<float>(frame.height()) / 768.0f;
        return frame.at(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
    }

    TempDir assets;
    TempDir writable;
    std::unique_ptr<SdlApp> app;
};

}  // namespace test
}  // namespace engine
