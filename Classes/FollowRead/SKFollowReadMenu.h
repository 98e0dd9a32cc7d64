#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/scene/Scene.h"

// The follow-read menu: the child picks who reads with them, the dog or the rabbit, and the
// follow-read screen opens with that character. Back returns to the main menu.
class SKFollowReadMenu : public ScreenLayer {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static SKFollowReadMenu* create();

    bool init() override;
    void onEnter() override;

    void backCall();

    // Never claims: the back menu still gets every touch.
    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

    SKFollowReadMenu();

  protected:
    ~SKFollowReadMenu() override = default;

  private:
    void openWith(bool isDog);
};
