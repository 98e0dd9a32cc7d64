#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item drawn by nodes: the normal image, the selected image while pressed and, when
// given, the disabled image while disabled. The images sit with their bottom-left corner at the
// item's origin; the item takes the normal image's size.
class MenuItemSprite : public MenuItem {
  public:
    // A null normal image leaves the item empty (size 0, never hit); null selected and disabled
    // images fall back to the normal one.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  Callback callback);
    bool initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    [[nodiscard]] Node* getNormalImage() const { return m_normal.get(); }
    [[nodiscard]] Node* getSelectedImage() const { return m_selected.get(); }
    [[nodiscard]] Node* getDisabledImage() const { return m_disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Passed on to every image.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(Color3B color) override;

  private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    RefPtr<Node> m_normal;
    RefPtr<Node> m_selected;
    RefPtr<Node> m_disabled;
};

}  // namespace engine
