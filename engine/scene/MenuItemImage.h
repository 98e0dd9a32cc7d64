#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

// A sprite menu item whose images are whole image files. A missing file gives an empty image
// (size 0); an item whose normal image is missing is never hit. An empty file name means no
// such image.
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback = nullptr);
    bool initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage, Callback callback);
};

}  // namespace engine
