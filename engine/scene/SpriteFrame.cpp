/*
 * Builds immutable-sized pictures over a retained texture, either autoreleased or owned by a
 * handle, and converts an upright rectangle to the area it fills in the sheet.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Size originalSize)
    : m_texture(texture),
      m_rect(rect),
      m_rotated(rotated),
      m_originalSize(originalSize == Size() ? rect.size : originalSize) {}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Size originalSize) {
    auto* frame = new SpriteFrame(texture, rect, rotated, originalSize);
    frame->autorelease();
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::make(Texture* texture, const Rect& rect, bool rotated, Size originalSize) {
    return RefPtr<SpriteFrame>::adopt(new SpriteFrame(texture, rect, rotated, originalSize));
}

Rect SpriteFrame::textureRegion(const Rect& rect, bool rotated) {
    if (!rotated) {
        return rect;
    }
    // The origin stays and only the sides swap: an upright 40x30 picture at (10, 20) fills (10,
    // 20, 30, 40) in the sheet.
    return {rect.origin.x, rect.origin.y, rect.size.height, rect.size.width};
}

}  // namespace engine
