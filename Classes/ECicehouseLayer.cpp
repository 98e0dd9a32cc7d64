/*
 * Runs a word game in which the player builds a house of 14 bricks by dragging the brick under the
 * asked picture to its outline. Timed actions drive it: a randomaction step picks the word, an
 * icebrickmove step delivers pictures and a brickLocation step the bricks; placeBrick() then leads
 * through afterPlacement() to the next turn, or to the lion's walk at a row's end. `turn` links
 * the steps: once a turn's bricks are ready, it is the number of the brick to place. touchAllowed,
 * dragFree and dragBrick guard the drag. After brick 14 househeadrun() starts the finale.
 */
#include "Classes/ECicehouseLayer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "Classes/PersonalApi.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"

namespace {

using engine::Vec2;

constexpr const char* kMusic = "snowHome/audio/s74backgroundmusic.mp3";

// Touches come ahead of the menus and are claimed but not swallowed, so the back button still
// receives them.
constexpr ScreenChores kChores{.pageName = "ECicehouseLayer",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::AheadOfMenus},
                               .music = kMusic};

constexpr const char* kSheet = "iceHouse/image/icehouse-ipad";

constexpr const char* kBackground = "s79bg.png";
constexpr Vec2 kCentre{640, 384};
constexpr float kBackgroundScaleX = 1.25f;
constexpr int kBackgroundZ = -1;

// Layout file: {"icehouseImage": [{"image-h", "tag", "x-h", "y-h"}, ...]}; entry k is added at z k.
constexpr const char* kLayoutFile = "iceHouse/image/icehouseThing.plist";
constexpr const char* kLayoutKey = "icehouseImage";
constexpr const char* kFrameKey = "image-h";
constexpr const char* kTagKey = "tag";
constexpr const char* kXKey = "x-h";
constexpr const char* kYKey = "y-h";
// Equal to kFirstTurnWait, so the outlines vanish about when the first word is drawn.
constexpr float kOutlinesShowSeconds = 1.2f;
constexpr int kFirstOutlineTag = 2;  // brick n's outline has tag n + 1
constexpr int kLastOutlineTag = 15;

constexpr const char* kForegroundSnow = "s79bg_Snow.png";
constexpr Vec2 kForegroundSnowPosition{566, 261};
constexpr int kForegroundSnowZ = 12;

constexpr const char* kReadyPrefix = "s79ready";
constexpr const char* kReadyFrame = "s79ready1.png";
constexpr int kReadyFrames = 9;
constexpr float kReadyFrameSeconds = 0.1f;
// Two plays of nine frames at 0.1 s make 1.8 s, during which a tap on the lion starts nothing new.
constexpr unsigned kReadyPlays = 2;
constexpr Vec2 kLionHome{141, 290};
constexpr int kLionZ = 0;

constexpr float kFirstTurnWait = 1.2f;

// Words 1 to 14: brick pictures, bubble pictures and sounds share the number.
constexpr int kWords = 14;
constexpr const char* kPicturePrefix = "s79pic";
constexpr const char* kWantPrefix = "s79want";
constexpr const char* kWordSounds[kWords] = {
    "PublicAudio/pubsnow.mp3",     "PublicAudio/pubsnowflake.mp3",
    "PublicAudio/pubsnowball.mp3", "PublicAudio/pubsnowman.mp3",
    "PublicAudio/pubskating.mp3",  "PublicAudio/pubskiing.mp3",
    "PublicAudio/pubice.mp3",      "PublicAudio/pubcold.mp3",
    "PublicAudio/pubjacket.mp3",   "PublicAudio/pubhat.mp3",
    "PublicAudio/pubscarf.mp3",    "PublicAudio/pubgloves.mp3",
    "PublicAudio/pubpants.mp3",    "PublicAudio/pubair-conditioning.mp3"};

constexpr const char* kDreamFrame = "s79dream1.png";
constexpr Vec2 kDreamPosition{276, 378};
constexpr Vec2 kWantPosition{275, 378};
constexpr int kDreamZ = 2;

// A turn: wait, deliver, say the word, show it in the bubble a little later.
constexpr float kDeliveryWait = 1.0f;
// Counted from the spoken word: startTurn() speaks after 1.0 s, so the bubble shows 2.7 s into
// such a turn.
constexpr float kWordShowWait = 1.7f;
constexpr float kRoofTouchOpenWait = 0.6f;
constexpr int kWordShowActionTag = 1;

// Deliveries slide in from a screen width to the right.
constexpr float kSlideDistance = 1024;
constexpr float kSlideSeconds = 0.25f;
constexpr float kWantedPictureStartY = 110;
constexpr float kBrickStartY = 110;
constexpr int kShuffleSwaps = 100;
constexpr const char* kBrickPrefix = "s79brick";
constexpr int kRowBrickZ = 0;
constexpr int kPictureZ = 1;
// The tag tells a brick that can be dragged from one that cannot: brick 7 carries 107 in the row
// and 999 once placed or cleared.
constexpr int kRowBrickTagBase = 100;  // brick n in the row: 100 + n
constexpr int kSettledTag = 999;       // placed in the house, or cleared away

// The row points: rows of four stand on the first list, rows of three and the roof on the second.
constexpr Vec2 kRowPoints4[] = {{165, 110}, {407, 110}, {639, 110}, {883, 110}};
constexpr Vec2 kRowPoints3[] = {{181, 113}, {527, 113}, {870, 113}};

// Which row point each brick of the row stands on, by how many bricks of the row came before
// this turn: the turn's brick always stands on the first point, under the wanted picture.
constexpr int kFourPointIndices[4][4] = {{0, 1, 2, 3}, {1, 0, 2, 3}, {1, 2, 0, 3}, {1, 2, 3, 0}};
// Rows are bricks already placed, columns the bricks: with one placed, {1, 0, 2} puts the second
// brick on point 0 and the first, now a decoy, on point 1.
constexpr int kThreePointIndices[3][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}};

