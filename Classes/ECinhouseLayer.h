#pragma once

#include <array>
#include <cstddef>

#include "Classes/ZWSnowBaseLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The dressing-up game in the winter home's house. A dog or a rabbit, drawn once per opening,
// shivers in a cold room: the child switches the air conditioner on with the remote control the
// hand holds out, opens the door, and drags five pieces of clothing onto the animal one after the
// other. Dressed, the animal leaves through the door and the room stays until the child goes back.
// The phases are carried by the tags of the air conditioner, the hand, the door and the pieces.
class ECinhouseLayer : public ZWSnowBaseLayer {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static ECinhouseLayer* create();

    bool init() override;

    // Timed steps of the timeline, in the order they first run.
    void soCoolAudio();
    void airconditionTagchange();
    void handInSound();
    void animalSpriteChange();
    void dressAudio();
    void jaketspriteTagchange();
    void handIn();
    void tspriteTag();
    void allFin();
    void wordSpriteChange();
    void animalSpriteChange2();
    void animaloutAudio();
    // The animal's reaction to the open door: it shrinks from the cold, then trembles again.
    void windcoming();
    // Unloads every effect the game may have played, the shown animal's voices among them.
    void unloadeffect();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    [[nodiscard]] int getIsRabbit() const { return isRabbit; }
    [[nodiscard]] int getDraggedTag() const { return draggedTag; }
    [[nodiscard]] bool isTouchAllowed() const { return touchAllowed; }
    // The piece of the clothing table's row (0 jacket ... 4 gloves); null before its turn.
    [[nodiscard]] engine::Sprite* piece(std::size_t row) const { return this->*kPieceFields[row]; }

    ECinhouseLayer();

  protected:
    ~ECinhouseLayer() override;

  private:
    void addRoom();
    void addAnimal();
    void useRemoteControl();
    void openDoor();
    void putOn(std::size_t row);
    void handOverNext(std::size_t row);
    void finishDressing();
    // The piece of the row, hidden in the hand's starting place.
    void createPiece(std::size_t row);
    // The row of the newest piece the hand brought; the jacket's before any.
    [[nodiscard]] std::size_t newestRow() const;
    [[nodiscard]] engine::Sprite* draggedPiece() const;

    int isRabbit = 0;  // 0 the dog, 1 the rabbit; drawn once at creation
    // All owned by the layer as its children.
    engine::Sprite* animal = nullptr;
    engine::Sprite* airConditioner = nullptr;
    engine::Sprite* airWord = nullptr;
    engine::Sprite* hand = nullptr;
    engine::Sprite* hotWind = nullptr;
    engine::Sprite* wind = nullptr;
    engine::Sprite* door = nullptr;
    engine::Sprite* shadow = nullptr;
    engine::Sprite* wordBoard = nullptr;
    // Each made when its turn comes; null before.
    engine::Sprite* jacket = nullptr;
    engine::Sprite* pants = nullptr;
    engine::Sprite* hat = nullptr;
    engine::Sprite* scarf = nullptr;
    engine::Sprite* gloves = nullptr;
    int draggedTag = -1;      // the ready tag of the piece under the finger; -1 for none
    int draggingFinger = -1;  // the touch that picked the piece up; -1 for none
    bool touchAllowed = true;

    // The pieces in the clothing table's order.
    using PieceField = engine::Sprite* ECinhouseLayer::*;
    static constexpr std::array<PieceField, 5> kPieceFields{&ECinhouseLayer::jacket, &ECinhouseLayer::pants,
                                                            &ECinhouseLayer::hat, &ECinhouseLayer::scarf,
                                                            &ECinhouseLayer::gloves};
};
