/*
 * Runs a set of word cards on which a child drags scattered letters back into their grey slots, or
 * sees and hears the Chinese word instead. showWordCard() clears the layer, reads the card's data,
 * draws home spots and adds slots and letters; timed calls then scatter the letters and open the
 * touches. A drop goes through compearWords(), which swaps slot and letter for a placed letter,
 * and removeFlash() celebrates once no letter is left. Several arrays run in parallel by index and
 * must be changed together. Delayed calls are not cancelled when the card changes.
 */
#include "Classes/ZWSCFlashCard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Classes/PersonalApi.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"

namespace {

using engine::Vec2;

// Touches come after the menus' (the back button keeps its own) and are claimed only for a drag.
constexpr ScreenChores kChores{.pageName = "ZWSCFlashCard",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::BehindMenus, .swallows = false}};

constexpr const char* kCardSheet = "FlashCrad/image/winterFCImgOne-ipad";
constexpr const char* kToggleSheet = "FlashCrad/image/jack";

constexpr const char* kEnglishBackground = "FlashCrad/image/Flashcard_Bj1.jpg";
constexpr const char* kChineseBackground = "FlashCrad/image/Flashcard_Bj2.jpg";
constexpr Vec2 kCentre{640, 384};
constexpr float kBackgroundScaleX = 1.25f;
constexpr int kBackgroundZ = -1;
constexpr int kBackgroundTag = 0;

// The language toggle shows frame 1 of its prefix in English mode and frame 2 in Chinese mode.
constexpr const char* kToggleFrame = "Flashcard_jack01.png";
constexpr const char* kTogglePrefix = "Flashcard_jack0";
constexpr int kToggleFrames = 2;
constexpr float kToggleFrameSeconds = 0.01f;
constexpr Vec2 kTogglePosition{1180, 700};
constexpr int kToggleZ = 1;
constexpr int kToggleTag = 21;

// The arrow and its backdrop are separate nodes with separate tags: the pulse scales the arrow
// alone, while setAllBtn() has to remove both.
struct ArrowButton {
    const char* frame;
    Vec2 position;
    int tag;
    Vec2 backdropPosition;
    int backdropTag;
    float backdropScaleX;  // -1 mirrors the backdrop
};
constexpr ArrowButton kPreviousArrow{"Flashcard_buttonL.png", {400, 314}, 11, {401, 314}, 16, 1};
constexpr ArrowButton kNextArrow{"Flashcard_buttonR.png", {863, 315}, 12, {863, 315}, 17, -1};
constexpr const char* kArrowBackdropFrame = "Flashcard_buttonbg.png";
constexpr int kArrowZ = 50;
constexpr int kArrowBackdropZ = 49;

// Card i shows its word picture with tag 201 + i; the data file's entry i describes it.
constexpr const char* kDataFile = "FlashCrad/image/winterFlashcardList.plist";
constexpr Vec2 kWordPicturePosition{651, 508};
constexpr int kWordPictureZ = 46;
constexpr int kFirstWordPictureTag = 201;
// A child taps the middle of a picture: the band runs across its whole width, 70 units above and
// below its centre.
constexpr float kWordPictureBand = 70;

struct CardSounds {
    const char* english;
    const char* chinese;
};
// The index here is the card number, and the length sets how many cards there are. A card added
// here needs an entry at the same index in the data file.
constexpr CardSounds kCards[] = {
    {"PublicAudio/pubsnow.mp3", "FlashCrad/video/snowC.mp3"},
    {"PublicAudio/pubsnowflake.mp3", "FlashCrad/video/snowflakeC.mp3"},
    {"PublicAudio/pubsnowball.mp3", "FlashCrad/video/snowballC.mp3"},
    {"PublicAudio/pubsnowman.mp3", "FlashCrad/video/snowmanC.mp3"},
    {"PublicAudio/pubskating.mp3", "FlashCrad/video/skatingC.mp3"},
    {"PublicAudio/pubskiing.mp3", "FlashCrad/video/skiingC.mp3"},
    {"PublicAudio/pubice.mp3", "FlashCrad/video/iceC.mp3"},
    {"PublicAudio/pubcold.mp3", "FlashCrad/video/coldC.mp3"},
    {"PublicAudio/pubjacket.mp3", "FlashCrad/video/jacketC.mp3"},
    {"PublicAudio/pubhat.mp3", "FlashCrad/video/hatC.mp3"},
    {"PublicAudio/pubscarf.mp3", "FlashCrad/video/scarfC.mp3"},
    {"PublicAudio/pubgloves.mp3", "FlashCrad/video/glovesC.mp3"},
    {"PublicAudio/pubpants.mp3", "FlashCrad/video/pantsC.mp3"},
    {"PublicAudio/pubair-conditioning.mp3", "FlashCrad/video/airconditionC.mp3"},
};
constexpr int kCardCount = static_cast<int>(std::size(kCards));
constexpr int kEnglishMode = 0;
constexpr int kChineseMode = 1;

// Data file keys.
constexpr const char* kInfoKey = "info";
constexpr const char* kLeftSpotsKey = "PositionLeft";
constexpr const char* kRightSpotsKey = "PositionRight";
constexpr const char* kSpotXKey = "w_x";
constexpr const char* kSpotYKey = "w_y";
constexpr const char* kWordImageKey = "wordImg";
constexpr const char* kLineNumKey = "lineNum";
constexpr const char* kCountKey = "wCount";
constexpr const char* kCount2Key = "wCount2";
constexpr const char* kRowKey = "wordStr";
constexpr const char* kRow2Key = "wordStr2";
constexpr const char* kChineseImageKey = "wordC";