// Clearing: the bricks left in the row and the turn's pictures fly off to the left.
constexpr Vec2 kClearShift{-1024, 0};
constexpr float kClearSeconds = 0.25f;
constexpr float kTouchOpenWait = 0.6f;

// Dragging and placing.
constexpr int kDraggedBrickZ = 50;
// One above the brick, so the picture stays on top of it during a drag; both pass over the
// foreground snow at 12.
constexpr int kDraggedPictureZ = 51;
// Above the row's bricks at 0 but behind the foreground snow at 12.
constexpr int kPlacedBrickZ = 1;
constexpr float kSettleSeconds = 0.2f;
constexpr float kBubbleHideWait = 0.7f;

constexpr const char* kFlyInSound = "iceHouse/audio/s79iceflyin.wav";
constexpr const char* kRightSound = "iceHouse/audio/s79iceright.wav";
constexpr const char* kWrongSound = "iceHouse/audio/s79icewrong.wav";
constexpr const char* kWalkSound = "iceHouse/audio/s79lionwalk.wav";

// The lion's walk along a finished row.
constexpr const char* kWalkPrefix = "s79work";
constexpr int kWalkFrames = 4;
constexpr float kWalkFrameSeconds = 0.2f;
// The walk and the 0.25 s rest take 0.75 s, just under one 0.8 s pass of the four walk frames.
constexpr float kWalkSeconds = 0.5f;
constexpr float kWalkRest = 0.25f;

// The finale.
constexpr const char* kSmokePrefix = "s79smoke";
constexpr const char* kSmokeFrame = "s79smoke1.png";
constexpr int kSmokeFrames = 5;
constexpr float kSmokeFrameSeconds = 0.08f;
constexpr Vec2 kSmokeStart{581, 1033};
// Takes the smoke from y 1033, above the 768-high design area, down to y 649.
constexpr Vec2 kSmokeDrop{0, -384};
constexpr float kSmokeDropSeconds = 0.25f;
constexpr float kSmokeWait = 1.0f;
constexpr int kSmokeZ = 2;

// A sprite the finale adds at `position` and moves by `slide`: the first goes from (394, 335) to
// (294, 435).
struct Door {
    const char* frame;
    Vec2 position;
    Vec2 slide;
};
constexpr Door kDoors[] = {{"s79doorA.png", {394, 335}, {-100, 100}},
                           {"s79doorB.png", {786, 251}, {100, 100}}};
constexpr int kDoorZ = 0;
constexpr float kDoorSeconds = 0.25f;
constexpr float kFinaleStepWait = 0.25f;

constexpr const char* kAllDoneSound = "iceHouse/audio/s79alldone.wav";
constexpr const char* kEndParticles = "iceHouse/image/icehouseend.plist";
constexpr Vec2 kEndParticlesPosition{512, 384};
constexpr int kEndParticlesZ = 11;

constexpr int kCheeringLionZ = 20;
constexpr Vec2 kCheerPosition{512, 290};
constexpr float kCheerWalkSeconds = 0.5f;
constexpr const char* kCheerPrefix = "s79lionv";
constexpr int kCheerFrames = 4;
constexpr float kCheerFrameSeconds = 0.1f;
// Five plays of four 0.1 s frames last 2.0 s, well past the 0.5 s walk that runs beside them.
constexpr unsigned kCheerPlays = 5;
constexpr float kLoveWinterWait = 0.5f;
constexpr float kLastWait = 3.0f;
constexpr const char* kLoveWinterSound = "SnowBallFight/audio/s76ilovewinter.mp3";

// Frames "<prefix>1.png" to "<prefix><count>.png"; a missing frame keeps its time, shown as nothing.
engine::Animate* animate(const char* prefix, int count, float frameSeconds) {
    const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int number = 1; number <= count; ++number) {
        const std::optional<std::string> name = PersonalApi::frameName(prefix, number, 1);
        frames.push_back(name ? cache.spriteFrameByName(*name) : nullptr);
    }
    return engine::Animate::create(engine::Animation::create(frames, frameSeconds));
}

std::string numbered(const char* prefix, int number) {
    return engine::formatString("%s%d.png", prefix, number);
}

// Holds the words as String objects, "1" to "14" in ascending order. init() makes two such pools:
// wantedPool for the words still to be asked, picturePool for the pictures that may still serve as
// decoys.
engine::Array* numberPool() {
    engine::Array* pool = engine::Array::create();
    for (int word = 1; word <= kWords; ++word) {
        pool->addObject(engine::String::create(engine::formatString("%d", word)));
    }
    return pool;
}

// Gives 0, which is no word, when the entry is not a String.
int numberAt(const engine::Array& pool, std::size_t index) {
    const auto* number = pool.get<engine::String>(index);
    return number ? number->intValue() : 0;
}

// Stops at the first match, since a pool holds each number once; a number that is not there
// changes nothing.
void removeNumber(engine::Array& pool, int number) {
    for (std::size_t index = 0; index < pool.count(); ++index) {
        if (numberAt(pool, index) == number) {
            pool.removeObjectAtIndex(index);
            return;
        }
    }
}

// Whole seconds seed the one sequence that lrand48() draws from, so two seedings within the same
// second are followed by the same draws.
void seedFromClock() {
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
}

// The remainder of a fresh draw; 0 for an empty range.
std::size_t drawBelow(std::size_t size) {
    // With 13 entries, a draw of 40 gives index 1.
    return size == 0 ? 0 : static_cast<std::size_t>(lrand48()) % size;
}

