/*
 * Runs a screen on which an animated dog or rabbit says a page, the child says it back into a
 * recording, and the child may then act. init() builds the sprites, the named actions and the list
 * of voices, then starts the opening instruction. From there changeLionState() moves the state on
 * by one step per report: Prompting, Speaking, Listening, Waiting. listenAndRead() is the way back
 * into Speaking, reached from the listen button, from the end of a page turn and from the opening
 * instruction. pageIndex ties voice, picture and word together, and sheets must be added before
 * sprites or clips ask for their frames.
 */
#include "Classes/FollowRead/SKFollowRead.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/FollowRead/SourceTrace.h"
#include "Classes/PersonalApi.h"
#include "Classes/ScreenRoutes.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"

namespace {

using engine::Vec2;

constexpr const char* kMusic = "followMe/audio/t10bgmusic.mp3";

// Touches come after the menus' (the back and listen buttons work in every state); the layer
// takes them only while the child may act.
constexpr ScreenChores kChores{.pageName = "SKFollowRead",
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::BehindMenus},
                               .backKey = true,
                               .music = kMusic};

constexpr const char* kBackground = "followMe/t17bg.png";
constexpr Vec2 kCentre{640, 384};
constexpr float kBackgroundScale = 1.25f;

// A numbered animation: frames "<prefix>1.png" to "<prefix><frames>.png", played `times` times.
struct Clip {
    const char* prefix;
    int frames;
    float frameSeconds;
    // Applied by play() alone; animationOf() ignores it, so code that builds from the bare
    // animation gets a single pass.
    unsigned times = 1;
};

// kDog and kRabbit fill this by position, so a field added or moved here has to be added or moved
// in both of them. A whole breathing round lasts 2.4 seconds for either: the dog plays 6 frames of
// 0.15 once, the rabbit 3 frames of 0.15 twice, and both then pause for 1.5.
struct Character {
    // Added by init() before firstFrame is looked up, since that frame and the clips come from
    // these sheets.
    std::span<const char* const> sheets;
    const char* firstFrame;
    Vec2 position;
    Clip breathe;            // "wait", then a pause, for ever
    Clip idle;               // "random_action1"
    Clip point;              // "random_action2" and "random_action3"
    Clip hear;               // "listen_action"
    Clip listenPose;         // after "listen_action", then a pause, for ever
    Clip speak;              // "speak_action", for ever
    Clip click;              // "click_action", then a pause
    bool clickAgain;         // the click clip once more after the pause
    const char* idleSound;   // random_sound1
    const char* pointSound;  // random_sound2 and random_sound3
    const char* greeting;    // played at once when the screen is built; nullptr for none
};

constexpr const char* kDogSheets[] = {"followMe/t17dogAnimation1", "followMe/t17dogAnimation2",
                                      "followMe/t17dogAnimation3"};
constexpr const char* kRabbitSheets[] = {"followMe/FollowMe_Rabbit"};

constexpr Character kDog{kDogSheets,
                         "t11Dog_breathe1.png",
                         {603, 457},
                         {"t11Dog_breathe", 6, 0.15f},
                         {"t11Dog_wait", 11, 0.15f},
                         {"t11Dog_point", 6, 0.15f},
                         {"t11Dog_hear", 3, 0.2f},
                         {"t11Dog_hear", 3, 0.15f},
                         {"t11Dog_saying", 6, 0.2f},
                         {"t11Dog_pointmuch", 9, 0.15f},
                         false,
                         "followMe/audio/dogeat.wav",
                         "followMe/audio/dogpointbook.wav",
                         "followMe/audio/dogangry.wav"};
constexpr Character kRabbit{kRabbitSheets,
                            "t13r_breath1.png",
                            {698, 497},
                            {"t13r_breath", 3, 0.15f, 2},
                            {"t13r_wait", 2, 0.15f, 4},
                            {"t13r_point", 2, 0.15f, 4},
                            {"t13r_listen", 2, 0.2f},
                            {"t13r_listen", 2, 0.15f, 4},
                            {"t13r_say", 3, 0.2f},
                            {"t13r_sad", 2, 0.15f},
                            true,
                            "followMe/audio/t10catwait.wav",
                            "followMe/audio/t10catshake.wav",
                            nullptr};