// At most nine home spots come from the left group and ten from the right, so a card holds at
// most 18 entries; entries beyond are dropped (and logged) rather than left without a spot.
constexpr std::size_t kLeftCandidates = 9;
constexpr std::size_t kRightCandidates = 10;
// 18 entries split into nine left and nine right spots. A 19th would ask for (19 + 1) / 2 = 10
// from the left, one more than its nine candidates.
constexpr int kMaxEntries = 18;

// Entries: a capital letter, the raised glyph "0", or the empty place "1".
constexpr const char* kRaisedEntry = "0";
constexpr const char* kEmptyEntry = "1";
constexpr const char* kSlotFrame = "grayletter%s.png";
constexpr const char* kLetterFrame = "letter%s.png";
constexpr const char* kPlacedFrame = "letterSmall%s.png";

// Row layout: rows of 60-unit steps; even rows sit 663 left and 668 right of the middle step.
constexpr float kOneRowY = 170;
constexpr float kUpperRowY = 205;
constexpr float kLowerRowY = 138;
constexpr float kOddCentreX = 638;
constexpr float kEvenLeftX = 663;
constexpr float kEvenRightX = 668;
constexpr float kEntryStep = 60;
constexpr float kRaise = 10;

// With at most 18 entries on a card the tags cannot meet: slots run from 51 to 68 and 81 to 98,
// letters from 101 to 118 and 131 to 148.
constexpr int kFirstSlotTag = 51;  // row 2 at 81
constexpr int kFirstSlotTag2 = 81;
constexpr int kSlotZ = 50;
constexpr int kFirstLetterTag = 101;  // row 2 at 131
constexpr int kFirstLetterTag2 = 131;
constexpr int kLetterZ = 55;
constexpr float kLetterStartScale = 0.7f;
constexpr float kPlacedStartScale = 1.2f;
constexpr float kPlacedShrinkSeconds = 0.3f;

// Tags 50 to 74 plus these offsets cover every slot, letter, placed letter and word picture.
constexpr int kClearFirstTag = 50;
constexpr int kClearLastTag = 74;
// Added to 50 to 74 these give 50 to 74, 80 to 104, 100 to 124, 130 to 154 and 200 to 224. The
// arrows, their backdrops and the language toggle have tags below 50 and stay.
constexpr int kClearOffsets[] = {0, 30, 50, 80, 150};
// Paging clears 50 to 69 and 100 to 119 before the rebuild clears the rest.
constexpr int kPageClearRanges[][2] = {{50, 69}, {100, 119}};

constexpr Vec2 kChinesePicturePosition{640, 177};
constexpr float kChinesePictureScale = 0.65f;
constexpr int kChinesePictureZ = 50;
constexpr int kChinesePictureTag = 101;

constexpr const char* kFlashEffect = "FlashCrad/image/flashFC.plist";
constexpr int kFlashZ = 100;
constexpr int kFlashTag = 28;
constexpr const char* kCompleteEffect = "FlashCrad/image/fcRight.plist";
constexpr Vec2 kCompleteEffectPosition{640, 170};
constexpr int kCompleteEffectZ = 500;
constexpr int kCompleteEffectTag = 500;

// Timeline.
constexpr float kBalloonSoundDelay = 0.6f;
constexpr float kScatterDelayShort = 1.5f;   // fewer than 6 entries
constexpr float kScatterDelayMedium = 2.0f;  // fewer than 10
constexpr float kScatterDelayLong = 2.5f;
constexpr float kTouchAfterScatter = 0.3f;
constexpr float kTouchWithoutLetters = 0.5f;
constexpr float kTouchAfterPictureTap = 1.0f;
constexpr float kTouchAfterDrop = 0.5f;
constexpr float kFlashSeconds = 0.5f;
constexpr float kPulseAfterChange = 2.0f;
constexpr float kHomeMoveSeconds = 0.3f;
constexpr float kHomeScaleSeconds = 0.1f;
constexpr float kTiltSeconds = 0.1f;
constexpr int kTiltRange = 10;  // tilts from -9 to 9 degrees
constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 1.0f;
constexpr float kPulseRest = 0.3f;
constexpr int kPulseActionTag = 1;

constexpr const char* kButtonSound = "FlashCrad/video/fcBtnMusic.mp3";
constexpr const char* kScatterSound = "FlashCrad/video/FcSankai.wav";
constexpr const char* kRightSound = "FlashCrad/video/fcwordRight.wav";
constexpr const char* kWrongSound = "FlashCrad/video/wrongback.mp3";
constexpr const char* kEffects[] = {kButtonSound, kScatterSound, kRightSound, kWrongSound};
constexpr const char* kLetterSoundDirectory = "FlashCrad/video/";

// Every draw reseeds with the current second, so that draws within one second repeat.
long drawReseeded() {
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
    return lrand48();
}

// One tilt in degrees, -9 to 9: the sign from the draw, the size from the draw after it.
float drawTilt() {
    const long sign = drawReseeded();
    const long size = lrand48();
    return static_cast<float>((sign % 2 != 0 ? -size : size) % kTiltRange);
}

// 5 entries wait 1.5 s, 6 to 9 wait 2 s and 10 or more wait 2.5 s, which leaves longer words in
// view for longer before they scatter.
float scatterDelay(int entries) {
    if (entries < 6) {
        return kScatterDelayShort;
    }
    return entries < 10 ? kScatterDelayMedium : kScatterDelayLong;
}

// Puts the entry into a frame name: "letter%s.png" with "A" gives "letterA.png", and the raised
// glyph gives "letter0.png".
std::string withEntry(const char* pattern, const std::string& entry) {
    return engine::formatString(pattern, entry.c_str());
}

