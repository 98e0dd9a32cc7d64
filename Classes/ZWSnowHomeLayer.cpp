/*
 * Builds a picture from a layout file and lets each object's tag decide how it is layered, how it
 * moves and what a tap on it does. init registers the sprite frames, then creates the objects, the
 * hidden word and the pointer, which need them in that order. A touch runs from onTouchBegan
 * through isHit to btnClick, which either leaves for a game or starts a snowfall. The tables above
 * the class carry the tags, so a change to the layout file's tags must be matched there. Later
 * taps depend on the kept lists and on the current flake's tag.
 */
#include "Classes/ZWSnowHomeLayer.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Classes/PersonalApi.h"
#include "Classes/ScreenRoutes.h"
#include "Classes/UMengAnalytics.h"
#include "Classes/ZWLoadingLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

namespace {

using engine::Vec2;

constexpr const char* kMusic = "snowHome/audio/s74backgroundmusic.mp3";

// Touches come after the menus' and are never claimed, so the back button still gets them.
constexpr ScreenChores kChores{.pageName = "ZWSnowHomeLayer",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::BehindMenus},
                               .backKey = true,
                               .music = kMusic};

// Back button.
constexpr const char* kBackNormalImage = "PublicImage/UnitBtnBegin.png";
constexpr const char* kBackSelectedImage = "PublicImage/UnitBtnEnd.png";
constexpr Vec2 kBackMenuPosition{64, 718};
constexpr int kBackMenuZOrder = 90;

// Sheets: the home's frames are registered directly, the unit menu's through a batch node.
constexpr const char* kHomeSheet = "snowHome/images/s74homelist";
constexpr const char* kUnitMenuSheet = "MainScene/images/unitMenu";

constexpr const char* kBackground = "snowHome/images/s74bg.jpg";
constexpr Vec2 kCentre{640, 384};
constexpr float kBackgroundScaleX = 1.25f;
constexpr int kBackgroundZOrder = 0;

// Layout file: an array of {"tag", "x", "y", "image-n"}; the tag is also the z-order.
constexpr const char* kLayoutFile = "snowHome/images/s74thingsList.plist";
constexpr const char* kTagKey = "tag";
constexpr const char* kXKey = "x";
constexpr const char* kYKey = "y";
constexpr const char* kFrameKey = "image-n";

// Idle animations by tag; every one repeats for ever.
constexpr int kPondTag = 11;
constexpr float kPondScaleX = 1.25f;

constexpr int kChimneyTag = 14;
constexpr const char* kSmokePrefix = "s74smoke";
constexpr int kSmokeFrames = 6;

constexpr int kFirstTreeTag = 16;  // trees 16 to 20 shiver in turn, one second apart
constexpr int kLastTreeTag = 20;
constexpr float kTreeShiver = 5;
constexpr float kTreeShiverSeconds = 0.3f;

// MoveTo targets are absolute, so only the first move of the first round starts at the file's x.
// In later rounds that move begins where it ends: cloud 21 stands at x 1200 for 48 seconds, jumps
// to -200 in 0.1 and then crosses in 68.
struct CloudDrift {
    int tag;
    float scale;
    float y;
    float firstCrossing;  // seconds from the file's x to the right edge
    float laterCrossing;  // seconds of every crossing from the left edge
};
constexpr CloudDrift kClouds[] = {
    {21, 1.0f, 674, 48, 68},
    {22, 0.7f, 646, 40, 60},
    {23, 0.9f, 724, 40, 50},
};
constexpr float kCloudRightX = 1200;
constexpr float kCloudLeftX = -200;
constexpr float kCloudReturnSeconds = 0.1f;

struct FlakePulse {
    int tag;
    float wait;
};
constexpr FlakePulse kFlakePulses[] = {{24, 1}, {25, 2}, {26, 3}};
constexpr float kFlakePulseScale = 1.2f;
constexpr float kFlakePulseSeconds = 0.5f;
constexpr float kFlakeRest = 4;

