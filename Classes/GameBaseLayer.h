#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

// Base of the unit activities opened from the main menu (flash cards, picture quiz, ice house):
// a back button that returns where the activity was opened from, and the Back key, which always
// returns to the main menu.
class GameBaseLayer : public engine::Layer {
  public:
    // Subclasses call this first from their own init.
    bool init() override;

    // "UnitScene" = 1 means the main menu opened the activity; anything else means the winter
    // home did, and the setting is put back to 1 on the way there.
    virtual void backBtnClick(engine::Ref* sender);
    void keyBackClicked() override;

  protected:
    // Drops the textures left unused once the subclass has removed its sheets' frames.
    ~GameBaseLayer() override;
};
