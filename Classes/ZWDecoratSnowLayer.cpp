/*
 * Runs a decorating scene in two phases, driven by touches, timed actions and the palette's drag
 * reports. First the head is dragged or moves by itself into place; stopHeadAction() then unlocks
 * the palette, and dragScrollViewSprite() turns a touched icon into an item. draggedTag links the
 * steps: a touch or a drag report sets it, onTouchMoved() moves the child with that tag, and
 * onTouchEnded() drops that child and clears it. Icons, items and table rows share one tag. init()
 * must register the sprite frames and create the arrays before it builds the palette and the head.
 */
#include "Classes/ZWDecoratSnowLayer.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Classes/JNItools.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"

namespace {

using engine::Vec2;

constexpr const char* kMusic = "DecoratSnow/audio/s78backgroundmusic.mp3";

// Ahead of every other handler; every touch is claimed but none swallowed, so the palette and the
// back button still see it after the layer.
constexpr ScreenChores kChores{.pageName = "ZWDecoratSnowLayer",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::AheadOfMenus},
                               .music = kMusic};

constexpr const char* kFrameLists[] = {"DecoratSnow/images/s78SonwThings", "DecoratSnow/images/s78Word"};
constexpr const char* kSheets[] = {"DecoratSnow/images/newElement", "DecoratSnow/images/newAddWord"};

struct Picture {
    const char* name;  // an image file or a sprite frame, as the table's user says
    Vec2 position;
    int zOrder;
};

// Behind the palette.
constexpr Picture kBackground{"DecoratSnow/images/s78Bj.jpg", {640, 384}, 1};
constexpr float kBackgroundScaleX = 1.25f;
constexpr Picture kBehindPalette{"s78Bj_Car.png", {1052, 408}, 2};

// The palette: a vertical window onto one icon slot of 156 units per data-file entry.
constexpr engine::Size kPaletteViewSize{175, 629};
constexpr Vec2 kPaletteCorner{1030, 142};
constexpr int kPaletteZOrder = 3;
constexpr const char* kPaletteFile = "DecoratSnow/images/s78RightThings.plist";
constexpr const char* kTagKey = "tag";
constexpr const char* kFrameKey = "image-n";
constexpr float kPaletteWidth = 175;
constexpr float kIconX = 10;
constexpr float kIconFirstY = 20;
// Slot n starts at kIconFirstY + n * kIconStep: slot 2 lies at 20 + 2 * 156 = 332.
constexpr float kIconStep = 156;
// The first icon has a place of its own instead of its slot's corner.
constexpr int kSausageTag = 10;
constexpr Vec2 kSausageIcon{28, 80};
// Plain content moves that show the whole list once, ignoring the scroll limits.
constexpr Vec2 kAutoScroll{0, -4200};
// With one entry for each of the 31 items the content is 31 * 156 = 4836 high, 4207 more than the
// window's 629, so a move of 4200 passes nearly all of it.
constexpr float kAutoScrollSeconds = 10;

// The head: it pulses beside the hints until it is on the body.
constexpr const char* kHeadFrame = "s78Snowman_Head.png";
// The head's tag doubles as the state of the scene: 1 while it can be dragged, 0 once it is
// placed. draggedTag never becomes 0, so the placed head cannot be moved again.
constexpr int kHeadTag = 1;
constexpr int kPlacedHeadTag = 0;
constexpr int kHeadZOrder = 3;
constexpr Vec2 kHeadStart{360, 148};
constexpr Vec2 kHeadPlace{599, 524};
constexpr float kHeadPulseScale = 1.2f;
constexpr float kHeadPulseSeconds = 0.5f;
constexpr float kHeadWait = 5.0f;
constexpr float kHeadMoveSeconds = 0.2f;
constexpr engine::Rect kBodyForHead{325, 200, 315, 250};

// In front of the palette, in the order they are added.
constexpr Picture kBelowPalette{"s78Bj_Car1.png", {1052, 98}, 4};
constexpr const char* kSnowfall = "PublicImage/pubSnowDown.plist";
constexpr Vec2 kSnowfallPosition{640, 700};
constexpr int kSnowfallZOrder = 100;
constexpr Picture kBoard{"S78Word_Bad.png", {418, 671}, 200};
constexpr Picture kHintLine{"PublicImage/uiline.png", {472, 326}, 10};
constexpr Picture kHintSlide{"PublicImage/uislide.png", {392, 206}, 10};
constexpr Picture kBubble{"s78Iamasnowman.png", {334, 642}, 10};
constexpr Picture kCamera{"PublicImage/photoBegin.png", {425, 720}, 10};
// Not a value that draggedTag takes, so a drag never finds the camera through getChildByTag().
constexpr int kCameraTag = 2;