struct SledStop {
    Vec2 position;
    float seconds;
};
constexpr int kSledTag = 27;
// One round takes 1 + 1 + 1 + 2 = 5 seconds. The file's position matters only until the first
// stop; after that the loop leads from the last stop straight back to the first.
constexpr SledStop kSledRoute[] = {{{450, 155}, 1}, {{260, 161}, 1}, {{152, 207}, 1}, {{676, 186}, 2}};

// Objects that bob 3 units up and down, every half second, scaling and swinging as they go.
struct Bob {
    int tag;
    std::optional<Vec2> anchor;
    std::optional<float> upScale;  // the scale at the top; back to 1.0 at the bottom
    std::optional<float> upRotation;
    std::optional<float> downRotation;
};
constexpr Bob kBobs[] = {
    {29, std::nullopt, 1.05f, std::nullopt, std::nullopt},
    {30, std::nullopt, 1.1f, std::nullopt, std::nullopt},
    {31, Vec2{1, 0}, std::nullopt, -20.0f, 20.0f},
    {32, Vec2{0, 0}, std::nullopt, -10.0f, 40.0f},
    {33, Vec2{0.5f, 0}, 1.05f, -10.0f, 10.0f},
};
constexpr float kBobHeight = 3;
constexpr float kBobSeconds = 0.5f;

constexpr int kArmWaverTag = 31;
constexpr const char* kArmPrefix = "s74snowman";
constexpr int kArmFirstFrame = 3;
constexpr int kArmLastFrame = 5;
constexpr float kArmFrameSeconds = 0.4f;
constexpr float kRunFrameSeconds = 0.25f;

// Taps that open a game through the loading screen.
struct GameDoor {
    int tag;
    const char* event;
    bool pointSoundFirst;  // the skating doors play the sound before the event, the others after
    const char* flagKey;   // stored true the first time the game is opened from here
    SCENE_VALUE scene;
};
// Tags 11 and 12 share event, flag and scene, so a first tap on either one also counts for the
// other.
constexpr GameDoor kGameDoors[] = {
    {11, "winter_ClickSkate", true, "Skate", SCENE_SKATING},
    {12, "winter_ClickSkate", true, "Skate", SCENE_SKATING},
    {13, "winter_ClickHouse", false, "House", SCENE_IN_HOUSE},
    {28, "winter_ClickSnowMan", false, "SnowMan", SCENE_DECORATE_SNOW},
};
constexpr const char* kPointSound = "snowHome/audio/s74point.wav";

// The tag-11 object takes taps in this rectangle only, not on its whole picture.
constexpr engine::Rect kPondHitArea{128, 140, 485, 100};

// Taps on a snowflake: the word is shown and said, and the flake's own snowfall starts.
struct Flake {
    int tag;
    const char* sound;
    const char* effect;
};
constexpr Flake kFlakes[] = {
    {24, "snowHome/audio/s74snowflake1.wav", "snowHome/images/snow3.plist"},
    {25, "snowHome/audio/s74snowflake2.wav", "snowHome/images/snow1.plist"},
    {26, "snowHome/audio/s74snowflake3.wav", "snowHome/images/snow2.plist"},
};
constexpr const char* kWordSound = "PublicAudio/pubsnowflake.mp3";
// Written out flake by flake, so a fourth entry in kFlakes would need its sound added here by
// hand.
constexpr const char* kEffects[] = {kPointSound, kFlakes[0].sound, kFlakes[1].sound, kFlakes[2].sound,
                                    kWordSound};
constexpr Vec2 kSnowfallPosition{680, 700};
constexpr int kSnowfallZOrder = 98;

constexpr const char* kWordImage = "snowHome/images/s74word.png";
constexpr Vec2 kWordPosition{512, 584};
constexpr int kWordZOrder = 100;
constexpr float kWordSeconds = 2;

