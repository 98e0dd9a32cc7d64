/*
 * Runs a picture quiz as a chain of timed steps on one layer, with no per-frame update.
 * showBrand() draws a layout and the words, drops the boards, and leads through lionSayWantGifts()
 * to showWordBand(), which opens the pictures to taps. onTouchBegan() passes a tapped picture to
 * compearGifts(), which either allows a second try or leads to nextStep(), and that queues the
 * next showBrand() or goes to the win screen. The lion runs beside this chain through
 * changeLionStyle(), whose timed styles fall back to Wait. The steps share plain fields such as
 * attempts, targetWord, rightTag and lionDuration, and find sprites again by tag, so delays and
 * tags must be changed together.
 */
#include "Classes/ZWSCTest.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <span>
#include <string>

#include "Classes/PersonalApi.h"
#include "Classes/ScreenRoutes.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"

namespace {

using engine::Vec2;

// Touches reach the lion and the pictures ahead of the back button's menu, which still gets them.
// The page ends when the quiz leaves the stage.
constexpr ScreenChores kChores{.pageName = "ZWSCTest",
                               .pageEnd = PageEnd::OnLeavingStage,
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::AheadOfMenus},
                               .music = "Test/audio/s65backgroundmusic.mp3"};

constexpr const char* kPictureSheet = "Test/image/s80Pics1-ipad";  // frames only
constexpr const char* kQuizSheet = "Test/image/s73ImgTwo-ipad";    // compressed texture

constexpr const char* kDataFile = "Test/image/s73InFoList.plist";
constexpr const char* kDecorationsKey = "infoAry";
constexpr const char* kLayoutsKey = "giftsPosition";
constexpr int kLayoutCount = 3;

// The background and its variants; `bgIndex` also picks the board picture.
constexpr const char* kBackgroundFormat = "Test/image/s73bg%d.jpg";
constexpr Vec2 kCentre{640, 384};
constexpr float kWideScaleX = 1.25f;
constexpr int kBackgroundZ = -1;
constexpr int kBackgroundTag = 0;
constexpr int kVariants = 3;

// Decorations from the data file; the one with tag 3 is stretched like the background.
constexpr int kStretchedDecorationTag = 3;

constexpr const char* kSnowWall = "Test/image/s80snowall.png";
constexpr Vec2 kSnowWallPosition{640, 650};
constexpr int kTopZ = 99;

constexpr const char* kScoreSignFrame = "Flash_Sign.png";
constexpr Vec2 kScoreSignPosition{1146, 690};
constexpr const char* kScoreFont = "ArialRoundedMTBold";
constexpr float kScoreFontSize = 50;
constexpr engine::Color3B kScoreColor{187, 132, 40};
constexpr float kScoreRightOfSign = 38;

// The quiz's own word order: word w shows the frame "s80pic<w + 1>.png" and says its sound.
constexpr const char* kWordSounds[] = {"PublicAudio/pubsnow.mp3",     "PublicAudio/pubsnowflake.mp3",
                                       "PublicAudio/pubsnowball.mp3", "PublicAudio/pubsnowman.mp3",
                                       "PublicAudio/pubskating.mp3",  "PublicAudio/pubskiing.mp3",
                                       "PublicAudio/pubcold.mp3",     "PublicAudio/pubice.mp3",
                                       "PublicAudio/pubscarf.mp3",    "PublicAudio/pubjacket.mp3",
                                       "PublicAudio/pubhat.mp3",      "PublicAudio/pubgloves.mp3",
                                       "PublicAudio/pubpants.mp3",    "PublicAudio/pubair-conditioning.mp3"};
constexpr int kWordCount = static_cast<int>(std::size(kWordSounds));
// Level 1 takes the first seven of the fourteen shuffled words, at questionIndex 0 to 6, and level
// 2 reshuffles those seven.
constexpr int kWordsPerLevel = 7;
constexpr int kDecoyCandidates = 10;  // decoys come from words 0 to 9 only
// Lies outside the word range 0 to 13, so it equals no targetWord and silences a pending
// ifRepeatSound().
constexpr int kNoWord = 100;

// The lion: one sprite, replaced at every change of style.
constexpr Vec2 kLionPosition{1026, 122};
constexpr int kLionZ = 6;
constexpr int kLionTag = 6;
// The lengths in kLionLooks follow from this for the styles that fall back by themselves: 11
// frames of Say take 11 x 0.1 = 1.1 s. Changing it means changing those lengths too, or the
// animation is cut off or ends early.
constexpr float kLionFrameSeconds = 0.1f;