constexpr int kLionZ = 0;

constexpr float kWaitPause = 1.5f;
constexpr float kListenPosePause = 2.0f;
constexpr float kClickPause = 1.0f;

// The named actions.
constexpr const char* kWait = "wait";
constexpr const char* kRandomAction1 = "random_action1";
constexpr const char* kRandomAction2 = "random_action2";
constexpr const char* kRandomAction3 = "random_action3";
constexpr const char* kListenAction = "listen_action";
constexpr const char* kSpeakAction = "speak_action";
constexpr const char* kClickAction = "click_action";
constexpr const char* kNextPageAction = "nextpage_action";
constexpr const char* kLastPageAction = "lastpage_action";

// The props and page arrows come from the layout file; its x values are shifted right.
constexpr const char* kBgSheet = "followMe/FollowMeBg";
constexpr const char* kLayoutFile = "followMe/SKFollowReadSprite.plist";
constexpr const char* kLayoutKey = "FollowRead";
constexpr std::size_t kLayoutEntries = 8;  // later entries are not read
constexpr float kLayoutShiftX = 120;
// The layout entry with this tag gets its own shift and scale. An x of 200 lands at 330 for the
// board and at 320 for the other entries.
constexpr int kBoardTag = 300;
constexpr float kBoardShiftX = 130;
constexpr float kBoardScale = 1.3f;

struct Prop {
    int tag;
    const char* sound;
};
// The tags have to match those in the layout file. Where two props overlap, the earlier one here
// takes the tap, because onTouchBegan() returns at the first hit.
constexpr Prop kProps[] = {
    {501, "followMe/audio/t10clickpen.wav"},
    {502, "followMe/audio/t10clickpen.wav"},
    {503, "followMe/audio/t10clickeraser.wav"},
};
constexpr Vec2 kPropHop{0, 20};
constexpr float kPropHopSeconds = 0.1f;
constexpr Vec2 kPropSmallHop{0, 10};
constexpr float kPropSmallHopSeconds = 0.05f;

struct Arrow {
    int tag;
    const char* blinkPrefix;  // frames 1 and 2 alternate while the child may act
};
constexpr Arrow kPreviousArrow{504, "t14last"};
constexpr Arrow kNextArrow{505, "t14next"};
constexpr int kBlinkFrames = 2;
constexpr float kBlinkFrameSeconds = 0.5f;
constexpr const char* kPageSound = "followMe/audio/t10page.wav";

// Pages: page n shows frames numbered n up to 14 and n + 1 from 15 on (no frames 15 exist).
constexpr const char* kPageSheet = "followMe/followMe";
constexpr const char* kPictureFrame = "t13picture%d.png";
constexpr const char* kWordFrame = "t13word%d.png";
// Marks two changes at once: frame numbers skip one after this page, and words up to it are
// enlarged.
constexpr int kLastWordPage = 14;  // the unit's words; sentences follow
constexpr Vec2 kPicturePosition{762, 188};
constexpr int kPictureZ = 2;
constexpr Vec2 kWordPosition{475, 188};
constexpr int kWordZ = 1;
constexpr float kWordScale = 2.0f;  // sentences keep their own size

constexpr const char* kPageTurnFrame = "t14turn1.png";
constexpr Vec2 kPageTurnPosition{509, 172};
// Above the listen button at 5 and below the back button at 500, so a turning page does not cover
// the way out.
constexpr int kPageTurnZ = 100;
constexpr int kPageTurnTag = 507;
constexpr Clip kPageTurn{"t14turn", 7, 0.05f};
constexpr float kAfterTurnPause = 0.5f;

// Looked up as page minus one, so the order here must follow the page numbers. A list shorter than
// kPages would still compile and leave null pointers at its end.
constexpr const char* kVoices[SKFollowRead::kPages] = {
    "followMe/word/pubsnow.wav",
    "followMe/word/pubsnowflake.wav",
    "followMe/word/pubsnowball.wav",
    "followMe/word/pubsnowman.wav",
    "followMe/word/pubskating.wav",
    "followMe/word/pubskiing.wav",
    "followMe/word/pubice.wav",
    "followMe/word/pubcold.wav",
    "followMe/word/pubjacket.wav",
    "followMe/word/pubhat.wav",
    "followMe/word/pubscarf.wav",
    "followMe/word/pubgloves.wav",
    "followMe/word/pubpants.wav",
    "followMe/word/pubair-conditioning.wav",
    "followMe/word/pubiwanttogetdressed.wav",
    "followMe/word/pubiwanttoplayin.wav",
    "followMe/word/pubiwanttosnowball.wav",
    "followMe/word/pubiwanttogoskating.wav",
    "followMe/word/pubiwanttogoskiing.wav",
    "followMe/word/pubiamasnowman.wav",
};
constexpr const char* kOpeningVoice = "followMe/audio/t10gendu.wav";

