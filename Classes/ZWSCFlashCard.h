#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Classes/GameBaseLayer.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"

// The flash cards: one card per unit word. In English mode the word's coloured letters fly
// apart and the child drags each back onto a grey slot of the same letter; in Chinese mode the
// card shows the word's Chinese side and says it. Arrows page, a toggle switches the mode, a tap
// on the picture says the word again. The back button and the Back key come from the base.
class ZWSCFlashCard : public GameBaseLayer {
  public:
    static ZWSCFlashCard* create();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();

    bool init() override;
    void onEnter() override;

    // Clears the card and builds the card at wordIndex in the current mode.
    void showWordCard();
    // The arrows for wordIndex: no previous arrow on the first card, no next one on the last.
    void setAllBtn();
    // Draws the card's home spots into homePositions, one per entry.
    void selectColorWordsPosition();
    // The slot of entry `index` in a row of `count` entries; `raised` lifts the "0" glyph.
    [[nodiscard]] static engine::Vec2 wordPosition(int lineNum, int row, int count, int index, bool raised);
    // Shuffles the coloured letters and sends them to their home spots.
    void chageWordPosition();
    // Sends every unplaced coloured letter back to its home spot.
    void reflashWordPosition();
    // Tries to place the dragged letter into the slot; true when the slot takes it.
    bool compearWords(int letterTag, int slotTag);
    void addFlash(int letterTag);
    // Removes the letter flash and finishes the card once its last letter is in.
    void removeFlash();
    void playSound();
    void playBalloonSound();
    void playChatSound(const std::string& entry);
    void preAndNexBtnFlash();
    void jumpPerPage();
    void jumpNxtPage();
    // Switches away from `mode` (0 English, 1 Chinese).
    void changeECcard(int mode);
    void changeEnglishAndChinese();
    // The frames numbered 1 to `count` after `name`, forwards when `direction` is 1, else backwards.
    void init_Action_Rest(const std::string& name, int count, engine::Node* node, bool repeat, float delay,
                          int direction);
    void canTouch();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    ZWSCFlashCard();

  protected:
    ~ZWSCFlashCard() override = default;

  private:
    void addBackground();
    void readCardData();
    // Adds the slots and coloured letters of one row; false when the row holds no letter.
    bool addRow(int lineNum, int row, const engine::Array* entries, int count);
    // Clears the old card's children and builds the card `step` away.
    void turnPage(int step);
    void runAfter(float seconds, std::function<void()> call);
    [[nodiscard]] bool isOnWordPicture(engine::Vec2 point) const;
    // Spot i of homePositions, shared round when the data file has too few; none without any.
    [[nodiscard]] std::optional<engine::Vec2> homeSpot(std::size_t index) const;

    bool hasEntered = false;
    bool initDone = false;
    int wCount = 0;
    int wCount2 = 0;
    int chineseMode = 0;  // 0 English mode, 1 Chinese mode
    engine::RefPtr<engine::Dictionary> cardData;
    engine::RefPtr<engine::Array> infoList;
    engine::RefPtr<engine::Array> positionLeft;
    engine::RefPtr<engine::Array> positionRight;
    bool canSwitchLanguage = false;
    int wordIndex = 0;
    engine::RefPtr<engine::Dictionary> wordInfo;
    bool lettersTouchable = false;  // the one gate of every touch
    int draggedTag = -1;            // -1 when no letter is dragged
    int cardReady = 0;              // -1 while a card is built, 1 once it is

    engine::RefPtr<engine::Array> colorLetters;           // unplaced coloured letters, word order
    engine::RefPtr<engine::Array> unshuffledLetters;      // word order; emptied by the shuffle
    engine::RefPtr<engine::Array> shuffledLetters;        // unplaced, shuffled order
    engine::RefPtr<engine::Array> homeLetters;            // every letter of the card, shuffled order
    engine::RefPtr<engine::Array> graySlots;              // unfilled slots, creation order
    engine::RefPtr<engine::Array> slotLetterNames;        // parallel to graySlots
    engine::RefPtr<engine::Array> unshuffledLetterNames;  // parallel to unshuffledLetters
    engine::RefPtr<engine::Array> shuffledLetterNames;    // parallel to shuffledLetters
    engine::RefPtr<engine::Array> homePositions;          // spot i belongs to homeLetters i
};