// A hundred swaps of two drawn points.
void shuffle(std::vector<Vec2>& points) {
    seedFromClock();
    for (int swap = 0; swap < kShuffleSwaps; ++swap) {
        // The list must hold at least one point, because drawBelow(0) still answers 0. Drawing the
        // same index twice just leaves that point where it is.
        const std::size_t a = drawBelow(points.size());
        const std::size_t b = drawBelow(points.size());
        std::swap(points[a], points[b]);
    }
}

void playEffect(const char* file) {
    engine::AudioEngine::getInstance().playEffect(file);
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "PublicImage/UnitBtnBegin.png",
    "PublicImage/UnitBtnEnd.png",
    "iceHouse/image/icehouse-ipad.png",
};

}  // namespace

std::span<const char* const> ECicehouseLayer::pictures() {
    return kBuildPictures;
}

// A row of the house and the steps that serve it.
struct ECicehouseLayer::Row {
    int firstBrick;
    int lastBrick;
    // One less than firstBrick, because the delivery then raises `turn` to the number of the brick
    // it asks for.
    int firstTurn;    // `turn` before its first brick's delivery
    bool fourPoints;  // rows of four stand on the first list of row points, the others on the second
    void (ECicehouseLayer::*nextTurn)();  // the step after each brick of the row but the last
};

namespace {

using Step = void (ECicehouseLayer::*)();

// Keep the rows in ascending order for rowOfBrick(). deliverPictures() tells rows apart by
// address, so hand on references to these entries, not copies.
constexpr ECicehouseLayer::Row kRows[] = {
    {1, 4, 0, true, &ECicehouseLayer::randomaction2},
    {5, 8, 4, true, &ECicehouseLayer::randomaction3},
    {9, 11, 8, false, &ECicehouseLayer::randomaction4},
    {12, 14, 11, false, &ECicehouseLayer::randomaction5},
};
constexpr const ECicehouseLayer::Row& kFirstRow = kRows[0];
constexpr const ECicehouseLayer::Row& kSecondRow = kRows[1];
constexpr const ECicehouseLayer::Row& kThirdRow = kRows[2];
constexpr const ECicehouseLayer::Row& kRoof = kRows[3];

// The lion's walk along a row once its last brick is placed, and the step after it.
struct RowWalk {
    int lastBrick;
    Vec2 from;
    Vec2 to;
    // Called after lionReady(), with `turn` still equal to lastBrick.
    Step next;
};
constexpr RowWalk kRowWalks[] = {
    {4, {362, 421}, {774, 435}, &ECicehouseLayer::randomaction3},
    {8, {372, 497}, {766, 496}, &ECicehouseLayer::randomaction4},
    {11, {404, 563}, {742, 573}, &ECicehouseLayer::randomaction5},
    {14, {456, 640}, {691, 637}, &ECicehouseLayer::randomaction5},  // nothing left; the finale follows
};

// The row brick n belongs to.
const ECicehouseLayer::Row& rowOfBrick(int n) {
    // The first row whose last brick is not below n: 6 passes the first row, which ends at 4, and
    // stops at the second, which ends at 8.
    for (const ECicehouseLayer::Row& row : kRows) {
        if (n <= row.lastBrick) {
            return row;
        }
    }
    return kRoof;
}

}  // namespace

engine::Scene* ECicehouseLayer::scene() {
    return engine::sceneHolding(create());
}

namespace {
constexpr const char* kEffects[] = {kFlyInSound, kRightSound,   kWrongSound,
                                    kWalkSound,  kAllDoneSound, kLoveWinterSound};
}  // namespace

// The six fixed effects travel with the chores; init() adds the word sounds one by one through
// holdEffect().
ECicehouseLayer::ECicehouseLayer() : GameBaseLayer(kChores.withEffects(kEffects)) {}

ECicehouseLayer* ECicehouseLayer::create() {
    return engine::createAutoreleased<ECicehouseLayer>();
}

bool ECicehouseLayer::init() {
    if (!GameBaseLayer::init()) {
        return false;
    }
    for (const char* word : kWordSounds) {
        holdEffect(word);
    }
    // Comes before the sprites below, which are made by frame name.
    addFrameList(kSheet);
    wantedPool.reset(numberPool());
    picturePool.reset(numberPool());
    pictureList.reset(engine::Array::create());
    // Working copies: each delivery shuffles its list in place, and the order carries over to the
    // next shuffle.
    rowPoints4.assign(std::begin(kRowPoints4), std::end(kRowPoints4));
    rowPoints3.assign(std::begin(kRowPoints3), std::end(kRowPoints3));

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(kBackground);
    background->setPosition(kCentre);
    background->setScaleX(kBackgroundScaleX);
    addChild(background, kBackgroundZ);
    addLayout();
    engine::Sprite* snow = engine::Sprite::createWithSpriteFrameName(kForegroundSnow);
    snow->setPosition(kForegroundSnowPosition);
    addChild(snow, kForegroundSnowZ);
    addLion();

    // This waits 1.2 s, so the fields set below are ready before randomaction1() runs.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFirstTurnWait), engine::CallFunc::create([this] { randomaction1(); })}));

    // -1 means that no brick is being dragged; brick numbers start at 1.
    dragBrick = -1;
    turn = 0;
    touchAllowed = true;
    dragFree = true;
    return true;
}

