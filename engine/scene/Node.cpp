/*
 * Keeps the scene tree and what flows along it. A parent owns its children while a child has only
 * a raw pointer back, so whoever drops the ownership must also clear that pointer. Adding or
 * reordering just marks the list dirty, and code that needs drawing order sorts first. Entering
 * the stage runs from parent to children and resumes timers and actions; leaving finishes the
 * children first and pauses them; cleanup() discards them. Drawing hands transforms down the tree,
 * while world conversions climb the parent links to build the same product.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/Touch.h"

namespace engine {
namespace {

// One counter serves all nodes, so a later arrival has the larger number whichever parent it
// joins.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Shares the key space of schedule(), so callers must not use this key for their own calls.
const std::string kUpdateKey = "__update";

}  // namespace

Node::Node() = default;

Node::~Node() {
    Director& director = Director::getInstance();
    director.getActionManager().forgetTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    for (const auto& child : m_children) {
        // A child may outlive its parent through a reference held elsewhere, and its raw back
        // pointer would then dangle.
        child->m_parent = nullptr;
    }
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild of null");
    assert(!child->m_parent && "child already has a parent");
    if (!child || child->m_parent) {
        return;
    }
    child->m_parent = this;
    child->m_zOrder = zOrder;
    // Passing kInvalidTag keeps a tag set earlier with setTag().
    if (tag != kInvalidTag) {
        child->m_tag = tag;
    }
    child->m_arrival = nextArrival();
    m_children.emplace_back(child);
    m_childrenDirty = true;
    // Under a parent that is not running the child waits; the parent's own onEnter() will enter it
    // later.
    if (m_running) {
        child->onEnter();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        return;
    }
    const RefPtr<Node> keepAlive = *it;  // the child may be released below
    if (child->m_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The link is cleared only after onExit() and cleanup(), so both can still reach the parent.
    child->m_parent = nullptr;
    // Those two calls may have added or removed siblings and invalidated the iterator, so the
    // child is looked up again.
    it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        m_children.erase(it);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child) {
        detachChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // Emptying the list first means a callback that adds a child puts it in the new list, where it
    // survives, and one that calls removeFromParent() finds nothing to erase.
    children.swap(m_children);
    for (const auto& child : children) {
        if (child->m_running) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->m_parent = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) {
        return;
    }
    child->m_zOrder = zOrder;
    // A new arrival number places the child after siblings of equal z-order, even when its own
    // z-order is unchanged.
    child->m_arrival = nextArrival();
    m_childrenDirty = true;
}

void Node::setZOrder(int zOrder) {
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes duplicate tags resolve to the child drawn earliest.
    sortChildrenIfNeeded();
    for (const auto& child : m_children) {
        if (child->m_tag == tag) {
            return child.get();
        }
    }
    return nullptr;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty) {
        return;
    }
    std::stable_sort(m_children.begin(), m_children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        // Children added with z-orders 0, -1 and 0 end up as second, first, third.
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder : a->m_arrival < b->m_arrival;
    });
    m_childrenDirty = false;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

AffineTransform Node::nodeToParentTransform() const {
    // For a 100 by 50 node anchored at (0.5, 0.5) and placed at (200, 100), unturned and unscaled,
    // the anchor is (50, 25) and the translation (150, 75). When the anchor is ignored for
    // position, the origin becomes (250, 125) and the translation (200, 100), so the bottom-left
    // corner lands on the position.
    const Vec2 anchor = getAnchorPointInPoints();
    const float radians = m_rotation * std::numbers::pi_v<float> / 180.0f;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    AffineTransform t;
    const float scaleX = m_scaleX * m_orbitScaleX;
    t.a = cosR * scaleX;
    // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees b is -1 and
    // c is 1, so (1, 0) goes to (0, -1).
    t.b = -sinR * scaleX;
    t.c = sinR * m_scaleY;
    t.d = cosR * m_scaleY;
    Vec2 origin = m_position;
    if (m_ignoreAnchorForPosition) {
        origin += anchor;
    }
    // Turn and scale about the anchor, then move the anchor to the position.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        // Each ancestor multiplies from the left, so a point passes through the innermost
        // transform first. Nothing is cached; the cost grows with depth.
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    // A zero scale on this node or an ancestor collapses an axis, and then no true inverse exists.
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

Action* Node::runAction(Action* action) {
    assert(action && "runAction of null");
    // On a node that is not running the action starts paused, and onEnter() resumes it.
    Director::getInstance().getActionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::numberOfRunningActions() const {
    return Director::getInstance().getActionManager().numberOfRunningActionsInTarget(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    unsigned repeat, float delay) {
    Director::getInstance().getScheduler().schedule(this, key, std::move(callback), interval, repeat, delay,
                                                    !m_running);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    schedule(key, std::move(callback), 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(this, key);
}

void Node::unscheduleAllSelectors() {
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    // The raw this is valid because the destructor drops all of the node's scheduled calls.
    schedule(kUpdateKey, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback is entered by addChild()
    // although the snapshot lacks it.
    m_running = true;
    Director& director = Director::getInstance();
    director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
    // Children may be added or removed by a child's onEnter; walk a snapshot.
    const std::vector<RefPtr<Node>> children = getChildren();
    for (const auto& child : children) {
        // Skips children that an earlier sibling's onEnter() removed or that are already running.
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    const std::vector<RefPtr<Node>> children = getChildren();
    for (const auto& child : children) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
    Director& director = Director::getInstance();
    // Pausing instead of removing lets a node taken out without cleanup carry on when it is added
    // again.
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
    m_running = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    // The copy keeps the walk valid if an override of cleanup() changes the list.
    const std::vector<RefPtr<Node>> children = m_children;
    for (const auto& child : children) {
        child->cleanup();
    }
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, since the children are never reached.
    if (!m_visible) {
        return;
    }
    const AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    sortChildrenIfNeeded();
    // Drawing never changes the tree, so the children are walked in place.
    const auto& children = m_children;
    auto it = children.begin();
    // The list is sorted, so this loop stops at the first non-negative child. With z-orders -1, 0
    // and 2, the first is drawn, then this node, then the other two.
    for (; it != children.end() && (*it)->m_zOrder < 0; ++it) {
        (*it)->visit(renderer, toWorld);
    }
    draw(renderer, toWorld);
    for (; it != children.end(); ++it) {
        (*it)->visit(renderer, toWorld);
    }
}

}  // namespace engine
