#pragma once

#include "Classes/ZWSnowBaseLayer.h"
#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

// Snowman decorating: the child first puts the snowman's head on its body, then drags items out
// of a scrolling palette onto the snowman. Each item has its spot and replaces the others of its
// group; taking one shows and says its word. A camera button saves a picture of the scene and
// hands it to the host, and every 10 s the snowman says what it is.
class ZWDecoratSnowLayer : public ZWSnowBaseLayer, public engine::ScrollViewDelegate {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static ZWDecoratSnowLayer* create();

    bool init() override;

    // The palette: one icon per entry of the data file, locked until the head is placed.
    void initRightScrollView();
    // Moves a dropped item to its spot; the other items of its group leave the snowman.
    void putSprite(engine::Sprite* item);
    // Shows the item's word on the board for 2 s and says it.
    void addBoardAndAudio(int tag);
    // Ends the head phase: the head stays, the palette opens and scrolls once, the speech starts.
    void stopHeadAction();
    void ShowSnowMan();
    // Saves a picture of `node` in the writable directory and tells the host about it.
    void snapshotScreen(engine::Node* node);
    void removeWhite(engine::Sprite* sprite);
    void removeArrayObject(engine::Sprite* sprite);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void scrollViewClick(engine::Vec2 point) override;
    void dragScrollViewSprite(engine::Vec2 point) override;

    [[nodiscard]] engine::ScrollView* getRightScrollView() const { return rightScrollView; }
    [[nodiscard]] const engine::Array& getPlacedItems() const { return *placedItems; }
    [[nodiscard]] const engine::Array& getItemIcons() const { return *itemIcons; }
    [[nodiscard]] engine::Sprite* getWordBoard() const { return wordBoard; }
    [[nodiscard]] engine::Sprite* getSnowmanBubble() const { return snowmanBubble; }
    [[nodiscard]] int getDraggedTag() const { return draggedTag; }
    [[nodiscard]] bool isAutoScrolling() const { return autoScrolling; }

    ZWDecoratSnowLayer();

  protected:
    ~ZWDecoratSnowLayer() override = default;

  private:
    void addPictures();
    void addHead();
    void addForeground();
    void addIcon(const engine::Dictionary& entry, std::size_t index);
    void takePhoto();
    void dropHead();
    void dropItem(engine::Sprite* item);
    [[nodiscard]] const engine::Dictionary* entryForTag(int tag) const;
    [[nodiscard]] engine::Sprite* iconForTag(int tag) const;
    [[nodiscard]] bool isPlaced(int tag) const;

    engine::Sprite* wordBoard = nullptr;  // these sprites and the palette are owned by the layer
    engine::Sprite* cameraButton = nullptr;
    engine::Sprite* snowmanHead = nullptr;
    int draggedTag = -1;  // 1 the head, 10 to 40 an item, -1 nothing
    engine::ScrollView* rightScrollView = nullptr;
    engine::RefPtr<engine::Array> rightThings;  // the palette data file's entries
    engine::RefPtr<engine::Array> itemIcons;    // the palette icons, in file order
    engine::Vec2 lastTouchPoint;
    engine::RefPtr<engine::Array> placedItems;  // items out of the palette, in the order taken
    engine::RefPtr<engine::Action> headAction;  // wait, move into place, end the head phase
    engine::Sprite* hintLine = nullptr;
    engine::Sprite* hintSlide = nullptr;
    engine::Sprite* snowmanBubble = nullptr;
    bool autoScrolling = false;
};
