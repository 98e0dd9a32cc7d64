#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace engine {

// A node showing one rectangle of a texture. Its content size is the rectangle's (or the frame's
// original) size. A sprite whose image or frame is missing stays in the tree empty: size 0,
// nothing drawn; the texture or frame cache has logged the missing name.
class Sprite : public Node {
  public:
    // An empty sprite (no texture yet).
    static Sprite* create();
    // The whole image file (a relative asset path or a full path), through the texture cache.
    static Sprite* create(const std::string& imageFile);
    static Sprite* create(const std::string& imageFile, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    // A frame registered in the shared sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // Anchored at the centre. The content initialisers below succeed even when the content is
    // missing, so that a screen built on a missing picture still runs.
    bool init() override;
    virtual bool initWithFile(const std::string& imageFile);
    virtual bool initWithFile(const std::string& imageFile, const Rect& rect);
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Swaps the texture and keeps the texture rectangle; an empty sprite takes the whole texture.
    void setTexture(Texture* texture);
    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }
    // `rect` in texture pixels, size as displayed; the content size becomes `untrimmedSize`, or
    // the rect's size when that is zero.
    void setTextureRect(const Rect& rect, bool rotated = false, Size untrimmedSize = {});
    [[nodiscard]] const Rect& getTextureRect() const { return m_rect; }
    [[nodiscard]] bool isTextureRectRotated() const { return m_rectRotated; }

    // Shows the frame: its texture, rectangle and original size. A null frame empties the sprite.
    void setDisplayFrame(SpriteFrame* frame);
    // The frame being shown (one is made for a sprite built from a texture); null when empty.
    [[nodiscard]] SpriteFrame* getDisplayFrame() const;
    // True when the sprite shows the frame's texture region in the frame's orientation.
    [[nodiscard]] bool isFrameDisplayed(const SpriteFrame* frame) const;

    // No texture or a zero-sized rectangle: the sprite draws nothing.
    [[nodiscard]] bool isEmpty() const;

    void setBlendMode(BlendMode blend) { m_blend = blend; }
    [[nodiscard]] BlendMode getBlendMode() const { return m_blend; }

    // The quad this sprite draws with the given node-to-world transform.
    [[nodiscard]] TexturedQuad makeQuad(const AffineTransform& nodeToWorld) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite() = default;

  protected:
    ~Sprite() override;

  private:
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    BlendMode m_blend = BlendMode::Normal;
    mutable RefPtr<SpriteFrame> m_displayFrame;  // made on demand; reset whenever the content changes
};

}  // namespace engine
