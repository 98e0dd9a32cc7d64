/*
 * Tracks one finger over a set of items and activates the item it is released on. onTouchBegan
 * claims a touch that lands on a usable item, moves shift the selection, and the end fires the
 * item if it is still the selected one. m_tracking and m_selectedItem carry the press between
 * these calls, and both a cancel and leaving the stage reset them.
 */
#include "engine/scene/Menu.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray(std::vector<MenuItem*>{});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithArray(const Array& items) {
    std::vector<MenuItem*> menuItems;
    for (std::size_t i = 0; i < items.count(); ++i) {
        if (auto* item = items.get<MenuItem>(i)) {
            menuItems.push_back(item);
        }
    }
    return createWithArray(menuItems);
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    const Size win = Director::getInstance().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) {
        if (item) {
            addChild(item);
        }
    }
    // Until the menu is running these setters only store values; registration follows in
    // Layer::onEnter.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(TouchDispatcher::kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// A hidden ancestor hides the menu too, so the whole parent chain is checked.
bool Menu::isVisibleOnStage() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Vec2 local = convertTouchToNodeSpace(touch);
    const auto& children = getChildren();
    // Topmost first: where items overlap, the one drawn on top takes the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->isHitInParent(local)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == m_selectedItem.get()) {
        return;
    }
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    m_selectedItem.reset(item);
    if (item) {
        item->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one finger is tracked a second is refused, and so passes on to other delegates.
    if (m_tracking || !m_enabled || !isVisibleOnStage()) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    m_tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (m_tracking) {
        // Off the items unselects; back on one selects it again.
        select(itemForTouch(touch));
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking) {
        return;
    }
    const RefPtr<Menu> keepAlive(this);  // the callback may remove the menu or end the scene
    const RefPtr<MenuItem> item = m_selectedItem;
    // The selection moves to whatever lies under the release point: with A selected and the finger
    // lifted over B, item is A and m_selectedItem becomes B, so neither fires.
    select(itemForTouch(touch));
    const bool releasedOnItem = item && item == m_selectedItem;
    select(nullptr);
    // Cleared before activate, so the callback finds the menu ready for a new press.
    m_tracking = false;
    // An item taken out of the menu, or a menu switched off, while pressed does not fire.
    if (releasedOnItem && m_enabled && item->getParent() == this) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* /*touch*/) {
    select(nullptr);
    m_tracking = false;
}

void Menu::onExit() {
    // Layer::onExit unregisters the menu, so the end of a press in progress would not arrive, and
    // m_tracking left true would refuse later touches.
    select(nullptr);
    m_tracking = false;
    Layer::onExit();
}

}  // namespace engine