constexpr const char* kPointSounds[] = {"Test/audio/s65pointlion.mp3"};
constexpr const char* kHappySounds[] = {"Test/audio/s65yippee.mp3", "Test/audio/s65good.mp3",
                                        "Test/audio/s65welldone.mp3"};
constexpr const char* kNoSounds[] = {"Test/audio/s65nonono.mp3", "Test/audio/s65aoh.mp3"};  // even, odd
constexpr const char* kSadSounds[] = {"Test/audio/s65lionsad.wav"};

// What changeLionStyle() needs to build one style. A zero length also tells lionNomal() that there
// is no timed style to end.
struct LionLook {
    const char* prefix;
    int frames;
    bool forever;
    float seconds;                        // how long the style lasts; 0 stays
    std::span<const char* const> sounds;  // one picked by a draw r as r mod their count
};
// Indexed by ZWSCTest::LionStyle.
constexpr LionLook kLionLooks[] = {
    {"s65wait", 7, true, 0, {}},
    {"s65say", 11, false, 1.1f, {}},  // the caller says the word
    {"s65point", 8, false, 0.8f, kPointSounds},
    {"s65happy", 10, false, 1.0f, kHappySounds},
    {"s65no", 4, false, 0.4f, kNoSounds},
    {"s65sad", 4, false, 0.5f, kSadSounds},
};

// A question: ropes, boards and pictures drop from 600 above, overshoot by 50 and settle.
constexpr int kMaxBoards = 4;
constexpr int kFirstBoardTag = 20;  // board i owns the tags 20 + 10 i to 23 + 10 i
constexpr int kTagsPerBoard = 10;
constexpr int kRopeTag = 21;
constexpr int kBoardTag = 22;
constexpr int kPictureTag = 23;
// Within a board the rope lies behind the board and the board behind its picture; the lion at 6
// and the top items at 99 cover them.
constexpr int kRopeZ = 2;
constexpr int kBoardZ = 3;
constexpr int kPictureZ = 4;
constexpr const char* kRopeFrame = "s65line.png";
constexpr const char* kBoardFormat = "s65board%d.png";
constexpr const char* kPictureFormat = "s80pic%d.png";
constexpr float kShiftX = 100;
constexpr float kDropHeight = 600;
constexpr float kOvershoot = 50;
constexpr float kDropSeconds = 0.2f;
constexpr float kOvershootHold = 0.2f;
constexpr float kSettleSeconds = 0.02f;
constexpr float kPictureToLionTouch = 1.5f;
constexpr float kBoardScales[] = {1.2f, 1.1f, 1.0f};  // by a draw r as r mod 3
constexpr const char* kCardDown = "Test/audio/s65carddown.mp3";

constexpr float kFirstQuestionDelay = 0.5f;
// Counted from showBrand(), the word is said at 0.3 s and the pictures accept taps at 0.3 + 1.5 =
// 1.8 s. The drop takes 0.2 + 0.2 + 0.02 = 0.42 s, so the boards are at rest well before a tap can
// count.
constexpr float kDropToSay = 0.3f;
constexpr float kSayToAnswer = 1.5f;
constexpr float kRepeatSeconds = 10;

// The word band of a level-1 question.
constexpr const char* kBandBoxFrame = "s80dialogbox.png";
constexpr Vec2 kBandBoxPosition{520, 100};
constexpr int kBandBoxTag = 8;
constexpr Vec2 kBandPicturePosition{520, 120};
constexpr float kBandPictureScale = 0.7f;
constexpr int kBandPictureTag = 9;
constexpr const char* kBandWordFormat = "s80word%d.png";
constexpr Vec2 kBandWordPosition{520, 100};
constexpr int kBandWordTag = 7;

// Judging a tap.
constexpr const char* kRightSound = "Test/audio/s65right.mp3";
constexpr const char* kWrongSound = "Test/audio/s65wrong.mp3";
constexpr const char* kSparkle = "Test/image/selectRightFlash.plist";
constexpr int kSparkleZ = 1;
constexpr int kSparkleTag = 100;
constexpr float kSparkleSeconds = 1.0f;
constexpr float kRightToNext = 2.0f;
constexpr float kSecondTryDelay = 0.5f;
// A question lost on the second try moves on after 0.8 + 1.0 = 1.8 s, against 2.0 s after a right
// answer.
constexpr float kNoToSad = 0.8f;
constexpr float kSadToNext = 1.0f;

