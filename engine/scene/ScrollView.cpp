/*
 * Turns finger movement into a position for the container node. A first touch opens a drag and a
 * second turns it into a pinch; releasing a drag schedules glide(), which hands over to a short
 * tween if the content lies out of range. Drag, glide, tween and zoom all place the content
 * through applyOffset(), so the delegate hears of each step. The touch list and the two drag flags
 * carry the gesture from one callback to the next.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DisplayMetrics.h"
#include "engine/scene/Renderer.h"

namespace engine {
namespace {

const std::string kGlideKey = "ScrollView.glide";
const std::string kTweenKey = "ScrollView.tween";

// The glide ends when its speed drops to this many units per frame...
constexpr float kGlideStopSpeed = 1.0f;
// ...or when it has carried the content this share of the view past its range.
constexpr float kOverscrollShare = 0.25f;

}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init(Size viewSize, Node* container) {
    if (!Layer::init()) {
        return false;
    }
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(Size size) {
    m_viewSize = size;
    // Called on Node by name because this class's own setContentSize() would resize the container
    // instead.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    assert(container && "setContainer of null");
    if (!container || container == m_container.get()) {
        return;
    }
    if (m_container) {
        Layer::removeChild(m_container.get(), true);
    }
    // With the anchor at the bottom-left corner, the container's position is the content offset
    // itself and scaling leaves that corner in place, as the range and zoom arithmetic assume.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint({0, 0});
    m_container.reset(container);
    // The overriding addChild() would put the container inside itself, since m_container already
    // points at it.
    Layer::addChild(container);
}

void ScrollView::setContentSize(Size size) {
    // Layer::init sizes the node before the container exists; the view size is set afterwards.
    if (m_container) {
        m_container->setContentSize(size);
    }
}

Size ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Size();
}

Vec2 ScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Vec2();
}

// Spare room is negative when the zoomed content is larger than the view. A view 300 high over
// content 1000 high gives y from -700 (top of the content showing) to 0 (bottom showing). Content
// 200 high gives 100 for both limits, which pins it to the top edge.
Vec2 ScrollView::minContainerOffset() const {
    const float scale = getZoomScale();
    const Size content = getContentSize();
    const float spareX = m_viewSize.width - content.width * scale;
    const float spareY = m_viewSize.height - content.height * scale;
    // Content narrower or lower than the view rests against the view's left and top edges.
    return {std::min(0.0f, spareX), spareY};
}

// Neither axis falls below minContainerOffset(), as std::clamp in clampedOffset() requires: a
// positive spareY is both y limits at once.
Vec2 ScrollView::maxContainerOffset() const {
    const float spareY = m_viewSize.height - getContentSize().height * getZoomScale();
    return {0.0f, std::max(0.0f, spareY)};
}

Vec2 ScrollView::clampedOffset(Vec2 offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // An explicit placement wins over a glide or an earlier animated move.
    stopMotion();
    applyOffset(m_bounceable ? offset : clampedOffset(offset));
}

// Starts from wherever the content is now, so replacing a running move causes no jump. A duration
// of zero or less places the content at once, which also keeps stepTween() from dividing by zero.
void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopMotion();
    const Vec2 target = m_bounceable ? offset : clampedOffset(offset);
    if (seconds <= 0.0f) {
        applyOffset(target);
        return;
    }
    m_tweenFrom = getContentOffset();
    m_tweenTo = target;
    m_tweenDuration = seconds;
    m_tweenElapsed = 0.0f;
    schedule(kTweenKey, [this](float dt) { stepTween(dt); });
}

// Moves linearly with time: 0.06 s into a 0.15 s move, progress is 0.4. The cap at 1 stops a late
// frame from overshooting.
void ScrollView::stepTween(float dt) {
    m_tweenElapsed += dt;
    const float progress = std::min(1.0f, m_tweenElapsed / m_tweenDuration);
    if (progress >= 1.0f) {
        // Unscheduled before the offset is applied: a delegate that starts a new animated move
        // from scrollViewDidScroll() uses the same key, and unscheduling afterwards would cancel
        // it.
        unschedule(kTweenKey);
    }
    applyOffset(m_tweenFrom + (m_tweenTo - m_tweenFrom) * progress);
}

void ScrollView::applyOffset(Vec2 offset) {
    m_container->setPosition(offset);
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::stopMotion() {
    unschedule(kGlideKey);
    unschedule(kTweenKey);
}

// Content already in range is left alone, so a running move is not stopped and the delegate is not
// called.
void ScrollView::relocateContainer(bool animated) {
    const Vec2 current = getContentOffset();
    const Vec2 target = clampedOffset(current);
    if (!(target == current)) {
        setContentOffset(target, animated);
    }
}

// Ignores the frame time, so speed is in units per call. A last drag step of 20 moves the content
// by 20, then 19, then 18.05; if it stays in range, the 59th call ends the glide with the speed at
// about 0.97.
void ScrollView::glide() {
    const Vec2 offset = getContentOffset() + m_scrollDistance;
    m_scrollDistance = m_scrollDistance * kDecelerationPerFrame;
    applyOffset(m_bounceable ? offset : clampedOffset(offset));

    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    const float marginX = m_viewSize.width * kOverscrollShare;
    const float marginY = m_viewSize.height * kOverscrollShare;
    const bool slow =
        std::fabs(m_scrollDistance.x) <= kGlideStopSpeed && std::fabs(m_scrollDistance.y) <= kGlideStopSpeed;
    // Judged on the unclamped offset: in a view 400 wide the glide ends once the content is more
    // than 100 units past either side.
    const bool farOut = offset.x < low.x - marginX || offset.x > high.x + marginX ||
                        offset.y < low.y - marginY || offset.y > high.y + marginY;
    if (slow || farOut) {
        unschedule(kGlideKey);
        relocateContainer(true);
    }
}

void ScrollView::setZoomScale(float scale) {
    zoomAround(scale, {m_viewSize.width / 2, m_viewSize.height / 2});
}

float ScrollView::getZoomScale() const {
    return m_container ? m_container->getScale() : 1.0f;
}

// Finds the content point at the old scale, then solves the offset for the new one. Going from
// scale 1 to 2 around x = 50 with offset -100, the content point is 150 and the new offset 50 -
// 300 = -250. The result is not clamped to the range.
void ScrollView::zoomAround(float scale, Vec2 viewPoint) {
    const float oldScale = getZoomScale();
    // Ordering the limits keeps std::clamp valid when only one has been set, such as a minimum of
    // 2 with the maximum still 1.
    const float newScale =
        std::clamp(scale, std::min(m_minScale, m_maxScale), std::max(m_minScale, m_maxScale));
    if (newScale == oldScale || oldScale <= 0.0f) {
        return;
    }
    // Keep the content point under `viewPoint` where it is.
    const Vec2 contentPoint = (viewPoint - getContentOffset()) * (1.0f / oldScale);
    m_container->setScale(newScale);
    applyOffset(viewPoint - contentPoint * newScale);
    if (m_delegate) {
        m_delegate->scrollViewDidZoom(this);
    }
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect({0, 0, m_viewSize.width, m_viewSize.height});
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (m_container) {
        m_container->addChild(child, zOrder, tag);
    } else {
        Layer::addChild(child, zOrder, tag);
    }
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && m_container && child->getParent() == m_container.get()) {
        m_container->removeChild(child, cleanup);
    } else {
        Layer::removeChild(child, cleanup);
    }
}

bool ScrollView::isVisibleOnStage() const {
    // A view inside a hidden panel takes no touches either.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool ScrollView::isTracked(const Touch* touch) const {
    return std::any_of(m_touches.begin(), m_touches.end(),
                       [touch](const auto& t) { return t.get() == touch; });
}

// The flags are reset only with the last finger, so a finger left over from a pinch cannot start a
// drag: m_dragging stays false until all are up.
void ScrollView::forget(const Touch* touch) {
    std::erase_if(m_touches, [touch](const auto& t) { return t.get() == touch; });
    if (m_touches.empty()) {
        m_dragging = false;
        m_touchMoved = false;
    }
}

void ScrollView::resetTouches() {
    m_touches.clear();
    m_dragging = false;
    m_touchMoved = false;
}

void ScrollView::registerWithTouchDispatcher() {
    // A fresh registration tracks nothing: touches that were down when touch was switched off
    // never report their end here.
    resetTouches();
    Layer::registerWithTouchDispatcher();
}

// Once a drag scrolls, further fingers are refused, so it cannot become a pinch midway. A third
// finger is tracked, but while three are down moves do nothing.
bool ScrollView::onTouchBegan(Touch* touch) {
    if (m_locked || !isVisibleOnStage() || m_touches.size() >= 3 || m_touchMoved ||
        !getViewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    m_touches.emplace_back(touch);
    if (m_touches.size() == 1) {
        // The finger takes hold of the content: a glide stops here. An animated move goes on
        // through a tap and stops once the finger starts scrolling.
        unschedule(kGlideKey);
        m_touchPoint = convertTouchToNodeSpace(touch);
        m_scrollDistance = {};
        m_touchMoved = false;
        m_dragging = true;
    } else if (m_touches.size() == 2) {
        const Vec2 a = convertTouchToNodeSpace(m_touches[0].get());
        const Vec2 b = convertTouchToNodeSpace(m_touches[1].get());
        m_touchPoint = (a + b) * 0.5f;
        m_touchLength = a.distance(b);
        m_dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!isTracked(touch) || !isVisibleOnStage()) {
        return;
    }
    if (m_touches.size() == 1 && m_dragging && !m_locked) {
        handleDragMove(touch);
    } else if (m_touches.size() == 2 && !m_dragging) {
        handlePinchMove();
    }
}

void ScrollView::handleDragMove(Touch* touch) {
    const RefPtr<ScrollView> keepAlive(this);  // the delegate may remove the view
    const Vec2 p = convertTouchToNodeSpace(touch);
    // Measured from the last accepted point. A move rejected below leaves m_touchPoint alone, so
    // its distance counts towards the next: (3.2, 3.9) is rejected as 3 and 3, while (3.2, 4.1)
    // passes.
    Vec2 d = p - m_touchPoint;
    // Equal whole-unit extents (every sub-unit jitter among them) do not scroll.
    if (std::trunc(std::fabs(d.x)) != std::trunc(std::fabs(d.y))) {
        const float distance = m_direction == Direction::Vertical     ? d.y
                               : m_direction == Direction::Horizontal ? d.x
                                                                      : d.length();
        if (!m_touchMoved &&
            std::fabs(DisplayMetrics::getInstance().designToInches(distance)) < kMoveThresholdInches) {
            return;
        }
        if (!m_touchMoved) {
            d = {};  // the move that turns a tap into a drag does not shift the content
            unschedule(kTweenKey);
        }
        // Advanced even while the finger is outside the view, where the content holds still, so
        // coming back inside causes no jump.
        m_touchPoint = p;
        m_touchMoved = true;
        if (Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(p)) {
            if (m_direction == Direction::Vertical) {
                d.x = 0;
            } else if (m_direction == Direction::Horizontal) {
                d.y = 0;
            }
            m_scrollDistance = d;
            if (!(d == Vec2())) {
                const Vec2 target = getContentOffset() + d;
                applyOffset(m_bounceable ? target : clampedOffset(target));
            }
        }
    }
    if (m_delegate) {
        m_delegate->dragScrollViewSprite(m_container->convertTouchToNodeSpace(touch));
    }
}

// Scales by the change since the previous step: at zoom 1, fingers going from 100 to 150 apart ask
// for 1.5. A zero length is recorded but not used, as it would divide by zero or ask for a zero
// scale.
void ScrollView::handlePinchMove() {
    const Vec2 a = convertTouchToNodeSpace(m_touches[0].get());
    const Vec2 b = convertTouchToNodeSpace(m_touches[1].get());
    const float length = a.distance(b);
    if (m_touchLength > 0.0f && length > 0.0f) {
        zoomAround(getZoomScale() * length / m_touchLength, (a + b) * 0.5f);
    }
    m_touchLength = length;
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!isTracked(touch)) {
        return;
    }
    const RefPtr<ScrollView> keepAlive(this);  // the delegate may remove the view
    if (isVisibleOnStage()) {
        // Both the glide and the click depend on m_touchMoved, which forget() clears with the last
        // finger, so forget() has to come after them.
        if (m_touches.size() == 1 && m_touchMoved) {
            if (!m_locked) {
                schedule(kGlideKey, [this](float) { glide(); });
            } else {
                // No glide while locked, but the content must not stay out of its range.
                relocateContainer(true);
            }
        }
        if (!m_touchMoved && isTouchEnabled() && m_delegate) {
            m_delegate->scrollViewClick(m_container->convertTouchToNodeSpace(touch));
        }
    }
    // Always forgotten, even when hidden meanwhile, so that later touches are not refused.
    forget(touch);
}

// A cancelled touch neither glides nor clicks; the content just settles back into range after the
// last finger.
void ScrollView::onTouchCancelled(Touch* touch) {
    if (!isTracked(touch)) {
        return;
    }
    forget(touch);
    if (m_touches.empty()) {
        relocateContainer(true);
    }
}

void ScrollView::onExit() {
    resetTouches();
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    if (!m_clipping) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // Needed for the clip rectangle alone; Layer::visit() still gets the parent's transform. A
    // hidden view has returned before this point, so pushClip() and popClip() stay paired.
    const AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    renderer.pushClip(toWorld.applyToRect({0, 0, m_viewSize.width, m_viewSize.height}));
    Layer::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace engine
