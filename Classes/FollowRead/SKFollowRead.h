#pragma once

#include "Classes/ScreenLayer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

// What the follow-read screen is doing; the values are the ones the screen has always used.
enum class FollowReadState : int {
    Prompting = 1,  // the opening instruction is playing
    Speaking = 3,   // the character says the current page
    Waiting = 4,    // the child may act; idle animations run
    Listening = 5,  // the host records the child; the character listens
};

// The speaking-practice screen: twenty pages of a word or a sentence with its picture, and a dog
// or a rabbit who says each page in its own voice, listens while the host records the child,
// then waits for the child to hear it again, turn the page, play with the props or leave. The
// host's playback and recording reports drive it (changeLionState). Methods say "lion" for the
// character, whichever animal it is.
class SKFollowRead : public ScreenLayer {
  public:
    static constexpr int kPages = 20;

    static engine::Scene* scene(bool isDog);
    // The pictures its build loads, decoded ahead of it on the way here.
    static std::span<const char* const> pictures(bool isDog);
    // The running screen, or nullptr. Engine thread only.
    static SKFollowRead* shareSKFollowRead();

    bool init() override;
    void onExit() override;

    // One step of the state machine, after every finished playback and every finished recording.
    void changeLionState();
    // Has the character say the current page; also the listen button's call.
    void listenAndRead();
    // Turns the page forward (true) or back (false).
    void initQuestion(bool next);
    // Shows only the word, or only the picture, of the current page.
    void setWord();
    void setPicture();
    void randomAnimationCall();
    void lionBreathCall();
    void lionListenPartCall();
    void enableTouchCall();
    void disappearSelf(engine::Node* node);
    // Leaves for the menu, in the waiting state only.
    void backPress();

    // Always claims the touch.
    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

    [[nodiscard]] bool getIsDog() const { return isDog; }
    [[nodiscard]] FollowReadState getState() const { return state; }
    [[nodiscard]] int getPageIndex() const { return pageIndex; }
    [[nodiscard]] int getLionClicks() const { return lionClicks; }
    [[nodiscard]] engine::Sprite* getLion() const { return lion; }
    [[nodiscard]] engine::SpriteBatchNode* getBgBatch() const { return bgBatch; }
    [[nodiscard]] engine::SpriteBatchNode* getPictureBatch() const { return pictureBatch; }
    [[nodiscard]] engine::SpriteBatchNode* getWordBatch() const { return wordBatch; }
    [[nodiscard]] engine::Action* actionNamed(const std::string& key) const;

    explicit SKFollowRead(bool dog);

  protected:
    ~SKFollowRead() override;

  private:
    void addLayout();
    void addPages();
    void buildActions();
    void addButtons();
    void runOnLion(const char* key);
    void startIdleTimer();
    void blinkArrows();
    void stopArrows();
    void showOnly(engine::SpriteBatchNode* batch);
    void bounceProp(engine::Node* prop);
    // The layout sprite with that tag, or nullptr when the layout file did not bring one.
    [[nodiscard]] engine::Node* layoutSprite(int tag) const;
    void stopBeingShared();

    bool isDog;
    engine::Sprite* lion = nullptr;                   // owned by the layer as its child
    engine::SpriteBatchNode* bgBatch = nullptr;       // owned by the layer as its child
    engine::SpriteBatchNode* pictureBatch = nullptr;  // owned by the layer as its child
    engine::SpriteBatchNode* wordBatch = nullptr;     // owned by the layer as its child
    engine::Sprite* pageTurn = nullptr;               // owned by the layer as its child
    engine::RefPtr<engine::Dictionary> actions;       // the character's named actions, built once
    engine::RefPtr<engine::Array> voices;             // page n's voice file at index n - 1
    int pageIndex = 1;
    int lionClicks = 0;
    FollowReadState state = FollowReadState::Prompting;
    // The effect of each idle animation, chosen with the character.
    const char* random_sound1 = nullptr;
    const char* random_sound2 = nullptr;
    const char* random_sound3 = nullptr;
};