// Adds the sprites of the layout file and keeps them in layoutSprites, where getOutline() finds
// them by tag. All are visible at first; after 1.2 s PriteHide() hides the outlines and leaves the
// others.
void ECicehouseLayer::addLayout() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const engine::Dictionary* root =
        files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kLayoutFile));
    const auto* entries = root->get<engine::Array>(kLayoutKey);
    if (!entries) {
        engine::log("ECicehouseLayer: %s has no \"%s\" array; the house has no outlines", kLayoutFile,
                    kLayoutKey);
    }
    // A null `entries` ends the loop at once. An entry left out still uses up its k, so the z
    // orders of the others do not shift.
    for (std::size_t k = 0; entries && k < entries->count(); ++k) {
        const auto* entry = entries->get<engine::Dictionary>(k);
        if (!entry || !entry->valueForKey(kFrameKey)) {
            engine::log("ECicehouseLayer: entry %zu of %s is not a sprite; left out", k, kLayoutFile);
            continue;
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entry->stringForKey(kFrameKey));
        sprite->setPosition(static_cast<float>(entry->intForKey(kXKey)),
                            static_cast<float>(entry->intForKey(kYKey)));
        addChild(sprite, static_cast<int>(k), entry->intForKey(kTagKey));
        sprite->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kOutlinesShowSeconds),
             engine::CallFuncN::create([this](engine::Node* node) { PriteHide(node); })}));
        layoutSprites.push_back(sprite);
    }
    for (int tag = kFirstOutlineTag; tag <= kLastOutlineTag; ++tag) {
        if (!getOutline(tag)) {
            // Without its outline brick tag - 1 cannot be placed; the rest of the game still runs.
            engine::log("ECicehouseLayer: %s has no outline with tag %d", kLayoutFile, tag);
        }
    }
}

void ECicehouseLayer::addLion() {
    lion = engine::Sprite::createWithSpriteFrameName(kReadyFrame);
    lion->setPosition(kLionHome);
    addChild(lion, kLionZ);
    playReady();
}

void ECicehouseLayer::playReady() {
    lion->runAction(
        engine::Repeat::create(animate(kReadyPrefix, kReadyFrames, kReadyFrameSeconds), kReadyPlays));
}

// ---- Starting a turn ----

void ECicehouseLayer::randomaction1() {
    seedFromClock();
    // The pool still holds 1 to 14 here, so index plus 1 is a word. Later turns read the number
    // through drawWantedWord(), because the pool then has gaps.
    wantedWord = static_cast<int>(drawBelow(kWords)) + 1;
    removeNumber(*wantedPool, wantedWord);

    // The bubble and its picture are made once, hidden, and reused: showWantedWord() swaps the
    // picture's frame and wordShow() reveals both.
    dreamBubble = engine::Sprite::createWithSpriteFrameName(kDreamFrame);
    dreamBubble->setPosition(kDreamPosition);
    dreamBubble->setVisible(false);
    addChild(dreamBubble, kDreamZ);
    wantPicture = engine::Sprite::createWithSpriteFrameName(numbered(kWantPrefix, wantedWord));
    wantPicture->setPosition(kWantPosition);
    wantPicture->setVisible(false);
    addChild(wantPicture, kDreamZ);

    startTurn(&ECicehouseLayer::icebrickmove1);
}

// Follows bricks 1 to 3: sends the leftovers away, then asks for the next brick of the first row.
void ECicehouseLayer::randomaction2() {
    clearRow(kFirstRow);
    drawWantedWord();
    startTurn(&ECicehouseLayer::icebrickmove1);
}

// Asks for bricks 5 to 8. Coming from the first row's walk, `turn` is 4 and no brick of the second
// row exists yet, so clearRow() only pushes the old pictures further left. After bricks 5 to 7 it
// sends the row's leftovers away.
void ECicehouseLayer::randomaction3() {
    if (turn >= kSecondRow.firstTurn && turn < kSecondRow.lastBrick) {
        clearRow(kSecondRow);
    }
    drawWantedWord();
    startTurn(&ECicehouseLayer::icebrickmove1);
}

// Asks for bricks 9 to 11 in the same way; the check covers `turn` 8, straight after the walk, to
// 10.
void ECicehouseLayer::randomaction4() {
    if (turn >= kThirdRow.firstTurn && turn < kThirdRow.lastBrick) {
        clearRow(kThirdRow);
    }
    drawWantedWord();
    startTurn(&ECicehouseLayer::icebrickmove2);
}

// Reached with four values of `turn`: 11 opens the roof, 12 and 13 ask for bricks 13 and 14, and
// 14, after the last walk, matches no branch. The roof's bricks and pictures are delivered once,
// so nothing is cleared between its turns.
void ECicehouseLayer::randomaction5() {
    if (turn <= kRoof.firstTurn) {
        // Opening the roof: a drawn word and the roof's delivery.
        drawWantedWord();
        // Unlike startTurn(), this speaks before the delivery: the bricks come 1.0 s later and the
        // bubble 1.7 s later, 0.7 s after them.
        playaudio();
        showWordLater();
        runAction(engine::Sequence::create({engine::DelayTime::create(kDeliveryWait),
                                            engine::CallFunc::create([this] { icebrickmove3(); })}));
    } else if (turn == kRoof.firstTurn + 1) {
        nextRoofWord(0, 1);
    } else if (turn == kRoof.firstTurn + 2) {
        nextRoofWord(1, 2);
    }
}

// The roof's last two words are the pictures already lying on its bricks, in pool order.
void ECicehouseLayer::nextRoofWord(int poolIndex, int pictureIndex) {
    if (static_cast<std::size_t>(poolIndex) >= picturePool->count()) {
        engine::log("ECicehouseLayer: no word left for turn %d", turn + 1);
        return;
    }
    // Two words are left: index 0 lies on brick 13 and index 1 on brick 14. The pool is not
    // shortened here, so index 1 still means the same word one turn later.
    wantedWord = numberAt(*picturePool, static_cast<std::size_t>(poolIndex));
    showWantedWord();
    // No delivery follows, so `turn` is raised here instead of in deliverBricks().
    ++turn;
    if (engine::Sprite* picture = turnPictures.at(static_cast<std::size_t>(pictureIndex))) {
        // The picture came as a decoy without its word as tag; with the tag it passes the test in
        // onTouchMoved().
        picture->setTag(wantedWord);
    }
    playaudio();
    showWordLater();
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRoofTouchOpenWait), engine::CallFunc::create([this] { touchOpen(); })}));
}