bool isLetter(const std::string& entry) {
    return entry.size() == 1 && entry[0] >= 'A' && entry[0] <= 'Z';
}

// A capital letter's spoken name.
std::string letterSound(const std::string& letter) {
    return std::string(kLetterSoundDirectory) +
           static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0]))) + ".mp3";
}

// Looks the tag up again after each removal, because several children can carry the same tag and
// one removal may leave others behind.
void removeAllWithTag(engine::Node& parent, int tag) {
    while (parent.getChildByTag(tag)) {
        parent.removeChildByTag(tag, true);
    }
}

// Compares by identity, not by content. An absent object gives the array's length, which callers
// test against count().
std::size_t indexOf(const engine::Array& array, const engine::Ref* object) {
    const auto& items = array.items();
    const auto found = std::find(items.begin(), items.end(), object);
    return found == items.end() ? items.size() : static_cast<std::size_t>(found - items.begin());
}

void logOnce(const std::string& key, const std::string& line) {
    engine::Log::once("ZWSCFlashCard:" + key, "ZWSCFlashCard: " + line);
}

// The entry string at `index`; anything but a capital letter, "0" or "1" counts as an empty place.
std::string entryAt(const engine::Array& row, std::size_t index, int card) {
    const engine::String* value = row.get<engine::String>(index);
    // A missing string is read as empty text and so ends up as an empty place too, with one log
    // line for each card and entry text.
    const std::string entry = value ? value->getString() : std::string();
    if (isLetter(entry) || entry == kRaisedEntry || entry == kEmptyEntry) {
        return entry;
    }
    logOnce("entry:" + std::to_string(card) + ":" + entry,
            engine::formatString("card %d: entry \"%s\" is not a letter, \"0\" or \"1\"; left empty", card,
                                 entry.c_str()));
    return kEmptyEntry;
}

// The entries of a row that are shown: the stated count, cut to the row's length and to `room`.
int shownCount(const engine::Array* row, int stated, int room, int card, const char* key) {
    const int length = row ? static_cast<int>(row->count()) : 0;
    // A stated 12 with 10 entries in the row and room for 18 shows 10; a negative count shows
    // none. room must not be negative, since clamp() needs its lower bound to be no greater than
    // its upper one. A null row gives 0, which is what lets addRow() use its row unchecked inside
    // the loop.
    const int shown = std::clamp(stated, 0, std::min(length, room));
    if (shown != stated) {
        logOnce(std::string("count:") + std::to_string(card) + key,
                engine::formatString("card %d: \"%s\" is %d, %d entries shown", card, key, stated, shown));
    }
    return shown;
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "FlashCrad/image/Flashcard_Bj1.jpg",
    "FlashCrad/image/jack.png",
    "FlashCrad/image/winterFCImgOne-ipad.pvr.ccz",
    "PublicImage/UnitBtnBegin.png",
    "PublicImage/UnitBtnEnd.png",
};

}  // namespace

std::span<const char* const> ZWSCFlashCard::pictures() {
    return kBuildPictures;
}

ZWSCFlashCard::ZWSCFlashCard() : GameBaseLayer(kChores.withEffects(kEffects)) {}

ZWSCFlashCard* ZWSCFlashCard::create() {
    return engine::createAutoreleased<ZWSCFlashCard>();
}

bool ZWSCFlashCard::init() {
    if (!GameBaseLayer::init()) {
        return false;
    }
    // Both sheets must be loaded before setAllBtn(), the toggle and showWordCard() ask for sprite
    // frames by name.
    addCompressedSheet(kCardSheet);
    addSheet(kToggleSheet);
    // Both languages are held for each card, so switching language or turning a page finds its
    // word sound ready.
    for (const CardSounds& card : kCards) {
        holdEffect(card.english);
        holdEffect(card.chinese);
    }

    cardReady = -1;
    canSwitchLanguage = true;
    wordIndex = 0;
    lettersTouchable = false;
    draggedTag = -1;
    // The arrays are created once and later only emptied and refilled. They must exist before
    // showWordCard(), which empties several of them.
    for (engine::RefPtr<engine::Array>* array :
         {&colorLetters, &unshuffledLetters, &shuffledLetters, &homeLetters, &graySlots, &slotLetterNames,
          &unshuffledLetterNames, &shuffledLetterNames, &homePositions}) {
        array->reset(engine::Array::create());
    }

    addBackground();
    setAllBtn();
    chineseMode = kEnglishMode;
    engine::Sprite* toggle = engine::Sprite::createWithSpriteFrameName(kToggleFrame);
    toggle->setPosition(kTogglePosition);
    addChild(toggle, kToggleZ, kToggleTag);

    // hasEntered is normally still false here, so this first card is built without its word being
    // spoken; onEnter() plays it 0.6 s after the screen appears.
    showWordCard();
    initDone = true;
    return true;
}

// Picks the picture by the current language, so chineseMode has to be changed before this is
// called. The old background is not removed here; changeECcard() does that first.
void ZWSCFlashCard::addBackground() {
    engine::Sprite* background =
        engine::Sprite::create(chineseMode == kChineseMode ? kChineseBackground : kEnglishBackground);
    background->setPosition(kCentre);
    background->setScaleX(kBackgroundScaleX);
    addChild(background, kBackgroundZ, kBackgroundTag);
}

void ZWSCFlashCard::onEnter() {
    hasEntered = true;
    runAfter(kBalloonSoundDelay, [this] { playBalloonSound(); });
    engine::AudioEngine::getInstance().setEffectsVolume(1.0f);
    GameBaseLayer::onEnter();
}

