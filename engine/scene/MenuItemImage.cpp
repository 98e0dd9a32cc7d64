/*
 * Builds sprites from up to three image file names and passes them to the sprite item's setup,
 * which decides which one is visible.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace {

Node* spriteOrNull(const std::string& file) {
    // Null, not an empty sprite, is what makes the selected or disabled state fall back to the
    // normal image.
    return file.empty() ? nullptr : Sprite::create(file);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    return create(normalImage, selectedImage, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithFiles(normalImage, selectedImage, disabledImage, std::move(callback))) {
        // A failed setup gives up the creation reference at once; a successful one leaves it to
        // the autorelease pool, so a caller that keeps the item must retain it.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                                  const std::string& disabledImage, Callback callback) {
    return initWithImages(spriteOrNull(normalImage), spriteOrNull(selectedImage), spriteOrNull(disabledImage),
                          std::move(callback));
}

}  // namespace engine