void ECicehouseLayer::drawWantedWord() {
    seedFromClock();
    wantedWord = numberAt(*wantedPool, drawBelow(wantedPool->count()));
    // Taking the word out keeps it from being asked twice. The frame changes while the picture is
    // hidden, so the new word does not show early.
    removeNumber(*wantedPool, wantedWord);
    showWantedWord();
}

void ECicehouseLayer::showWantedWord() {
    if (wantPicture) {
        wantPicture->setDisplayFrame(
            engine::SpriteFrameCache::getInstance().spriteFrameByName(numbered(kWantPrefix, wantedWord)));
    }
}

// Waits 1.0 s, runs the delivery, then speaks the word and starts the bubble's timer. Set
// wantedWord before calling, since the delivery and playaudio() both read it.
void ECicehouseLayer::startTurn(void (ECicehouseLayer::*delivery)()) {
    runAction(engine::Sequence::create({engine::DelayTime::create(kDeliveryWait),
                                        engine::CallFunc::create([this, delivery] { (this->*delivery)(); }),
                                        engine::CallFunc::create([this] {
                                            playaudio();
                                            showWordLater();
                                        })}));
}

void ECicehouseLayer::showWordLater() {
    engine::Action* show = engine::Sequence::create(
        {engine::DelayTime::create(kWordShowWait), engine::CallFunc::create([this] { wordShow(); })});
    // placeBrick() finds the waiting bubble by this tag and cancels it.
    show->setTag(kWordShowActionTag);
    runAction(show);
}

// Sends away what is left of a row and closes touches meanwhile. The tag decides: a placed brick
// has kSettledTag and stays in the house, while the others get that tag now, so they cannot be
// grabbed in flight. Bricks not delivered yet are null and passed over.
void ECicehouseLayer::clearRow(const Row& row) {
    touchAllowed = false;
    for (int n = row.firstBrick; n <= row.lastBrick; ++n) {
        engine::Sprite* brick = getBrick(n);
        if (brick && brick->getTag() == kRowBrickTagBase + n) {
            brick->setTag(kSettledTag);
            brick->runAction(engine::MoveBy::create(kClearSeconds, kClearShift));
        }
    }
    // Takes the placed brick's hidden picture along too. From the rightmost row point, x 883, a
    // picture ends at x -141, away from later touches on the row.
    for (engine::Sprite* picture : turnPictures) {
        if (picture) {
            picture->runAction(engine::MoveBy::create(kClearSeconds, kClearShift));
        }
    }
    playEffect(kFlyInSound);
    // Touches reopen at 0.6 s, after the 0.25 s flight; inside a row that is still before the next
    // delivery at 1.0 s.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kTouchOpenWait), engine::CallFunc::create([this] { touchOpen(); })}));
}

// ---- Delivering pictures and bricks ----

void ECicehouseLayer::icebrickmove1() {
    // Serves both rows of four: `turn` 0 to 3 means the first, 4 to 7 the second.
    deliverPictures(turn < kSecondRow.firstTurn ? kFirstRow : kSecondRow);
}

void ECicehouseLayer::icebrickmove2() {
    deliverPictures(kThirdRow);
}

void ECicehouseLayer::icebrickmove3() {
    deliverPictures(kRoof);
}

// A reference to the layer's own list, so that deliverBricks() and standingPoint() read the order
// that deliverPictures() shuffled.
std::vector<Vec2>& ECicehouseLayer::pointsOf(const Row& row) {
    return row.fourPoints ? rowPoints4 : rowPoints3;
}

// Shuffles the row's points, slides the wanted picture to the first and decoys to the others, then
// calls the brick step, which places bricks by the same point order.
void ECicehouseLayer::deliverPictures(const Row& row) {
    std::vector<Vec2>& points = pointsOf(row);
    shuffle(points);
    // Clears only the slots; the earlier sprites stay in pictureList. A slot that gets no decoy
    // stays null, which clearRow() and nextRoofWord() check.
    turnPictures.fill(nullptr);

    engine::Sprite* wanted = engine::Sprite::createWithSpriteFrameName(numbered(kPicturePrefix, wantedWord));
    wanted->setPosition(points[0].x + kSlideDistance, kWantedPictureStartY);
    // Only the wanted picture gets its word as tag here, and onTouchMoved() accepts no picture
    // without it.
    addChild(wanted, kPictureZ, wantedWord);
    wanted->runAction(engine::MoveTo::create(kSlideSeconds, points[0]));
    pictureList->addObject(wanted);
    turnPictures[0] = wanted;
    const bool logsPool = &row == &kFirstRow || &row == &kSecondRow;  // as icebrickmove1 does
    if (logsPool) {
        engine::log("picspriteArray ->cout == %d", static_cast<int>(picturePool->count()));
    }
    // Must come before drawDecoys(), or the wanted word could turn up again as a decoy.
    removeNumber(*picturePool, wantedWord);
    if (logsPool) {
        engine::log("picspriteArray ->cout == %d", static_cast<int>(picturePool->count()));
    }
    playEffect(kFlyInSound);

    // On the roof the decoys keep pool order, which nextRoofWord() relies on to match words with
    // pictures.
    const std::vector<std::size_t> decoys = drawDecoys(&row == &kRoof, points.size() - 1);
    // Starts at 1 because point 0 belongs to the wanted picture; decoys[0] goes to points[1].
    for (std::size_t j = 1; j <= decoys.size() && j < points.size(); ++j) {
        const int word = numberAt(*picturePool, decoys[j - 1]);
        engine::Sprite* decoy = engine::Sprite::createWithSpriteFrameName(numbered(kPicturePrefix, word));
        decoy->setPosition(points[j].x + kSlideDistance, points[j].y);
        addChild(decoy, kPictureZ);
        decoy->runAction(engine::MoveTo::create(kSlideSeconds, points[j]));
        pictureList->addObject(decoy);
        turnPictures[j] = decoy;
    }

    // `turn` has not been raised yet: 3 still selects the first row, 4 the second.
    if (turn < kSecondRow.firstTurn) {
        brickLocation();
    } else if (turn < kThirdRow.firstTurn) {
        brickLocation2();
    } else if (turn < kRoof.firstTurn) {
        brickLocation3();
    } else {
        brickLocation4();
    }
}