// The delay runs as an action on the layer and outlives a change of card. The call must therefore
// cope with finding another card in place, as chageWordPosition() does by returning when there is
// nothing to scatter.
void ZWSCFlashCard::runAfter(float seconds, std::function<void()> call) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(call))}));
}

// ---- Building a card ----

void ZWSCFlashCard::showWordCard() {
    // Must come before removeFlash(): with cardReady below 1 that call only takes the flash away
    // and does not celebrate the card being left.
    cardReady = -1;
    removeFlash();
    lettersTouchable = false;
    draggedTag = -1;

    removeAllWithTag(*this, kCompleteEffectTag);
    for (int tag = kClearFirstTag; tag <= kClearLastTag; ++tag) {
        for (const int offset : kClearOffsets) {
            removeAllWithTag(*this, tag + offset);
        }
    }
    // The shuffled and home lists are not emptied here; chageWordPosition() does that when it has
    // new letters to put in them.
    for (engine::Array* array : {colorLetters.get(), unshuffledLetters.get(), slotLetterNames.get(),
                                 unshuffledLetterNames.get(), graySlots.get()}) {
        array->removeAllObjects();
    }
    // Depends on wordIndex, which turnPage() has already moved on. The arrows are built anew, so a
    // pulse from the card before ends with the old nodes.
    setAllBtn();

    readCardData();
    wCount = 0;
    wCount2 = 0;
    bool hasLetters = false;
    if (wordInfo) {
        engine::Sprite* picture =
            engine::Sprite::createWithSpriteFrameName(wordInfo->stringForKey(kWordImageKey));
        picture->setPosition(kWordPicturePosition);
        addChild(picture, kWordPictureZ, kFirstWordPictureTag + wordIndex);

        const bool twoRows = wordInfo->intForKey(kLineNumKey) == 2;
        const engine::Array* row = wordInfo->get<engine::Array>(kRowKey);
        const engine::Array* row2 = twoRows ? wordInfo->get<engine::Array>(kRow2Key) : nullptr;
        wCount = shownCount(row, wordInfo->intForKey(kCountKey), kMaxEntries, wordIndex, kCountKey);
        // The second row gets the room the first one leaves: after 10 entries in row one, 9 stated
        // for row two are cut to 18 - 10 = 8.
        wCount2 = twoRows ? shownCount(row2, wordInfo->intForKey(kCount2Key), kMaxEntries - wCount, wordIndex,
                                       kCount2Key)
                          : 0;
        // Needs wCount and wCount2, and must run before the scatter, which sends the letters to
        // the spots drawn here.
        selectColorWordsPosition();

        if (chineseMode == kEnglishMode) {
            const int lineNum = twoRows ? 2 : 1;
            hasLetters = addRow(lineNum, 1, row, wCount);
            if (twoRows) {
                // addRow() stands first on purpose: with hasLetters in front, the short circuit
                // would skip building the second row whenever the first had letters.
                hasLetters = addRow(lineNum, 2, row2, wCount2) || hasLetters;
            }
        } else if (initDone) {
            engine::Sprite* chinese =
                engine::Sprite::createWithSpriteFrameName(wordInfo->stringForKey(kChineseImageKey));
            chinese->setPosition(kChinesePicturePosition);
            chinese->setScale(kChinesePictureScale);
            // Shares tag 101 with the first letter of row one. They do not meet, because a card is
            // built either with letters or with this picture, and the clearing above covers both.
            addChild(chinese, kChinesePictureZ, kChinesePictureTag);
        }
    } else {
        // Without data selectColorWordsPosition() is not run, so the spots of the card before are
        // dropped here.
        homePositions->removeAllObjects();
    }

    // Has to be set before playSound(), which stays silent while cardReady is below 1.
    cardReady = 1;
    if (hasEntered) {
        playSound();
    }
    if (hasLetters) {
        // The counts include empty places. A word of 7 entries scatters after 2 s and can be
        // touched after 2.3 s.
        const float delay = scatterDelay(wCount + wCount2);
        runAfter(delay, [this] { chageWordPosition(); });
        runAfter(delay + kTouchAfterScatter, [this] { canTouch(); });
    } else {
        runAfter(kTouchWithoutLetters, [this] { canTouch(); });
    }
    canSwitchLanguage = true;
}

// Reads the data file again for each card and keeps its parts in members. wordInfo is null when
// the list is missing or has no dictionary at this index, and showWordCard() then builds a card
// without a word.
void ZWSCFlashCard::readCardData() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    cardData.reset(files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kDataFile)));
    infoList.reset(cardData->get<engine::Array>(kInfoKey));
    positionLeft.reset(cardData->get<engine::Array>(kLeftSpotsKey));
    positionRight.reset(cardData->get<engine::Array>(kRightSpotsKey));
    wordInfo.reset(infoList ? infoList->get<engine::Dictionary>(static_cast<std::size_t>(wordIndex))
                            : nullptr);
    if (!wordInfo) {
        logOnce("card:" + std::to_string(wordIndex),
                engine::formatString("%s has no \"%s\" entry %d; the card shows no word", kDataFile, kInfoKey,
                                     wordIndex));
    }
}