// The word board shows at the height where the touch began, for 2 s.
constexpr float kBoardX = 900;
constexpr float kBoardSeconds = 2.0f;

// Items: each belongs to one group of neighbouring tags and has its spot on the snowman.
constexpr int kFirstItemTag = 10;
constexpr int kLastItemTag = 40;
// Both ends belong to the group. dropItem() walks the range and putSprite() tests against it, so a
// group has to be an unbroken run of tags.
struct Group {
    int first;
    int last;
    [[nodiscard]] constexpr bool contains(int tag) const { return tag >= first && tag <= last; }
};
struct Scale {
    float x;
    float y;
};
struct Item {
    int tag;
    Group group;
    const char* word;  // the board's frame
    const char* sound;
    Vec2 spot;
    std::optional<Scale> placedScale;  // none: keeps the scale it was taken with
    bool mirrored;
    float paletteScale;
};
constexpr std::optional<Scale> kUnchanged = std::nullopt;
constexpr Scale kSmall{0.6f, 0.6f};
constexpr Scale kNatural{1.0f, 1.0f};
constexpr Scale kWide{1.25f, 1.0f};
constexpr Group kMouth{10, 11};
constexpr Group kNose{12, 16};
constexpr Group kChest{17, 18};
constexpr Group kEyes{19, 22};
constexpr Group kHats{23, 28};
constexpr Group kRightHand{29, 30};
constexpr Group kLeftHand{31, 32};
constexpr Group kTops{33, 36};
constexpr Group kBottoms{37, 40};
// Ordered by tag without gaps, because itemFor() uses tag - 10 as the index: the row of tag 23 has
// to be kItems[13].
constexpr Item kItems[] = {
    {10, kMouth, "wordSausage.png", "DecoratSnow/audio/pubsausage.mp3", {589, 480}, kUnchanged, false, 1.0f},
    {11,
     kMouth,
     "S78Word_Buttons.png",
     "DecoratSnow/audio/s78buttons.mp3",
     {589, 480},
     kUnchanged,
     false,
     1.0f},
    {12, kNose, "S78Word_Carrot.png", "DecoratSnow/audio/s78carrot.mp3", {541, 509}, kSmall, false, 1.0f},
    {13, kNose, "S78Word_Eggplant.png", "DecoratSnow/audio/s78eggplant.mp3", {541, 509}, kSmall, false, 1.0f},
    {14,
     kNose,
     "S78Word_Strawberry.png",
     "DecoratSnow/audio/s78strawberry.mp3",
     {551, 509},
     kSmall,
     false,
     1.0f},
    {15, kNose, "S78Word_Banana.png", "DecoratSnow/audio/s78banana.mp3", {541, 509}, kSmall, false, 1.0f},
    {16, kNose, "S78Word_Nail.png", "DecoratSnow/audio/s78nail.mp3", {541, 509}, kSmall, false, 1.0f},
    {17,
     kChest,
     "S78Word_Buttons.png",
     "DecoratSnow/audio/s78buttons.mp3",
     {594, 541},
     kUnchanged,
     false,
     1.0f},
    {18,
     kChest,
     "S78Word_Strawberries.png",
     "DecoratSnow/audio/s78strawberrys.mp3",
     {585, 553},
     kUnchanged,
     false,
     1.0f},
    {19, kEyes, "S78Word_Glasses.png", "DecoratSnow/audio/s78glasses.mp3", {603, 562}, kNatural, false, 1.0f},
    {20,
     kEyes,
     "S78Word_Blinkers.png",
     "DecoratSnow/audio/s78blinkers.mp3",
     {621, 562},
     kNatural,
     false,
     1.0f},
    {21, kEyes, "S78Word_Goggles.png", "DecoratSnow/audio/s78goggles.mp3", {618, 559}, kNatural, false, 1.0f},
    {22, kEyes, "S78Word_Glasses.png", "DecoratSnow/audio/s78glasses.mp3", {605, 562}, kNatural, false, 1.0f},
    {23, kHats, "S78Word_Hat.png", "DecoratSnow/audio/s78hat.mp3", {631, 625}, kNatural, false, 0.8f},
    {24, kHats, "S78Word_Hat.png", "DecoratSnow/audio/s78hat.mp3", {621, 616}, kNatural, false, 0.8f},
    {25, kHats, "S78Word_Hat.png", "DecoratSnow/audio/s78hat.mp3", {614, 620}, kNatural, false, 0.8f},
    {26, kHats, "S78Word_Cap.png", "DecoratSnow/audio/s78cap.mp3", {608, 620}, kNatural, false, 0.8f},
    {27, kHats, "S78Word_Bucket.png", "DecoratSnow/audio/s78bucket.mp3", {634, 620}, kNatural, false, 0.8f},
    {28, kHats, "S78Word_Cap.png", "DecoratSnow/audio/s78cap.mp3", {615, 616}, kNatural, false, 0.8f},
    {29,
     kRightHand,
     "S78Word_Racket.png",
     "DecoratSnow/audio/s78racket.mp3",
     {762, 508},
     kNatural,
     false,
     0.8f},
    {30, kRightHand, "S78Word_Hook.png", "DecoratSnow/audio/s78hook.mp3", {756, 471}, kNatural, false, 0.8f},
    {31,
     kLeftHand,
     "S78Word_Branch.png",
     "DecoratSnow/audio/s78branch.mp3",
     {461, 479},
     kNatural,
     true,
     0.8f},
    {32, kLeftHand, "S78Word_Broom.png", "DecoratSnow/audio/s78broom.mp3", {435, 486}, kNatural, true, 0.8f},
    {33, kTops, "S78Word_Swimwear.png", "DecoratSnow/audio/s78swimwear.mp3", {606, 408}, kWide, false, 0.8f},
    {34, kTops, "S78Word_Vest.png", "DecoratSnow/audio/s78vest.mp3", {618, 401}, kWide, false, 0.5f},
    {35, kTops, "S78Word_Vest.png", "DecoratSnow/audio/s78vest.mp3", {613, 390}, kWide, false, 0.5f},
    {36, kTops, "S78Word_Vest.png", "DecoratSnow/audio/s78vest.mp3", {617, 406}, kWide, false, 0.5f},
    {37, kBottoms, "S78Word_Pants.png", "PublicAudio/pubpants.mp3", {642, 287}, kWide, false, 0.4f},
    {38, kBottoms, "S78Word_Skirt.png", "DecoratSnow/audio/s78skirt.mp3", {636, 297}, kWide, false, 0.4f},
    {39, kBottoms, "S78Word_Skirt.png", "DecoratSnow/audio/s78skirt.mp3", {616, 311}, kWide, false, 0.4f},
    {40, kBottoms, "S78Word_Skirt.png", "DecoratSnow/audio/s78skirt.mp3", {620, 321}, kWide, false, 0.4f},
};
// Checks only the number of rows, 40 - 10 + 1 = 31. Rows in the wrong order would still compile,
// and itemFor() would then return another item's row.
static_assert(std::size(kItems) == kLastItemTag - kFirstItemTag + 1);