// The pointer visits the game doors and the flakes, then rests on the last flake.
constexpr const char* kPointerFrame = "s74point.png";
constexpr Vec2 kPointerStart{415, 175};
constexpr int kPointerZOrder = 59;
constexpr float kPointerPulseScale = 1.2f;
constexpr float kPointerPulseSeconds = 0.6f;
constexpr float kPointerStepSeconds = 8;
// The first spot equals kPointerStart, so a pointer that never takes a step still stands on the
// first door.
constexpr Vec2 kPointerSpots[] = {{415, 175}, {213, 405}, {718, 425}, {962, 303},
                                  {506, 705}, {661, 705}, {813, 705}};
// Must equal the number of entries in kPointerSpots: it is the first step without a spot.
constexpr int kPointerResting = 7;
// One more than the spots, so a draw gives 0 to 7, and 7 means that the pointer rests from the
// outset.
constexpr long kPointerDraws = 8;

// Entry can't be deduced from the table and has to be named by the caller. The result points into
// the table itself, and null means that the tag has no entry, which callers use as the test for
// the kind of object.
template <typename Entry>
const Entry* findByTag(const auto& table, int tag) {
    for (const Entry& entry : table) {
        if (entry.tag == tag) {
            return &entry;
        }
    }
    return nullptr;
}

// Frames "<prefix><first>.png" to "<prefix><last>.png" looped for ever.
engine::Action* loopFrames(const char* prefix, int first, int last, float frameSeconds) {
    const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int number = first; number <= last; ++number) {
        const std::optional<std::string> name = PersonalApi::frameName(prefix, number, 1);
        // A name that can't be built still takes its place in the list, as a null frame.
        frames.push_back(name ? cache.spriteFrameByName(*name) : nullptr);
    }
    return engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::create(frames, frameSeconds)));
}

// The steps run one after another and their durations add up to the round. Each round starts from
// where the last one left the node, so the tables work with absolute targets, which can't add up
// to a drift.
engine::Action* forever(std::initializer_list<engine::FiniteTimeAction*> steps) {
    return engine::RepeatForever::create(engine::Sequence::create(steps));
}

// One half of a bob: the move together with the scale and turn it carries.
engine::FiniteTimeAction* bobHalf(Vec2 to, std::optional<float> scale, std::optional<float> rotation) {
    std::vector<engine::FiniteTimeAction*> parts{engine::MoveTo::create(kBobSeconds, to)};
    if (scale) {
        parts.push_back(engine::ScaleTo::create(kBobSeconds, *scale));
    }
    if (rotation) {
        parts.push_back(engine::RotateTo::create(kBobSeconds, *rotation));
    }
    // All parts last kBobSeconds, so the move, scale and turn end together and the next half
    // starts from a settled state.
    return engine::Spawn::create(parts);
}

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "MainScene/images/unitMenu.png", "PublicImage/UnitBtnBegin.png",    "PublicImage/UnitBtnEnd.png",
    "snowHome/images/s74bg.jpg",     "snowHome/images/s74homelist.png", "snowHome/images/s74word.png",
};

}  // namespace

// Static, so the list can be had before a layer exists. It repeats the paths used by init, the
// sheets with their .png ending, and has to be extended along with them.
std::span<const char* const> ZWSnowHomeLayer::pictures() {
    return kBuildPictures;
}

engine::Scene* ZWSnowHomeLayer::scene() {
    return engine::sceneHolding(create());
}

ZWSnowHomeLayer::ZWSnowHomeLayer() : ScreenLayer(kChores.withEffects(kEffects)) {}

ZWSnowHomeLayer* ZWSnowHomeLayer::create() {
    return engine::createAutoreleased<ZWSnowHomeLayer>();
}

