/*
 * Plays one round of dressing a shivering animal for winter, as a chain of taps and drags in which
 * one step unlocks the next. init() builds the room and sends in a hand with the remote control;
 * tapping it warms the room, then animalSpriteChange() makes the door tappable and openDoor()
 * brings the first piece of clothing. putOn() leads through handOverNext(), handIn() and
 * tspriteTag() to the next piece, or after the last one to finishDressing(). Sprite tags decide
 * which touches count and timed actions change them, so tags and delays belong together. A single
 * draw, isRabbit, selects the animal's pictures, voices and zones.
 */
#include "Classes/ECinhouseLayer.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Classes/PersonalApi.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"

namespace {

using engine::Vec2;

constexpr const char* kMusic = "inHouse/audio/s75backgroundmusic.mp3";

// The room sees every touch first, without keeping it from the back button.
constexpr ScreenChores kChores{.pageName = "ECinhouseLayer",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::AheadOfMenus},
                               .music = kMusic};

// Frames "<prefix><first>.png" to "<prefix><last>.png"; a last below the first plays backwards.
struct FrameRun {
    int first;
    int last;
    // The time one frame stays up, so a run lasts its frame count times this: {1, 9, 0.1f} is nine
    // frames and 0.9 seconds.
    float frameSeconds;
};

// ---- The room ----

constexpr const char* kRoomSheet = "inHouse/image/inhouseImageTwo";

constexpr const char* kBackground = "inHouse/image/s75Bj.jpg";
constexpr Vec2 kCentre{640, 384};
constexpr float kBackgroundScaleX = 1.25f;

// The air conditioner's tag says whether a tap makes it say its word.
constexpr int kAirWaiting = 55;
constexpr int kAirTappable = 56;
// Matches no tap test, so a tap while the word is showing does not start the voice and the word a
// second time.
constexpr int kAirSpeaking = 57;
constexpr const char* kAirFrame = "s75Img_Air1.png";
constexpr const char* kAirPrefix = "s75Img_Air";
constexpr FrameRun kAirSwitchingOn{1, 3, 0.1f};
constexpr FrameRun kAirSwitchingOff{3, 1, 0.125f};
constexpr Vec2 kAirPosition{300, 676};
constexpr float kAirTappableAfter = 4;

constexpr const char* kAirWordFrame = "S75Word_Air.png";
constexpr Vec2 kAirWordPosition{220, 571};
constexpr int kAirWordZ = 10;
constexpr float kAirWordSeconds = 2;

constexpr const char* kHotWindFrame = "s75Hotwind1.png";
constexpr const char* kHotWindPrefix = "s75Hotwind";
constexpr FrameRun kHotWindBlowing{1, 4, 0.1f};
constexpr Vec2 kHotWindPosition{310, 566};

constexpr const char* kShadowFrame = "s75Bj_Shadow.png";
constexpr Vec2 kShadowPosition{413, 242};

// ---- The animal ----

struct Animal {
    const char* sheet;
    const char* tremblePrefix;
    const char* happyPrefix;
    const char* coldPrefix;
    const char* leavingFrame;
    Vec2 leavingTarget;
    const char* soCold;
    const char* airConditioning;
    const char* wantToGetDressed;
    const char* wantToPlay;
};

// By `isRabbit`: the dog, then the rabbit.
constexpr Animal kAnimals[] = {
    {"inHouse/image/inhouseImageOne",
     "s75DogA_tremble",
     "s75DogB_Happy",
     "s75DogC_Cold",
     "dog111.png",
     {1200, 308},
     "inHouse/audio/s75dogsocold.mp3",
     "inHouse/audio/s75dogairconditioning.mp3",
     "inHouse/audio/s75dogwanttodressed.mp3",
     "inHouse/audio/s75dogwanttoplay.mp3"},
    {"inHouse/image/inhouseImageThree",
     "s75RabbitA_tremble",
     "s75RabbitB_Happy",
     "s75RabbitC_Cold",
     "rabbit111.png",
     {1254, 311},
     "inHouse/audio/s75rabbitsocold.mp3",
     "inHouse/audio/s75rabbitairconditioning.mp3",
     "inHouse/audio/s75rabbitwanttodressed.mp3",
     "inHouse/audio/s75rabbitwanttoplay.mp3"},
};
// The remainder of the draw is used directly as an index, so this has to equal the number of
// entries in kAnimals and of dressings in each Piece.
constexpr long kAnimalDraws = 2;

