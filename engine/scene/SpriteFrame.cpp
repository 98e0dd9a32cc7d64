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

Rect SpriteFrame::getTextureRegion() const {
    if (!m_rotated) {
        return m_rect;
    }
    return {m_rect.origin.x, m_rect.origin.y, m_rect.size.height, m_rect.size.width};
}

bool SpriteFrame::showsSameAs(const SpriteFrame& other) const {
    return m_texture == other.m_texture.get() && m_rect == other.m_rect && m_rotated == other.m_rotated;
}

}  // namespace engine
