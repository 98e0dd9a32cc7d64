#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Renderer.h"

namespace engine {

// An offscreen picture the drawing backend provides. Its renderer draws design space stretched
// over the picture, as the window's does; beginFrame() clears it to transparent.
class RenderTarget {
  public:
    virtual ~RenderTarget() = default;
    [[nodiscard]] virtual Renderer& renderer() = 0;
    // The picture as PNG file bytes; nullopt when it cannot be read back or encoded.
    [[nodiscard]] virtual std::optional<std::string> encodePng() = 0;
};

// Makes render targets; installed by the drawing backend at start-up.
class RenderTargetFactory {
  public:
    virtual ~RenderTargetFactory() = default;
    // Null when the backend cannot make a target of that size.
    [[nodiscard]] virtual std::unique_ptr<RenderTarget> create(int pixelsWide, int pixelsHigh) = 0;
};

}  // namespace engine