constexpr Vec2 kAnimalPosition{414, 472};
constexpr FrameRun kTrembling{1, 2, 0.083f};
constexpr FrameRun kHappy{2, 21, 0.125f};
constexpr FrameRun kCold{1, 3, 0.25f};
constexpr float kSoColdAfter = 0.5f;

// ---- The rest of the room ----

constexpr const char* kTitleFrame = "75Winteriscoming.png";
constexpr Vec2 kWordBoardPosition{667, 590};
constexpr int kWordBoardZ = 1;
constexpr float kTitleSeconds = 4;

constexpr const char* kWindFrame = "S75Wind1.png";
constexpr const char* kWindPrefix = "S75Wind";
constexpr FrameRun kWindBlowing{1, 9, 0.1f};
constexpr unsigned kWindGusts = 2;
constexpr Vec2 kWindPosition{457, 438};

// The door's tag says whether it opens at a tap; it keeps the default tag until the room is warm.
constexpr int kDoorTappable = 100;
constexpr int kDoorOpened = 99;
constexpr const char* kDoorFrame = "S75Door1.png";
constexpr const char* kDoorPrefix = "S75Door";
constexpr FrameRun kDoorOpening{1, 4, 0.1f};
constexpr FrameRun kDoorClosing{4, 1, 0.125f};
constexpr Vec2 kDoorPosition{957, 287};
constexpr float kDoorPulseScale = 1.2f;
constexpr float kDoorPulseSeconds = 0.3f;
constexpr unsigned kDoorPulses = 3;
constexpr float kDoorPulseRest = 3;

constexpr const char* kDoorFrameFrame = "S75Doorframe.png";
constexpr Vec2 kDoorFramePosition{1070, 384};

// The hand reaches in from the bottom-left corner and out again by the same way.
constexpr int kHandHoldsRemote = 101;
// Once the hand has this tag its tap test fails for good. The same sprite comes back later with
// the clothes, and a tap on it then must not switch the air conditioner on again.
constexpr int kHandRemoteUsed = 102;
constexpr const char* kHandRemoteOff = "s75Hand_AirOff.png";
constexpr const char* kHandRemoteOn = "s75Hand_AirOn.png";
constexpr const char* kHandEmpty = "s75Hand.png";
constexpr Vec2 kHandOut{-132, -60};
constexpr int kHandZ = 2;
// Shared by the hand and the pieces, which is what keeps them together on the way in. The hand
// goes from (-132, -60) to (88, 160), and the negated vector takes it back out.
constexpr Vec2 kReach{220, 220};
constexpr float kReachSeconds = 0.15f;
constexpr float kRemoteComesAfter = 4.5f;
constexpr float kRemoteLeavesAfter = 0.5f;

// ---- The phases ----

// Remote control: the animal cheers up in the warm air for a while, then waits for the door.
constexpr float kHappyAfter = 0.5f;
// Fits one full pass of the happy frames: they start after 0.5 seconds, and frames 2 to 21 are 20
// frames of 0.125 seconds, which makes 2.5 more. Changing kHappy or kHappyAfter alone would cut
// the pass short or start another one.
constexpr float kWarmingSeconds = 3;

// Door: "I want to get dressed" on the board while the cold wind blows in; then the jacket comes.
constexpr const char* kDressedFrame = "75Iwanttoget.png";
constexpr float kDressedAfter = 0.7f;
constexpr float kDressedSeconds = 3.5f;
constexpr float kWindAfter = 0.5f;
constexpr float kJacketComesAfter = 3;

// A piece is held out here and jumps back here when let go outside its zone.
constexpr Vec2 kPieceOut{16, -34};
// Has to equal kPieceOut plus kReach, here (16 + 220, -34 + 220) = (236, 186). Otherwise a piece
// that is let go would jump to a different spot from the one where the hand brought it.
constexpr Vec2 kPieceHeld{236, 186};
constexpr int kPieceZ = 1;
constexpr int kPutOnTagOffset = 100;  // a ready tag plus this: the piece is on the animal
constexpr int kNoPiece = -1;
constexpr int kNoFinger = -1;

// The part of a piece that depends on the animal: the two have their own voice, pictures and body
// proportions, hence their own target rectangle.
struct Dressing {
    const char* voice;
    const char* framePrefix;
    // The number of the last frame, counting from 1. The dog's jacket has 5 frames of 0.083
    // seconds, so putting it on takes about 0.4 seconds.
    int frames;
    engine::Rect zone;  // the finger dragging the piece puts it on when it enters this rectangle
};

