#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/backend/sdl/RgbaImage.h"
#include "engine/backend/sdl/SdlStretchCache.h"
#include "engine/scene/Renderer.h"

namespace engine {

// Draws the node tree with an SDL renderer, mapping design space onto the drawing surface with the
// exact-fit stretch. A textured quad becomes two triangles with the tint and opacity as vertex
// colour; consecutive ones with the same texture and blending go to SDL in one call (the software
// renderer blits upright ones as rectangles). Some cases leave the batch: an untextured box, which
// is filled; an upright quad showing a rotated region, which is a turned rectangle copy; and on the
// software renderer a turned quad that is not sheared, also a turned copy, and a big stretched
// upright picture, a rectangle copy from its kept stretched copy once it is drawn at one size frame
// after frame (SdlStretchCache).
class SdlRenderer final : public Renderer {
  public:
    // `renderer` must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // A frame clears to black and maps the design size (the Director's) onto the whole output.
    void beginFrame() override;
    void drawQuad(const TexturedQuad& quad) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    // Flushes, keeps the frame's pixels when capturing, and presents.
    void endFrame() override;

    // Draws into `target` (null: the window) with `designSize` mapped over its whole area; used
    // for render textures. Starts an empty clip stack. `clear` empties it to transparent first.
    void beginTarget(SDL_Texture* target, Size designSize, bool clear);
    void endTarget();

    // Keep each frame's pixels (read before presenting) for lastFrame().
    void setCaptureFrames(bool capture) { m_capture = capture; }
    [[nodiscard]] const RgbaImage& lastFrame() const { return m_lastFrame; }
    // The current drawing surface's pixels as drawn so far.
    [[nodiscard]] RgbaImage readPixels();

    [[nodiscard]] SDL_Renderer* sdlRenderer() const { return m_renderer; }
    // SDL draw calls made in the last frame (rectangle copies and batches of triangles).
    [[nodiscard]] int drawCallsLastFrame() const { return m_lastDrawCalls; }

  private:
    struct Mapping {
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float pixelsHigh = 0.0f;
        [[nodiscard]] SDL_FPoint toPixels(Vec2 design) const {
            return {design.x * scaleX, pixelsHigh - design.y * scaleY};
        }
    };

    struct Surface {
        SDL_Texture* target = nullptr;  // null: the window
        Mapping mapping;
        // Clip rectangles in surface pixels, each already intersected with the one below.
        std::vector<SDL_Rect> clips;
    };

    void startSurface(SDL_Texture* target, Size designSize);
    [[nodiscard]] SDL_FRect screenBox(const TexturedQuad& quad) const;
    void fillBox(SDL_BlendMode blend, const TexturedQuad& quad);
    // A quad whose sides stay at right angles on the surface: the picture scaled per axis,
    // turned (clockwise on the surface) and perhaps mirrored.
    struct TurnedBox {
        SDL_FPoint centre{};
        float width = 0;
        float height = 0;
        double degrees = 0;
        bool mirrored = false;
    };
    // Null when the quad is sheared.
    [[nodiscard]] std::optional<TurnedBox> turnedBox(const TexturedQuad& quad) const;
    // `nearest`: sample the nearest texel whatever the texture's scale mode.
    void copyTurned(SDL_Texture* texture, SDL_BlendMode blend, const TexturedQuad& quad, const TurnedBox& box,
                    bool nearest);
    // Draws a big, stretched, unmirrored upright quad as one rectangle copy, from its kept
    // stretched copy once there is one; false for any other quad.
    bool drawStretched(SDL_Texture* texture, SDL_BlendMode blend, const TexturedQuad& quad);
    void addTriangles(SDL_Texture* texture, SDL_BlendMode blend, const TexturedQuad& quad);
    void flush();
    [[nodiscard]] SDL_Texture* sdlTextureOf(const Texture* texture);
    void applyClip();

    SDL_Renderer* m_renderer;
    // The software renderer: turned rectangles are copied rather than filled as triangles, and
    // big stretched pictures are kept stretched.
    bool m_software = false;
    SdlStretchCache m_stretched;
    // One white pixel for untextured quads: SDL's software renderer ignores additive blending
    // for untextured geometry, but honours it for textures.
    SDL_Texture* m_white = nullptr;
    Surface m_surface;
    std::vector<Surface> m_outerSurfaces;  // surfaces suspended by beginTarget()

    // The batch waiting to be drawn.
    std::vector<SDL_Vertex> m_vertices;
    SDL_Texture* m_batchTexture = nullptr;
    SDL_BlendMode m_batchBlend = SDL_BLENDMODE_BLEND;

    // The last texture looked up, so runs of one texture skip the payload lookup.
    const Texture* m_cachedTexture = nullptr;
    SDL_Texture* m_cachedSdlTexture = nullptr;
    bool m_cachedOpaque = false;

    bool m_capture = false;
    RgbaImage m_lastFrame;
    int m_drawCalls = 0;
    int m_lastDrawCalls = 0;
};

}  // namespace engine