// Adds a grey slot and, on top of it, a coloured letter for each entry that is not an empty place.
// It returns whether anything was added; false means there is nothing to scatter. graySlots pairs
// with slotLetterNames by index, and unshuffledLetters with unshuffledLetterNames, so each pair
// must grow together.
bool ZWSCFlashCard::addRow(int lineNum, int row, const engine::Array* entries, int count) {
    const int firstSlotTag = row == 1 ? kFirstSlotTag : kFirstSlotTag2;
    const int firstLetterTag = row == 1 ? kFirstLetterTag : kFirstLetterTag2;
    bool added = false;
    for (int i = 0; i < count; ++i) {
        const std::string entry = entryAt(*entries, static_cast<std::size_t>(i), wordIndex);
        if (entry == kEmptyEntry) {
            // An empty place still uses up its index: with "1" at index 2, tag 53 stays unused and
            // a gap of one step shows in the word.
            continue;
        }
        const Vec2 at = wordPosition(lineNum, row, count, i, entry == kRaisedEntry);

        engine::Sprite* slot = engine::Sprite::createWithSpriteFrameName(withEntry(kSlotFrame, entry));
        slot->setPosition(at);
        addChild(slot, kSlotZ, firstSlotTag + i);
        graySlots->addObject(slot);

        engine::Sprite* letter = engine::Sprite::createWithSpriteFrameName(withEntry(kLetterFrame, entry));
        letter->setPosition(at);
        letter->setScale(kLetterStartScale);
        addChild(letter, kLetterZ, firstLetterTag + i);
        colorLetters->addObject(letter);
        unshuffledLetters->addObject(letter);
        slotLetterNames->addObject(engine::String::create(entry));
        if (isLetter(entry)) {
            holdEffect(letterSound(entry));  // ready before the child can tap the letter
        }
        unshuffledLetterNames->addObject(engine::String::create(entry));
        added = true;
    }
    return added;
}

// An odd count is centred on 638: 5 entries stand at 518, 578, 638, 698 and 758. For an even count
// the step at index count / 2 is at 663: 4 entries stand at 543, 603, 663 and 728, the last one
// measured from 668. A raised entry sits 10 units higher, at 180 instead of 170 in a single row.
Vec2 ZWSCFlashCard::wordPosition(int lineNum, int row, int count, int index, bool raised) {
    const float y = lineNum == 1 ? kOneRowY : (row == 1 ? kUpperRowY : kLowerRowY);
    const int half = count / 2;
    float x = 0;
    if (count % 2 != 0) {
        x = kOddCentreX + static_cast<float>(index - half) * kEntryStep;
    } else if (index <= half) {
        x = kEvenLeftX - static_cast<float>(half - index) * kEntryStep;
    } else {
        x = kEvenRightX + static_cast<float>(index - half) * kEntryStep;
    }
    return {x, raised ? y + kRaise : y};
}

// ---- Home spots and the scatter ----

void ZWSCFlashCard::selectColorWordsPosition() {
    homePositions->removeAllObjects();
    const int entries = wCount + wCount2;
    const auto drawSpots = [this](const engine::Array* spots, std::size_t candidateCount, int wanted,
                                  const char* key) {
        std::vector<std::size_t> candidates;
        // A missing group gives no candidates and ends in the log line below instead of a null
        // access.
        for (std::size_t i = 0; spots && i < std::min(candidateCount, spots->count()); ++i) {
            candidates.push_back(i);
        }
        for (int drawn = 0; drawn < wanted; ++drawn) {
            if (candidates.empty()) {
                logOnce(std::string("spots:") + key,
                        engine::formatString("%s has too few \"%s\" spots; letters share the spots there are",
                                             kDataFile, key));
                return;
            }
            // The list is not empty here, so the remainder has a valid divisor. The pick is erased
            // afterwards so that no spot of the group is drawn twice for one card.
            const auto pick = candidates.begin() + drawReseeded() % static_cast<long>(candidates.size());
            if (engine::Dictionary* spot = spots->get<engine::Dictionary>(*pick)) {
                homePositions->addObject(spot);
            }
            candidates.erase(pick);
        }
    };
    drawSpots(positionLeft.get(), kLeftCandidates, (entries + 1) / 2, kLeftSpotsKey);
    drawSpots(positionRight.get(), kRightCandidates, entries / 2, kRightSpotsKey);
}

// With 5 spots, letter 5 shares spot 0, letter 6 shares spot 1, and so on. No spots at all gives
// no value, and callers then leave out the move.
std::optional<Vec2> ZWSCFlashCard::homeSpot(std::size_t index) const {
    if (homePositions->count() == 0) {
        return std::nullopt;
    }
    const auto* spot = homePositions->get<engine::Dictionary>(index % homePositions->count());
    return Vec2(static_cast<float>(spot->intForKey(kSpotXKey)),
                static_cast<float>(spot->intForKey(kSpotYKey)));
}

void ZWSCFlashCard::chageWordPosition() {
    // A timed call left from an earlier card may already have scattered these letters.
    if (unshuffledLetters->count() == 0) {
        return;
    }
    shuffledLetters->removeAllObjects();
    homeLetters->removeAllObjects();
    shuffledLetterNames->removeAllObjects();
    // Moves letters at random from the unshuffled lists to the shuffled ones until none is left.
    // The letter and its name are taken at the same index, which keeps shuffledLetters and
    // shuffledLetterNames in step. homeLetters gets the same order but does not shrink when a
    // letter is placed.
    while (unshuffledLetters->count() > 0) {
        const auto i =
            static_cast<std::size_t>(drawReseeded() % static_cast<long>(unshuffledLetters->count()));
        shuffledLetters->addObject(unshuffledLetters->objectAtIndex(i));
        homeLetters->addObject(unshuffledLetters->objectAtIndex(i));
        shuffledLetterNames->addObject(unshuffledLetterNames->objectAtIndex(i));
        unshuffledLetters->removeObjectAtIndex(i);
        unshuffledLetterNames->removeObjectAtIndex(i);
    }

    // One tilt serves the whole scatter: the letters lean to it and come to rest at its opposite.
    // The chain takes 0.3 + 0.1 + 0.1 + 0.1 = 0.6 s and also brings the letters from 0.7 to full
    // size.
    const float tilt = drawTilt();
    for (std::size_t i = 0; i < shuffledLetters->count(); ++i) {
        std::vector<engine::FiniteTimeAction*> steps;
        if (const std::optional<Vec2> spot = homeSpot(i)) {
            steps.push_back(engine::MoveTo::create(kHomeMoveSeconds, *spot));
        }
        steps.push_back(engine::ScaleTo::create(kHomeScaleSeconds, 1.0f));
        steps.push_back(engine::RotateTo::create(kTiltSeconds, tilt));
        steps.push_back(engine::RotateTo::create(kTiltSeconds, -tilt));
        shuffledLetters->get<engine::Node>(i)->runAction(engine::Sequence::create(steps));
    }
    engine::AudioEngine::getInstance().playEffect(kScatterSound);
}