// One step of the dressing phase. The order of kPieces is the order of play, and an entry's index
// is the row that createPiece(), putOn() and piece() work with.
struct Piece {
    const char* handFrame;
    // Given to the sprite once it has arrived, which makes it draggable. The tags must rise by one
    // per row without gaps, because onTouchMoved() subtracts the first tag to get the row: 13 - 11
    // = 2 is the hat.
    int readyTag;
    const char* wordFrame;
    float frameSeconds;
    Dressing dressings[2];  // by `isRabbit`: the dog's, the rabbit's
};

// In the order of play.
constexpr Piece kPieces[] = {
    {"s75Hand_Jaket.png",
     11,
     "S75Word_Jacket.png",
     0.083f,
     {{"inHouse/audio/s75dogjacket.mp3", "s75DogD_Jacket", 5, {301, 230, 100, 60}},
      {"inHouse/audio/s75rabbitjacket.mp3", "s75RabbitD_Jacket", 4, {300, 228, 173, 75}}}},
    {"s75Hand_Pants.png",
     12,
     "S75Word_Pants.png",
     0.125f,
     {{"inHouse/audio/s75dogpants.mp3", "s75DogD_Tr", 4, {350, 200, 141, 68}},
      {"inHouse/audio/s75rabbitpants.mp3", "s75RabbitD_Tr", 3, {350, 200, 140, 70}}}},
    {"s75Hand_Hat.png",
     13,
     "S75Word_Hat.png",
     0.125f,
     {{"inHouse/audio/s75doghat.mp3", "s75DogD_Cat", 4, {322, 400, 191, 142}},
      {"inHouse/audio/s75rabbithat.mp3", "s75RabbitD_Hat", 3, {306, 480, 177, 81}}}},
    {"s75Hand_Scarf.png",
     14,
     "S75Word_Scarf.png",
     0.125f,
     {{"inHouse/audio/s75dogscarf.mp3", "s75DogD_Scarf", 3, {337, 220, 175, 64}},
      {"inHouse/audio/s75rabbitsarf.mp3", "s75RabbitD_Scarf", 4, {300, 290, 180, 81}}}},
    {"s75Hand_Gloves.png",
     15,
     "S75Word_Gloves.png",
     0.125f,
     {{"inHouse/audio/s75doggloves.mp3", "s75DogD_Glove", 6, {301, 220, 179, 100}},
      {"inHouse/audio/s75rabbitgloves.mp3", "s75RabbitD_Glove", 4, {300, 220, 173, 100}}}},
};
// putOn() compares with this to choose between fetching another piece and ending the round, so a
// piece added to the table moves the ending along with it.
constexpr std::size_t kLastRow = std::size(kPieces) - 1;

// Putting a piece on: it shrinks away, its word shows, and the hand fetches the next one. Touches
// pause from the hand's return until the next piece is ready.
constexpr float kShrinkScale = 0.5f;
constexpr float kShrinkSeconds = 0.25f;
constexpr float kPieceWordSeconds = 1.5f;
constexpr float kHandAwaySeconds = 2;
// Equals the hand's whole trip: 0.15 seconds out, 2 away and 0.15 back in, together 2.3. A shorter
// time would make the piece draggable while its own move still pulls at it, so change this along
// with kReachSeconds and kHandAwaySeconds.
constexpr float kNextReadyAfter = 2.3f;

// After the gloves, counted from the moment they are put on.
constexpr float kAllDoneAfter = 0.2f;
constexpr const char* kPlayFrame = "75Iwanttoplay.png";
constexpr float kWantToPlayAfter = 3;
constexpr float kLeavingAfter = 4.7f;
constexpr float kLeavingSeconds = 0.2f;
// Leaves the animal time to get out first: it sets off at 4.7 seconds and needs 0.2, so it is gone
// at 4.9 and the door begins to close 0.1 seconds later.
constexpr float kRoomClosesAfter = 5;

// ---- Sounds ----

constexpr const char* kHandInSound = "inHouse/audio/s75handin.wav";
constexpr const char* kRemoteSound = "inHouse/audio/s75aircontrol.wav";
constexpr const char* kWindSound = "inHouse/audio/s75windblow.wav";
constexpr const char* kClothesOkSound = "inHouse/audio/s75clothesok.wav";
constexpr const char* kAllDoneSound = "inHouse/audio/s75allclothesfinish.wav";
constexpr const char* kAnimalOutSound = "inHouse/audio/s75animalout.wav";