// Indices into picturePool, one decoy for each row point after the first.
std::vector<std::size_t> ECicehouseLayer::drawDecoys(bool lastWords, std::size_t count) const {
    std::vector<std::size_t> decoys;
    // The cap lets the redraw loop end, since it needs `count` different indices. In the third
    // row's last turn 14 - 11 = 3 pictures remain for 2 decoys.
    count = std::min(count, picturePool->count());
    if (lastWords) {
        for (std::size_t index = 0; index < count; ++index) {
            decoys.push_back(index);
        }
        return decoys;
    }
    // Seeded once for all the decoys: seeding with the same second before every draw would repeat
    // the draw, and the redraw of a repeat would spin until the second changes.
    seedFromClock();
    while (decoys.size() < count) {
        const std::size_t index = drawBelow(picturePool->count());
        // An index already taken is dropped and drawn again, so no picture comes twice in a turn.
        if (std::ranges::find(decoys, index) == decoys.end()) {
            decoys.push_back(index);
        }
    }
    return decoys;
}

void ECicehouseLayer::brickLocation() {
    deliverBricks(kFirstRow);
}

void ECicehouseLayer::brickLocation2() {
    deliverBricks(kSecondRow);
}

void ECicehouseLayer::brickLocation3() {
    deliverBricks(kThirdRow);
}

void ECicehouseLayer::brickLocation4() {
    deliverBricks(kRoof);
}

// Every brick of the row comes again; the ones placed earlier are decoys now.
void ECicehouseLayer::deliverBricks(const Row& row) {
    const std::vector<Vec2>& points = pointsOf(row);
    // With `turn` at 6 in the second row this is 2, and {1, 2, 0, 3} puts brick 7 on point 0,
    // under the wanted picture. The clamp keeps the value inside the index tables.
    const int bricksBefore = std::clamp(turn - row.firstTurn, 0, row.lastBrick - row.firstBrick);
    for (int i = 0; i <= row.lastBrick - row.firstBrick; ++i) {
        const int n = row.firstBrick + i;
        brickPoint.at(static_cast<std::size_t>(i)) =
            row.fourPoints ? kFourPointIndices[bricksBefore][i] : kThreePointIndices[bricksBefore][i];
        const Vec2 point = points.at(static_cast<std::size_t>(brickPoint.at(static_cast<std::size_t>(i))));
        engine::Sprite* brick = engine::Sprite::createWithSpriteFrameName(numbered(kBrickPrefix, n));
        brick->setPosition(point.x + kSlideDistance, kBrickStartY);
        addChild(brick, kRowBrickZ, kRowBrickTagBase + n);
        brick->runAction(engine::MoveTo::create(kSlideSeconds, point));
        // getBrick() now answers with the new sprite. A placed sprite of the same number remains a
        // child of the layer, so the house keeps it.
        bricks.at(static_cast<std::size_t>(n - 1)).reset(brick);
    }
    // From here on `turn` is the number of the brick to place: 6 becomes 7 for brick 7.
    ++turn;
}

void ECicehouseLayer::playaudio() {
    // A number outside 1 to 14, such as the 0 from numberAt(), stays silent instead of reading
    // past the table.
    if (wantedWord >= 1 && wantedWord <= kWords) {
        playEffect(kWordSounds[wantedWord - 1]);
    }
}

void ECicehouseLayer::wordShow() {
    dreamBubble->setVisible(true);
    wantPicture->setVisible(true);
}

void ECicehouseLayer::touchOpen() {
    touchAllowed = true;
}

// ---- Touches ----

