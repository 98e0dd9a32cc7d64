/*
 * Reduces an image file, a texture or a cached frame to one state: a retained texture, a rectangle
 * and a rotation flag. File and texture initialisers meet in the three-argument initWithTexture,
 * frame ones in setDisplayFrame, and both paths end in setTextureRect, which also sets the content
 * size. The remembered display frame is a cache of that state, dropped on a change and rebuilt on
 * request. Drawing packs the state into a quad for the renderer.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

template <typename Init>
Sprite* createWith(Init&& init) {
    Sprite* sprite = createAutoreleased<Sprite>();
    // The initialiser's result is dropped, so the factories built on this return a sprite even
    // when its content is missing.
    init(*sprite);
    return sprite;
}

Rect wholeTexture(const Texture& texture) {
    return {0, 0, texture.getContentSize().width, texture.getContentSize().height};
}

}  // namespace

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& imageFile) {
    return createWith([&](Sprite& s) { s.initWithFile(imageFile); });
}

Sprite* Sprite::create(const std::string& imageFile, const Rect& rect) {
    return createWith([&](Sprite& s) { s.initWithFile(imageFile, rect); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWith([&](Sprite& s) { s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return createWith([&](Sprite& s) { s.initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWith([&](Sprite& s) { s.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith([&](Sprite& s) { s.initWithSpriteFrame(frame); });
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    return initWithTexture(TextureCache::getInstance().addImage(imageFile));
}

bool Sprite::initWithFile(const std::string& imageFile, const Rect& rect) {
    return initWithTexture(TextureCache::getInstance().addImage(imageFile), rect, false);
}

bool Sprite::initWithTexture(Texture* texture) {
    // A null texture has no size to read, so it gets a zero rectangle and the sprite ends up
    // empty.
    const Rect whole = texture ? wholeTexture(*texture) : Rect();
    return initWithTexture(texture, whole, false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    m_texture.reset(texture);
    setTextureRect(texture ? rect : Rect(), rotated);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(frameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // Must be read before anything changes: it decides whether the old rectangle is kept. A sprite
    // showing 32x32 of one sheet goes on showing the same 32x32 area of the new one.
    const bool wasEmpty = m_rect.size == Size();
    m_texture.reset(texture);
    // A remembered frame still points to the old texture, so it goes even when the rectangle
    // stays.
    m_displayFrame.reset();
    if (wasEmpty && texture) {
        setTextureRect(wholeTexture(*texture));
    }
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    m_displayFrame.reset();
    // With a rect of 40x30 and an untrimmed size of 64x64 the node measures 64x64; with a zero
    // untrimmed size it measures 40x30.
    setContentSize(untrimmedSize == Size() ? rect.size : untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        m_texture.reset();
        setTextureRect(Rect());
        return;
    }
    m_texture.reset(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Stored last because setTextureRect clears m_displayFrame; set earlier, the frame would be
    // lost and getDisplayFrame would build a substitute.
    m_displayFrame.reset(frame);
}

SpriteFrame* Sprite::getDisplayFrame() const {
    if (!m_displayFrame && m_texture) {
        // The sprite holds the only reference to the frame made here, so the returned pointer
        // lasts until the next content change unless the caller retains it.
        m_displayFrame = SpriteFrame::make(m_texture.get(), m_rect, m_rectRotated, getContentSize());
    }
    return m_displayFrame.get();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares what is shown, not frame identity: two frame objects with the same texture,
    // rectangle and rotation both match.
    return frame && m_texture && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

bool Sprite::isEmpty() const {
    return !m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0;
}

TexturedQuad Sprite::makeQuad(const AffineTransform& nodeToWorld) const {
    TexturedQuad quad;
    quad.texture = m_texture.get();
    // The source area has its sides swapped for a rotated frame, while the size below stays
    // upright.
    quad.source = SpriteFrame::textureRegion(m_rect, m_rectRotated);
    quad.sourceRotated = m_rectRotated;
    quad.size = getContentSize();
    quad.transform = nodeToWorld;
    quad.color = getColor();
    quad.opacity = getOpacity();
    quad.flipX = isFlipX();
    quad.flipY = isFlipY();
    quad.blend = m_blend;
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!isEmpty()) {
        renderer.drawQuad(makeQuad(nodeToWorld));
    }
}

}  // namespace engine