// The end of a question: the boards fly up and the next ones come.
constexpr const char* kBoardsLeave = "Test/audio/s65cardseekvoice.wav";
constexpr float kLeaveY = 1000;
constexpr float kLeaveSeconds = 0.02f;
constexpr float kNextToNormal = 0.5f;
// Longer than the 0.02 s the boards take to fly off, so the background changes behind an emptied
// stage, and shorter than kNextToQuestion, so it is in place before new boards drop.
constexpr float kNextToBackground = 0.05f;
constexpr float kNextToQuestion = 0.5f;

// The tags the quiz's own children carry; a decoration must not take one.
bool isQuizTag(int tag) {
    // A board uses four tags out of its ten. Tag 33 gives (33 - 20) mod 10 = 3 and is taken; tag
    // 34 gives 4 and is free for a decoration.
    const bool boardTag = tag >= kFirstBoardTag && tag < kFirstBoardTag + kTagsPerBoard * kMaxBoards &&
                          (tag - kFirstBoardTag) % kTagsPerBoard <= kPictureTag - kFirstBoardTag;
    return tag == kBackgroundTag || tag == kLionTag || (tag >= kBandWordTag && tag <= kBandPictureTag) ||
           boardTag || tag == kSparkleTag;
}

// Seeds the generator with the whole second: draws right after two reseeds in one second repeat.
void reseed() {
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
}

// Moves `count` candidates to the result in drawn order: each draw r takes candidate r mod the
// number left.
std::vector<int> drawInOrder(std::vector<int> candidates, std::size_t count) {
    // Erasing each pick keeps the result free of duplicates when the candidates are distinct. From
    // {0, 1, 2, 3}, a draw of 6 takes index 6 mod 4 = 2, word 2; a following 5 takes index 5 mod 3
    // = 2 of {0, 1, 3}, word 3. Asking for more than there are returns them all.
    std::vector<int> drawn;
    while (drawn.size() < count && !candidates.empty()) {
        const auto at = candidates.begin() + lrand48() % static_cast<long>(candidates.size());
        drawn.push_back(*at);
        candidates.erase(at);
    }
    return drawn;
}

// Gives the words 0 to end - 1 in order; `end` must not be negative, because it becomes the
// vector's size.
std::vector<int> wordsBelow(int end) {
    std::vector<int> words(static_cast<std::size_t>(end));
    std::iota(words.begin(), words.end(), 0);
    return words;
}

void playEffect(const char* file) {
    engine::AudioEngine::getInstance().playEffect(file);
}

// The three moves of a drop onto `rest`: down to 50 below it, a hold, and back up.
engine::FiniteTimeAction* dropOnto(Vec2 rest) {
    // `rest` is where the node ends up. The start is wherever the caller has put the node, so its
    // raised position has to be set before the action runs.
    return engine::Sequence::create({engine::MoveTo::create(kDropSeconds, {rest.x, rest.y - kOvershoot}),
                                     engine::DelayTime::create(kOvershootHold),
                                     engine::MoveTo::create(kSettleSeconds, rest)});
}

// Keeps a missing key apart from a stored 0, which is a valid coordinate.
std::optional<int> intValue(const engine::Dictionary& entry, const char* key) {
    const engine::String* value = entry.valueForKey(key);
    return value ? std::optional<int>(value->intValue()) : std::nullopt;
}

// The message is part of the key, so different faults are told apart while one that comes back
// with a later question shares its key.
void logContentError(const std::string& what) {
    engine::Log::once("ZWSCTest:" + what, "ZWSCTest: " + std::string(kDataFile) + ": " + what);
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "PublicImage/UnitBtnBegin.png", "PublicImage/UnitBtnEnd.png", "Test/image/s73ImgTwo-ipad.pvr.ccz",
    "Test/image/s73bg1.jpg",        "Test/image/s73bg2.jpg",      "Test/image/s73bg3.jpg",
    "Test/image/s80Pics1-ipad.png", "Test/image/s80snowall.png",
};

}  // namespace

std::span<const char* const> ZWSCTest::pictures() {
    return kBuildPictures;
}