// Taking and dropping items.
constexpr float kTakenScale = 1.2f;
constexpr float kItemMoveSeconds = 0.2f;
constexpr float kItemScaleSeconds = 0.1f;
constexpr engine::Rect kBodyForItems{453, 200, 315, 250};
constexpr const char* kPartOnSound = "DecoratSnow/audio/s78parton.wav";
constexpr const char* kPartBackSound = "DecoratSnow/audio/s78partsback.wav";

// The camera: the flash is gone again before the picture is taken.
constexpr const char* kCameraSound = "DecoratSnow/audio/s78camera.mp3";
constexpr float kCameraPressScale = 1.2f;
constexpr float kCameraPressSeconds = 0.3f;
constexpr Picture kFlash{"DecoratSnow/images/s78bjWhite.png", {512, 384}, 1000};
constexpr std::uint8_t kFlashOpacity = 155;
constexpr float kFlashSeconds = 0.1f;
constexpr const char* kPhotoFile = "quobiabc.png";
constexpr const char* kMediaRequest = "sendMSG_UpdateMediaImages";

// The snowman's speech, every 10 s once the head is on.
constexpr const char* kSpeechSound = "DecoratSnow/audio/s78imasnowman.mp3";
constexpr float kSpeechEvery = 10;
constexpr float kSpeechSeconds = 2.0f;

