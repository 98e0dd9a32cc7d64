#pragma once

#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"

// The more-apps sign of the main menu: it hangs in from above the top edge and swings; every
// 16 s it is pulled up out of sight, takes the next cached app icon and drops back. A tap on the
// icon asks the host to open the more-apps page.
class ZWMoreIconLayer : public engine::Layer {
  public:
    static ZWMoreIconLayer* createTheMoreIcon();

    bool init() override;

    void changeTheIconImage();
    void setTheIconImage(const std::string& path);

    void actionTheBoardDown();
    void actionTheBoardUp();
    void actionTheBoardRepeat();
    void callBackTheBoardUp();
    void callBackTheBoardUpFinished();

    void menuItemSelected(engine::Ref* item);

    ZWMoreIconLayer() = default;

  protected:
    ~ZWMoreIconLayer() override = default;

  private:
    std::optional<engine::HeldEffect> tapEffect;  // from init() on
    [[nodiscard]] engine::Vec2 upPosition() const;
    [[nodiscard]] engine::Vec2 downPosition() const;

    engine::Sprite* board = nullptr;             // owned by the layer as its child
    engine::MenuItemSprite* iconItem = nullptr;  // owned by the board's menu
    engine::Size defaultIconSize;                // the box every icon is shown in
    float boardX = 0;
    engine::Size winSize;
    float dropFactor = 0;
};