constexpr const char* kBackImage = "followMe/uiback.png";
constexpr float kBackPressedScale = 1.1f;
constexpr Vec2 kBackMenuPosition{60, 708};
constexpr int kBackMenuZ = 500;

constexpr const char* kListenFrame = "t14listen.png";
constexpr const char* kListenPressedFrame = "t14listen1.png";
constexpr Vec2 kListenMenuPosition{409, 298};
constexpr int kListenMenuZ = 5;

constexpr const char* kIdleTimer = "randomAnimationCall";
constexpr float kIdleSeconds = 8;
constexpr long kIdleDraws = 4;

constexpr int kClicksBeforeReaction = 2;  // the tap after these gets a reaction

// Distinct from the pointer of the same name in FollowReadScreen.cpp: each has internal linkage,
// so setting one leaves the other as it was. This one is set in init() and cleared by
// stopBeingShared().
SKFollowRead* g_running = nullptr;  // engine thread only

const Character& characterFor(bool isDog) {
    return isDog ? kDog : kRabbit;
}

// Page 14 gives 14, page 15 gives 16 and page 20 gives 21. Only frame names go through this; tags
// and voices use the plain page number.
int frameNumberOf(int page) {
    return page <= kLastWordPage ? page : page + 1;
}

engine::Animation* animationOf(const Clip& clip) {
    return engine::Animation::createWithSpriteFrames(
        PersonalApi::getArrayOfFrames(clip.frames, clip.prefix, 1), clip.frameSeconds);
}

// Builds a new action on each call. The Repeat wrapper is added only for clips played more than
// once, such as the rabbit's breathing.
engine::FiniteTimeAction* play(const Clip& clip) {
    engine::FiniteTimeAction* once = engine::Animate::create(animationOf(clip));
    return clip.times > 1 ? engine::Repeat::create(once, clip.times) : once;
}

// Returns a plain Action, so the loop cannot be passed as a step of another sequence. A clip that
// has to lead into a loop ends with a CallFunc that starts it, as the listening action does.
engine::Action* forever(std::initializer_list<engine::FiniteTimeAction*> steps) {
    return engine::RepeatForever::create(engine::Sequence::create(steps));
}

// A key that is absent counts as false, so an entry without "hidden" is shown and one without
// "flipx" is not mirrored.
bool flagOf(const engine::Dictionary& entry, const char* key) {
    const engine::String* value = entry.valueForKey(key);
    return value && value->boolValue();
}

// The pictures each character's build loads.
constexpr const char* kDogPictures[] = {
    "followMe/FollowMeBg.png",       "followMe/followMe.png",         "followMe/t17bg.png",
    "followMe/t17dogAnimation1.png", "followMe/t17dogAnimation2.png", "followMe/t17dogAnimation3.png",
    "followMe/uiback.png",
};
constexpr const char* kRabbitPictures[] = {
    "followMe/FollowMeBg.png", "followMe/FollowMe_Rabbit.png", "followMe/followMe.png",
    "followMe/t17bg.png",      "followMe/uiback.png",
};

}  // namespace

// The spans point at static arrays and stay valid for the whole run. Both branches are converted
// by hand because arrays of 7 and 5 elements have no common type for the conditional operator.
std::span<const char* const> SKFollowRead::pictures(bool isDog) {
    return isDog ? std::span<const char* const>(kDogPictures) : std::span<const char* const>(kRabbitPictures);
}

