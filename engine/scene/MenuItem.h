#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// Something a menu can press: selected while a finger is on it, activated when the finger lifts
// over it. Disabled items are never selected or activated.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    // Anchored at the centre.
    bool init() override;
    bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    // Calls the callback with this item as the sender, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    [[nodiscard]] bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    // Whether `point`, in the parent's coordinates, lies on the item's box. An item without
    // area is never hit.
    [[nodiscard]] bool isHitInParent(Vec2 point) const;

  private:
    Callback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

}  // namespace engine