// The range test keeps the index inside kItems: tag 40 gives the last row, index 30, while 9 and
// 41 give null. addIcon() relies on the null to reject an entry.
const Item* itemFor(int tag) {
    return tag >= kFirstItemTag && tag <= kLastItemTag ? &kItems[tag - kFirstItemTag] : nullptr;
}

engine::Sprite* addFile(engine::Node* parent, const Picture& picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture.name);
    sprite->setPosition(picture.position);
    parent->addChild(sprite, picture.zOrder);
    return sprite;
}

// Takes the name from the registered sprite frames, not from a file, so it depends on init()
// having added the frame lists.
engine::Sprite* addFrame(engine::Node* parent, const Picture& picture) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(picture.name);
    sprite->setPosition(picture.position);
    parent->addChild(sprite, picture.zOrder);
    return sprite;
}

// Shows `sprite` for `seconds`, restarting the time when it is already showing.
void showFor(engine::Sprite* sprite, float seconds) {
    // Without the stop, the Hide of the earlier sequence would still come at its old time: a
    // second call after 1.5 s of 2 s would see the sprite vanish 0.5 s later.
    if (sprite->numberOfRunningActions() > 0) {
        sprite->stopAllActions();
    }
    sprite->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(seconds), engine::Hide::create()}));
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "DecoratSnow/images/newAddWord.png", "DecoratSnow/images/newElement.png",
    "DecoratSnow/images/s78Bj.jpg",      "DecoratSnow/images/s78SonwThings.png",
    "DecoratSnow/images/s78Word.png",    "PublicImage/GameBtnBegin.png",
    "PublicImage/GameBtnEnd.png",        "PublicImage/particle.png",
    "PublicImage/photoBegin.png",        "PublicImage/uiline.png",
    "PublicImage/uislide.png",
};

}  // namespace

std::span<const char* const> ZWDecoratSnowLayer::pictures() {
    return kBuildPictures;
}

engine::Scene* ZWDecoratSnowLayer::scene() {
    return engine::sceneHolding(create());
}

namespace {
constexpr const char* kEffects[] = {kPartOnSound, kPartBackSound, kCameraSound, kSpeechSound};
}  // namespace

ZWDecoratSnowLayer::ZWDecoratSnowLayer() : ZWSnowBaseLayer(kChores.withEffects(kEffects)) {}

ZWDecoratSnowLayer* ZWDecoratSnowLayer::create() {
    return engine::createAutoreleased<ZWDecoratSnowLayer>();
}

bool ZWDecoratSnowLayer::init() {
    if (!ZWSnowBaseLayer::init()) {
        return false;
    }
    for (const Item& item : kItems) {
        holdEffect(item.sound);
    }
    for (const char* list : kFrameLists) {
        addFrameList(list);
    }
    for (const char* sheet : kSheets) {
        addSheet(sheet);
    }
    itemIcons.reset(engine::Array::create());
    placedItems.reset(engine::Array::create());
    rightThings.reset(engine::Array::create());
    draggedTag = -1;

    addFile(this, kBackground)->setScaleX(kBackgroundScaleX);
    addFrame(this, kBehindPalette);
    initRightScrollView();
    addHead();
    addForeground();
    return true;
}

// Works in two passes: it copies the file's entries into rightThings, then makes an icon for each
// valid one. Rejected entries stay in the array, because entryForTag() later reads it by position.
void ZWDecoratSnowLayer::initRightScrollView() {
    rightScrollView = engine::ScrollView::create(kPaletteViewSize);
    rightScrollView->setPosition(kPaletteCorner);
    rightScrollView->setContentOffset({0, 0}, false);
    rightScrollView->setDelegate(this);
    rightScrollView->setTouchEnabled(true);
    rightScrollView->setLock(true);
    rightScrollView->setDirection(engine::ScrollView::Direction::Vertical);
    addChild(rightScrollView, kPaletteZOrder);

    engine::FileUtils& files = engine::FileUtils::getInstance();
    const engine::Array* entries =
        files.createArrayWithContentsOfFile(files.fullPathForFilename(kPaletteFile));
    for (const engine::RefPtr<engine::Ref>& entry : entries->items()) {
        rightThings->addObject(entry.get());
    }
    // get<Dictionary>() gives null for an entry of another type. Such an entry is logged and its
    // slot stays empty, so the icons after it keep their places.
    for (std::size_t index = 0; index < rightThings->count(); ++index) {
        if (const auto* entry = rightThings->get<engine::Dictionary>(index)) {
            addIcon(*entry, index);
        } else {
            engine::Log::once("ZWDecoratSnowLayer:entry:" + std::to_string(index),
                              engine::formatString("ZWDecoratSnowLayer: entry %zu of %s is not a dictionary",
                                                   index, kPaletteFile));
        }
    }
    rightScrollView->setContentSize({kPaletteWidth, kIconStep * static_cast<float>(rightThings->count())});
}