// Preloaded with the game and unloaded with it, whichever were played; the animal's voices come
// on top.
constexpr const char* kGameEffects[] = {kRemoteSound,  "inHouse/audio/s75airwind.wav",
                                        kAllDoneSound, kAnimalOutSound,
                                        kHandInSound,  kClothesOkSound,
                                        kWindSound};

engine::SpriteFrame* frameNamed(const std::string& name) {
    return engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
}

// "<prefix><number>.png"; empty, and so not found, when the name would not fit.
std::string numbered(const char* prefix, int number) {
    return PersonalApi::frameName(prefix, number, 1).value_or(std::string());
}

// Builds one pass over the run; callers wrap it in forever() or Repeat when it should go on. The
// end test sits inside the loop because the last frame belongs to the run in both directions: {3,
// 1} collects 3, 2, 1, and equal ends give a single frame.
engine::Animate* frames(const char* prefix, FrameRun run) {
    const int step = run.last >= run.first ? 1 : -1;
    std::vector<engine::SpriteFrame*> found;
    for (int number = run.first;; number += step) {
        found.push_back(frameNamed(numbered(prefix, number)));
        if (number == run.last) {
            break;
        }
    }
    return engine::Animate::create(engine::Animation::create(found, run.frameSeconds));
}

engine::Action* forever(engine::FiniteTimeAction* action) {
    return engine::RepeatForever::create(action);
}

// Puts a wait in front of the steps, all in one action. The wait belongs to the node that runs it,
// so stopAllActions() on that node also cancels steps that have not begun; a timer that must
// outlast such a stop is run on the layer instead.
engine::Sequence* after(float seconds, std::initializer_list<engine::FiniteTimeAction*> steps) {
    std::vector<engine::FiniteTimeAction*> all{engine::DelayTime::create(seconds)};
    all.insert(all.end(), steps);
    return engine::Sequence::create(all);
}

engine::Sprite* frameSprite(const std::string& frame, Vec2 position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(position);
    return sprite;
}

void play(const char* effect) {
    engine::AudioEngine::getInstance().playEffect(effect);
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "PublicImage/GameBtnBegin.png",      "PublicImage/GameBtnEnd.png",
    "inHouse/image/inhouseImageOne.png", "inHouse/image/inhouseImageThree.png",
    "inHouse/image/inhouseImageTwo.png", "inHouse/image/s75Bj.jpg",
};

}  // namespace

std::span<const char* const> ECinhouseLayer::pictures() {
    return kBuildPictures;
}

engine::Scene* ECinhouseLayer::scene() {
    return engine::sceneHolding(create());
}

ECinhouseLayer::ECinhouseLayer() : ZWSnowBaseLayer(kChores.withEffects(kGameEffects)) {}

ECinhouseLayer* ECinhouseLayer::create() {
    return engine::createAutoreleased<ECinhouseLayer>();
}

ECinhouseLayer::~ECinhouseLayer() {
    unloadeffect();
}

bool ECinhouseLayer::init() {
    if (!ZWSnowBaseLayer::init()) {
        return false;
    }
    // Comes before the sprites are made, since they look up their frames by name.
    addSheet(kRoomSheet);
    addRoom();
    addAnimal();

    wordBoard = frameSprite(kTitleFrame, kWordBoardPosition);
    // The title is gone after 4 seconds, half a second before the hand sets off with the remote.
    // The same board then serves for the animal's sentences and the names of the clothes.
    wordBoard->runAction(after(kTitleSeconds, {engine::Hide::create()}));
    addChild(wordBoard, kWordBoardZ);

    wind = frameSprite(kWindFrame, kWindPosition);
    wind->setVisible(false);
    addChild(wind);

    door = frameSprite(kDoorFrame, kDoorPosition);
    addChild(door);

    hand = frameSprite(kHandRemoteOff, kHandOut);
    hand->setTag(kHandHoldsRemote);
    hand->runAction(after(kRemoteComesAfter, {engine::CallFunc::create([this] { handInSound(); }),
                                              engine::MoveBy::create(kReachSeconds, kReach)}));
    addChild(hand, kHandZ);

    // Added last among the sprites without a z value, so it is drawn over the door and over the
    // animal, which walks off to the right behind it at the end. The word board, the hand and the
    // clothes have higher z values and stay in front.
    addChild(frameSprite(kDoorFrameFrame, kDoorFramePosition));
    return true;
}