engine::Scene* SKFollowRead::scene(bool isDog) {
    // The layer starts with the one reference from new. A failed init() gives it up at once with
    // release(); a successful one hands the layer to the scene first and gives the reference up
    // through autorelease() afterwards.
    auto* layer = new SKFollowRead(isDog);
    if (!layer->init()) {
        engine::log("SKFollowRead: initialisation failed");
        layer->release();
        return engine::sceneHolding(nullptr);
    }
    engine::Scene* scene = engine::sceneHolding(layer);
    layer->autorelease();
    return scene;
}

SKFollowRead* SKFollowRead::shareSKFollowRead() {
    return g_running;
}

namespace {
// The pen sound is listed twice because two props share it. The character's own sounds are left
// out, as they depend on isDog; buildActions() holds them instead.
constexpr const char* kEffects[] = {kProps[0].sound, kProps[1].sound, kProps[2].sound, kPageSound};
}  // namespace

SKFollowRead::SKFollowRead(bool dog) : ScreenLayer(kChores.withEffects(kEffects)), isDog(dog) {}

SKFollowRead::~SKFollowRead() {
    // A screen replaced before it reached the stage never left it; it must not stay shared.
    stopBeingShared();
}

bool SKFollowRead::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    engine::AudioEngine::getInstance().preloadBackgroundMusic(kMusic);
    // Set only after the base init() has succeeded, so a layer that fails there is not handed out
    // by shareSKFollowRead().
    g_running = this;

    engine::Sprite* background = engine::Sprite::create(kBackground);
    background->setPosition(kCentre);
    background->setScale(kBackgroundScale);
    addChild(background, 0);

    const Character& character = characterFor(isDog);
    for (const char* sheet : character.sheets) {
        addFrameList(sheet);
    }
    lion = engine::Sprite::createWithSpriteFrameName(character.firstFrame);
    lion->setPosition(character.position);
    addChild(lion, kLionZ);
    engine::log("choose the %d", isDog ? 1 : 0);

    bgBatch = addSheet(kBgSheet);
    addLayout();
    addPages();

    pageIndex = 1;
    lionClicks = 0;
    // Seeded once: the idle animations are drawn from this sequence.
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
    buildActions();

    // Taps must not turn pages or move props while the opening instruction is being said.
    setTouchEnabled(false);
    voices.reset(engine::Array::createWithCapacity(kPages));
    for (const char* voice : kVoices) {
        voices->addObject(engine::String::create(voice));
    }
    engine::log("create the voice %d", static_cast<int>(voices->count()));

    // The state is set before the voice is started, so a report that the instruction has ended
    // finds Prompting and leads on to the first page.
    state = FollowReadState::Prompting;
    runOnLion(kSpeakAction);
    SKRecordManagerAndroid::shareRecordManager(isDog)->mackChangeSound(kOpeningVoice);
    engine::log("init() rm->mackChangeSound(sound_read_gendu)");

    addButtons();
    engine::log("SKFollowRead:: init() end ");
    return true;
}

// Needs bgBatch, which the sprites join. Without the array the screen still opens: layoutSprite()
// then returns null for props and arrows, and its callers check for that.
void SKFollowRead::addLayout() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const engine::Dictionary* root =
        files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kLayoutFile));
    const auto* entries = root->get<engine::Array>(kLayoutKey);
    if (!entries) {
        engine::Log::once(std::string("SKFollowRead:layout:") + kLayoutFile,
                          engine::formatString("SKFollowRead: %s holds no \"%s\" array; no props or arrows",
                                               kLayoutFile, kLayoutKey));
        return;
    }
    // Ten entries in the file give 8 and five give 5. An entry skipped below as unusable still
    // uses up one of these places.
    const std::size_t used = std::min(entries->count(), kLayoutEntries);
    for (std::size_t index = 0; index < used; ++index) {
        const auto* entry = entries->get<engine::Dictionary>(index);
        if (!entry) {
            engine::Log::once(std::string("SKFollowRead:entry:") + std::to_string(index),
                              engine::formatString("SKFollowRead: entry %zu of %s is not a dictionary", index,
                                                   kLayoutFile));
            continue;
        }
        const std::string frame = entry->stringForKey("name");
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        engine::log("%s %p", frame.c_str(), static_cast<void*>(sprite));
        sprite->setFlipX(flagOf(*entry, "flipx"));
        sprite->setFlipY(flagOf(*entry, "flipy"));
        const auto x = static_cast<float>(entry->intForKey("x"));
        const auto y = static_cast<float>(entry->intForKey("y"));
        sprite->setPosition(x + kLayoutShiftX, y);
        sprite->setVisible(!flagOf(*entry, "hidden"));
        const int tag = entry->intForKey("tag");
        const int z = entry->intForKey("z");
        // Replaces the position set above instead of adding to it, so the board is moved by
        // kBoardShiftX alone.
        if (tag == kBoardTag) {
            sprite->setScale(kBoardScale);
            sprite->setPosition(x + kBoardShiftX, y);
        }
        // A tag of 0 in the file means that the sprite is not to be looked up, so it is turned
        // into the engine's value for no tag.
        bgBatch->addChild(sprite, z, tag == 0 ? engine::Node::kInvalidTag : tag);
    }
}