// Sends the letters still on the layer back to their spots, not just the one that was dropped. It
// goes through homeLetters because its indices stay fixed: once letter 1 is placed, letter 2 is at
// index 1 of shuffledLetters but still at index 2 here, so it returns to its own spot.
void ZWSCFlashCard::reflashWordPosition() {
    const float tilt = drawTilt();
    for (std::size_t i = 0; i < homeLetters->count(); ++i) {
        engine::Node* letter = homeLetters->get<engine::Node>(i);
        // Placed letters have left the layer.
        if (!letter->getParent()) {
            continue;
        }
        std::vector<engine::FiniteTimeAction*> steps;
        if (const std::optional<Vec2> spot = homeSpot(i)) {
            steps.push_back(engine::MoveTo::create(kHomeMoveSeconds, *spot));
        }
        steps.push_back(engine::ScaleTo::create(kHomeScaleSeconds, 1.0f));
        steps.push_back(engine::RotateTo::create(kTiltSeconds, tilt));
        letter->runAction(engine::Sequence::create(steps));
    }
}

// ---- Touches ----

bool ZWSCFlashCard::isOnWordPicture(Vec2 point) const {
    const engine::Node* picture = getChildByTag(kFirstWordPictureTag + wordIndex);
    return picture && picture->getBoundingBox().containsPoint(point) &&
           std::abs(point.y - picture->getPosition().y) <= kWordPictureBand;
}

// Claims the touch only when it lands on a letter, which starts a drag. The picture, the arrows
// and the toggle act at once on touch down and return false. The gate at the top closes these too,
// not just the letters.
bool ZWSCFlashCard::onTouchBegan(engine::Touch* touch) {
    draggedTag = -1;
    if (!lettersTouchable) {
        return false;
    }
    const Vec2 point = convertTouchToNodeSpace(touch);
    // Letters are tested first, so one lying over the picture or an arrow wins. Where letters
    // overlap, the one added earlier is taken.
    for (const engine::RefPtr<engine::Ref>& item : colorLetters->items()) {
        auto* letter = static_cast<engine::Node*>(item.get());
        if (letter->getBoundingBox().containsPoint(point)) {
            // Closed during the drag and opened again by canTouch() half a second after the drop.
            lettersTouchable = false;
            draggedTag = letter->getTag();
            return true;
        }
    }
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (isOnWordPicture(point)) {
        lettersTouchable = false;
        playSound();
        runAfter(kTouchAfterPictureTap, [this] { canTouch(); });
    } else if (const engine::Node* previous = getChildByTag(kPreviousArrow.tag);
               previous && previous->getBoundingBox().containsPoint(point)) {
        // turnPage() does not check the range itself, so the limits are kept here. An index
        // outside 0 to 13 would read past kCards in playSound().
        if (wordIndex > 0) {
            audio.playEffect(kButtonSound);
            jumpPerPage();
        }
    } else if (const engine::Node* next = getChildByTag(kNextArrow.tag);
               next && next->getBoundingBox().containsPoint(point)) {
        if (wordIndex < kCardCount - 1) {
            audio.playEffect(kButtonSound);
            jumpNxtPage();
        }
    } else if (const engine::Node* toggle = getChildByTag(kToggleTag);
               toggle && toggle->getBoundingBox().containsPoint(point)) {
        if (canSwitchLanguage) {
            canSwitchLanguage = false;
            audio.playEffect(kButtonSound);
            // Gets the mode that is showing now, not the one wanted; changeECcard() turns it over.
            changeECcard(chineseMode);
        }
    }
    return false;
}

void ZWSCFlashCard::onTouchMoved(engine::Touch* touch) {
    if (draggedTag == -1) {
        return;
    }
    if (engine::Node* letter = getChildByTag(draggedTag)) {
        // Sets the letter's position to the finger itself, so the letter jumps there on the first
        // move instead of keeping the distance at which it was touched.
        letter->setPosition(convertTouchToNodeSpace(touch));
    }
}