namespace {
constexpr const char* kEffects[] = {kCardDown, kRightSound, kWrongSound, kBoardsLeave};
}  // namespace

// Hands over the four effects with fixed names; init() adds the word and lion sounds, which are
// picked from tables at run time.
ZWSCTest::ZWSCTest() : GameBaseLayer(kChores.withEffects(kEffects)) {}

ZWSCTest* ZWSCTest::create() {
    return engine::createAutoreleased<ZWSCTest>();
}

bool ZWSCTest::init() {
    if (!GameBaseLayer::init()) {
        return false;
    }
    for (const char* word : kWordSounds) {
        holdEffect(word);
    }
    for (const LionLook& look : kLionLooks) {
        for (const char* sound : look.sounds) {
            holdEffect(sound);
        }
    }
    // The other fields start at their initialisers.
    reseed();
    // Gives 1 to 3, matching the numbers in the background and board file names: a draw of 7 gives
    // 7 mod 3 + 1 = 2.
    bgIndex = static_cast<int>(lrand48() % kVariants) + 1;

    // The sheets come before setInterface(), which creates sprites by frame name, and so does the
    // data file, which addDecorations() reads through quizData.
    addFrameList(kPictureSheet);
    addCompressedSheet(kQuizSheet);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    quizData.reset(files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kDataFile)));

    addBgView();
    setInterface();
    return true;
}

void ZWSCTest::addBgView() {
    const std::string file = engine::formatString(kBackgroundFormat, bgIndex);
    // From the second call on, the sprite with the background tag is reused and only its picture
    // changes, so its place in the drawing order stays.
    if (auto* background = dynamic_cast<engine::Sprite*>(getChildByTag(kBackgroundTag))) {
        engine::Texture* texture = engine::TextureCache::getInstance().addImage(file);
        background->setTexture(texture);
        if (texture) {
            const engine::Size size = texture->getContentSize();
            // The new picture may differ in size from the old one, so the visible rectangle is
            // reset to cover it whole.
            background->setTextureRect({0, 0, size.width, size.height});
        }
        background->setScaleX(kWideScaleX);
        return;
    }
    engine::Sprite* background = engine::Sprite::create(file);
    background->setPosition(kCentre);
    background->setScaleX(kWideScaleX);
    addChild(background, kBackgroundZ, kBackgroundTag);
}

void ZWSCTest::setInterface() {
    addDecorations();

    engine::Sprite* wall = engine::Sprite::create(kSnowWall);
    wall->setPosition(kSnowWallPosition);
    wall->setScaleX(kWideScaleX);
    addChild(wall, kTopZ);

    scoreSign = engine::Sprite::createWithSpriteFrameName(kScoreSignFrame);
    scoreSign->setPosition(kScoreSignPosition);
    addChild(scoreSign, kTopZ);

    scoreLabel = engine::Label::create("0", kScoreFont, kScoreFontSize);
    scoreLabel->setColor(kScoreColor);
    scoreLabel->setPosition(scoreSign->getPosition().x + kScoreRightOfSign, kScoreSignPosition.y);
    addChild(scoreLabel, kTopZ);

    lionStyle = Wait;
    changeLionStyle();
    // Has to run before the queued showBrand(), because selectNowGifts() reads levelWords through
    // at(), which throws on an empty list.
    selectLevelGifts();
    after(kFirstQuestionDelay, [this] { showBrand(this); });
}

void ZWSCTest::addDecorations() {
    const auto* decorations = quizData->get<engine::Array>(kDecorationsKey);
    if (!decorations) {
        logContentError(std::string("no \"") + kDecorationsKey + "\" array");
        return;
    }
    // A bad entry costs only itself: one without a frame name is skipped, and one that claims a
    // quiz tag is still shown but without the tag.
    for (std::size_t index = 0; index < decorations->count(); ++index) {
        const std::string where = std::string(kDecorationsKey) + " entry " + std::to_string(index);
        const auto* entry = decorations->get<engine::Dictionary>(index);
        const engine::String* frame = entry ? entry->valueForKey("img") : nullptr;
        if (!frame) {
            logContentError(where + " has no \"img\"");
            continue;
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame->getString());
        sprite->setPosition(static_cast<float>(entry->intForKey("img_x")),
                            static_cast<float>(entry->intForKey("img_y")));
        int tag = entry->intForKey("tag", engine::Node::kInvalidTag);
        if (isQuizTag(tag)) {
            // Taking a quiz tag would make the decoration a lion, board or picture to the quiz.
            logContentError(where + " takes the quiz's tag " + std::to_string(tag) + "; added untagged");
            tag = engine::Node::kInvalidTag;
        }
        if (tag == kStretchedDecorationTag) {
            sprite->setScaleX(kWideScaleX);
        }
        addChild(sprite, entry->intForKey("zOrder"), tag);
    }
}