// Creates the sprites of all pages up front, hidden, with the page number as the tag. Turning a
// page is then just a change of visibility in showOnly(), which compares these tags with
// pageIndex. Page 1 is shown here to match the value init() gives pageIndex.
void SKFollowRead::addPages() {
    pictureBatch = addSheet(kPageSheet);
    for (int page = 1; page <= kPages; ++page) {
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(
            engine::formatString(kPictureFrame, frameNumberOf(page)));
        picture->setPosition(kPicturePosition);
        picture->setVisible(false);
        pictureBatch->addChild(picture, kPictureZ, page);
    }
    pictureBatch->getChildByTag(1)->setVisible(true);

    pageTurn = engine::Sprite::createWithSpriteFrameName(kPageTurnFrame);
    pageTurn->setPosition(kPageTurnPosition);
    pageTurn->setVisible(false);
    addChild(pageTurn, kPageTurnZ, kPageTurnTag);

    wordBatch = addSheet(kPageSheet);
    for (int page = 1; page <= kPages; ++page) {
        engine::Sprite* word =
            engine::Sprite::createWithSpriteFrameName(engine::formatString(kWordFrame, frameNumberOf(page)));
        if (page <= kLastWordPage) {
            word->setScale(kWordScale);
        }
        word->setPosition(kWordPosition);
        word->setVisible(false);
        wordBatch->addChild(word, kWordZ, page);
    }
    wordBatch->getChildByTag(1)->setVisible(true);
}

// Builds each named action once and keeps it in the dictionary, from where it is run again and
// again. The frames must be loaded by now, so init() calls this after the sheets are added. The
// idle and click actions end by starting the breathing loop, so the character does not freeze on
// their last frame.
void SKFollowRead::buildActions() {
    const Character& c = characterFor(isDog);
    const auto thenBreathe = [this] { return engine::CallFunc::create([this] { lionBreathCall(); }); };
    const auto thenHide = [this] {
        return engine::CallFuncN::create([this](engine::Node* node) { disappearSelf(node); });
    };

    actions.reset(engine::Dictionary::create());
    actions->setObject(forever({play(c.breathe), engine::DelayTime::create(kWaitPause)}), kWait);
    actions->setObject(engine::Sequence::create({play(c.idle), thenBreathe()}), kRandomAction1);
    engine::Action* point = engine::Sequence::create({play(c.point), thenBreathe()});
    actions->setObject(point, kRandomAction2);
    // Both names share one action object, so the two must not run at the same time;
    // randomAnimationCall() stops everything on the character before it starts either.
    actions->setObject(point, kRandomAction3);
    actions->setObject(
        engine::Sequence::create({play(c.hear), engine::CallFunc::create([this] { lionListenPartCall(); })}),
        kListenAction);
    actions->setObject(engine::RepeatForever::create(play(c.speak)), kSpeakAction);
    // Collected in a vector because the last clip is optional. The dog takes 9 times 0.15 plus 1,
    // or 2.35 seconds; the rabbit takes 0.3 plus 1 plus 0.3, or 1.6 seconds.
    std::vector<engine::FiniteTimeAction*> click{play(c.click), engine::DelayTime::create(kClickPause)};
    if (c.clickAgain) {
        click.push_back(play(c.click));
    }
    click.push_back(thenBreathe());
    actions->setObject(engine::Sequence::create(click), kClickAction);
    actions->setObject(engine::Sequence::create({play(kPageTurn), thenHide()}), kNextPageAction);
    // Going back plays the same frames from 7 down to 1. The bare animation is used because it is
    // the animation that gets reversed, not the finished action.
    actions->setObject(
        engine::Sequence::create({engine::Animate::create(animationOf(kPageTurn)->reversed()), thenHide()}),
        kLastPageAction);

    random_sound1 = c.idleSound;
    random_sound2 = c.pointSound;
    random_sound3 = c.pointSound;
    holdEffect(c.idleSound);
    holdEffect(c.pointSound);
    // The rabbit has no greeting, so its null pointer must not reach the audio calls.
    if (c.greeting) {
        holdEffect(c.greeting);
        engine::AudioEngine::getInstance().playEffect(c.greeting);
    }
}

