/*
 * Shows one of up to three child nodes according to the item's enabled and selected state. The
 * images are held both as children and in named slots, and replaceImage() keeps the two in step.
 * Every change of state or image ends in updateImagesVisibility(), which works out the choice
 * afresh.
 */
#include "engine/scene/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Callback callback) {
    return create(normalImage, selectedImage, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normalImage, selectedImage, disabledImage, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                    Callback callback) {
    if (!initWithCallback(std::move(callback))) {
        return false;
    }
    // An empty node stands in for a missing normal image, giving the item zero size.
    setNormalImage(normalImage ? normalImage : Node::create());
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Setting the same image again must leave it attached, since removal with cleanup would stop
    // its actions.
    if (image == slot.get()) {
        return;
    }
    if (slot) {
        removeChild(slot.get(), true);
    }
    slot.reset(image);
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        // The image must have no parent yet, because addChild() refuses one that does; a single
        // node therefore cannot fill two slots.
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    // This runs even when the image is unchanged, so setting it again picks up a new size.
    setContentSize(m_normal ? m_normal->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selected, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image);
}

void MenuItemSprite::selected() {
    // The base call comes first because the visibility choice reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normal.get();
    // Disabled takes precedence over selected: an item disabled while pressed shows its disabled
    // image, or the normal one if it has none.
    if (!isEnabled()) {
        if (m_disabled) {
            shown = m_disabled.get();
        }
    } else if (isSelected() && m_selected) {
        shown = m_selected.get();
    }
    for (Node* image : {m_normal.get(), m_selected.get(), m_disabled.get()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normal.get(), m_selected.get(), m_disabled.get()}) {
        if (image) {
            image->setOpacity(opacity);
        }
    }
}

void MenuItemSprite::setColor(Color3B color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normal.get(), m_selected.get(), m_disabled.get()}) {
        if (image) {
            image->setColor(color);
        }
    }
}

}  // namespace engine