void ZWSCFlashCard::onTouchEnded(engine::Touch* /*touch*/) {
    lettersTouchable = false;
    if (const engine::Node* letter = draggedTag == -1 ? nullptr : getChildByTag(draggedTag)) {
        // Copied before the loop, because compearWords() moves the letter onto a slot even when it
        // refuses it. The later slots are thus still measured from where the child let go.
        const Vec2 p = letter->getPosition();
        const engine::Size s = letter->getContentSize();
        bool placed = false;
        // A copy: a slot that takes the letter leaves graySlots.
        const std::vector<engine::RefPtr<engine::Ref>> slots = graySlots->items();
        for (const engine::RefPtr<engine::Ref>& item : slots) {
            const auto* slot = static_cast<const engine::Node*>(item.get());
            const Vec2 q = slot->getPosition();
            const engine::Size g = slot->getContentSize();
            const float offX = std::abs(p.x - q.x);
            const float offY = std::abs(p.y - q.y);
            engine::log("offX:%f offY:%f", offX, offY);
            engine::log("touch size_Width:%f size_Height:%f", s.width, s.height);
            engine::log("size_Width:%f size_Height:%f", g.width, g.height);
            engine::log("tag:%d %d", draggedTag, slot->getTag());
            // The reach is generous: a letter 60 wide fits a slot 60 wide from less than 120 units
            // away. A refusal does not end the search, so a wrong slot nearby does not block a
            // matching one within reach.
            if (offX < s.width + g.width && offY < s.height + g.height &&
                compearWords(draggedTag, slot->getTag())) {
                placed = true;
                break;
            }
        }
        if (!placed) {
            engine::AudioEngine::getInstance().playEffect(kWrongSound);
        }
    }
    // After a match the placed letter has left the layer and is skipped; after a miss this is what
    // takes the dropped letter home.
    reflashWordPosition();
    runAfter(kTouchAfterDrop, [this] { canTouch(); });
    draggedTag = -1;
}

void ZWSCFlashCard::onTouchCancelled(engine::Touch* /*touch*/) {
    // A drag the system takes away goes home like a drop on nothing, without the wrong sound.
    lettersTouchable = false;
    reflashWordPosition();
    runAfter(kTouchAfterDrop, [this] { canTouch(); });
    draggedTag = -1;
}

void ZWSCFlashCard::canTouch() {
    lettersTouchable = true;
}

// ---- Placing a letter ----

bool ZWSCFlashCard::compearWords(int letterTag, int slotTag) {
    engine::Node* letter = getChildByTag(letterTag);
    engine::Node* slot = getChildByTag(slotTag);
    if (!letter || !slot) {
        return false;
    }
    const Vec2 at = slot->getPosition();
    letter->setPosition(at);

    // The three indices are looked up before anything is removed, and each is used later on its
    // own list. The letter's place in colorLetters differs from the one in shuffledLetters because
    // of the shuffle.
    const std::size_t colorIndex = indexOf(*colorLetters, letter);
    const std::size_t shuffledIndex = indexOf(*shuffledLetters, letter);
    const std::size_t slotIndex = indexOf(*graySlots, slot);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // A letter not scattered yet (touchable early through an earlier card's timed call) has no
    // entry to compare and is refused like a wrong one.
    if (colorIndex == colorLetters->count() || shuffledIndex == shuffledLetters->count() ||
        slotIndex == graySlots->count()) {
        audio.playEffect(kWrongSound);
        return false;
    }
    // By entry, not by place: either copy of a repeated letter fits either of its slots.
    const std::string entry = slotLetterNames->get<engine::String>(slotIndex)->getString();
    if (entry != shuffledLetterNames->get<engine::String>(shuffledIndex)->getString()) {
        audio.playEffect(kWrongSound);
        return false;
    }

    playChatSound(entry);
    removeChild(slot, true);
    engine::Sprite* placedLetter = engine::Sprite::createWithSpriteFrameName(withEntry(kPlacedFrame, entry));
    placedLetter->setPosition(at);
    placedLetter->setScale(kPlacedStartScale);
    placedLetter->runAction(engine::ScaleTo::create(kPlacedShrinkSeconds, 1.0f));
    // Takes over the slot's tag, so the clearing by tag in showWordCard() removes it with the
    // card.
    addChild(placedLetter, kSlotZ, slotTag);
    lettersTouchable = false;
    // Must follow the move onto the slot, since the flash appears at the letter's position. It
    // also takes the letter off the layer.
    addFlash(letterTag);

    // Slot and slot name go at the same index, as do the shuffled letter and its name; dropping
    // just one of a pair would make later comparisons use the wrong entry. homeLetters is left
    // alone so that the other letters keep their spots.
    graySlots->removeObjectAtIndex(slotIndex);
    slotLetterNames->removeObjectAtIndex(slotIndex);
    colorLetters->removeObjectAtIndex(colorIndex);
    shuffledLetters->removeObjectAtIndex(shuffledIndex);
    shuffledLetterNames->removeObjectAtIndex(shuffledIndex);
    return true;
}

void ZWSCFlashCard::addFlash(int letterTag) {
    engine::Node* letter = getChildByTag(letterTag);
    if (!letter) {
        return;
    }
    engine::ParticleSystem* flash = engine::ParticleSystem::create(kFlashEffect);
    flash->setBlendAdditive(true);
    flash->setAutoRemoveOnFinish(true);
    flash->setPosition(letter->getPosition());
    addChild(flash, kFlashZ, kFlashTag);
    engine::AudioEngine::getInstance().playEffect(kRightSound);
    // The check for a finished word happens in this delayed call. By then compearWords() has taken
    // the letter out of shuffledLetters, so the last letter placed leaves the list empty.
    runAfter(kFlashSeconds, [this] { removeFlash(); });
    letter->removeFromParent(true);
}