void ECinhouseLayer::addRoom() {
    engine::Sprite* background = engine::Sprite::create(kBackground);
    background->setPosition(kCentre);
    background->setScaleX(kBackgroundScaleX);
    addChild(background);

    airConditioner = frameSprite(kAirFrame, kAirPosition);
    airConditioner->setTag(kAirWaiting);
    airConditioner->runAction(
        after(kAirTappableAfter, {engine::CallFunc::create([this] { airconditionTagchange(); })}));
    addChild(airConditioner);

    airWord = frameSprite(kAirWordFrame, kAirWordPosition);
    airWord->setVisible(false);
    addChild(airWord, kAirWordZ);

    hotWind = frameSprite(kHotWindFrame, kHotWindPosition);
    hotWind->setVisible(false);
    addChild(hotWind);

    shadow = frameSprite(kShadowFrame, kShadowPosition);
    addChild(shadow);
}

void ECinhouseLayer::addAnimal() {
    // Seeds the generator with the clock just before the draw, so rooms opened within the same
    // second get the same animal. The seed is shared by the whole process and affects later
    // lrand48() calls elsewhere too.
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
    // Gives 0 for the dog or 1 for the rabbit. It has to be settled before any table is read and
    // stay the same for the life of the layer, because unloadeffect() uses it to find the voices
    // held below.
    isRabbit = static_cast<int>(lrand48() % kAnimalDraws);
    const Animal& shown = kAnimals[isRabbit];
    // From here on only the drawn animal's material is taken: its sheet, four sentences and five
    // clothing voices. unloadeffect() goes through the same two lists, so a voice added here needs
    // its counterpart there.
    addSheet(shown.sheet);
    for (const char* voice :
         {shown.soCold, shown.airConditioning, shown.wantToGetDressed, shown.wantToPlay}) {
        holdEffect(voice);
    }
    for (const Piece& worn : kPieces) {
        holdEffect(worn.dressings[isRabbit].voice);
    }

    animal = frameSprite(numbered(shown.tremblePrefix, kTrembling.first), kAnimalPosition);
    animal->runAction(forever(frames(shown.tremblePrefix, kTrembling)));
    addChild(animal);
    runAction(after(kSoColdAfter, {engine::CallFunc::create([this] { soCoolAudio(); })}));
}

void ECinhouseLayer::soCoolAudio() {
    play(kAnimals[isRabbit].soCold);
}

// Runs once 4 seconds after the start and again whenever a tapped word has been hidden, so the
// child can hear the word as often as wanted.
void ECinhouseLayer::airconditionTagchange() {
    airConditioner->setTag(kAirTappable);
}

void ECinhouseLayer::handInSound() {
    play(kHandInSound);
}

// Returns true for ignored touches as well, so the layer goes on receiving their later events. The
// pause through touchAllowed blocks new touches only; moving and letting go are governed by
// draggedTag and draggingFinger.
bool ECinhouseLayer::onTouchBegan(engine::Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    engine::log("Touch Began %f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    if (!touchAllowed) {
        return true;
    }
    // Independent tests: a tap reaches every sprite under it that is ready for one.
    if (airConditioner->getBoundingBox().containsPoint(point) && airConditioner->getTag() == kAirTappable) {
        airConditioner->setTag(kAirSpeaking);
        play(kAnimals[isRabbit].airConditioning);
        airWord->runAction(engine::Sequence::create(
            {engine::Show::create(), engine::DelayTime::create(kAirWordSeconds), engine::Hide::create(),
             engine::CallFunc::create([this] { airconditionTagchange(); })}));
    }
    if (hand->getBoundingBox().containsPoint(point) && hand->getTag() == kHandHoldsRemote) {
        useRemoteControl();
    }
    if (door->getBoundingBox().containsPoint(point) && door->getTag() == kDoorTappable) {
        openDoor();
    }
    for (std::size_t row = 0; row < std::size(kPieces); ++row) {
        // Null for pieces the hand has not fetched yet. Of the existing ones at most one has its
        // ready tag, since putOn() retags a piece before the next is made.
        const engine::Sprite* held = piece(row);
        if (held && held->getBoundingBox().containsPoint(point) && held->getTag() == kPieces[row].readyTag) {
            draggedTag = kPieces[row].readyTag;
            // Remembers which finger holds the piece, so that others cannot move or drop it. If a
            // second finger touches the held piece, that finger takes over the drag.
            draggingFinger = touch->getID();
        }
    }
    return true;
}