void ZWSCTest::selectLevelGifts() {
    reseed();
    // Shuffles all fourteen words by drawing every one of them, though the level asks only the
    // first seven.
    levelWords = drawInOrder(wordsBelow(kWordCount), kWordCount);
}

void ZWSCTest::selectLevelGiftsTwo() {
    // Cuts the list to the words level 1 has asked before shuffling, so level 2 brings no new
    // ones.
    levelWords.resize(std::min<std::size_t>(levelWords.size(), kWordsPerLevel));
    reseed();
    levelWords = drawInOrder(levelWords, levelWords.size());
}

// Fills brandWords with `n` different words, one of them the target, and sets rightTag to the tag
// of the target's picture. `n` must be at least 1, because it is a divisor below, and at most the
// ten decoy candidates.
void ZWSCTest::selectNowGifts(int n) {
    targetWord = levelWords.at(static_cast<std::size_t>(questionIndex));
    reseed();
    brandWords = drawInOrder(wordsBelow(kDecoyCandidates), static_cast<std::size_t>(n));
    // The target may already be among the decoys; it then stays where it is, since putting it on
    // another board as well would show two right pictures.
    const auto found = std::find(brandWords.begin(), brandWords.end(), targetWord);
    if (found != brandWords.end()) {
        rightTag = kTagsPerBoard * static_cast<int>(found - brandWords.begin()) + kPictureTag;
    }
    // Drawn whether the target is among the decoys or not.
    const long r = lrand48();
    if (found == brandWords.end()) {
        // With three boards and a draw of 7, the target replaces the decoy on board 7 mod 3 = 1,
        // and rightTag becomes 10 x 1 + 23 = 33.
        const int board = static_cast<int>(r % n);
        brandWords[static_cast<std::size_t>(board)] = targetWord;
        rightTag = kTagsPerBoard * board + kPictureTag;
    }
}

// Returns up to four complete places of one layout. An empty result means the layout is missing or
// its first entry is unusable, and showBrand() then tries another.
std::vector<ZWSCTest::BoardSpot> ZWSCTest::boardSpots(int layout) const {
    std::vector<BoardSpot> spots;
    const auto* layouts = quizData->get<engine::Array>(kLayoutsKey);
    const auto* entries = layouts ? layouts->get<engine::Array>(static_cast<std::size_t>(layout)) : nullptr;
    if (!entries) {
        logContentError(std::string("no \"") + kLayoutsKey + "\" layout " + std::to_string(layout));
        return spots;
    }
    for (std::size_t i = 0; i < entries->count() && spots.size() < kMaxBoards; ++i) {
        const auto* entry = entries->get<engine::Dictionary>(i);
        const std::optional<int> ropeX = entry ? intValue(*entry, "rope_x") : std::nullopt;
        const std::optional<int> ropeY = entry ? intValue(*entry, "rope_y") : std::nullopt;
        const std::optional<int> boardX = entry ? intValue(*entry, "img_x") : std::nullopt;
        const std::optional<int> boardY = entry ? intValue(*entry, "img_y") : std::nullopt;
        if (!ropeX || !ropeY || !boardX || !boardY) {
            logContentError(std::string(kLayoutsKey) + " layout " + std::to_string(layout) + " entry " +
                            std::to_string(i) + " lacks a position");
            // Ends the list instead of skipping the entry, so the result holds the unbroken run of
            // places before the faulty one.
            break;
        }
        spots.push_back({{static_cast<float>(*ropeX), static_cast<float>(*ropeY)},
                         {static_cast<float>(*boardX), static_cast<float>(*boardY)}});
    }
    return spots;
}

