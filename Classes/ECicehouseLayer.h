#pragma once

#include <array>
#include <vector>

#include "Classes/GameBaseLayer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The ice-house game: in fourteen turns the lion thinks of a winter word, and the child drags the
// ice brick carrying that word's picture up to its outline in the house. Rows of four, four and
// three bricks and a roof of three; the lion walks along each finished row, and the finished
// house opens its doors with smoke, sparkles and a cheer.
class ECicehouseLayer : public GameBaseLayer {
  public:
    static engine::Scene* scene();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();
    static ECicehouseLayer* create();

    bool init() override;

    // Starting a turn: 1 the first, 2 to 4 the rows of bricks, 5 the roof.
    void randomaction1();
    void randomaction2();
    void randomaction3();
    void randomaction4();
    void randomaction5();
    // Delivering the turn's pictures: rows of four, rows of three, the roof.
    void icebrickmove1();
    void icebrickmove2();
    void icebrickmove3();
    // Delivering the row's bricks: first row, second row, third row, roof.
    void brickLocation();
    void brickLocation2();
    void brickLocation3();
    void brickLocation4();
    void playaudio();
    void wordShow();
    void touchOpen();
    // A row is finished: the lion walks along it.
    void lionanimtions();
    void lionReady();
    // The finale, in this order.
    void househeadrun();
    void ParticleSystem();
    void successend();
    void loveWinter();
    void changeScne();
    // Hides a house outline (tags 2 to 15); decoration stays.
    void PriteHide(engine::Node* node);
    void changzOrder(engine::Node* node);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // What the game stands at, for tests and tools.
    [[nodiscard]] int getTurn() const { return turn; }
    [[nodiscard]] int getWantedWord() const { return wantedWord; }
    [[nodiscard]] bool isTouchAllowed() const { return touchAllowed; }
    // The newest sprite of brick n (1 to 14); nullptr before it first arrives.
    [[nodiscard]] engine::Sprite* getBrick(int n) const;
    // The pictures of the current turn, the wanted one first; nullptr for none.
    [[nodiscard]] engine::Sprite* getTurnPicture(int index) const;
    // The house outline with the tag (2 to 15); nullptr when the layout file has none.
    [[nodiscard]] engine::Sprite* getOutline(int tag) const;
    [[nodiscard]] engine::Sprite* getLion() const { return lion; }
    [[nodiscard]] engine::Sprite* getWantPicture() const { return wantPicture; }
    [[nodiscard]] std::vector<int> getPicturePool() const;

    // A row of the house and the steps that serve it; the rows are a table in the .cpp.
    struct Row;

    ECicehouseLayer();

  protected:
    ~ECicehouseLayer() override = default;

  private:
    void addLayout();
    void addLion();
    void playReady();
    void drawWantedWord();
    void showWantedWord();
    // wordShow() after the bubble's wait; a placement before then cancels it.
    void showWordLater();
    void startTurn(void (ECicehouseLayer::*delivery)());
    void clearRow(const Row& row);
    void deliverPictures(const Row& row);
    // The roof takes the last words left (`lastWords`), the other rows draw distinct ones.
    [[nodiscard]] std::vector<std::size_t> drawDecoys(bool lastWords, std::size_t count) const;
    void deliverBricks(const Row& row);
    void nextRoofWord(int poolIndex, int pictureIndex);
    void placeBrick(int n);
    void afterPlacement();
    void endDrag();
    [[nodiscard]] engine::Vec2 standingPoint(int n) const;
    [[nodiscard]] std::vector<engine::Vec2>& pointsOf(const Row& row);

    engine::Sprite* lion = nullptr;         // owned by the layer as its child, like the sprites below
    engine::Sprite* dreamBubble = nullptr;  // made in the first turn
    engine::Sprite* wantPicture = nullptr;  // made in the first turn
    std::array<engine::RefPtr<engine::Sprite>, 14> bricks{};  // by brick number - 1
    engine::Sprite* dragPicture = nullptr;
    std::array<engine::Sprite*, 4> turnPictures{};
    int wantedWord = 0;
    int dragBrick = -1;
    std::array<int, 4> brickPoint{};
    int turn = 0;
    bool touchAllowed = true;
    bool dragFree = true;
    engine::RefPtr<engine::Array> pictureList;
    engine::RefPtr<engine::Array> wantedPool;
    engine::RefPtr<engine::Array> picturePool;
    std::vector<engine::Vec2> rowPoints4;
    std::vector<engine::Vec2> rowPoints3;
    // The layout file's sprites. Outlines are looked up here, not by the layer's tags: the
    // wanted pictures carry word numbers 1 to 14 as tags, which the outlines' 2 to 15 overlap.
    std::vector<engine::Sprite*> layoutSprites;
};