bool ECicehouseLayer::onTouchBegan(engine::Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    engine::log("Touch Began %f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    // Works even while dragging is closed. The action count keeps a tap from starting a second
    // animation over a ready, walk or cheer one.
    if (lion->getBoundingBox().containsPoint(point) && lion->numberOfRunningActions() == 0) {
        playReady();
    }
    // One drag at a time, and none between a placement and the next touchOpen().
    if (dragBrick != -1 || !touchAllowed) {
        return true;
    }
    for (int n = 1; n <= static_cast<int>(bricks.size()); ++n) {
        engine::Sprite* brick = getBrick(n);
        // The tag test passes over placed and cleared sprites, which `bricks` still holds.
        if (!brick || brick->getTag() != kRowBrickTagBase + n ||
            !brick->getBoundingBox().containsPoint(point)) {
            continue;
        }
        // pictureList also holds pictures of earlier turns, and the first one under the point is
        // taken. A drag needs both a brick and a picture there; a touch on the brick alone starts
        // nothing.
        for (const engine::RefPtr<engine::Ref>& item : pictureList->items()) {
            auto* picture = dynamic_cast<engine::Sprite*>(item.get());
            if (picture && dragFree && picture->getBoundingBox().containsPoint(point)) {
                dragFree = false;
                dragBrick = n;
                dragPicture = picture;
                reorderChild(brick, kDraggedBrickZ);
                reorderChild(picture, kDraggedPictureZ);
                break;
            }
        }
        // Only the first brick under the point counts, whether or not a picture was found with it.
        break;
    }
    return true;
}

void ECicehouseLayer::onTouchMoved(engine::Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    engine::log("Touch Move %f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    if (dragBrick == -1) {
        return;
    }
    const int n = dragBrick;
    engine::Sprite* brick = getBrick(n);
    brick->setPosition(point);
    dragPicture->setPosition(point);
    engine::Sprite* outline = getOutline(n + 1);
    if (!outline) {
        return;
    }
    // Only the brick this turn asks for reveals its outline; a decoy brick is dragged without that
    // hint.
    if (turn == n) {
        outline->setVisible(true);
    }
    // Placement happens during the move, not on release. The brick's position, not its whole box,
    // must lie in the outline's box. The picture tagged with the wanted word stands on the brick
    // numbered `turn`, so this test also rules out the other bricks.
    if (outline->getBoundingBox().containsPoint(brick->getPosition()) &&
        dragPicture->getTag() == wantedWord) {
        placeBrick(n);
    }
}

// Ends the drag, settles the brick in the house and starts the chain to the next turn. Touches
// stay closed until that chain opens them again. The outline must exist, which onTouchMoved() has
// checked.
void ECicehouseLayer::placeBrick(int n) {
    engine::Sprite* brick = getBrick(n);
    engine::Sprite* outline = getOutline(n + 1);
    touchAllowed = false;
    dragFree = true;
    // Placed before its word showed: the bubble must not come back once it has hidden.
    stopActionByTag(kWordShowActionTag);
    playEffect(kRightSound);
    dragPicture->setVisible(false);
    brick->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSettleSeconds, outline->getPosition()),
         engine::CallFuncN::create([this](engine::Node* node) { changzOrder(node); })}));
    // With no brick dragged any more, the release that follows does not send this one home or play
    // the wrong sound.
    dragBrick = -1;
    // From now on clearRow() leaves the brick in place and onTouchBegan() passes over it.
    brick->setTag(kSettledTag);
    outline->setVisible(false);
    outline->setScale(1);
    dreamBubble->runAction(
        engine::Sequence::create({engine::DelayTime::create(kBubbleHideWait), engine::Hide::create()}));
    // The picture hides before afterPlacement() runs, because that step may swap in the next
    // word's frame at once.
    wantPicture->runAction(
        engine::Sequence::create({engine::DelayTime::create(kBubbleHideWait), engine::Hide::create(),
                                  engine::CallFunc::create([this] { afterPlacement(); })}));
}

// The step after brick `turn` is placed: the next turn, or the lion's walk at the end of a row.
void ECicehouseLayer::afterPlacement() {
    // After brick 6 the second row's nextTurn, randomaction3(), runs; after 4, 8, 11 and 14 the
    // lion walks.
    const Row& row = rowOfBrick(turn);
    if (turn == row.lastBrick) {
        lionanimtions();
    } else {
        (this->*row.nextTurn)();
    }
}

void ECicehouseLayer::onTouchEnded(engine::Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    engine::log("Touch End %f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    endDrag();
}

// A touch the system takes away ends like a release, so the brick does not hang in the air.
void ECicehouseLayer::onTouchCancelled(engine::Touch* /*touch*/) {
    endDrag();
}

// Sends a brick that was not placed back to its row point, together with its picture. A tap
// without any movement ends here too and plays the wrong sound. After a placement dragBrick is
// already -1, so only dragFree is set.
void ECicehouseLayer::endDrag() {
    if (dragBrick != -1) {
        const int n = dragBrick;
        engine::Sprite* brick = getBrick(n);
        const Vec2 home = standingPoint(n);
        brick->setPosition(home);
        dragPicture->setPosition(home);
        reorderChild(brick, kRowBrickZ);
        reorderChild(dragPicture, kPictureZ);
        dragBrick = -1;
        playEffect(kWrongSound);
        if (engine::Sprite* outline = getOutline(n + 1)) {
            outline->setVisible(false);
        }
    }
    dragFree = true;
}

// brickPoint is indexed by the place in the row: brick 6 gives (6 - 1) % 4 = 1 and brick 13 gives
// (13 - 9) % 3 = 1. It describes only the row delivered last, so n must belong to that row.
Vec2 ECicehouseLayer::standingPoint(int n) const {
    if (n <= kSecondRow.lastBrick) {
        return rowPoints4.at(static_cast<std::size_t>(brickPoint.at(static_cast<std::size_t>((n - 1) % 4))));
    }
    return rowPoints3.at(static_cast<std::size_t>(brickPoint.at(static_cast<std::size_t>((n - 9) % 3))));
}

// ---- The end of a row ----

void ECicehouseLayer::lionanimtions() {
    // `turn` is still the number of the row's last brick and selects the path: 8 finds the walk
    // from (372, 497) to (766, 496). A number that ends no row does nothing.
    const auto walk = std::ranges::find(kRowWalks, turn, &RowWalk::lastBrick);
    if (walk == std::end(kRowWalks)) {
        return;
    }
    const bool finished = turn == kRoof.lastBrick;
    if (finished) {
        touchAllowed = false;  // the roof leaves nothing to clear
    } else {
        clearRow(rowOfBrick(turn));
    }
    lion->setPosition(walk->from);
    // Loops beside the sequence that moves the lion, until lionReady() stops it.
    lion->runAction(engine::RepeatForever::create(animate(kWalkPrefix, kWalkFrames, kWalkFrameSeconds)));
    playEffect(kWalkSound);
    const Step next = walk->next;
    // One call for both: lionReady() stops every action of the lion, this sequence with them.
    lion->runAction(engine::Sequence::create({engine::MoveTo::create(kWalkSeconds, walk->to),
                                              engine::DelayTime::create(kWalkRest),
                                              engine::CallFunc::create([this, next, finished] {
                                                  lionReady();
                                                  (this->*next)();
                                                  if (finished) {
                                                      househeadrun();
                                                  }
                                              })}));
}

void ECicehouseLayer::lionReady() {
    lion->stopAllActions();
    // The stopped animation can leave any walk frame showing, so the standing one is set again.
    lion->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(kReadyFrame));
    lion->setPosition(kLionHome);
}