bool ZWSnowHomeLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    addBackButton();

    // Registers the frames that addThings and addPointer look up by name, so it has to come before
    // both.
    addFrameList(kHomeSheet);
    addSheet(kUnitMenuSheet);

    engine::Sprite* background = engine::Sprite::create(kBackground);
    background->setPosition(kCentre);
    background->setScaleX(kBackgroundScaleX);
    addChild(background, kBackgroundZOrder);

    currentFlakeTag = -1;
    // The seed is the time in whole seconds, so two builds within the same second draw the same
    // starting step.
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
    // lrand48 is never negative, so the remainder is a valid step from 0 to 7.
    pointerStep = static_cast<int>(lrand48() % kPointerDraws);
    // The lists must exist before addThings, which appends to the first one.
    things.reset(engine::Array::create());
    particles.reset(engine::Array::create());

    addThings();

    // Created once and kept hidden; startSnowfall only shows and hides it. The raw pointer stays
    // good because the layer keeps the picture as its child.
    wordPicture = engine::Sprite::create(kWordImage);
    wordPicture->setPosition(kWordPosition);
    wordPicture->setVisible(false);
    addChild(wordPicture, kWordZOrder);

    addPointer();
    return true;
}

void ZWSnowHomeLayer::addBackButton() {
    engine::MenuItemSprite* back = engine::MenuItemSprite::create(
        engine::Sprite::create(kBackNormalImage), engine::Sprite::create(kBackSelectedImage),
        [this](engine::Ref*) { clickBackButton(); });
    engine::Menu* menu = engine::Menu::create(back);
    menu->setPosition(kBackMenuPosition);
    addChild(menu, kBackMenuZOrder);
}

void ZWSnowHomeLayer::addThings() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const engine::Array* layout = files.createArrayWithContentsOfFile(files.fullPathForFilename(kLayoutFile));
    for (std::size_t index = 0; index < layout->count(); ++index) {
        // An entry of another type comes back as null. It is logged and passed over, and the
        // remaining objects are still built.
        const auto* entry = layout->get<engine::Dictionary>(index);
        if (!entry) {
            engine::Log::once(std::string("ZWSnowHomeLayer:entry:") + std::to_string(index),
                              engine::formatString("ZWSnowHomeLayer: entry %zu of %s is not a dictionary",
                                                   index, kLayoutFile));
            continue;
        }
        // One number serves as child tag, z-order and key to the animation and tap tables. An
        // object with a higher tag is therefore drawn above one with a lower tag, wherever it
        // stands in the file.
        const int tag = entry->intForKey(kTagKey);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entry->stringForKey(kFrameKey));
        sprite->setPosition(static_cast<float>(entry->intForKey(kXKey)),
                            static_cast<float>(entry->intForKey(kYKey)));
        sprite->setTag(tag);
        // The position has to be set by now, because the animations take their resting point from
        // the sprite.
        setUpIdleAnimation(sprite, tag);
        addChild(sprite, tag, tag);
        // The order of this list is the order in which taps are tested; it is independent of the
        // z-order.
        things->addObject(sprite);
    }
}

