#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/core/Ref.h"

// Base of the unit activities opened from the main menu (flash cards, picture quiz, ice house):
// a back button that returns where the activity was opened from, and the Back key, which always
// returns to the main menu.
class GameBaseLayer : public ScreenLayer {
  public:
    // Subclasses call this first from their own init.
    bool init() override;

    // "UnitScene" = 1 means the main menu opened the activity; anything else means the winter
    // home did, and the setting is put back to 1 on the way there.
    virtual void backBtnClick(engine::Ref* sender);
    void keyBackClicked() override;

  protected:
    // An activity passes its own chores; the Back key is always on.
    explicit GameBaseLayer(ScreenChores chores = {});
    ~GameBaseLayer() override = default;
};
