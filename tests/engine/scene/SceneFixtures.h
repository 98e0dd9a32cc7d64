#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "tests/engine/services/TempDir.h"

namespace engine::test {

// A complete PNG of the given size: IHDR, one IDAT of stored (uncompressed) deflate blocks
// holding transparent RGBA rows, and IEND, with correct CRCs and Adler checksum.
std::string pngBytes(std::uint32_t width, std::uint32_t height);

// A JPEG skeleton: SOI, a JFIF APP0 segment, `extra` segments, then a baseline start-of-frame
// with the given size, and EOI. Enough for header readers; it holds no image data.
std::string jpegBytes(std::uint16_t width, std::uint16_t height, const std::string& extra = {});

struct FrameSpec {
    std::string name;
    int x, y, w, h;
    bool rotated = false;
};

// A frame list in the engine's format; an empty texture name leaves out the metadata.
std::string frameList(const std::vector<FrameSpec>& frames, const std::string& textureName);

// Records every quad drawn.
class RecordingRenderer final : public Renderer {
  public:
    void beginFrame() override { ++frames; }
    void drawQuad(const TexturedQuad& quad) override { quads.push_back(quad); }
    void pushClip(const Rect& /*designRect*/) override {}
    void popClip() override {}
    void endFrame() override { ++endedFrames; }

    std::vector<TexturedQuad> quads;
    int frames = 0;
    int endedFrames = 0;
};

// Each test gets its own asset root with empty caches, and leaves them empty.
class SceneTest : public ::testing::Test {
  protected:
    SceneTest() {
        m_previousRoot = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(assets.path());
    }
    ~SceneTest() override {
        pool.drain();
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setAssetRoot(m_previousRoot);
    }

    TempDir assets;
    AutoreleasePool pool;  // objects created by a test are released before the caches are emptied

  private:
    std::string m_previousRoot;
};

}  // namespace engine::test
