#pragma once

#include <cstddef>
#include <optional>

#include "Classes/ZWSnowBaseLayer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

struct SkierScript;

// The skating game's state flags at a moment: the stage, what each character accepts, the sled's
// place in its cycle and which skier is away.
struct SkatingFlags {
    bool iceStage = true;
    bool canHitEle = true;
    bool canHitCroc = true;
    bool canHitLion = true;
    bool canHitMouse = true;
    bool canHitSled = true;
    int sledState = 0;
    int eleAway = 0;
    int crocAway = 0;

    bool operator==(const SkatingFlags&) const = default;
};

// The skating game: a frozen pond under a ski slope. Eleven ice blocks and a grey veil cover it
// until the child has cracked every block; then the lion and the mouse skate a loop, the elephant
// and the crocodile ski down the slope and climb back, and the sled slides through its cycle.
// Back returns to the winter home.
class ZWSCSkating : public ZWSnowBaseLayer {
  public:
    static ZWSCSkating* create();
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures();

    bool init() override;

    // Every finger of the event is tested; moves and ends do nothing.
    void onTouchesBegan(const engine::TouchSet& touches) override;

    void setInterface();
    void setIce();
    void addFlash();
    void addHand();
    void changeIce();
    void addWords(int kind);
    void addMouseWord();

    void runLion();
    void jumpLion();
    void changeHitLion();
    void lionHitSled();

    void runMouse();
    void jumpMouse();
    void changeHitMouse();
    void mouseHitSled();

    void runEle();
    void moveElePosition();
    void eleFly();
    void changeHitEle();

    void runCroc();
    void moveCrocPosition();
    void crocFly();
    void changeHitCroc();

    void runSled();
    void changeHitSled();

    void showWordAndRun();
    void playSkiingWordSound();

    void removeWordIce(engine::Node* node);
    void blockMethodForHidden(engine::Node* node);
    void skatingPlayEffect(engine::Node* node, const char* file);

    [[nodiscard]] SkatingFlags flags() const;
    [[nodiscard]] std::size_t iceBlocksLeft() const { return iceBlocks ? iceBlocks->count() : 0; }

    ZWSCSkating();

  protected:
    ~ZWSCSkating() override = default;

  private:
    void after(float seconds, void (ZWSCSkating::*step)());
    void touchAt(engine::Vec2 point);
    void breakIceAt(engine::Vec2 point);
    void breakIce(engine::Sprite* block);
    [[nodiscard]] bool hits(int tag, engine::Vec2 point) const;
    [[nodiscard]] std::optional<float> xOf(int tag) const;
    // Removes the sprite of `tag` with its actions and puts a new one of `frame` in its place;
    // nullptr when there is no such sprite.
    engine::Sprite* replaceSprite(int tag, const char* frame, int zOrder);

    void tapLion();
    void tapMouse();
    void tapSkier(const SkierScript& skier);
    void runSkier(const SkierScript& skier);
    void stepForward(const SkierScript& skier);
    [[nodiscard]] bool& tapFlag(const SkierScript& skier);
    [[nodiscard]] int& awayFlag(const SkierScript& skier);

    engine::RefPtr<engine::Dictionary> layout;  // the layout file, held while setInterface() runs
    engine::RefPtr<engine::Array> iceBlocks;    // the blocks not yet broken, in laying order
    std::size_t iceBlocksLaid = 0;
    bool iceStage = true;
    bool canHitEle = true;
    bool canHitCroc = true;
    bool canHitLion = true;
    bool canHitMouse = true;
    bool canHitSled = true;
    int sledState = 0;  // 0..4: the sled's place in its cycle
    int eleAway = 0;    // 1 while the elephant is off down the slope
    int crocAway = 0;   // 1 while the crocodile is off down the slope
};