void SKFollowRead::addButtons() {
    // The normal and the pressed look come from the same image but need two sprites, since each is
    // a node of its own and only the pressed one is enlarged.
    engine::Sprite* pressedBack = engine::Sprite::create(kBackImage);
    pressedBack->setScale(kBackPressedScale);
    engine::MenuItemSprite* back = engine::MenuItemSprite::create(
        engine::Sprite::create(kBackImage), pressedBack, [this](engine::Ref*) { backPress(); });
    engine::Menu* backMenu = engine::Menu::create(back);
    backMenu->setPosition(kBackMenuPosition);
    addChild(backMenu, kBackMenuZ);

    engine::MenuItemSprite* listen =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(kListenFrame),
                                       engine::Sprite::createWithSpriteFrameName(kListenPressedFrame),
                                       [this](engine::Ref*) { listenAndRead(); });
    engine::Menu* listenMenu = engine::Menu::create(listen);
    listenMenu->setPosition(kListenMenuPosition);
    addChild(listenMenu, kListenMenuZ);
}

void SKFollowRead::onExit() {
    FOLLOW_READ_TRACE(__func__);
    // Done before the base class tears down, so that shareSKFollowRead() no longer gives out a
    // screen that is leaving.
    stopBeingShared();
    ScreenLayer::onExit();
}

void SKFollowRead::stopBeingShared() {
    // A following screen may have registered itself before this one is destroyed; the comparison
    // keeps its pointer intact. It also makes repeated calls from backPress(), onExit() and the
    // destructor harmless.
    if (g_running == this) {
        g_running = nullptr;
    }
}

// Gives null until buildActions() has run. runOnLion() passes the result straight on, so it may be
// called only after that.
engine::Action* SKFollowRead::actionNamed(const std::string& key) const {
    return actions ? actions->get<engine::Action>(key) : nullptr;
}

// Clears whatever the character is doing first. Several of its actions loop without end, and two
// running together would fight over the displayed frame.
void SKFollowRead::runOnLion(const char* key) {
    lion->stopAllActions();
    lion->runAction(actionNamed(key));
}

// Each call means that the sound or recording in progress has ended, so what it does depends on
// state alone. From the start, three reports lead through Speaking and Listening to Waiting.
// Further reports stay in Waiting, which is left through listenAndRead().
void SKFollowRead::changeLionState() {
    engine::log("<<<<<<<<<<<<<< SKFollowRead::changeLionState");
    FOLLOW_READ_TRACE(__func__);
    // Stopped on every report; the branches that need idle animations start a fresh period of 8
    // seconds.
    unschedule(kIdleTimer);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    switch (state) {
        case FollowReadState::Prompting:
            // The opening instruction is over: the first page follows by itself.
            listenAndRead();
            break;
        case FollowReadState::Speaking:
            // The page has been said: the child says it back.
            SKRecordManagerAndroid::shareRecordManager()->startRecord();
            runOnLion(kListenAction);
            // Keeps the music out of the child's recording; it resumes when the recording is
            // reported over.
            audio.pauseBackgroundMusic();
            state = FollowReadState::Listening;
            break;
        case FollowReadState::Listening:
            // The recording is over: the child may act.
            runOnLion(kWait);
            setTouchEnabled(true);
            startIdleTimer();
            blinkArrows();
            audio.resumeBackgroundMusic();
            state = FollowReadState::Waiting;
            break;
        case FollowReadState::Waiting:
            // A late or extra report only gives the idle animations a fresh period.
            startIdleTimer();
            break;
    }
}