void ZWSCTest::showBrand(engine::Node* /*node*/) {
    reseed();
    removeWordBand();
    // The last question's boards are still children, parked above the stage by nextStep(). They
    // must go before the same tags are given out again, or a lookup by tag could find an old
    // sprite.
    for (int board = 0; board < kMaxBoards; ++board) {
        for (int part = 0; part <= kPictureTag - kFirstBoardTag; ++part) {
            removeChildByTag(kFirstBoardTag + kTagsPerBoard * board + part);
        }
    }

    const long r = lrand48();
    const int layout = static_cast<int>(r % kLayoutCount);
    // Layout 0 asks with three boards, layouts 1 and 2 with four.
    const std::size_t wanted = layout == 0 ? 3 : 4;
    std::vector<BoardSpot> spots = boardSpots(layout);
    // A short layout asks with the boards it has; an empty one borrows the first that has some.
    for (int other = 0; spots.empty() && other < kLayoutCount; ++other) {
        if (other != layout) {
            spots = boardSpots(other);
        }
    }
    if (spots.empty()) {
        logContentError("no board layout holds a board; no question can be asked");
        // No further step is queued here, so the quiz stays on the empty stage.
        return;
    }
    if (spots.size() < wanted) {
        logContentError(
            engine::formatString("a question of %zu boards has %zu places", wanted, spots.size()));
    }
    // A borrowed layout can be longer or shorter than wanted. If layout 2 is empty and layout 0
    // gives three places, the question runs with three; if layout 0 borrows four from layout 1,
    // the fourth is dropped.
    spots.resize(std::min(spots.size(), wanted));
    selectNowGifts(static_cast<int>(spots.size()));

    for (std::size_t i = 0; i < spots.size(); ++i) {
        // Seeding again before each board repeats the size draw within the same second, so the
        // boards of a question usually share one scale.
        reseed();
        dropBoard(static_cast<int>(i), spots[i]);
    }
    playEffect(kCardDown);
    after(kDropToSay, [this] { lionSayWantGifts(); });
}

// Needs brandWords filled by selectNowGifts(), since the word of board `index` picks the picture.
// Rope, board and picture are separate children that run the same moves side by side, which keeps
// them together on the way down.
void ZWSCTest::dropBoard(int index, const BoardSpot& spot) {
    const int tagOffset = kTagsPerBoard * index;
    const Vec2 ropeRest{spot.rope.x + kShiftX, spot.rope.y};
    const Vec2 boardRest{spot.board.x + kShiftX, spot.board.y};

    engine::Sprite* rope = engine::Sprite::createWithSpriteFrameName(kRopeFrame);
    rope->setPosition(ropeRest.x, ropeRest.y + kDropHeight);
    addChild(rope, kRopeZ, kRopeTag + tagOffset);
    rope->runAction(dropOnto(ropeRest));

    engine::Sprite* board =
        engine::Sprite::createWithSpriteFrameName(engine::formatString(kBoardFormat, bgIndex));
    board->setPosition(boardRest.x, boardRest.y + kDropHeight);
    board->setScale(kBoardScales[lrand48() % static_cast<long>(std::size(kBoardScales))]);
    addChild(board, kBoardZ, kBoardTag + tagOffset);
    board->runAction(dropOnto(boardRest));

    const int word = brandWords.at(static_cast<std::size_t>(index));
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(engine::formatString(kPictureFormat, word + 1));
    // The board is still at its raised start here, so the picture starts there too and both land
    // on boardRest.
    picture->setPosition(board->getPosition());
    addChild(picture, kPictureZ, kPictureTag + tagOffset);
    // The lion opens again 0.42 + 1.5 = 1.92 s after the drop starts. This covers a lion tapped
    // after both tries were used, which changeLionStyle() does not reopen while attempts is 2.
    picture->runAction(
        engine::Sequence::create({dropOnto(boardRest), engine::DelayTime::create(kPictureToLionTouch),
                                  engine::CallFunc::create([this] { canTouchLion(); })}));
}

void ZWSCTest::lionSayWantGifts() {
    playWordSounds();
    after(kSayToAnswer, [this] { showWordBand(); });
}

void ZWSCTest::playWordSounds() {
    // Speaks only over a waiting or pointing lion, so a happy, sad or refusing style is not cut
    // short, and says nothing once both tries are used.
    if (attempts > 1 || (lionStyle != Wait && lionStyle != Point)) {
        return;
    }
    lionStyle = Say;
    changeLionStyle();
    playEffect(kWordSounds[targetWord]);
}

void ZWSCTest::showWordBand() {
    // Arms the repeat with the current word; compearGifts() disarms it when the question is
    // decided, but not after a first wrong tap.
    repeatWord = targetWord;
    canTouchBrand();
    if (level == 1) {
        addWordBand();
        after(kRepeatSeconds, [this] { ifRepeatSound(); });
    }
}

