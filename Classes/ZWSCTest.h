#pragma once

#include <functional>
#include <vector>

#include "Classes/GameBaseLayer.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"

namespace engine {
class Label;
class Node;
class Touch;
}  // namespace engine

// The picture quiz. Boards with word pictures drop on ropes, the lion says one of the words and
// the child taps its picture: a right answer scores, a first wrong one allows a second try, a
// second wrong one ends the question. Two levels of seven questions ask the same seven words; the
// win screen follows the last. Only create(): the caller wraps it in a new scene.
class ZWSCTest : public GameBaseLayer {
  public:
    // The lion's styles; the values are the ones `lionStyle` holds.
    enum LionStyle : int { Wait = 0, Say = 1, Point = 2, Happy = 3, No = 4, Sad = 5 };

    static ZWSCTest* create();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();

    bool init() override;

    void addBgView();
    void setInterface();
    void selectLevelGifts();
    void selectLevelGiftsTwo();
    void selectNowGifts(int n);
    // Starts a question; `node` is the layer itself, as for every timed call with a node.
    void showBrand(engine::Node* node);
    void lionSayWantGifts();
    void playWordSounds();
    void showWordBand();
    void ifRepeatSound();
    void compearGifts(int tag);
    void changeLionStyle();
    void lionNomal();
    void lionSad();
    void nextStep();
    void canTouchLion();
    void canTouchBrand();
    void hiddenSelf(engine::Node* node);

    // Never claims: the back button still gets the touch.
    bool onTouchBegan(engine::Touch* touch) override;

    [[nodiscard]] int getScore() const { return score; }
    [[nodiscard]] int getLevel() const { return level; }
    [[nodiscard]] int getQuestionIndex() const { return questionIndex; }
    [[nodiscard]] int getBgIndex() const { return bgIndex; }

    ZWSCTest();

  protected:
    ~ZWSCTest() override = default;

  private:
    // Where board i of a layout rests, before the +100 shift of every x.
    struct BoardSpot {
        engine::Vec2 rope;
        engine::Vec2 board;
    };

    void addDecorations();
    [[nodiscard]] std::vector<BoardSpot> boardSpots(int layout) const;
    void dropBoard(int index, const BoardSpot& spot);
    void addWordBand();
    void removeWordBand();
    // Calls `step` on this layer after `seconds`.
    void after(float seconds, std::function<void()> step);

    engine::RefPtr<engine::Dictionary> quizData;  // the data file, for the layer's life
    int lionTouchable = 1;
    int brandTouchable = 0;
    int score = 0;
    int attempts = 0;             // taps used on the question; at most 2 count
    std::vector<int> levelWords;  // target words of the level, in asking order
    int bgIndex = 1;
    int level = 1;
    int questionIndex = 0;
    float lionDuration = 0;
    int targetWord = 0;
    int rightTag = 0;
    std::vector<int> brandWords;  // word of each board of the question
    int lionStyle = Wait;
    int repeatWord = 100;                 // 100: no repeat armed
    engine::Label* scoreLabel = nullptr;  // owned by the layer as its child
    engine::Node* scoreSign = nullptr;    // owned by the layer as its child
};
