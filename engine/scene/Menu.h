#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A layer of menu items. It takes single touches at TouchDispatcher::kMenuHandlerPriority and
// claims (and swallows) a touch that begins on an enabled, visible item: the item shows itself
// selected while the finger is on it and is activated when the finger lifts over it. One touch
// at a time. The menu is centred on the screen by default and its items sit at its origin.
class Menu : public Layer {
  public:
    static Menu* create();
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Entries of `items` that are not menu items are skipped.
    static Menu* createWithArray(const Array& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu takes no touches; its items keep their own enabled flags.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    // The item under the finger while a touch is tracked.
    [[nodiscard]] MenuItem* getSelectedItem() const { return m_selectedItem.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

  private:
    [[nodiscard]] MenuItem* itemForTouch(const Touch* touch) const;
    [[nodiscard]] bool isVisibleOnStage() const;
    void select(MenuItem* item);

    RefPtr<MenuItem> m_selectedItem;
    bool m_tracking = false;
    bool m_enabled = true;
};

}  // namespace engine