// Starts the warm phase. The hand's tag changes at once, so a second tap cannot start it twice,
// and the trembling is stopped before the happy frames follow half a second later; two endless
// runs on one sprite would fight over its picture.
void ECinhouseLayer::useRemoteControl() {
    const Animal& shown = kAnimals[isRabbit];
    play(kRemoteSound);
    hand->setTag(kHandRemoteUsed);
    animal->stopAllActions();
    hand->setDisplayFrame(frameNamed(kHandRemoteOn));

    airWord->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(kAirWordSeconds), engine::Hide::create()}));
    play(shown.airConditioning);
    airConditioner->runAction(frames(kAirPrefix, kAirSwitchingOn));
    hand->runAction(after(kRemoteLeavesAfter, {engine::MoveBy::create(kReachSeconds, -kReach)}));

    play(kWindSound);
    hotWind->setVisible(true);
    hotWind->runAction(forever(frames(kHotWindPrefix, kHotWindBlowing)));
    // Copies the prefix pointer into the callback because the local reference is gone by the time
    // it runs; the text itself is a constant and stays valid.
    animal->runAction(after(kHappyAfter, {engine::CallFunc::create([this, prefix = shown.happyPrefix] {
                                animal->runAction(forever(frames(prefix, kHappy)));
                            })}));
    runAction(after(kWarmingSeconds, {engine::CallFunc::create([this] { animalSpriteChange(); })}));
}

// Ends the warm phase: the animal freezes on its first cold frame, and the door invites a tap.
// This is where the door first becomes tappable, so it cannot be opened before the remote has been
// used.
void ECinhouseLayer::animalSpriteChange() {
    const Animal& shown = kAnimals[isRabbit];
    animal->stopAllActions();
    animal->setDisplayFrame(frameNamed(numbered(shown.coldPrefix, kCold.first)));
    engine::FiniteTimeAction* pulse =
        engine::Sequence::create({engine::ScaleTo::create(kDoorPulseSeconds, kDoorPulseScale),
                                  engine::ScaleTo::create(kDoorPulseSeconds, 1.0f)});
    // One round is three pulses of 0.3 seconds up and 0.3 down, 1.8 in all, and then 3 seconds of
    // rest, so the door calls again every 4.8 seconds until openDoor() stops it.
    door->runAction(forever(engine::Sequence::create(
        {engine::Repeat::create(pulse, kDoorPulses), engine::DelayTime::create(kDoorPulseRest)})));
    door->setTag(kDoorTappable);
}

void ECinhouseLayer::openDoor() {
    door->setTag(kDoorOpened);
    door->stopAllActions();
    // Stopping can catch the pulse halfway, for example at 1.1, and the opening frames do not
    // touch the scale, so it is put back by hand.
    door->setScale(1.0f);
    play(kWindSound);

    wordBoard->setDisplayFrame(frameNamed(kDressedFrame));
    wordBoard->runAction(
        after(kDressedAfter, {engine::Show::create(), engine::CallFunc::create([this] { dressAudio(); }),
                              engine::DelayTime::create(kDressedSeconds), engine::Hide::create()}));

    door->runAction(frames(kDoorPrefix, kDoorOpening));
    animal->stopAllActions();
    windcoming();
    wind->runAction(after(kWindAfter, {engine::Show::create(),
                                       engine::Repeat::create(frames(kWindPrefix, kWindBlowing), kWindGusts),
                                       engine::Hide::create()}));

    hand->setDisplayFrame(frameNamed(kHandEmpty));
    // Must come before the jacket's action below: this call fills the `jacket` field, which relies
    // on that field being the first entry of kPieceFields.
    createPiece(0);
    hand->runAction(after(kJacketComesAfter, {engine::CallFunc::create([this] { handInSound(); }),
                                              engine::MoveBy::create(kReachSeconds, kReach)}));
    // Repeats the hand's delay and reach, so hand and jacket slide in as one. The ready tag comes
    // at the end of the sequence, which keeps the jacket from being grabbed while it still moves.
    jacket->runAction(
        after(kJacketComesAfter, {engine::Show::create(), engine::MoveBy::create(kReachSeconds, kReach),
                                  engine::CallFunc::create([this] { jaketspriteTagchange(); })}));
}

void ECinhouseLayer::dressAudio() {
    play(kAnimals[isRabbit].wantToGetDressed);
}