void ZWSCFlashCard::removeFlash() {
    removeAllWithTag(*this, kFlashTag);
    // Letters still in shuffledLetters mean the word is unfinished, and a cardReady below 1 means
    // a card is being built. In both cases the work ends with taking the flash away.
    if (shuffledLetters->count() != 0 || cardReady < 1) {
        return;
    }
    // The word is complete.
    playSound();
    removeAllWithTag(*this, kCompleteEffectTag);
    engine::ParticleSystem* effect = engine::ParticleSystem::create(kCompleteEffect);
    effect->setBlendAdditive(true);
    effect->setAutoRemoveOnFinish(true);
    effect->setPosition(kCompleteEffectPosition);
    addChild(effect, kCompleteEffectZ, kCompleteEffectTag);
    preAndNexBtnFlash();
}

// ---- Arrows and paging ----

void ZWSCFlashCard::setAllBtn() {
    for (const ArrowButton& arrow : {kPreviousArrow, kNextArrow}) {
        removeAllWithTag(*this, arrow.tag);
        removeAllWithTag(*this, arrow.backdropTag);
    }
    const auto add = [this](const ArrowButton& arrow) {
        engine::Sprite* button = engine::Sprite::createWithSpriteFrameName(arrow.frame);
        button->setPosition(arrow.position);
        addChild(button, kArrowZ, arrow.tag);
        engine::Sprite* backdrop = engine::Sprite::createWithSpriteFrameName(kArrowBackdropFrame);
        backdrop->setPosition(arrow.backdropPosition);
        backdrop->setScaleX(arrow.backdropScaleX);
        addChild(backdrop, kArrowBackdropZ, arrow.backdropTag);
    };
    if (wordIndex != 0) {
        add(kPreviousArrow);
    }
    if (wordIndex != kCardCount - 1) {
        add(kNextArrow);
    }
}

// Pulses the arrows to invite a page turn. In English mode it does nothing while a slot is still
// open; in Chinese mode there are no slots to wait for. One pulse takes 1 + 1 + 0.3 = 2.3 s and
// repeats until the arrow is removed.
void ZWSCFlashCard::preAndNexBtnFlash() {
    if (chineseMode == kEnglishMode && graySlots->count() != 0) {
        return;
    }
    for (const int tag : {kNextArrow.tag, kPreviousArrow.tag}) {
        engine::Node* arrow = getChildByTag(tag);
        // A pulse already running is left alone: a second one would fight it.
        if (!arrow || arrow->getActionByTag(kPulseActionTag)) {
            continue;
        }
        engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(kPulseSeconds, kPulseScale),
             engine::ScaleTo::create(kPulseSeconds, 1.0f), engine::DelayTime::create(kPulseRest)}));
        pulse->setTag(kPulseActionTag);
        arrow->runAction(pulse);
    }
}

void ZWSCFlashCard::jumpPerPage() {
    turnPage(-1);
}

void ZWSCFlashCard::jumpNxtPage() {
    turnPage(1);
}

void ZWSCFlashCard::turnPage(int step) {
    for (const auto& [first, last] : kPageClearRanges) {
        for (int tag = first; tag <= last; ++tag) {
            removeAllWithTag(*this, tag);
        }
    }
    runAfter(kPulseAfterChange, [this] { preAndNexBtnFlash(); });
    // The index must change before showWordCard(), which takes the data, the tags, the sound and
    // the arrows from it. The caller has to make sure the new index exists.
    wordIndex += step;
    showWordCard();
}

// ---- The language toggle ----

void ZWSCFlashCard::changeECcard(int mode) {
    engine::Node* toggle = getChildByTag(kToggleTag);
    if (mode == kEnglishMode) {
        chineseMode = kChineseMode;
        init_Action_Rest(kTogglePrefix, kToggleFrames, toggle, false, kToggleFrameSeconds, 1);
    } else {
        chineseMode = kEnglishMode;
        init_Action_Rest(kTogglePrefix, kToggleFrames, toggle, false, kToggleFrameSeconds, 0);
    }
    // The background has to be replaced here, since its tag 0 lies outside the ranges that
    // showWordCard() clears.
    removeAllWithTag(*this, kBackgroundTag);
    addBackground();
    runAfter(kPulseAfterChange, [this] { preAndNexBtnFlash(); });
    changeEnglishAndChinese();
}

void ZWSCFlashCard::changeEnglishAndChinese() {
    lettersTouchable = false;
    showWordCard();
    playSound();
    canSwitchLanguage = true;
}

void ZWSCFlashCard::init_Action_Rest(const std::string& name, int count, engine::Node* node, bool repeat,
                                     float delay, int direction) {
    if (!node) {
        return;
    }
    // The meaning is turned round for the call: direction 1, used on the way to Chinese, passes 0
    // as the reverse value, and direction 0 passes 1.
    const engine::RefPtr<engine::Integer> reverse(engine::Integer::create(direction == 1 ? 0 : 1));
    PersonalApi::init_Action(engine::String::create(name), count, node, repeat, reverse.get(), delay);
}

// ---- Sounds ----

void ZWSCFlashCard::playSound() {
    if (cardReady < 1) {
        return;
    }
    if (chineseMode == kChineseMode) {
        engine::AudioEngine::getInstance().playEffect(kCards[wordIndex].chinese);
    } else if (wordIndex == 0) {
        playBalloonSound();
    } else {
        engine::AudioEngine::getInstance().playEffect(kCards[wordIndex].english);
    }
}

// Plays the English word of card 0, whatever the name suggests. It has no cardReady test, unlike
// playSound().
void ZWSCFlashCard::playBalloonSound() {
    engine::AudioEngine::getInstance().playEffect(kCards[0].english);
}

// Speaks a placed letter's name. The raised glyph "0" has no sound of its own and is passed over.
void ZWSCFlashCard::playChatSound(const std::string& entry) {
    if (isLetter(entry)) {
        engine::AudioEngine::getInstance().playEffect(letterSound(entry));
    }
}