// The tag groups don't overlap, so the order of the branches is free. Tags without a branch, such
// as the doors 12, 13 and 28, stay still.
void ZWSnowHomeLayer::setUpIdleAnimation(engine::Sprite* sprite, int tag) {
    const Vec2 at = sprite->getPosition();
    if (tag == kPondTag) {
        sprite->setScaleX(kPondScaleX);
    } else if (tag == kChimneyTag) {
        run_Action(kSmokePrefix, kSmokeFrames, sprite);
    } else if (tag >= kFirstTreeTag && tag <= kLastTreeTag) {
        // The delay is inside the loop and so stretches every round: tree 16 shivers without a
        // pause in rounds of 0.6 seconds, while tree 20 waits 4 seconds before each shiver and
        // repeats after 4.6. During the wait a tree stands 5 units right of its place, where the
        // last move left it.
        sprite->runAction(forever({engine::DelayTime::create(static_cast<float>(tag - kFirstTreeTag)),
                                   engine::MoveTo::create(kTreeShiverSeconds, {at.x - kTreeShiver, at.y}),
                                   engine::MoveTo::create(kTreeShiverSeconds, {at.x + kTreeShiver, at.y})}));
    } else if (const CloudDrift* cloud = findByTag<CloudDrift>(kClouds, tag)) {
        sprite->setScale(cloud->scale);
        sprite->runAction(forever({engine::MoveTo::create(cloud->firstCrossing, {kCloudRightX, cloud->y}),
                                   engine::MoveTo::create(kCloudReturnSeconds, {kCloudLeftX, cloud->y}),
                                   engine::MoveTo::create(cloud->laterCrossing, {kCloudRightX, cloud->y})}));
    } else if (const FlakePulse* flake = findByTag<FlakePulse>(kFlakePulses, tag)) {
        sprite->runAction(forever({engine::DelayTime::create(flake->wait),
                                   engine::ScaleTo::create(kFlakePulseSeconds, kFlakePulseScale),
                                   engine::ScaleTo::create(kFlakePulseSeconds, 1.0f),
                                   engine::DelayTime::create(kFlakeRest)}));
    } else if (tag == kSledTag) {
        std::vector<engine::FiniteTimeAction*> route;
        for (const SledStop& stop : kSledRoute) {
            route.push_back(engine::MoveTo::create(stop.seconds, stop.position));
        }
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(route)));
    } else if (const Bob* bob = findByTag<Bob>(kBobs, tag)) {
        if (bob->anchor) {
            // The anchor is the point the sprite turns and scales about, and the point that lies
            // on its position. With {1, 0} object 31 swings about its lower right corner.
            sprite->setAnchorPoint(*bob->anchor);
        }
        // This object runs two endless actions side by side: the frame loop changes its picture
        // while the bob moves and turns it.
        if (tag == kArmWaverTag) {
            arm_Action(kArmPrefix, sprite);
        }
        // Only a bob that scales up needs the way back to 1.0; the others get no scale step at
        // all.
        const std::optional<float> downScale = bob->upScale ? std::optional<float>(1.0f) : std::nullopt;
        // Both targets are measured from the starting height, so the first half rises 3 units and
        // every later half covers 6.
        sprite->runAction(forever({bobHalf({at.x, at.y + kBobHeight}, bob->upScale, bob->upRotation),
                                   bobHalf({at.x, at.y - kBobHeight}, downScale, bob->downRotation)}));
    }
}

void ZWSnowHomeLayer::addPointer() {
    engine::Sprite* pointer = engine::Sprite::createWithSpriteFrameName(kPointerFrame);
    pointer->setPosition(kPointerStart);
    // The walk runs on the layer and the pulse on the pointer. The call comes before the delay, so
    // the first step is taken at once and the others 8 seconds apart. From step 5 the pointer goes
    // to (661, 705), then to (813, 705), and from then on the calls do nothing.
    runAction(forever({engine::CallFunc::create([this, pointer] { ChangePosition(pointer); }),
                       engine::DelayTime::create(kPointerStepSeconds)}));
    pointer->runAction(forever({engine::ScaleTo::create(kPointerPulseSeconds, kPointerPulseScale),
                                engine::ScaleTo::create(kPointerPulseSeconds, 1.0f)}));
    addChild(pointer, kPointerZOrder);
}

void ZWSnowHomeLayer::run_Action(const char* prefix, int count, engine::Sprite* sprite) {
    // The six smoke frames make a round of 1.5 seconds.
    sprite->runAction(loopFrames(prefix, 1, count, kRunFrameSeconds));
}

void ZWSnowHomeLayer::arm_Action(const char* prefix, engine::Sprite* sprite) {
    sprite->runAction(loopFrames(prefix, kArmFirstFrame, kArmLastFrame, kArmFrameSeconds));
}

void ZWSnowHomeLayer::ChangePosition(engine::Node* pointer) {
    // Keeps the index inside kPointerSpots, since the loop goes on calling after the last spot.
    if (pointerStep >= kPointerResting) {
        return;
    }
    pointer->setPosition(kPointerSpots[pointerStep]);
    ++pointerStep;
}

