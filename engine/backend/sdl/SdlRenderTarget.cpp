/*
 * Draws render passes into a texture and keeps a pixel copy that can be saved as a PNG. A pass
 * takes a strong hold on the renderer in beginFrame(), forwards quads and clips while it has one,
 * and gives it up in endFrame(). If the renderer or its texture can't be had, the hold stays empty
 * and the whole pass does nothing.
 */
#include "engine/backend/sdl/SdlRenderTarget.h"

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/director/Director.h"

namespace engine {

SdlRenderTarget::SdlRenderTarget(std::weak_ptr<SdlRenderer> renderer, RefPtr<Texture> picture)
    : m_renderer(std::move(renderer)),
      m_picture(std::move(picture)),
      m_pixels(m_picture->getPixelsWide(), m_picture->getPixelsHigh()) {}

std::optional<std::string> SdlRenderTarget::encodePng() {
    return m_pixels.encodePng();
}

void SdlRenderTarget::Pass::beginFrame() {
    // A repeated begin is ignored, so one beginTarget() is matched by one endTarget().
    if (m_drawing) {
        return;
    }
    m_drawing = m_owner.m_renderer.lock();
    const auto* payload = dynamic_cast<const SdlTexturePayload*>(m_owner.m_picture->getPayload());
    SDL_Texture* target = m_drawing && payload ? payload->textureFor(m_drawing->sdlRenderer()) : nullptr;
    if (!target) {
        m_drawing.reset();
        return;
    }
    m_drawing->beginTarget(target, Director::getInstance().getWinSize(), true);
}

void SdlRenderTarget::Pass::drawQuad(const TexturedQuad& quad) {
    if (m_drawing) {
        m_drawing->drawQuad(quad);
    }
}

void SdlRenderTarget::Pass::pushClip(const Rect& designRect) {
    if (m_drawing) {
        m_drawing->pushClip(designRect);
    }
}

void SdlRenderTarget::Pass::popClip() {
    if (m_drawing) {
        m_drawing->popClip();
    }
}

void SdlRenderTarget::Pass::endFrame() {
    if (!m_drawing) {
        return;
    }
    // Read before endTarget(), because readPixels() takes whichever surface is current. A failed
    // read comes back empty and leaves the previous pass's pixels in place.
    RgbaImage pixels = m_drawing->readPixels();
    if (!pixels.empty()) {
        m_owner.m_pixels = std::move(pixels);
    }
    m_drawing->endTarget();
    m_drawing.reset();
}

std::unique_ptr<RenderTarget> SdlRenderTargetFactory::create(int pixelsWide, int pixelsHigh) {
    if (m_renderer.expired()) {
        return nullptr;
    }
    RefPtr<Texture> picture = m_textures.target("render texture", pixelsWide, pixelsHigh);
    if (!picture) {
        return nullptr;
    }
    return std::make_unique<SdlRenderTarget>(m_renderer, std::move(picture));
}

}  // namespace engine
