#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"

namespace engine {

class Texture;

enum class BlendMode { Normal, Additive };

// One textured rectangle to draw: the texture region `source` (in texture pixels, origin top-left)
// mapped onto the quad (0, 0)-(size) of a node, placed in design space by `transform`.
struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect source;
    bool sourceRotated = false;  // region stored turned 90 degrees clockwise in the texture
    Size size;
    AffineTransform transform;
    Color3B color;
    std::uint8_t opacity = 255;
    bool flipX = false;
    bool flipY = false;
    BlendMode blend = BlendMode::Normal;
};

// Where the node tree draws. The headless backend may draw nothing; the SDL backend rasterises.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void drawQuad(const TexturedQuad& quad) = 0;
    // Restricts drawing to a design-space rectangle until the matching popClip(); clips nest by
    // intersection.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
