#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/backend/sdl/SdlTexture.h"
#include "engine/director/Director.h"
#include "engine/scene/Texture.h"

namespace engine {
namespace {

constexpr std::size_t kBatchQuads = 1024;

// Where a corner of the picture (u from the left, v from the top, 0 to 1) lies in its texture
// region. A rotated region holds the picture turned 90 degrees clockwise: its left edge on top.
SDL_FPoint regionPoint(float u, float v, bool rotated) {
    return rotated ? SDL_FPoint{1.0f - v, u} : SDL_FPoint{u, v};
}

SDL_Rect pixelRect(SDL_FPoint topLeft, SDL_FPoint bottomRight) {
    const int x0 = static_cast<int>(std::lround(topLeft.x));
    const int y0 = static_cast<int>(std::lround(topLeft.y));
    const int x1 = static_cast<int>(std::lround(bottomRight.x));
    const int y1 = static_cast<int>(std::lround(bottomRight.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool isEmpty(const SDL_Rect& rect) {
    return rect.w <= 0 || rect.h <= 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer), m_stretched(renderer) {
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_vertices.reserve(kBatchQuads * 6);
    m_white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 white = 0xFFFFFFFFu;
    SDL_UpdateTexture(m_white, nullptr, &white, 4);
}

SdlRenderer::~SdlRenderer() {
    SDL_DestroyTexture(m_white);
}

void SdlRenderer::startSurface(SDL_Texture* target, Size designSize) {
    int width = 0;
    int height = 0;
    if (target) {
        SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
    } else {
        SDL_GetRendererOutputSize(m_renderer, &width, &height);
    }
    m_surface.target = target;
    m_surface.mapping.scaleX = designSize.width > 0 ? static_cast<float>(width) / designSize.width : 1.0f;
    m_surface.mapping.scaleY = designSize.height > 0 ? static_cast<float>(height) / designSize.height : 1.0f;
    m_surface.mapping.pixelsHigh = static_cast<float>(height);
    m_surface.clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Textures may have been freed since the last surface began.
    m_cachedTexture = nullptr;
    m_cachedSdlTexture = nullptr;
}

void SdlRenderer::beginFrame() {
    m_outerSurfaces.clear();
    SDL_SetRenderTarget(m_renderer, nullptr);
    startSurface(nullptr, Director::getInstance().getWinSize());
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    m_drawCalls = 0;
}

void SdlRenderer::endFrame() {
    flush();
    m_stretched.endFrame();
    m_lastDrawCalls = m_drawCalls;
    if (m_capture) {
        m_lastFrame = readPixels();
    }
    SDL_RenderPresent(m_renderer);
}

void SdlRenderer::beginTarget(SDL_Texture* target, Size designSize, bool clear) {
    flush();
    m_outerSurfaces.push_back(m_surface);
    SDL_SetRenderTarget(m_renderer, target);
    startSurface(target, designSize);
    if (clear) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_renderer);
    }
}

void SdlRenderer::endTarget() {
    if (m_outerSurfaces.empty()) {
        return;
    }
    flush();
    m_surface = std::move(m_outerSurfaces.back());
    m_outerSurfaces.pop_back();
    SDL_SetRenderTarget(m_renderer, m_surface.target);
    m_cachedTexture = nullptr;
    m_cachedSdlTexture = nullptr;
    applyClip();
}

SDL_Texture* SdlRenderer::sdlTextureOf(const Texture* texture) {
    if (texture != m_cachedTexture) {
        const auto* payload = dynamic_cast<const SdlTexturePayload*>(texture->getPayload());
        m_cachedTexture = texture;
        m_cachedSdlTexture = payload ? payload->textureFor(m_renderer) : nullptr;
        m_cachedOpaque = payload && payload->opaque();
    }
    return m_cachedSdlTexture;
}

void SdlRenderer::drawQuad(const TexturedQuad& quad) {
    if (quad.opacity == 0 || (!m_surface.clips.empty() && isEmpty(m_surface.clips.back()))) {
        return;
    }
    const SDL_BlendMode blend = quad.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const AffineTransform& t = quad.transform;
    const bool upright = t.b == 0 && t.c == 0;
    if (!quad.texture) {
        // A coloured box stays a box under quarter turns; filling it is exact, where SDL's
        // rectangle blit drops a stretched one-pixel texture that a clip cuts.
        if (upright || (t.a == 0 && t.d == 0)) {
            fillBox(blend, quad);
        } else {
            addTriangles(m_white, blend, quad);
        }
        return;
    }
    SDL_Texture* texture = sdlTextureOf(quad.texture);
    if (!texture) {
        return;  // made by another backend or for a renderer that is gone: nothing to show
    }
    // Blending a fully opaque pixel gives the pixel itself; the software renderer copies without
    // blending several times faster.
    const SDL_BlendMode textureBlend =
        blend == SDL_BLENDMODE_BLEND && quad.opacity == 255 && m_cachedOpaque ? SDL_BLENDMODE_NONE : blend;
    // Upright quads stay in the batch. An upright rotated region, and on the software renderer a
    // turned rectangle, is one turned copy: SDL turns the picture and blits it with its fast
    // blenders, where its triangle filler would blend every pixel through its generic path.
    if (upright ? quad.sourceRotated : m_software) {
        if (const std::optional<TurnedBox> box = turnedBox(quad)) {
            // Turned, the copy blends: the corners of SDL's turned picture are transparent. It
            // samples the nearest texel as the software triangles do.
            copyTurned(texture, upright ? textureBlend : blend, quad, *box, !upright);
            return;
        }
    }
    if (upright && m_software && drawStretched(texture, textureBlend, quad)) {
        return;
    }
    addTriangles(texture, textureBlend, quad);
}

bool SdlRenderer::drawStretched(SDL_Texture* texture, SDL_BlendMode blend, const TexturedQuad& quad) {
    // Smaller pictures are cheap to stretch and keep their place in the batch; mirrored ones
    // stay there too.
    constexpr int kLeastPixels = 256 * 256;
    if (quad.sourceRotated || quad.flipX || quad.flipY || quad.transform.a <= 0 || quad.transform.d <= 0) {
        return false;
    }
    const SDL_FRect box = screenBox(quad);
    const SDL_Rect pixels = pixelRect({box.x, box.y}, {box.x + box.w, box.y + box.h});
    const SDL_Rect source{static_cast<int>(std::lround(quad.source.origin.x)),
                          static_cast<int>(std::lround(quad.source.origin.y)),
                          static_cast<int>(std::lround(quad.source.size.width)),
                          static_cast<int>(std::lround(quad.source.size.height))};
    if (pixels.w * pixels.h < kLeastPixels || (pixels.w == source.w && pixels.h == source.h)) {
        return false;
    }
    flush();
    SDL_Texture* copy =
        m_stretched.stretched(*quad.texture, texture, source, pixels.w, pixels.h, m_surface.target);
    applyClip();
    // Until the copy exists the picture is stretched afresh onto the same whole pixels, so that
    // the frames before and after it match.
    SDL_Texture* drawn = copy ? copy : texture;
    SDL_SetTextureColorMod(drawn, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(drawn, quad.opacity);
    SDL_SetTextureBlendMode(drawn, blend);
    SDL_RenderCopy(m_renderer, drawn, copy ? nullptr : &source, &pixels);
    SDL_SetTextureColorMod(drawn, 255, 255, 255);
    SDL_SetTextureAlphaMod(drawn, 255);
    ++m_drawCalls;
    return true;
}

SDL_FRect SdlRenderer::screenBox(const TexturedQuad& quad) const {
    // Opposite corners of the quad stay opposite under scaling, mirroring and quarter turns.
    const SDL_FPoint a = m_surface.mapping.toPixels(quad.transform.apply({0, 0}));
    const SDL_FPoint b =
        m_surface.mapping.toPixels(quad.transform.apply({quad.size.width, quad.size.height}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void SdlRenderer::fillBox(SDL_BlendMode blend, const TexturedQuad& quad) {
    flush();
    const SDL_FRect box = screenBox(quad);
    const SDL_Rect pixels = pixelRect({box.x, box.y}, {box.x + box.w, box.y + box.h});
    if (isEmpty(pixels)) {
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, blend);
    SDL_SetRenderDrawColor(m_renderer, quad.color.r, quad.color.g, quad.color.b, quad.opacity);
    SDL_RenderFillRect(m_renderer, &pixels);
    ++m_drawCalls;
}

std::optional<SdlRenderer::TurnedBox> SdlRenderer::turnedBox(const TexturedQuad& quad) const {
    const Mapping& mapping = m_surface.mapping;
    const AffineTransform& t = quad.transform;
    // The picture's rightward and downward unit steps on the surface (y down there).
    const SDL_FPoint across{t.a * mapping.scaleX, -t.b * mapping.scaleY};
    const SDL_FPoint down{-t.c * mapping.scaleX, t.d * mapping.scaleY};
    const float acrossLength = std::hypot(across.x, across.y);
    const float downLength = std::hypot(down.x, down.y);
    // Sines and cosines in float leave turned axes a few millionths off a right angle.
    constexpr float kSkewTolerance = 1e-4f;
    if (std::abs(across.x * down.x + across.y * down.y) > kSkewTolerance * acrossLength * downLength) {
        return std::nullopt;  // sheared
    }
    TurnedBox box;
    box.centre = mapping.toPixels(t.apply({quad.size.width / 2, quad.size.height / 2}));
    box.width = acrossLength * quad.size.width;
    box.height = downLength * quad.size.height;
    box.degrees = std::atan2(across.y, across.x) * 180.0 / M_PI;
    box.mirrored = across.x * down.y - across.y * down.x < 0;
    return box;
}

void SdlRenderer::copyTurned(SDL_Texture* texture, SDL_BlendMode blend, const TexturedQuad& quad,
                             const TurnedBox& box, bool nearest) {
    flush();
    // A mirror turns into a vertical flip once the turn is taken out.
    bool flipH = quad.flipX;
    bool flipV = quad.flipY != box.mirrored;
    double degrees = box.degrees;
    float wide = box.width;
    float high = box.height;
    if (quad.sourceRotated) {
        // The region holds the picture turned a quarter clockwise: it is copied turned a quarter
        // less, with its sides swapped; its rows are the picture's columns, so are its flips.
        degrees -= 90;
        std::swap(wide, high);
        std::swap(flipH, flipV);
    }
    // SDL truncates the destination to whole pixels; rounding here keeps the centre.
    const float pixelsWide = std::round(wide);
    const float pixelsHigh = std::round(high);
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        return;
    }
    const SDL_FRect destination{std::round(box.centre.x - pixelsWide / 2),
                                std::round(box.centre.y - pixelsHigh / 2), pixelsWide, pixelsHigh};
    const SDL_Rect source{static_cast<int>(std::lround(quad.source.origin.x)),
                          static_cast<int>(std::lround(quad.source.origin.y)),
                          static_cast<int>(std::lround(quad.source.size.width)),
                          static_cast<int>(std::lround(quad.source.size.height))};
    const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    if (nearest) {
        SDL_GetTextureScaleMode(texture, &scaleMode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.opacity);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_RenderCopyExF(m_renderer, texture, &source, &destination, degrees, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (nearest) {
        // The queued copy reads the scale mode when it runs, not when it is queued.
        SDL_RenderFlush(m_renderer);
        SDL_SetTextureScaleMode(texture, scaleMode);
    }
    ++m_drawCalls;
}

void SdlRenderer::addTriangles(SDL_Texture* texture, SDL_BlendMode blend, const TexturedQuad& quad) {
    if (texture != m_batchTexture || blend != m_batchBlend || m_vertices.size() >= kBatchQuads * 6) {
        flush();
        m_batchTexture = texture;
        m_batchBlend = blend;
    }
    const float textureWide = quad.texture ? static_cast<float>(quad.texture->getPixelsWide()) : 1.0f;
    const float textureHigh = quad.texture ? static_cast<float>(quad.texture->getPixelsHigh()) : 1.0f;
    const Rect source = quad.texture ? quad.source : Rect(0, 0, 1, 1);
    const SDL_Color color{quad.color.r, quad.color.g, quad.color.b, quad.opacity};
    const float w = quad.size.width;
    const float h = quad.size.height;
    // Corners top-left, top-right, bottom-right, bottom-left: node position and picture position.
    const Vec2 corners[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    constexpr float kPictureU[4] = {0, 1, 1, 0};
    constexpr float kPictureV[4] = {0, 0, 1, 1};

    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const float u = quad.flipX ? 1.0f - kPictureU[i] : kPictureU[i];
        const float v = quad.flipY ? 1.0f - kPictureV[i] : kPictureV[i];
        const SDL_FPoint region = regionPoint(u, v, quad.sourceRotated);
        vertices[i].position = m_surface.mapping.toPixels(quad.transform.apply(corners[i]));
        vertices[i].color = color;
        vertices[i].tex_coord = {(source.origin.x + region.x * source.size.width) / textureWide,
                                 (source.origin.y + region.y * source.size.height) / textureHigh};
    }
    // Six vertices, none shared: SDL's software renderer takes two triangles sharing an edge for
    // an upright rectangle copy, and draws turned or rotated regions wrongly that way.
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        m_vertices.push_back(vertices[corner]);
    }
}

void SdlRenderer::flush() {
    if (m_vertices.empty()) {
        return;
    }
    SDL_SetTextureBlendMode(m_batchTexture, m_batchBlend);
    SDL_RenderGeometry(m_renderer, m_batchTexture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       nullptr, 0);
    ++m_drawCalls;
    m_vertices.clear();
}

void SdlRenderer::pushClip(const Rect& designRect) {
    flush();
    const Mapping& mapping = m_surface.mapping;
    SDL_Rect rect = pixelRect(mapping.toPixels({designRect.getMinX(), designRect.getMaxY()}),
                              mapping.toPixels({designRect.getMaxX(), designRect.getMinY()}));
    if (!m_surface.clips.empty()) {
        SDL_Rect inner{};
        if (!SDL_IntersectRect(&m_surface.clips.back(), &rect, &inner)) {
            inner = {0, 0, 0, 0};
        }
        rect = inner;
    }
    m_surface.clips.push_back(rect);
    applyClip();
}

void SdlRenderer::popClip() {
    if (m_surface.clips.empty()) {
        return;
    }
    flush();
    m_surface.clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    // SDL reads an empty clip rectangle as "no clipping"; drawQuad() skips drawing instead.
    if (m_surface.clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    } else if (!isEmpty(m_surface.clips.back())) {
        SDL_RenderSetClipRect(m_renderer, &m_surface.clips.back());
    }
}

RgbaImage SdlRenderer::readPixels() {
    flush();
    int width = 0;
    int height = 0;
    if (m_surface.target) {
        SDL_QueryTexture(m_surface.target, nullptr, nullptr, &width, &height);
    } else {
        SDL_GetRendererOutputSize(m_renderer, &width, &height);
    }
    RgbaImage image(width, height);
    if (!image.empty() &&
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.data(), image.pitch()) != 0) {
        return {};
    }
    return image;
}

}  // namespace engine