// A missing tag reads as -1, which itemFor() rejects. Entry 2, for example, gets an icon only if
// its tag is 12.
void ZWDecoratSnowLayer::addIcon(const engine::Dictionary& entry, std::size_t index) {
    const int tag = entry.intForKey(kTagKey, -1);
    const Item* item = itemFor(tag);
    // An item is found again by its tag as entry tag - 10, so an entry out of place gets no icon.
    if (!item || static_cast<std::size_t>(tag - kFirstItemTag) != index) {
        engine::Log::once(
            "ZWDecoratSnowLayer:tag:" + std::to_string(index),
            engine::formatString("ZWDecoratSnowLayer: entry %zu of %s has tag %d instead of %zu", index,
                                 kPaletteFile, tag, kFirstItemTag + index));
        return;
    }
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(entry.stringForKey(kFrameKey));
    // Anchored at its lower-left corner, so that an icon of any width starts inside the palette.
    icon->setAnchorPoint({0, 0});
    icon->setPosition(tag == kSausageTag ? kSausageIcon
                                         : Vec2(kIconX, kIconFirstY + kIconStep * static_cast<float>(index)));
    icon->setScale(item->paletteScale);
    rightScrollView->addChild(icon, tag, tag);
    itemIcons->addObject(icon);
}

// Starts two actions on the head: an endless pulse, and headAction, which after 5 s moves it into
// place in 0.2 s and ends the phase. A child who does nothing thus gets the palette after 5.2 s.
void ZWDecoratSnowLayer::addHead() {
    snowmanHead = engine::Sprite::createWithSpriteFrameName(kHeadFrame);
    snowmanHead->setPosition(kHeadStart);
    addChild(snowmanHead, kHeadZOrder, kHeadTag);
    snowmanHead->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kHeadPulseSeconds, kHeadPulseScale),
                                  engine::ScaleTo::create(kHeadPulseSeconds, 1.0f)})));
    // Kept in a member because a touch on the head stops this very action and dropHead() starts it
    // again.
    headAction.reset(engine::Sequence::create({engine::DelayTime::create(kHeadWait),
                                               engine::MoveTo::create(kHeadMoveSeconds, kHeadPlace),
                                               engine::CallFunc::create([this] { stopHeadAction(); })}));
    snowmanHead->runAction(headAction.get());
}

void ZWDecoratSnowLayer::addForeground() {
    addFrame(this, kBelowPalette);

    engine::ParticleSystem* snowfall = engine::ParticleSystem::create(kSnowfall);
    snowfall->setPosition(kSnowfallPosition);
    addChild(snowfall, kSnowfallZOrder);

    wordBoard = addFrame(this, kBoard);
    wordBoard->setVisible(false);
    hintLine = addFile(this, kHintLine);
    hintSlide = addFile(this, kHintSlide);
    snowmanBubble = addFrame(this, kBubble);
    snowmanBubble->setVisible(false);
    cameraButton = addFile(this, kCamera);
    cameraButton->setTag(kCameraTag);
}