void ZWSCTest::ifRepeatSound() {
    // A repeat armed late in level 1 can come due in level 2, which asks each word only once.
    if (level == 1 && repeatWord == targetWord) {
        playWordSounds();
    }
}

// Level 1 is the learning round: the band shows the asked word written under its picture. Level 2
// asks the same words without it.
void ZWSCTest::addWordBand() {
    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName(kBandBoxFrame);
    box->setPosition(kBandBoxPosition);
    addChild(box, kTopZ, kBandBoxTag);

    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(engine::formatString(kPictureFormat, targetWord + 1));
    picture->setPosition(kBandPicturePosition);
    picture->setScale(kBandPictureScale);
    addChild(picture, kTopZ, kBandPictureTag);

    engine::Sprite* word =
        engine::Sprite::createWithSpriteFrameName(engine::formatString(kBandWordFormat, targetWord + 1));
    word->setPosition(kBandWordPosition);
    addChild(word, kTopZ, kBandWordTag);
}

void ZWSCTest::removeWordBand() {
    for (const int tag : {kBandWordTag, kBandBoxTag, kBandPictureTag}) {
        removeChildByTag(tag);
    }
}

void ZWSCTest::compearGifts(int tag) {
    // Closes the pictures first, so one tap is judged at a time. They open again through the
    // second-try delay or the next showWordBand().
    brandTouchable = 0;
    if (attempts >= 2) {
        return;
    }
    ++attempts;
    if (tag == rightTag) {
        repeatWord = kNoWord;
        playEffect(kRightSound);
        removeWordBand();
        ++score;
        scoreLabel->setString(engine::formatString("%d", score));
        lionStyle = Happy;
        changeLionStyle();

        // A sparkle from an earlier answer could still hold the tag, so it is removed before the
        // new one takes it.
        removeChildByTag(kSparkleTag);
        engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kSparkle);
        sparkle->setAutoRemoveOnFinish(true);
        // The sparkle goes where the tapped picture is, as rightTag is both the judged tag and the
        // sprite's own.
        if (const engine::Node* picture = getChildByTag(rightTag)) {
            sparkle->setPosition(picture->getPosition());
        }
        addChild(sparkle, kSparkleZ, kSparkleTag);
        sparkle->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kSparkleSeconds),
             engine::CallFuncN::create([this](engine::Node* node) { hiddenSelf(node); })}));
        after(kRightToNext, [this] { nextStep(); });
    } else if (attempts == 1) {
        playEffect(kWrongSound);
        lionStyle = No;
        changeLionStyle();
        // The band and the armed repeat stay for the second try, and 0.5 s must pass before
        // another tap counts.
        after(kSecondTryDelay, [this] { canTouchBrand(); });
    } else {
        playEffect(kWrongSound);
        repeatWord = kNoWord;
        removeWordBand();
        lionStyle = No;
        changeLionStyle();
        // No lasts 0.4 s and falls back to Wait before Sad starts at 0.8 s.
        after(kNoToSad, [this] { lionSad(); });
    }
}

// Shows the style in lionStyle, which callers set first. It plays the style's sound, swaps the
// sprite, and queues both the reopening of the lion to taps and the return to Wait.
void ZWSCTest::changeLionStyle() {
    reseed();
    const LionLook& look = kLionLooks[lionStyle];
    // Must be set before the delays below use it; lionNomal() reads it later to see whether a
    // timed style is showing.
    lionDuration = look.seconds;
    if (look.sounds.size() == 1) {
        playEffect(look.sounds[0]);
    } else if (!look.sounds.empty()) {
        playEffect(look.sounds[static_cast<std::size_t>(lrand48()) % look.sounds.size()]);
    }

    removeChildByTag(kLionTag);
    const std::string firstFrame = PersonalApi::frameName(look.prefix, 1, 1).value_or("");
    engine::Sprite* lion = engine::Sprite::createWithSpriteFrameName(firstFrame);
    lion->setPosition(kLionPosition);
    addChild(lion, kLionZ, kLionTag);
    PersonalApi::init_Action(engine::String::create(look.prefix), look.frames, lion, look.forever,
                             engine::Integer::create(0), kLionFrameSeconds);

    // With both tries used the lion is not reopened here. Happy and Sad queue no reopening of
    // their own; the Wait that follows them does it if attempts allows.
    if (attempts < 2) {
        if (lionStyle == Wait) {
            lionTouchable = 1;
        } else if (lionStyle == Say || lionStyle == Point || lionStyle == No) {
            after(lionDuration, [this] { canTouchLion(); });
        }
    }
    // Waiting stays: a return to waiting after no time would only cut short a style set meanwhile.
    if (lionStyle != Sad && lionDuration > 0) {
        after(lionDuration, [this] { lionNomal(); });
    }
}