// Plays the cold frames once, 3 times 0.25 seconds, then trembles until putOn() stops it.
// openDoor() has cleared the animal's earlier actions, so nothing else changes the picture
// meanwhile.
void ECinhouseLayer::windcoming() {
    const Animal& shown = kAnimals[isRabbit];
    animal->runAction(engine::Sequence::create(
        {frames(shown.coldPrefix, kCold), engine::CallFunc::create([this, prefix = shown.tremblePrefix] {
             animal->runAction(forever(frames(prefix, kTrembling)));
         })}));
}

void ECinhouseLayer::createPiece(std::size_t row) {
    engine::Sprite* made = frameSprite(kPieces[row].handFrame, kPieceOut);
    made->setVisible(false);
    addChild(made, kPieceZ);
    // The layer owns the sprite as its child, and the field only points at it. A field that is set
    // is also what newestRow() counts, so pieces have to be made in table order.
    this->*kPieceFields[row] = made;
}

void ECinhouseLayer::jaketspriteTagchange() {
    jacket->setTag(kPieces[0].readyTag);
}

void ECinhouseLayer::onTouchMoved(engine::Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    engine::log("Touch Move %f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    engine::Sprite* dragged = draggedPiece();
    // Another finger or a resting palm neither moves the piece nor lets go of it.
    if (!dragged || touch->getID() != draggingFinger) {
        return;
    }
    dragged->setPosition(point);
    // Turns the tag back into a table index. draggedPiece() has already found a match for the tag,
    // so the result is within kPieces.
    const std::size_t row = static_cast<std::size_t>(draggedTag - kPieces[0].readyTag);
    // The finger decides, not the piece's picture: a piece held at its edge still needs the finger
    // on the body part.
    if (kPieces[row].dressings[isRabbit].zone.containsPoint(point)) {
        putOn(row);
    }
}

// Completes one piece and starts the next step. It runs in the middle of a drag, as soon as the
// finger enters the zone, without waiting for the finger to lift.
void ECinhouseLayer::putOn(std::size_t row) {
    const Piece& worn = kPieces[row];
    const Dressing& dressing = worn.dressings[isRabbit];
    engine::Sprite* put = piece(row);
    // Turns 11 into 111 for the jacket, which no tap test matches, so the piece cannot be picked
    // up again while it shrinks.
    put->setTag(worn.readyTag + kPutOnTagOffset);
    play(kClothesOkSound);
    put->runAction(engine::Sequence::create(
        {engine::ScaleBy::create(kShrinkSeconds, kShrinkScale), engine::Hide::create()}));
    // Ends the drag although the finger is still down. Without this the next movement inside the
    // zone would put the piece on again and make the hand fetch another one.
    draggedTag = kNoPiece;

    // Ends the trembling or an earlier dressing run, which would otherwise go on changing the
    // picture under the new frames.
    animal->stopAllActions();
    // The jacket can go on while "I want to get dressed" still shows: its word gets its own time.
    wordBoard->stopAllActions();
    wordBoard->setDisplayFrame(frameNamed(worn.wordFrame));
    wordBoard->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(kPieceWordSeconds), engine::Hide::create()}));
    play(dressing.voice);
    animal->runAction(frames(dressing.framePrefix, {1, dressing.frames, worn.frameSeconds}));

    if (row < kLastRow) {
        handOverNext(row + 1);
    } else {
        finishDressing();
    }
}

// Creates the next piece first, because handIn() and tspriteTag() find it through newestRow().
// Counted from here, the hand is out at 0.15 seconds, handIn() runs at 2.15, and tspriteTag() at
// 2.3.
void ECinhouseLayer::handOverNext(std::size_t row) {
    createPiece(row);
    hand->runAction(engine::Sequence::create({engine::MoveBy::create(kReachSeconds, -kReach),
                                              engine::DelayTime::create(kHandAwaySeconds),
                                              engine::CallFunc::create([this] { handIn(); })}));
    runAction(after(kNextReadyAfter, {engine::CallFunc::create([this] { tspriteTag(); })}));
}

void ECinhouseLayer::handIn() {
    touchAllowed = false;
    play(kHandInSound);
    hand->runAction(engine::MoveBy::create(kReachSeconds, kReach));
    piece(newestRow())
        ->runAction(engine::Sequence::create(
            {engine::Show::create(), engine::MoveBy::create(kReachSeconds, kReach)}));
}

// Undoes the pause set by handIn() and makes the new piece draggable in the same step, when hand
// and piece have arrived.
void ECinhouseLayer::tspriteTag() {
    touchAllowed = true;
    const std::size_t row = newestRow();
    piece(row)->setTag(kPieces[row].readyTag);
}

