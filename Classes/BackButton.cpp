/*
 * Builds a back button as a one-item menu from two pictures and a click callback, and hangs it on
 * the given parent.
 */
#include "Classes/BackButton.h"

#include <utility>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr int kBackMenuZOrder = 999;
}  // namespace

void BackButton::addTo(engine::Node* parent, engine::MenuItem::Callback onClick) const {
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::create(normalImage), engine::Sprite::create(selectedImage), std::move(onClick));
    engine::Menu* menu = engine::Menu::create(item);
    // The menu carries the position; the item is not moved inside it.
    menu->setPosition(position);
    parent->addChild(menu, kBackMenuZOrder);
}