bool ZWDecoratSnowLayer::onTouchBegan(engine::Touch* touch) {
    // Kept in the layer's coordinates for later calls: dragScrollViewSprite() puts the new item
    // here, and addBoardAndAudio() takes the board's height from it.
    lastTouchPoint = convertTouchToNodeSpace(touch);
    // The camera does not end the handling: a touch on it may also take hold of what lies below.
    if (cameraButton->getBoundingBox().containsPoint(lastTouchPoint)) {
        takePhoto();
    }
    if (snowmanHead->getTag() != kPlacedHeadTag &&
        snowmanHead->getBoundingBox().containsPoint(lastTouchPoint)) {
        // Halts only the automatic move, so that it does not pull the head away from the finger;
        // the pulse goes on.
        snowmanHead->stopAction(headAction.get());
        draggedTag = kHeadTag;
    }
    // Where several items overlap under the finger, the last match wins, which is the item taken
    // most recently.
    for (const engine::RefPtr<engine::Ref>& placed : placedItems->items()) {
        const auto* item = dynamic_cast<const engine::Node*>(placed.get());
        if (item && item->getBoundingBox().containsPoint(lastTouchPoint)) {
            draggedTag = item->getTag();
        }
    }
    return true;
}

void ZWDecoratSnowLayer::takePhoto() {
    engine::AudioEngine::getInstance().playEffect(kCameraSound);
    cameraButton->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kCameraPressSeconds, kCameraPressScale),
                                  engine::ScaleTo::create(kCameraPressSeconds, 1.0f)}));
    engine::Sprite* flash = addFile(this, kFlash);
    flash->setOpacity(kFlashOpacity);
    // The sequence runs on the layer, so removing the flash in its callback does not cut it short.
    // The flash has to go first, or snapshotScreen() would draw it into the picture.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFlashSeconds), engine::CallFunc::create([this, flash] {
             removeWhite(flash);
             snapshotScreen(this);
         })}));
}

void ZWDecoratSnowLayer::onTouchMoved(engine::Touch* touch) {
    if (draggedTag == -1) {
        return;
    }
    // The child may be missing: if the head is placed while the finger holds it, its tag turns
    // from 1 to 0 and further moves do nothing.
    if (engine::Node* dragged = getChildByTag(draggedTag)) {
        dragged->setPosition(convertTouchToNodeSpace(touch));
    }
}

// Only the item branch unlocks the palette. After a head drop that missed the body it has to stay
// locked, because the head phase is still running.
void ZWDecoratSnowLayer::onTouchEnded(engine::Touch* /*touch*/) {
    if (draggedTag == kHeadTag) {
        dropHead();
    } else if (draggedTag != -1) {
        if (auto* item = dynamic_cast<engine::Sprite*>(getChildByTag(draggedTag))) {
            dropItem(item);
        }
        // Also when the item has gone meanwhile: the palette must not stay locked.
        rightScrollView->setLock(false);
    }
    draggedTag = -1;
}

// A touch the system takes away ends like a release where the finger last was.
void ZWDecoratSnowLayer::onTouchCancelled(engine::Touch* touch) {
    onTouchEnded(touch);
}

void ZWDecoratSnowLayer::dropHead() {
    // A head that reached the body while the finger held it stays there.
    if (snowmanHead->getTag() != kHeadTag) {
        return;
    }
    if (snowmanHead->getBoundingBox().intersectsRect(kBodyForHead)) {
        // headAction would wait 5 s first, so a hit gets a sequence of its own. Taking hold of the
        // head during this 0.2 s move does not stop it, which is how the head can be placed under
        // the finger.
        snowmanHead->runAction(
            engine::Sequence::create({engine::MoveTo::create(kHeadMoveSeconds, kHeadPlace),
                                      engine::CallFunc::create([this] { stopHeadAction(); })}));
        return;
    }
    // The same action object is reused, so it is stopped before it runs again. Its 5 s wait
    // outlasts the 0.2 s way back, so the two moves do not overlap.
    snowmanHead->stopAction(headAction.get());
    snowmanHead->runAction(headAction.get());
    snowmanHead->runAction(engine::MoveTo::create(kHeadMoveSeconds, kHeadStart));
}