// Sets off the whole ending at once, as separate timers that all count from this moment. They wait
// on the sprites themselves, so a stopAllActions() on the animal, the door or the shadow after
// this point would drop its part of the ending.
void ECinhouseLayer::finishDressing() {
    const Animal& shown = kAnimals[isRabbit];
    runAction(after(kAllDoneAfter, {engine::CallFunc::create([this] { allFin(); })}));
    hand->runAction(engine::MoveBy::create(kReachSeconds, -kReach));
    runAction(after(kWantToPlayAfter, {engine::CallFunc::create([this] { wordSpriteChange(); })}));

    animal->runAction(after(
        kLeavingAfter, {engine::CallFunc::create([this] { animalSpriteChange2(); }),
                        engine::MoveTo::create(kLeavingSeconds, shown.leavingTarget),
                        engine::CallFunc::create([this] { animaloutAudio(); }), engine::Hide::create()}));
    // The shadow stays on the floor: it goes as soon as the animal sets off.
    shadow->runAction(after(kLeavingAfter, {engine::Hide::create()}));

    hotWind->runAction(after(kRoomClosesAfter, {engine::Hide::create()}));
    airConditioner->runAction(after(kRoomClosesAfter, {frames(kAirPrefix, kAirSwitchingOff)}));
    door->runAction(after(kRoomClosesAfter, {frames(kDoorPrefix, kDoorClosing)}));
}

void ECinhouseLayer::allFin() {
    play(kAllDoneSound);
}

void ECinhouseLayer::wordSpriteChange() {
    play(kAnimals[isRabbit].wantToPlay);
    // The board shows what the animal says, until it is out of the door.
    wordBoard->stopAllActions();
    wordBoard->setDisplayFrame(frameNamed(kPlayFrame));
    // Stays up for 4.7 - 3 = 1.7 seconds, so it disappears at the moment the animal sets off, and
    // moves along if either time is changed.
    wordBoard->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(kLeavingAfter - kWantToPlayAfter),
         engine::Hide::create()}));
}

void ECinhouseLayer::animalSpriteChange2() {
    animal->setDisplayFrame(frameNamed(kAnimals[isRabbit].leavingFrame));
}

void ECinhouseLayer::animaloutAudio() {
    play(kAnimalOutSound);
}

void ECinhouseLayer::onTouchEnded(engine::Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    engine::log("Touch End %f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    if (touch->getID() != draggingFinger) {
        return;
    }
    // Finds nothing when the piece was put on during this drag, because putOn() has cleared
    // draggedTag; the piece then shrinks where it is and does not jump back to the hand.
    if (engine::Sprite* dragged = draggedPiece()) {
        dragged->setPosition(kPieceHeld);
    }
    draggedTag = kNoPiece;
    draggingFinger = kNoFinger;
}

void ECinhouseLayer::onTouchCancelled(engine::Touch* touch) {
    // A touch taken away by the system lets go of the piece as a lifted finger does.
    onTouchEnded(touch);
}

// Looks the piece up by its ready tag. kNoPiece matches no row, so the result is nullptr whenever
// nothing is being dragged.
engine::Sprite* ECinhouseLayer::draggedPiece() const {
    for (std::size_t row = 0; row < std::size(kPieces); ++row) {
        if (kPieces[row].readyTag == draggedTag) {
            return piece(row);
        }
    }
    return nullptr;
}

// Walks the fields in order and stops at the first empty one: with jacket, pants and hat made it
// returns 2. It also returns 0 when there is no piece yet, so callers must have created one before
// they use the result.
std::size_t ECinhouseLayer::newestRow() const {
    std::size_t row = 0;
    for (std::size_t next = 1; next < kPieceFields.size() && piece(next); ++next) {
        row = next;
    }
    return row;
}

// What the game still holds stays loaded here and goes when the screen kit lets go of it, right
// after this destructor; an effect the next screen holds as well stays for that screen.
void ECinhouseLayer::unloadeffect() {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    for (const char* effect : kGameEffects) {
        audio.unloadEffect(effect);
    }
    audio.unloadEffect(kMusic);
    // isRabbit still has the value drawn in addAnimal(), so these are the voices that were held
    // there and not the other animal's.
    const Animal& shown = kAnimals[isRabbit];
    for (const char* voice :
         {shown.soCold, shown.airConditioning, shown.wantToGetDressed, shown.wantToPlay}) {
        audio.unloadEffect(voice);
    }
    for (const Piece& worn : kPieces) {
        audio.unloadEffect(worn.dressings[isRabbit].voice);
    }
}
