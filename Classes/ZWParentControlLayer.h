#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

// The parents' page: the unit's teaching goals on a long picture that scrolls inside a framed
// panel, in Chinese or in English by the stored "gameLanguage". Silent: no music, no records.
class ZWParentControlLayer : public ScreenLayer, public engine::ScrollViewDelegate {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static ZWParentControlLayer* create();

    bool init() override;

    // Builds the panel, its scroll view and the goals picture.
    void addSecond();
    void closeScene();

    // Never claims: every touch goes on to the scroll view and the close button.
    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void scrollViewClick(engine::Vec2 point) override;

    [[nodiscard]] engine::ScrollView* getScrollView() const { return scrollView; }

    ZWParentControlLayer();

  protected:
    ~ZWParentControlLayer() override = default;

  private:
    engine::Sprite* panel = nullptr;           // owned by the layer as its child
    engine::ScrollView* scrollView = nullptr;  // owned by the panel as its child
};