bool ZWSnowHomeLayer::isHit(const engine::Node& thing, Vec2 point) const {
    if (thing.getTag() == kPondTag) {
        return kPondHitArea.containsPoint(point);
    }
    // The box is taken at the moment of the touch, so moving objects are hit where they are now,
    // not where the file put them.
    return thing.getBoundingBox().containsPoint(point);
}

bool ZWSnowHomeLayer::onTouchBegan(engine::Touch* touch) {
    // Brings the touch into the layer's own space, the one in which its children's boxes are
    // given.
    const Vec2 point = convertTouchToNodeSpace(touch);
    // File order decides: an object earlier in the file takes the tap even over a door.
    for (std::size_t index = 0; things && index < things->count(); ++index) {
        engine::Node* thing = things->get<engine::Node>(index);
        if (!thing) {
            break;
        }
        if (isHit(*thing, point)) {
            // The first hit ends the search even when its tag has no tap action, so a cloud listed
            // before a flake takes the tap while it covers the flake.
            btnClick(thing);
            break;
        }
    }
    return false;
}

void ZWSnowHomeLayer::btnClick(engine::Node* node) {
    const int tag = node->getTag();
    if (findByTag<GameDoor>(kGameDoors, tag)) {
        openGame(tag);
    } else if (findByTag<Flake>(kFlakes, tag)) {
        startSnowfall(tag);
    }
}

void ZWSnowHomeLayer::openGame(int tag) {
    // Dereferenced without a test: btnClick calls this only for tags it has found in the table.
    const GameDoor& door = *findByTag<GameDoor>(kGameDoors, tag);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (door.pointSoundFirst) {
        audio.playEffect(kPointSound);
    }
    sendUmengMsg(door.event, UMENG_EVENT_CLICK);
    audio.stopBackgroundMusic();
    if (!door.pointSoundFirst) {
        audio.playEffect(kPointSound);
    }
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // Writes and flushes only on the first visit; later visits leave the stored settings alone.
    if (!settings.getBoolForKey(door.flagKey, false)) {
        settings.setBoolForKey(door.flagKey, true);
        settings.flushInBackground();
    }
    // Comes last because it gives up the scene that this layer belongs to.
    engine::Director::getInstance().replaceScene(ZWLoadingLayer::scene(door.scene));
}

void ZWSnowHomeLayer::startSnowfall(int tag) {
    // Relies on btnClick having found the tag, as openGame does.
    const Flake& flake = *findByTag<Flake>(kFlakes, tag);
    // A second tap restarts the word's two seconds.
    if (wordPicture->numberOfRunningActions() > 0) {
        wordPicture->stopAllActions();
    }
    wordPicture->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(kWordSeconds), engine::Hide::create()}));

    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.playEffect(kWordSound);
    // Another tap on the same flake repeats the word and its sound but lets the snowfall run on.
    // After 24, a tap on 25 replaces the snowfall, and a tap on 24 then starts its own afresh.
    if (currentFlakeTag == tag) {
        return;
    }
    currentFlakeTag = tag;
    audio.playEffect(flake.sound);

    // The old snowfall is held by the layer and by this list, and both have to let go of it. The
    // list is emptied after the loop, since the loop is walking through it.
    for (const engine::RefPtr<engine::Ref>& running : particles->items()) {
        if (auto* effect = dynamic_cast<engine::Node*>(running.get())) {
            effect->removeFromParent(true);
        }
    }
    particles->removeAllObjects();

    engine::ParticleSystem* snowfall = engine::ParticleSystem::create(flake.effect);
    snowfall->setPosition(kSnowfallPosition);
    addChild(snowfall, kSnowfallZOrder);
    // Remembered so that the next flake's tap can take it off the screen.
    particles->addObject(snowfall);
}

// The button and the Back key both end here, so the two can't come to differ.
void ZWSnowHomeLayer::clickBackButton() {
    ScreenRoutes::goTo(ScreenId::MainMenu);
}

void ZWSnowHomeLayer::keyBackClicked() {
    clickBackButton();
}
