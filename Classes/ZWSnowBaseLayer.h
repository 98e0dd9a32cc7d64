#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/core/Ref.h"

// Base of the games opened from the winter home (skating, dressing up, snowman decorating): the
// back button and the Back key both return to the winter home.
class ZWSnowBaseLayer : public ScreenLayer {
  public:
    // Subclasses call this first from their own init.
    bool init() override;

    // Silences the game and returns to the winter home; no click sound.
    virtual void backBtnClick(engine::Ref* sender);
    // Returns to the winter home; the new screen's sounds take over from the game's.
    void keyBackClicked() override;

  protected:
    // A game passes its own chores; the Back key is always on.
    explicit ZWSnowBaseLayer(ScreenChores chores = {});
    ~ZWSnowBaseLayer() override = default;
};
