#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Renderer;
class Touch;

// The scene-graph node: a transform, children drawn and found in z-order (ties in order of
// arrival), running actions and scheduled calls, and the enter/leave/cleanup lifecycle.
class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Children.
    virtual void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag);
    // Removing with cleanup stops the child's actions and scheduled calls.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int zOrder);
    [[nodiscard]] Node* getChildByTag(int tag) const;
    // Children in drawing order.
    [[nodiscard]] const std::vector<RefPtr<Node>>& getChildren() const;
    [[nodiscard]] std::size_t getChildrenCount() const { return m_children.size(); }
    [[nodiscard]] Node* getParent() const { return m_parent; }

    [[nodiscard]] int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getZOrder() const { return m_zOrder; }
    void setZOrder(int zOrder);

    // Geometry.
    virtual void setPosition(Vec2 position) { m_position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    [[nodiscard]] Vec2 getPosition() const { return m_position; }
    void setAnchorPoint(Vec2 anchor) { m_anchorPoint = anchor; }
    [[nodiscard]] Vec2 getAnchorPoint() const { return m_anchorPoint; }
    [[nodiscard]] Vec2 getAnchorPointInPoints() const;
    // Layers and scenes place their bottom-left corner at their position.
    void setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorForPosition = ignore; }
    [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorForPosition; }
    virtual void setContentSize(Size size) { m_contentSize = size; }
    [[nodiscard]] Size getContentSize() const { return m_contentSize; }
    void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    void setScaleX(float scale) { m_scaleX = scale; }
    void setScaleY(float scale) { m_scaleY = scale; }
    [[nodiscard]] float getScale() const { return m_scaleX; }
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }
    // Degrees; positive turns clockwise on screen.
    void setRotation(float degrees) { m_rotation = degrees; }
    [[nodiscard]] float getRotation() const { return m_rotation; }
    // Horizontal foreshortening of a node turned about the vertical axis (1 facing the viewer,
    // -1 seen from behind), multiplied into the x scale; set by the orbit-camera action.
    void setOrbitScaleX(float factor) { m_orbitScaleX = factor; }
    [[nodiscard]] float getOrbitScaleX() const { return m_orbitScaleX; }
    // Mirrors what the node draws inside its own box; children are not mirrored.
    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    [[nodiscard]] bool isFlipX() const { return m_flipX; }
    [[nodiscard]] bool isFlipY() const { return m_flipY; }

    void setVisible(bool visible) { m_visible = visible; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    [[nodiscard]] std::uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(Color3B color) { m_color = color; }
    [[nodiscard]] Color3B getColor() const { return m_color; }

    // Transforms: node space -> parent space, node space -> world (design) space, and back.
    [[nodiscard]] AffineTransform nodeToParentTransform() const;
    [[nodiscard]] AffineTransform nodeToWorldTransform() const;
    [[nodiscard]] AffineTransform worldToNodeTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    [[nodiscard]] Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The node's box (0, 0, content size) in the parent's space.
    [[nodiscard]] Rect getBoundingBox() const;

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] std::size_t numberOfRunningActions() const;

    // Scheduled calls, keyed by name; scheduling a key again restarts it with the new period.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    [[nodiscard]] bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame while the node is on the stage.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Lifecycle: onEnter when the node joins the running scene (then its children), onExit when
    // it leaves (children first), cleanup when it is removed for good.
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();
    [[nodiscard]] bool isRunning() const { return m_running; }

    // An object kept alive with the node, for the game's own bookkeeping.
    void setUserObject(Ref* object) { m_userObject.reset(object); }
    [[nodiscard]] Ref* getUserObject() const { return m_userObject.get(); }

    // Drawing: visit() draws the node and its children in z-order (negative z behind the node).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) {}

    Node();

  protected:
    ~Node() override;

    void sortChildrenIfNeeded() const;

  private:
    void detachChild(Node* child, bool cleanup);

    Node* m_parent = nullptr;  // not retained: the parent owns its children
    mutable std::vector<RefPtr<Node>> m_children;
    mutable bool m_childrenDirty = false;
    int m_tag = kInvalidTag;
    int m_zOrder = 0;
    std::uint64_t m_arrival = 0;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    float m_orbitScaleX = 1.0f;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_ignoreAnchorForPosition = false;
    bool m_visible = true;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_running = false;
    RefPtr<Ref> m_userObject;
};

}  // namespace engine