// ---- The finale ----

void ECicehouseLayer::househeadrun() {
    engine::Sprite* smoke = engine::Sprite::createWithSpriteFrameName(kSmokeFrame);
    smoke->setPosition(kSmokeStart);
    addChild(smoke, kSmokeZ);
    // Falls for 0.25 s, rests for 1.0 s, then repeats its five frames without end, 0.4 s a pass.
    smoke->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kSmokeDropSeconds, kSmokeDrop), engine::DelayTime::create(kSmokeWait),
         engine::CallFuncN::create([](engine::Node* node) {
             node->runAction(
                 engine::RepeatForever::create(animate(kSmokePrefix, kSmokeFrames, kSmokeFrameSeconds)));
         })}));
    for (const Door& door : kDoors) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(door.frame);
        sprite->setPosition(door.position);
        addChild(sprite, kDoorZ);
        sprite->runAction(engine::MoveBy::create(kDoorSeconds, door.slide));
    }
    // Runs beside the smoke and the doors: the sparkles come at 0.25 s, as the doors stop, and the
    // lion's cheer at 0.5 s.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFinaleStepWait), engine::CallFunc::create([this] { ParticleSystem(); }),
         engine::DelayTime::create(kFinaleStepWait), engine::CallFunc::create([this] { successend(); })}));
}

void ECicehouseLayer::ParticleSystem() {
    playEffect(kAllDoneSound);
    engine::ParticleSystem* sparkles = engine::ParticleSystem::create(kEndParticles);
    sparkles->setPosition(kEndParticlesPosition);
    addChild(sparkles, kEndParticlesZ);
    // Every delivered brick carries kSettledTag by now, so opening touches lets no drag start.
    touchAllowed = true;
}

void ECicehouseLayer::successend() {
    // Lifts the lion from z 0 above the sparkles at 11 and the foreground snow at 12.
    reorderChild(lion, kCheeringLionZ);
    // The move and the cheer are two separate actions, so the lion cheers while it walks and goes
    // on for about 1.5 s after arriving.
    lion->runAction(engine::MoveTo::create(kCheerWalkSeconds, kCheerPosition));
    lion->runAction(engine::Sequence::create(
        {engine::Repeat::create(animate(kCheerPrefix, kCheerFrames, kCheerFrameSeconds), kCheerPlays),
         engine::CallFunc::create([this] { touchOpen(); })}));
    // Counts on the layer, apart from the lion's own actions: the voice comes at 0.5 s and
    // changeScne() at 3.5 s.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kLoveWinterWait), engine::CallFunc::create([this] { loveWinter(); }),
         engine::DelayTime::create(kLastWait), engine::CallFunc::create([this] { changeScne(); })}));
}

void ECicehouseLayer::loveWinter() {
    playEffect(kLoveWinterSound);
}

// The house stays on screen; the child leaves with the back button or the Back key.
void ECicehouseLayer::changeScne() {}

// ---- Node callbacks and queries ----

void ECicehouseLayer::PriteHide(engine::Node* node) {
    // Spares layout sprites with other tags: only 2 to 15, the outlines of bricks 1 to 14, are
    // hidden.
    if (node->getTag() > 1 && node->getTag() <= kLastOutlineTag) {
        node->setVisible(false);
    }
}

// Runs when the settling move is over, so the brick glides at the dragging z and only then goes
// behind the snow.
void ECicehouseLayer::changzOrder(engine::Node* node) {
    reorderChild(node, kPlacedBrickZ);
}

// The sprite delivered last under this number; null before its first delivery or for a number
// outside the array.
engine::Sprite* ECicehouseLayer::getBrick(int n) const {
    if (n < 1 || n > static_cast<int>(bricks.size())) {
        return nullptr;
    }
    return bricks.at(static_cast<std::size_t>(n - 1)).get();
}

// Slot 0 is the wanted picture of the last delivery and the later slots its decoys; null for an
// empty slot or an index out of range.
engine::Sprite* ECicehouseLayer::getTurnPicture(int index) const {
    return index >= 0 && index < static_cast<int>(turnPictures.size())
               ? turnPictures.at(static_cast<std::size_t>(index))
               : nullptr;
}

// If the layout repeats a tag, the first sprite with it wins. Null when there is none, which
// leaves that brick without a place to go.
engine::Sprite* ECicehouseLayer::getOutline(int tag) const {
    for (engine::Sprite* sprite : layoutSprites) {
        if (sprite->getTag() == tag) {
            return sprite;
        }
    }
    return nullptr;
}

// Copies the numbers in pool order, so changing the result leaves the pool as it is.
std::vector<int> ECicehouseLayer::getPicturePool() const {
    std::vector<int> numbers;
    for (std::size_t index = 0; index < picturePool->count(); ++index) {
        numbers.push_back(numberAt(*picturePool, index));
    }
    return numbers;
}