void ZWSCTest::lionNomal() {
    // Returns queued by earlier styles are not cancelled. One that comes due while the lion
    // already waits finds a duration of 0 and does nothing, so the waiting animation does not
    // restart.
    if (lionDuration > 0) {
        lionStyle = Wait;
        changeLionStyle();
    }
}

void ZWSCTest::lionSad() {
    lionStyle = Sad;
    changeLionStyle();
    // Sad queues no return to Wait; the lionNomal() call in nextStep() ends it.
    after(kSadToNext, [this] { nextStep(); });
}

void ZWSCTest::nextStep() {
    // Brings a sad lion back to Wait before the next word, due 0.5 + 0.3 = 0.8 s from here;
    // playWordSounds() would stay silent over Sad.
    after(kNextToNormal, [this] { lionNomal(); });
    playEffect(kBoardsLeave);
    for (int board = 0; board < kMaxBoards; ++board) {
        for (const int part : {kRopeTag, kBoardTag, kPictureTag}) {
            if (engine::Node* node = getChildByTag(part + kTagsPerBoard * board)) {
                // The boards only move out of sight; showBrand() removes them. A shorter question
                // has no fourth board, hence the null check.
                node->runAction(engine::MoveTo::create(kLeaveSeconds, {node->getPosition().x, kLeaveY}));
            }
        }
    }
    attempts = 0;
    reseed();

    // Indices 0 to 5 step on within the level. At 6, the seventh question, level 1 starts level 2
    // and level 2 goes to the win screen.
    if (questionIndex < kWordsPerLevel - 1) {
        ++questionIndex;
    } else if (level == 2) {
        ScreenRoutes::goTo(ScreenId::Win);
        // Leaves before the background and the next question are queued.
        return;
    } else {
        level = 2;
        questionIndex = 0;
        // Runs before the next showBrand() is queued, so question 0 of level 2 already reads the
        // reshuffled list.
        selectLevelGiftsTwo();
        bgIndex = static_cast<int>(lrand48() % kVariants) + 1;
    }
    after(kNextToBackground, [this] { addBgView(); });
    after(kNextToQuestion, [this] { showBrand(this); });
}

void ZWSCTest::canTouchLion() {
    lionTouchable = 1;
}

void ZWSCTest::canTouchBrand() {
    brandTouchable = 1;
}

void ZWSCTest::hiddenSelf(engine::Node* node) {
    node->setVisible(false);
}

bool ZWSCTest::onTouchBegan(engine::Touch* touch) {
    // Taken in this layer's space, the same space the children's bounding boxes use.
    const Vec2 point = convertTouchToNodeSpace(touch);
    const engine::Node* lion = getChildByTag(kLionTag);
    if (lion && lionTouchable == 1 && lion->getBoundingBox().containsPoint(point)) {
        // The lion is tested first, so a tap on it is not also judged as an answer. It stays
        // closed while it points, and changeLionStyle() reopens it after 0.8 s if a try is left.
        lionTouchable = 0;
        lionStyle = Point;
        changeLionStyle();
        return false;
    }
    if (brandTouchable != 1) {
        return false;
    }
    // Only the pictures are tested, not the ropes or board edges. The search stops at the first
    // hit, so one touch uses up at most one try.
    for (int board = 0; board < kMaxBoards; ++board) {
        const int tag = kPictureTag + kTagsPerBoard * board;
        const engine::Node* picture = getChildByTag(tag);
        if (picture && picture->getBoundingBox().containsPoint(point)) {
            compearGifts(tag);
            break;
        }
    }
    return false;
}

// Each call runs as its own action on the layer, so several delays pass side by side and a later
// one does not replace an earlier one. A step therefore has to check the current state when it
// runs, as lionNomal() and ifRepeatSound() do.
void ZWSCTest::after(float seconds, std::function<void()> step) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(step))}));
}
