/*
 * Keeps the pressed and enabled flags of a menu item and runs its callback; setters here change
 * only state, so a subclass that draws must override them to refresh its look.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = createAutoreleased<MenuItem>();
    if (item) {
        item->setCallback(std::move(callback));
    }
    return item;
}

bool MenuItem::init() {
    // With the anchor at the middle, a 40 by 20 item placed at (100, 50) spans x 80 to 120 and y
    // 40 to 60, the box isHitInParent() tests.
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool MenuItem::initWithCallback(Callback callback) {
    m_callback = std::move(callback);
    return init();
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) {
        return;
    }
    // The callback may drop the last other reference to this item or replace its own callback.
    const RefPtr<MenuItem> keepAlive(this);
    const Callback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

bool MenuItem::isHitInParent(Vec2 point) const {
    const Size size = getContentSize();
    return size.width > 0 && size.height > 0 && getBoundingBox().containsPoint(point);
}

}  // namespace engine