void SKFollowRead::listenAndRead() {
    engine::log("<<<<<<<<<<<<<< SKFollowRead::listenAndRead");
    FOLLOW_READ_TRACE(__func__);
    setTouchEnabled(false);
    // Pages count from 1 and the array from 0: page 15 reads index 14, the first sentence.
    const std::string& voice =
        voices->get<engine::String>(static_cast<std::size_t>(pageIndex - 1))->getString();
    SKRecordManagerAndroid::shareRecordManager()->mackChangeSound(voice);
    engine::log("voice name %s", voice.c_str());
    runOnLion(kSpeakAction);
    state = FollowReadState::Speaking;
    stopArrows();
}

void SKFollowRead::startIdleTimer() {
    schedule(
        kIdleTimer, [this](float) { randomAnimationCall(); }, kIdleSeconds);
}

void SKFollowRead::blinkArrows() {
    for (const Arrow& arrow : {kPreviousArrow, kNextArrow}) {
        engine::Node* sprite = layoutSprite(arrow.tag);
        if (sprite && sprite->isVisible()) {
            PersonalApi::buildAction(kBlinkFrames, arrow.blinkPrefix, 1, kBlinkFrameSeconds, 0, sprite);
        }
    }
}

void SKFollowRead::stopArrows() {
    for (const Arrow& arrow : {kPreviousArrow, kNextArrow}) {
        // Visibility is not checked here, unlike in blinkArrows(): initQuestion() can hide an
        // arrow that began blinking while it was shown.
        if (engine::Node* sprite = layoutSprite(arrow.tag)) {
            sprite->stopAllActions();
        }
    }
}

void SKFollowRead::randomAnimationCall() {
    lion->stopAllActions();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Draws 0 to 3. 0 and 1 both lead to the pointing clip, 2 and 3 to the idle clip, so each clip
    // comes up about half the time.
    switch (lrand48() % kIdleDraws) {
        case 0:
            lion->runAction(actionNamed(kRandomAction2));
            audio.playEffect(random_sound2);
            break;
        case 1:
            lion->runAction(actionNamed(kRandomAction3));
            audio.playEffect(random_sound3);
            break;
        default:
            lion->runAction(actionNamed(kRandomAction1));
            audio.playEffect(random_sound1);
            break;
    }
}

void SKFollowRead::lionBreathCall() {
    engine::Action* wait = actionNamed(kWait);
    // Never the same action twice at once on the character.
    lion->stopAction(wait);
    lion->runAction(wait);
}

// Runs as the last step of the listening action, so nothing needs stopping first. The dog's loop
// lasts 0.45 plus 2 seconds. It goes on until the next runOnLion() clears it.
void SKFollowRead::lionListenPartCall() {
    const Clip& pose = characterFor(isDog).listenPose;
    lion->runAction(forever({play(pose), engine::DelayTime::create(kListenPosePause)}));
}

void SKFollowRead::enableTouchCall() {
    setTouchEnabled(true);
}

void SKFollowRead::disappearSelf(engine::Node* node) {
    node->setVisible(false);
}

// Sets every child on each call, so no one has to remember which page was shown before.
void SKFollowRead::showOnly(engine::SpriteBatchNode* batch) {
    for (const engine::RefPtr<engine::Node>& child : batch->getChildren()) {
        child->setVisible(child->getTag() == pageIndex);
    }
}

void SKFollowRead::setWord() {
    showOnly(wordBatch);
}

void SKFollowRead::setPicture() {
    showOnly(pictureBatch);
}

