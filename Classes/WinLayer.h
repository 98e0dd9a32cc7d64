#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/scene/Scene.h"

// The win screen after the picture quiz: applause and spinning rays, then the main menu 3 s
// after it was made. It takes no input.
class WinLayer : public ScreenLayer {
  public:
    // A new scene whose only owner of the layer is the scene itself.
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();

    bool init() override;
    void onEnter() override;

    void actionTheGoBackMainScene();

    WinLayer();

  protected:
    ~WinLayer() override = default;
};
