#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/RgbaImage.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/scene/RenderTarget.h"

namespace engine {

class SdlRenderer;

// A render texture's picture: an SDL drawing-target texture. Each pass is read back when it
// ends, so saving needs no drawing surface. Passes after the renderer went draw nothing.
class SdlRenderTarget final : public RenderTarget {
  public:
    SdlRenderTarget(std::weak_ptr<SdlRenderer> renderer, RefPtr<Texture> picture);

    [[nodiscard]] Renderer& renderer() override { return m_pass; }
    // The picture after the last pass; transparent before the first.
    [[nodiscard]] std::optional<std::string> encodePng() override;
    [[nodiscard]] const RgbaImage& pixels() const { return m_pixels; }

  private:
    // Forwards one pass's drawing to the SDL renderer, aimed at the picture.
    class Pass final : public Renderer {
      public:
        explicit Pass(SdlRenderTarget& owner) : m_owner(owner) {}
        void beginFrame() override;
        void drawQuad(const TexturedQuad& quad) override;
        void pushClip(const Rect& designRect) override;
        void popClip() override;
        void endFrame() override;

      private:
        SdlRenderTarget& m_owner;
        std::shared_ptr<SdlRenderer> m_drawing;  // held for the pass only
    };

    std::weak_ptr<SdlRenderer> m_renderer;
    RefPtr<Texture> m_picture;
    RgbaImage m_pixels;
    Pass m_pass{*this};
};

// Makes render targets on the SDL renderer.
class SdlRenderTargetFactory final : public RenderTargetFactory {
  public:
    SdlRenderTargetFactory(std::weak_ptr<SdlRenderer> renderer, SdlTextureFactory textures)
        : m_renderer(std::move(renderer)), m_textures(std::move(textures)) {}

    [[nodiscard]] std::unique_ptr<RenderTarget> create(int pixelsWide, int pixelsHigh) override;

  private:
    std::weak_ptr<SdlRenderer> m_renderer;
    SdlTextureFactory m_textures;
};

}  // namespace engine