// Going on from page 3, picture 4 appears at once, word 4 after the 0.35 second turn, and the
// voice 0.5 seconds later. Going back, the word changes first and the picture after the turn. In
// both cases the listening round restarts by itself.
void SKFollowRead::initQuestion(bool next) {
    pageIndex += next ? 1 : -1;
    if (pageIndex > kPages || pageIndex < 1) {
        // Past the first or the last page: the page stays, the child may act again.
        pageIndex = std::clamp(pageIndex, 1, kPages);
        // onTouchBegan() has switched touches off, and with no page turn there is no new round
        // that would switch them on again.
        setTouchEnabled(true);
    } else {
        // A turn still running is replaced, so that one turn action never runs twice at once.
        pageTurn->stopAllActions();
        // Needed on each turn, because the turn actions end by hiding this sprite. Stopping the
        // old turn also drops its pending listenAndRead(), so only the newest page is spoken.
        pageTurn->setVisible(true);
        if (next) {
            setPicture();
        } else {
            setWord();
        }
        pageTurn->runAction(engine::Sequence::create({
            actions->get<engine::FiniteTimeAction>(next ? kNextPageAction : kLastPageAction),
            engine::CallFunc::create([this, next] { next ? setWord() : setPicture(); }),
            engine::DelayTime::create(kAfterTurnPause),
            engine::CallFunc::create([this] { listenAndRead(); }),
        }));
    }
    // These checks only hide an arrow on reaching either end; onTouchBegan() shows it again when
    // the child turns the other way.
    if (engine::Node* previous = layoutSprite(kPreviousArrow.tag); previous && pageIndex <= 1) {
        previous->setVisible(false);
    }
    if (engine::Node* following = layoutSprite(kNextArrow.tag); following && pageIndex >= kPages) {
        following->setVisible(false);
    }
}

engine::Node* SKFollowRead::layoutSprite(int tag) const {
    return bgBatch ? bgBatch->getChildByTag(tag) : nullptr;
}

// Up 20 and back, then up 10 and back, 0.3 seconds in all. Each move is undone by its reverse, so
// the prop ends where it started. The last step switches on the touches that onTouchBegan()
// switched off.
void SKFollowRead::bounceProp(engine::Node* prop) {
    engine::MoveBy* hop = engine::MoveBy::create(kPropHopSeconds, kPropHop);
    engine::MoveBy* smallHop = engine::MoveBy::create(kPropSmallHopSeconds, kPropSmallHop);
    prop->runAction(engine::Sequence::create({hop, hop->reverse(), smallHop, smallHop->reverse(),
                                              engine::CallFunc::create([this] { enableTouchCall(); })}));
}

bool SKFollowRead::onTouchBegan(engine::Touch* touch) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The layout sprites live in the background batch, which lies over the layer unmoved.
    const Vec2 point = bgBatch->convertTouchToNodeSpace(touch);
    const auto hit = [&point](const engine::Node* node) {
        return node && node->getBoundingBox().containsPoint(point);
    };
    // A hit on a prop ends the handling here, so arrows or character under the same point do not
    // react.
    for (const Prop& prop : kProps) {
        if (engine::Node* sprite = layoutSprite(prop.tag); hit(sprite)) {
            setTouchEnabled(false);
            bounceProp(sprite);
            audio.playEffect(prop.sound);
            return true;
        }
    }
    engine::Node* previous = layoutSprite(kPreviousArrow.tag);
    engine::Node* following = layoutSprite(kNextArrow.tag);
    // Hidden arrows still take taps: past the first or last page the tap only sounds.
    if (hit(previous)) {
        // Leaving the last page makes the next arrow useful again, after initQuestion() had hidden
        // it there.
        if (following) {
            following->setVisible(true);
        }
        setTouchEnabled(false);
        initQuestion(false);
        audio.playEffect(kPageSound);
    }
    if (hit(following)) {
        if (previous) {
            previous->setVisible(true);
        }
        setTouchEnabled(false);
        initQuestion(true);
        audio.playEffect(kPageSound);
    }
    // The count rises only when the tap hits the character, as the first test guards the
    // increment. Taps one and two give 1 and 2 and do nothing; the third gives 3, which exceeds 2,
    // and starts the reaction. Turning a page does not reset the count.
    if (lion->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch)) &&
        ++lionClicks > kClicksBeforeReaction) {
        lionClicks = 0;
        runOnLion(kClickAction);
    }
    return true;
}

void SKFollowRead::backPress() {
    // Shared by the button and the back key. Presses during the instruction, the page's voice or
    // the recording are ignored, so the screen is not left by this route in the middle of one.
    if (state != FollowReadState::Waiting) {
        return;
    }
    stopBeingShared();
    engine::AudioEngine::getInstance().stopBackgroundMusic();
    ScreenRoutes::goTo(ScreenId::FollowReadMenu);
}

void SKFollowRead::keyBackClicked() {
    backPress();
}
