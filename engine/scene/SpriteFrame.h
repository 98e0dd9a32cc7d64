#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// A named picture inside a texture. `rect` is in texture pixels with the origin at the texture's
// top-left corner; its size is the picture as displayed (upright). A rotated frame is stored
// turned 90 degrees clockwise, so its pixels occupy (x, y, rect height, rect width) in the texture.
class SpriteFrame final : public Ref {
  public:
    // A zero original size means "the rect's size" (the frame is not trimmed). Autoreleased.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false,
                               Size originalSize = {});
    // The same, owned by the returned handle only: for containers that judge use by reference count.
    static RefPtr<SpriteFrame> make(Texture* texture, const Rect& rect, bool rotated = false,
                                    Size originalSize = {});

    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }
    void setTexture(Texture* texture) { m_texture.reset(texture); }
    [[nodiscard]] const Rect& getRect() const { return m_rect; }
    [[nodiscard]] bool isRotated() const { return m_rotated; }
    // The area the frame's pixels occupy in the texture (the rect with its sides swapped when rotated).
    [[nodiscard]] Rect getTextureRegion() const { return textureRegion(m_rect, m_rotated); }
    [[nodiscard]] static Rect textureRegion(const Rect& rect, bool rotated);
    [[nodiscard]] Size getOriginalSize() const { return m_originalSize; }

  private:
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Size originalSize);

    RefPtr<Texture> m_texture;  // retained: a frame keeps its sheet's texture loaded
    Rect m_rect;
    bool m_rotated;
    Size m_originalSize;
};

}  // namespace engine