// An item counts as dropped on the snowman when its box overlaps the head's box or the body
// rectangle; where the finger itself was does not matter.
void ZWDecoratSnowLayer::dropItem(engine::Sprite* item) {
    const int tag = item->getTag();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    const engine::Rect box = item->getBoundingBox();
    if (box.intersectsRect(snowmanHead->getBoundingBox()) || box.intersectsRect(kBodyForItems)) {
        audio.playEffect(kPartOnSound);
        putSprite(item);
        // A taken item has a tag from 10 to 40, so itemFor() does not return null here. Dropping
        // hat 24 while hat 23 is worn shows the icons 23 and 25 to 28 and leaves 24 hidden.
        const Group group = itemFor(tag)->group;
        for (int other = group.first; other <= group.last; ++other) {
            engine::Sprite* icon = iconForTag(other);
            if (icon && other != tag) {
                icon->setVisible(true);
            }
        }
        return;
    }
    audio.playEffect(kPartBackSound);
    if (engine::Sprite* icon = iconForTag(tag)) {
        icon->setVisible(true);
    }
    // The order matters: placedItems still holds a reference while the item leaves the layer, so
    // the pointer is valid for removeArrayObject().
    item->removeFromParent(true);
    removeArrayObject(item);
}

void ZWDecoratSnowLayer::putSprite(engine::Sprite* item) {
    const Item* row = itemFor(item->getTag());
    if (!row) {
        return;
    }
    for (const engine::RefPtr<engine::Ref>& placed : placedItems->items()) {
        auto* other = dynamic_cast<engine::Sprite*>(placed.get());
        // The dropped item has been in placedItems since it was taken, so its own tag has to be
        // skipped.
        if (!other || other->getTag() == row->tag || !row->group.contains(other->getTag())) {
            continue;
        }
        // The list's reference, and then the RefPtr in the callback, keep the item alive after it
        // has left the layer.
        other->removeFromParent(true);
        // The list is being walked: it loses the item once the walk is over.
        runAction(engine::CallFunc::create(
            [this, gone = engine::RefPtr<engine::Sprite>(other)] { removeArrayObject(gone.get()); }));
    }
    // Without a placedScale the item keeps its size: a sausage just taken stays at the 1.2 of
    // kTakenScale, while a hat shrinks from 1.2 to 1.0.
    std::vector<engine::FiniteTimeAction*> moves{engine::MoveTo::create(kItemMoveSeconds, row->spot)};
    if (row->placedScale) {
        moves.push_back(engine::ScaleTo::create(kItemScaleSeconds, row->placedScale->x, row->placedScale->y));
    }
    if (row->mirrored) {
        item->setFlipX(true);
    }
    item->runAction(engine::Spawn::create(moves));
}

// The point is compared with the icons' boxes, so it has to be in the coordinates of the icons'
// parent, unlike lastTouchPoint, which belongs to the layer.
void ZWDecoratSnowLayer::dragScrollViewSprite(Vec2 point) {
    // The automatic scroll ends at the first drag report, whether or not an icon is hit.
    if (autoScrolling) {
        autoScrolling = false;
        rightScrollView->getContainer()->stopAllActions();
    }
    for (const engine::RefPtr<engine::Ref>& entry : itemIcons->items()) {
        auto* icon = dynamic_cast<engine::Sprite*>(entry.get());
        if (!icon || !icon->getBoundingBox().containsPoint(point)) {
            continue;
        }
        // A hidden icon still matches the hit test above; while its item is out, isPlaced() keeps
        // a second copy from being made.
        const int tag = icon->getTag();
        if (isPlaced(tag)) {
            return;  // an item exists only once
        }
        addBoardAndAudio(tag);
        icon->setVisible(false);
        rightScrollView->setLock(true);
        draggedTag = tag;

        // addIcon() accepted the icon only with its entry at index tag - 10, so this finds the
        // entry whose frame the icon shows.
        const engine::Dictionary* thing = entryForTag(tag);
        engine::Sprite* item =
            engine::Sprite::createWithSpriteFrameName(thing ? thing->stringForKey(kFrameKey) : "");
        item->setPosition(lastTouchPoint);
        item->setScale(kTakenScale);
        // The tag lets getChildByTag() find the item during a drag. As the z-order it also decides
        // which item covers which: a skirt at 38 lies over a vest at 34.
        addChild(item, tag, tag);
        placedItems->addObject(item);
        return;  // one finger carries one item
    }
}

void ZWDecoratSnowLayer::addBoardAndAudio(int tag) {
    showFor(wordBoard, kBoardSeconds);
    wordBoard->setPosition(kBoardX, lastTouchPoint.y);
    const Item* item = itemFor(tag);
    if (!item) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect(item->sound);
    wordBoard->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(item->word));
}

