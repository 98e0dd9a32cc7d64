#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

// What a scroll view tells its owner. Points are in the content's coordinates.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
    // A touch that ended without ever scrolling.
    virtual void scrollViewClick(Vec2 /*point*/) {}
    // Every drag move of a single finger, whether or not it scrolled the content.
    virtual void dragScrollViewSprite(Vec2 /*point*/) {}
};

// A window of `viewSize` onto a larger container node. The container's bottom-left corner sits at
// the content offset; children added to the view go into the container. The view takes single
// touches at priority 0 without swallowing them, scrolls while one finger drags, glides on after
// release and settles back into the range where the content covers the view. Drawing is clipped
// to the view's rectangle.
//
// The view node's own box is the view rectangle; setContentSize() and getContentSize() on a
// ScrollView refer to the container.
class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };

    // A null container makes a fresh empty one.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool init(Size viewSize, Node* container);

    void setViewSize(Size size);
    [[nodiscard]] Size getViewSize() const { return m_viewSize; }
    // Replaces the container; the old one and its children are removed.
    void setContainer(Node* container);
    [[nodiscard]] Node* getContainer() const { return m_container.get(); }

    void setContentSize(Size size) override;
    [[nodiscard]] Size getContentSize() const;

    // Animated moves glide there in kBounceDuration.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    [[nodiscard]] Vec2 getContentOffset() const;
    // The range of offsets in which the content covers the view (both corners inclusive).
    [[nodiscard]] Vec2 minContainerOffset() const;
    [[nodiscard]] Vec2 maxContainerOffset() const;

    void setDirection(Direction direction) { m_direction = direction; }
    [[nodiscard]] Direction getDirection() const { return m_direction; }
    // A bounceable view may be dragged past its range and settles back when released; otherwise
    // offsets are clamped at once.
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    [[nodiscard]] bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    [[nodiscard]] bool isClippingToBounds() const { return m_clipping; }

    // The owner locks the view while it handles the touches itself: touches are refused, drags
    // neither scroll nor report, and a released drag does not glide.
    void setLock(bool locked) { m_locked = locked; }
    [[nodiscard]] bool isLock() const { return m_locked; }

    // Zoom is the container's scale. With the default limits (1, 1) the view does not zoom; a
    // two-finger pinch scales within the limits around the fingers' midpoint.
    void setZoomScale(float scale);
    [[nodiscard]] float getZoomScale() const;
    void setMinScale(float scale) { m_minScale = scale; }
    void setMaxScale(float scale) { m_maxScale = scale; }

    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] ScrollViewDelegate* getDelegate() const { return m_delegate; }

    // Drag mode: one finger is down (a second one switches to pinching).
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    // The tracked finger has travelled far enough to count as a drag rather than a tap.
    [[nodiscard]] bool isTouchMoved() const { return m_touchMoved; }
    [[nodiscard]] std::size_t trackedTouchCount() const { return m_touches.size(); }
    // The view rectangle in world (design) space.
    [[nodiscard]] Rect getViewRect() const;

    void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // A drag shorter than this, in inches, does not start scrolling.
    static constexpr float kMoveThresholdInches = 7.0f / 160.0f;
    static constexpr float kBounceDuration = 0.15f;
    // The glide keeps this share of its speed every frame.
    static constexpr float kDecelerationPerFrame = 0.95f;

  private:
    void applyOffset(Vec2 offset);
    [[nodiscard]] Vec2 clampedOffset(Vec2 offset) const;
    void relocateContainer(bool animated);
    void stopMotion();
    void glide();
    void stepTween(float dt);
    void zoomAround(float scale, Vec2 viewPoint);
    void handleDragMove(Touch* touch);
    void handlePinchMove();
    void resetTouches();
    [[nodiscard]] bool isTracked(const Touch* touch) const;
    void forget(const Touch* touch);
    [[nodiscard]] bool isVisibleOnStage() const;

    Size m_viewSize;
    RefPtr<Node> m_container;
    ScrollViewDelegate* m_delegate = nullptr;  // borrowed; the owner outlives its view
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    bool m_clipping = true;
    bool m_locked = false;
    bool m_dragging = false;
    bool m_touchMoved = false;
    std::vector<RefPtr<Touch>> m_touches;
    Vec2 m_touchPoint;        // reference point of the drag, or the pinch midpoint, in view space
    float m_touchLength = 0;  // finger distance at the last pinch step
    Vec2 m_scrollDistance;    // the last drag step, the glide's speed per frame
    Vec2 m_tweenFrom;
    Vec2 m_tweenTo;
    float m_tweenDuration = 0;
    float m_tweenElapsed = 0;
    float m_minScale = 1.0f;
    float m_maxScale = 1.0f;
};

}  // namespace engine