// Reached from the end of headAction or of the move in dropHead(), whichever comes first. The tag
// check makes a second call do nothing, which matters because the hint pointers are null after the
// first.
void ZWDecoratSnowLayer::stopHeadAction() {
    if (snowmanHead->getTag() == kPlacedHeadTag) {
        return;  // the phase ends once
    }
    snowmanHead->stopAllActions();
    hintLine->removeFromParent(true);
    hintSlide->removeFromParent(true);
    hintLine = nullptr;
    hintSlide = nullptr;
    snowmanHead->setTag(kPlacedHeadTag);
    // The pulse may have been stopped anywhere between 1.0 and 1.2, so the natural size is set
    // again.
    snowmanHead->setScale(1.0f);
    // Also when a finger took hold of the head on its way: it ends on the body.
    snowmanHead->setPosition(kHeadPlace);

    rightScrollView->setLock(false);
    autoScrolling = true;
    rightScrollView->getContainer()->runAction(engine::MoveBy::create(kAutoScrollSeconds, kAutoScroll));

    // The wait stands first in the sequence, so the first speech comes 10 s after the head is
    // placed.
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kSpeechEvery), engine::CallFunc::create([this] { ShowSnowMan(); })})));
}

void ZWDecoratSnowLayer::ShowSnowMan() {
    engine::AudioEngine::getInstance().playEffect(kSpeechSound);
    showFor(snowmanBubble, kSpeechSeconds);
}

// If the render texture cannot be made or the file cannot be saved, the method ends early, so the
// host hears only of a picture that was saved.
void ZWDecoratSnowLayer::snapshotScreen(engine::Node* node) {
    const engine::Size window = engine::Director::getInstance().getWinSize();
    engine::RenderTexture* picture =
        engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (!picture) {
        return;
    }
    picture->render(*node);
    if (!picture->saveToFile(kPhotoFile)) {
        return;  // the render texture has logged why
    }
    // The path is joined without a separator, so getWritablePath() has to end with one. The name
    // is the same for each picture.
    const std::string fullPath = engine::FileUtils::getInstance().getWritablePath() + kPhotoFile;
    JNItools::callJavaStaticStringMathod(kMediaRequest, fullPath.c_str());
}

void ZWDecoratSnowLayer::removeWhite(engine::Sprite* sprite) {
    sprite->removeFromParent(true);
}

// Gives up the list's reference, which may be the last one, so a caller must not use the sprite
// afterwards unless it holds its own.
void ZWDecoratSnowLayer::removeArrayObject(engine::Sprite* sprite) {
    placedItems->removeObject(sprite);
}

// These three overrides do nothing; of the scroll view's reports the layer acts only on
// dragScrollViewSprite().
void ZWDecoratSnowLayer::scrollViewDidScroll(engine::ScrollView* /*view*/) {}

void ZWDecoratSnowLayer::scrollViewDidZoom(engine::ScrollView* /*view*/) {}

void ZWDecoratSnowLayer::scrollViewClick(Vec2 /*point*/) {}

// Tag 12 gives index 2. The negative test comes before the cast, which would turn a negative index
// into a huge unsigned number. An entry that is not a dictionary also gives null.
const engine::Dictionary* ZWDecoratSnowLayer::entryForTag(int tag) const {
    const int index = tag - kFirstItemTag;
    if (index < 0 || static_cast<std::size_t>(index) >= rightThings->count()) {
        return nullptr;
    }
    return rightThings->get<engine::Dictionary>(static_cast<std::size_t>(index));
}

// Searches by tag, not by position, because an entry rejected in addIcon() leaves itemIcons
// shorter than the file. Null means that the palette has no icon for the tag.
engine::Sprite* ZWDecoratSnowLayer::iconForTag(int tag) const {
    for (const engine::RefPtr<engine::Ref>& entry : itemIcons->items()) {
        auto* icon = dynamic_cast<engine::Sprite*>(entry.get());
        if (icon && icon->getTag() == tag) {
            return icon;
        }
    }
    return nullptr;
}

// Also true for an item still under the finger, since it joins placedItems when it is taken, not
// when it is dropped.
bool ZWDecoratSnowLayer::isPlaced(int tag) const {
    for (const engine::RefPtr<engine::Ref>& entry : placedItems->items()) {
        const auto* item = dynamic_cast<const engine::Node*>(entry.get());
        if (item && item->getTag() == tag) {
            return true;
        }
    }
    return false;
}
