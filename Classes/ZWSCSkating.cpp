/*
 * Runs a skating scene in two stages. init() places the backdrop, the cast and the ice; while
 * iceStage is set a touch cracks ice blocks, and once no unbroken block is left changeIce() lifts
 * the veil and touches reach the cast. A tap that starts an animal's act clears its canHit flag,
 * shows a word board and begins a chain of steps timed by after(), whose last step sets the flag
 * again. The skiers take turns through their away flags and x positions, while the lion and the
 * mouse can set the sled off through sledState. Steps look sprites up by tag, because
 * replaceSprite() puts a new sprite under the old tag.
 */
#include "Classes/ZWSCSkating.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Classes/PersonalApi.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"

namespace {

using engine::Vec2;

// Multi-touch behind every other screen handler, so that the back button keeps its taps; the page
// ends as soon as the game leaves the stage. Leaving withdraws only this screen's own touch
// registration, never other handlers' that may be on the stage with it.
constexpr ScreenChores kChores{.pageName = "ZWSCSkating",
                               .pageEnd = PageEnd::OnLeavingStage,
                               .takesTouches = true,
                               .touch = {.priority = TouchPriority::BehindScreens, .multiTouch = true}};

constexpr const char* kSheet = "Skate/image/s77ImgOne-ipad";

struct Picture {
    const char* file;
    int tag;
    int zOrder;
};
constexpr Picture kBackground{"Skate/image/s77bg.jpg", 0, -1};
// changeIce() finds the veil by this tag. Its depth of 100 lies above the depths 10, 30 and 40
// that the animals take in their acts and just below the ice at 101.
constexpr Picture kVeil{"Skate/image/s77GrayView.png", 90, 100};
constexpr Vec2 kCentre{640, 384};
constexpr float kBackdropScaleX = 1.25f;

constexpr const char* kMusic = "Skate/audio/s77backgroundmusic.mp3";

// A numbered frame animation: "<prefix>1.png" to "<prefix><frames>.png".
struct FrameRun {
    const char* prefix;
    int frames;
    float frameSeconds;
};

// Layout file: "infoAry" places the cast and the scenery, "icePosition" the ice blocks.
constexpr const char* kLayoutFile = "Skate/image/s77InFoList.plist";
constexpr const char* kCastKey = "infoAry";
constexpr const char* kIceKey = "icePosition";
constexpr const char* kXKey = "img_x";
constexpr const char* kYKey = "img_y";
constexpr const char* kFrameKey = "img";
constexpr const char* kTagKey = "tag";
constexpr const char* kZOrderKey = "zOrder";

// These tags must equal the "tag" values in the layout file: the sprites get their tags from
// there, and touches and acts find them by the constants here.
constexpr int kSledTag = 3;
constexpr int kEleTag = 21;
constexpr int kCrocTag = 22;
constexpr int kLionTag = 23;
constexpr int kMouseTag = 24;

// The name is used just for the log line about a member that the layout file lacks.
struct CastMember {
    int tag;
    const char* name;
};
constexpr CastMember kCast[] = {
    {kSledTag, "sled"}, {kEleTag, "elephant"}, {kCrocTag, "crocodile"},
    {kLionTag, "lion"}, {kMouseTag, "mouse"},
};

// Idle animations; the crocodile shows its layout frame until it first steps forward.
constexpr FrameRun kEleWait{"s77elepwait", 5, 0.2f};
constexpr FrameRun kCrocWait{"s77crocwait", 2, 0.2f};
constexpr FrameRun kLionHello{"s77lionhallo", 10, 1.0f};
constexpr FrameRun kMouseHello{"s77mousehollo", 21, 0.3f};

constexpr int kSkiingWordTag = 76;
constexpr const char* kSkiingWordFrame = "s77skiing.png";
constexpr Vec2 kSkiingWordPosition{850, 580};
constexpr int kSkiingWordZOrder = 100;

// Ice: blocks tagged from 51 in file order; a break is said once per board, and the veil lifts
// 0.6 s after the last break.
constexpr const char* kIceFrame = "s77ice1.png";
constexpr int kFirstIceTag = 51;
// With the first tag at 51, eleven blocks take tags 51 to 61. The hand at 66 and the boards from
// 71 stay clear of them as long as this count does not grow past 15.
constexpr std::size_t kIceBlocks = 11;
constexpr int kIceZOrder = 101;
constexpr FrameRun kIceCrack{"s77ice", 6, 0.1f};
constexpr const char* kCrackSound = "Skate/audio/s77pointice.wav";
constexpr float kChangeIceSeconds = 0.6f;

constexpr int kHandTag = 66;
constexpr const char* kHandFrame = "uislide.png";
constexpr Vec2 kHandPosition{643, 668};
constexpr int kHandZOrder = 102;
constexpr float kHandSeconds = 3;
constexpr float kHandPulseScale = 1.3f;
constexpr float kHandPulseSeconds = 1;
// One pulse lasts 1 + 1 + 0.3 = 2.3 s: grow, shrink, rest.
constexpr float kHandRest = 0.3f;

constexpr int kSnowTag = 100;
constexpr const char* kSnowEffect = "PublicImage/pubSnowDown.plist";
constexpr Vec2 kSnowPosition{650, 768};
constexpr int kSnowZOrder = 99;

// Word boards by addWords() kind. A board is made the first time and reused after that.
enum class Again {
    Ignored,  // the board still shows: nothing happens, not even the sound
    InPlace,  // made visible where its last move left it
    AtHome,   // moved back to its first place and made visible
};
// Remove makes the next addWords() build the board anew at its home; Hide keeps the node, so its
// last position survives until the next showing.
enum class Then { Remove, Hide };
struct WordBoard {
    // The key that addWords() searches for. It is separate from the tag because two kinds may
    // share one node.
    int kind;
    int tag;
    const char* frame;
    Vec2 home;
    int zOrder;
    Again again;
    Then then;
    // Counted from the moment the board shows. Any slide given to the board has to fit into this
    // time to be seen whole.
    float shownSeconds;
    const char* sound;
};
constexpr const char* kIceVoice = "PublicAudio/pubice.mp3";
constexpr const char* kLionSkatingVoice = "PublicAudio/pubskating.mp3";
constexpr const char* kLionWantsVoice = "PublicAudio/pubiwanttogoskating.mp3";
constexpr const char* kMouseSkatingVoice = "Skate/audio/s77mouseskating.mp3";
constexpr const char* kMouseWantsVoice = "Skate/audio/s77mousewanttogo.mp3";
constexpr const char* kSkiersVoice = "Skate/audio/s77crocwanttogo.mp3";  // the same for both skiers
// Kinds 7 and 9 share tag 79, so whichever skier is tapped first creates the board and the other
// reuses it; that works because both rows have the same frame, home and depth. Kinds 2 and 4 share
// a frame but need their own tags, since each board has its own slide.
constexpr WordBoard kWordBoards[] = {
    {1, 71, "s77ice.png", {500, 676}, 100, Again::Ignored, Then::Remove, 0.6f, kIceVoice},
    {2, 72, "s77skating.png", {530, 240}, 100, Again::InPlace, Then::Hide, 1.2f, kLionSkatingVoice},
    {3, 73, "s77goskating.png", {530, 400}, 100, Again::InPlace, Then::Hide, 1.5f, kLionWantsVoice},
    {4, 74, "s77skating.png", {1070, 147}, 101, Again::InPlace, Then::Hide, 1.2f, kMouseSkatingVoice},
    {5, 75, "s77goskating.png", {360, 330}, 101, Again::AtHome, Then::Hide, 1.5f, kMouseWantsVoice},
    {7, 79, "s77guskiing.png", {560, 690}, 101, Again::AtHome, Then::Hide, 1.5f, kSkiersVoice},
    {9, 79, "s77guskiing.png", {560, 690}, 101, Again::AtHome, Then::Hide, 1.5f, kSkiersVoice},
};
constexpr int kIceWord = 1;
constexpr int kLionSkatingWord = 2;
constexpr int kLionWantsWord = 3;
constexpr int kMouseSkatingWord = 4;
constexpr int kMouseWantsWord = 5;
constexpr int kEleSkiingWord = 7;
constexpr int kCrocSkiingWord = 9;

// Every act starts this long after its tap.
constexpr float kActDelay = 1.6f;

// One straight move: the target and the time to reach it from wherever the sprite is when the leg
// starts.
struct Leg {
    Vec2 to;
    float seconds;
};

// Horizontal mirroring: a scale by -1 in x.
constexpr float kMirrorSeconds = 0.01f;

// Lion act, from the tap.
constexpr const char* kLionStillFrame = "s77lionhallo5.png";
constexpr int kLionActZOrder = 30;
// The two legs take 0.45 + 0.45 = 0.9 s, which is the wait before runLion(); change them together,
// or the loop starts while the jump still moves the sprite.
constexpr Leg kLionJump[] = {{{364, 287}, 0.45f}, {{390, 192}, 0.45f}};
constexpr FrameRun kLionJumpFrames{"s77lionjump", 6, 0.15f};
constexpr float kLionRunAfterJump = 0.9f;
// Must equal the tag of word board kind 2, which runLion() shows and then slides.
constexpr int kLionBoardTag = 72;
constexpr Leg kLionBoardSlideIn{{900, 240}, 0.3f};
constexpr float kLionBoardRest = 0.6f;
// In, rest and out take 0.3 + 0.6 + 0.3 = 1.2 s, the time board 2 is shown. The board is reused in
// place, so its first slide starts at x 530 and later ones at 1080.
constexpr Leg kLionBoardSlideOut{{1080, 240}, 0.3f};
constexpr FrameRun kLionSkate{"s77lionskate", 4, 0.6f};
// Four legs of 0.6 s make 2.4 s, equal to kLionActEnd. The last target, (250, 332), is where the
// lion stays and is tapped next.
constexpr Leg kLionLoop[] = {{{608, 147}, 0.6f}, {{940, 200}, 0.6f}, {{566, 104}, 0.6f}, {{250, 332}, 0.6f}};
constexpr float kLionMirrorEvery = 1.19f;  // mirrored, then back, so it ends facing as before
constexpr float kLionFirstBump = 0.3f;
// Both bumps fall inside the 2.4 s act. The second one counts when the sled was still sliding at
// 0.3 s or had not yet reached a matching state.
constexpr float kLionSecondBump = 1.3f;
constexpr float kLionActEnd = 2.4f;

// Mouse act, from the tap.
constexpr const char* kMouseStillFrame = "s77mousehollo5.png";
constexpr int kMouseActZOrder = 40;
constexpr FrameRun kMouseSay{"s77mouseSay", 5, 0.3f};
constexpr Leg kMouseJump{{227, 165}, 0.4f};
constexpr FrameRun kMouseJumpFrames{"s77mousejump", 4, 0.1f};
constexpr FrameRun kMouseSkate{"s77mouseskate", 4, 0.75f};
// Four legs of 0.75 s make 3 s, equal to kMouseActEnd. The loop ends at (179, 198), and
// changeHitMouse() then brings the mouse home.
constexpr Leg kMouseLoop[] = {
    {{574, 82}, 0.75f}, {{950, 97}, 0.75f}, {{409, 54}, 0.75f}, {{179, 198}, 0.75f}};
constexpr float kMouseMirrorAt = 1.59f;  // mirrored once; the act's end turns it back
constexpr float kMouseWordAt = 2.19f;
// Must equal the tag of word board kind 4, which addMouseWord() shows and then slides.
constexpr int kMouseBoardTag = 74;
// The slide takes 0.1 + 0.7 + 0.1 = 0.9 s of the 1.2 s the board is shown. Its end, (279, 300), is
// where the reused board appears the next time.
constexpr Leg kMouseBoardSlide[] = {{{529, 147}, 0.1f}, {{329, 147}, 0.7f}, {{279, 300}, 0.1f}};
// Three legs of 0.75 s are done by now, so the mouse is at about (409, 54) when it may hit the
// sled.
constexpr float kMouseBumpAt = 2.25f;
constexpr float kMouseActEnd = 3.0f;
constexpr Leg kMouseHome{{120, 262}, 0.2f};

// The sled's states its bumps need: the lion meets it at 1 and 4 on its loop, the mouse at 2.
constexpr int kLionBumpStates[] = {1, 4};
constexpr int kMouseBumpState = 2;

// The pictures its build loads.
constexpr const char* kBuildPictures[] = {
    "PublicImage/GameBtnBegin.png", "PublicImage/GameBtnEnd.png",     "PublicImage/particle.png",
    "Skate/image/s77GrayView.png",  "Skate/image/s77ImgOne-ipad.png", "Skate/image/s77bg.jpg",
};

}  // namespace

std::span<const char* const> ZWSCSkating::pictures() {
    return kBuildPictures;
}

// A skier's run down the slope and climb back: both skiers follow this script.
struct SkierScript {
    int tag;
    int wordKind;
    const char* runFrame;
    FrameRun runFrames;
    FrameRun waitFrames;
    const char* firstSound;
    float firstSoundAt;
    const char* secondSound;
    float secondSoundAt;
    // Parallel to kPathSeconds: runSkier() walks both by one index, so a new point needs a new
    // duration too.
    Vec2 pathDown[5];
    float lowestTilt;
    Vec2 reentry;
    Vec2 climbTarget;
    // Has to lie inside the window below, or stepForward() would refuse the skier, and left of
    // kStartLineX, or a tap would send it straight down. At x 210 both hold.
    Vec2 waitingPlace;
    // Has to lie beyond kStartLineX (290) so that the next tap starts a run: 298 for the elephant
    // and 300 for the crocodile.
    Vec2 startPlace;
    // Both ends are excluded. The crocodile pausing at its climb target, x 180, is therefore not
    // yet waiting, while at 210 it is.
    float windowFrom;  // the waiting window: x strictly between these
    float windowTo;
    // after() takes a member function without arguments, so each skier needs its own small methods
    // that hand the matching script on.
    void (ZWSCSkating::*run)();
    void (ZWSCSkating::*fly)();
    void (ZWSCSkating::*changeHit)();
    void (ZWSCSkating::*otherStepsForward)();
};

namespace {

constexpr SkierScript kElephant{
    .tag = kEleTag,
    .wordKind = kEleSkiingWord,
    .runFrame = "s77elepskiling1.png",
    .runFrames = {"s77elepskiling", 4, 0.2f},
    .waitFrames = kEleWait,
    .firstSound = "Skate/audio/s77eledown.wav",
    .firstSoundAt = 0.1f,
    .secondSound = "Skate/audio/s77elefly.wav",
    .secondSoundAt = 0.5f,
    .pathDown = {{324, 652}, {452, 584}, {624, 373}, {659, 391}, {1364, 692}},
    .lowestTilt = -90,
    .reentry = {95, 382},
    .climbTarget = {190, 652},
    .waitingPlace = {210, 652},
    .startPlace = {298, 652},
    .windowFrom = 175,
    .windowTo = 220,
    .run = &ZWSCSkating::runEle,
    .fly = &ZWSCSkating::eleFly,
    .changeHit = &ZWSCSkating::changeHitEle,
    .otherStepsForward = &ZWSCSkating::moveCrocPosition,
};
constexpr SkierScript kCrocodile{
    .tag = kCrocTag,
    .wordKind = kCrocSkiingWord,
    .runFrame = "s77crocstand.png",
    .runFrames = {"s77crocskiling", 4, 0.2f},
    .waitFrames = kCrocWait,
    .firstSound = "Skate/audio/s77crocdown.wav",
    .firstSoundAt = 0.2f,
    .secondSound = "Skate/audio/s77crocfly.wav",
    .secondSoundAt = 0.7f,
    .pathDown = {{324, 648}, {428, 607}, {620, 378}, {696, 385}, {1364, 680}},
    .lowestTilt = -85,
    .reentry = {102, 390},
    .climbTarget = {180, 648},
    .waitingPlace = {210, 648},
    .startPlace = {300, 648},
    .windowFrom = 180,
    .windowTo = 220,
    .run = &ZWSCSkating::runCroc,
    .fly = &ZWSCSkating::crocFly,
    .changeHit = &ZWSCSkating::changeHitCroc,
    .otherStepsForward = &ZWSCSkating::moveElePosition,
};

// Shared by both skiers.
constexpr float kStartLineX = 290;  // a skier is sent down only from beyond it
constexpr int kSkierRunZOrder = 10;
// The run lasts 0.1 + 0.2 + 0.2 + 0.2 + 0.4 = 1.1 s. The low point is reached after the third leg,
// at 0.5 s.
constexpr float kPathSeconds[] = {0.1f, 0.2f, 0.2f, 0.2f, 0.4f};
constexpr float kTiltWait = 0.2f;
constexpr float kTiltSeconds = 0.2f;
constexpr float kFirstTilt = 45;
// Measured from the start of the run, the first tilt ends at 0.4 s, the lowest at 0.8 s, the
// sprite is level at 1.4 s and faded out at 1.5 s, when the path has been over for 0.4 s.
constexpr float kLevelWait = 0.5f;
constexpr float kLevelSeconds = 0.1f;
constexpr float kVanishSeconds = 0.1f;
// The skier is at the foot of the slope by now, so the other one may be tapped forward to the
// start place.
constexpr float kAwayAt = 0.5f;
// Has to come after the fade-out at 1.5 s, because the sprite is then carried back across the
// whole scene in 0.1 s.
constexpr float kBackAt = 3;
constexpr float kReentrySeconds = 0.1f;
constexpr float kReappearSeconds = 0.1f;
constexpr float kClimbSeconds = 1;
constexpr float kToWaitingSeconds = 0.2f;
// The climb ends 3 + 0.1 + 0.1 + 1 = 4.2 s into the run, so taps come back shortly before it. The
// skier is still left of the start line then, and such a tap cannot send it down.
constexpr float kTapsAgainAt = 4.1f;
constexpr float kStepForwardSeconds = 0.3f;

// The word "skiing" appears as a skier sets off, and the voice is the one of the skier on the
// slope at that moment.
constexpr float kSkiingWordWait = 0.3f;
constexpr float kSkiingWordShown = 1;
constexpr float kSkiingWordFadeSeconds = 0.01f;
constexpr const char* kEleSkiingVoice = "Skate/audio/s77eleskiing.mp3";
// The check comes about 0.31 s into a run, just after the second leg ended at x 452 for the
// elephant, so the limit is already passed.
constexpr float kEleVoiceFromX = 450;
constexpr float kEleVoiceCrocBelowX = 600;
constexpr const char* kCrocSkiingVoice = "Skate/audio/s77crocskiing.mp3";
// At the same moment the crocodile has just left x 428 and is heading for 620, which puts it
// between the two limits.
constexpr float kCrocVoiceFromX = 425;
constexpr float kCrocVoiceToX = 550;

// Sled cycle: 0 -> 1 -> 2 -> 3 -> 4, and from 4 back to 0 or 1 by the low bit of a draw.
constexpr const char* kSledSound = "Skate/audio/s77sled.wav";
enum class SledStep { Move, Rotate, Wait, HalfTurn, TurnBack };
struct SledLeg {
    SledStep step;
    float seconds;
    Vec2 to{};
    float degrees = 0;
    int spread = 0;  // the move's x gains the draw modulo spread; a negative spread takes it off
};
constexpr float kTurnSeconds = 0.5f;
// The moves last 0.6 s. Their own rotation to -10 degrees ends at 0.1 s, before the parallel list
// starts turning back at 0.3 s, so the two lists do not fight over the angle.
constexpr SledLeg kSledMoves0[] = {{SledStep::Rotate, 0.1f, {}, -10},
                                   {SledStep::Move, 0.2f, {824, 74}},
                                   {SledStep::Move, 0.3f, {648, 50}, 0, -40}};
// A turns list must not outlast its moves list, because taps and bumps are let in again when the
// moves end. Here both take 0.6 s, the tightest pair.
constexpr SledLeg kSledTurns0[] = {{SledStep::Wait, 0.3f}, {SledStep::Rotate, 0.3f, {}, 0}};
constexpr SledLeg kSledMoves1[] = {{SledStep::Move, 0.5f, {385, 56}},
                                   {SledStep::Move, 0.3f, {300, 53}, 0, 30}};
constexpr SledLeg kSledTurns1[] = {{SledStep::Rotate, 0.4f, {}, 5}, {SledStep::Rotate, 0.3f, {}, 0}};
// The sled ends this slide turned round, ready for the two slides to the right that follow; both
// variants of state 4 turn it back.
constexpr SledLeg kSledMoves2[] = {
    {SledStep::Move, 0.4f, {132, 57}}, {SledStep::Wait, 0.4f}, {SledStep::HalfTurn, kTurnSeconds}};
constexpr SledLeg kSledTurns2[] = {{SledStep::Rotate, 0.1f, {}, 5},
                                   {SledStep::Rotate, 0.1f, {}, 0},
                                   {SledStep::Wait, 0.1f},
                                   {SledStep::Rotate, 0.1f, {}, 5},
                                   {SledStep::Rotate, 0.1f, {}, 0}};
constexpr SledLeg kSledMoves3[] = {{SledStep::Move, 0.3f, {300, 52}},
                                   {SledStep::Move, 0.5f, {500, 58}, 0, 30}};
constexpr SledLeg kSledTurns3[] = {{SledStep::Rotate, 0.3f, {}, -5}, {SledStep::Rotate, 0.3f, {}, 0}};
// Ends at (973, 109), from where state 0 slides left through x 824.
constexpr SledLeg kSledMoves4Even[] = {{SledStep::Move, 0.3f, {750, 60}},
                                       {SledStep::Move, 0.3f, {1100, 158}},
                                       {SledStep::Wait, 0.5f},
                                       {SledStep::TurnBack, kTurnSeconds},
                                       {SledStep::Wait, 0.5f},
                                       {SledStep::Move, 0.1f, {973, 109}}};
constexpr SledLeg kSledTurns4Even[] = {{SledStep::Wait, 0.3f},
                                       {SledStep::Rotate, 0.2f, {}, -30},
                                       {SledStep::Wait, 0.4f},
                                       {SledStep::Rotate, 0.2f, {}, 0}};
// Ends at (900, 50), and the cycle goes on with state 1, skipping the slide of state 0. The pause
// and turn take place at y -30, after the sled has sunk away.
constexpr SledLeg kSledMoves4Odd[] = {{SledStep::Move, 0.3f, {700, 60}},   {SledStep::Move, 0.5f, {1200, 60}},
                                      {SledStep::Move, 0.5f, {1200, -30}}, {SledStep::Wait, 0.2f},
                                      {SledStep::TurnBack, kTurnSeconds},  {SledStep::Wait, 0.5f},
                                      {SledStep::Move, 0.1f, {1200, 50}},  {SledStep::Move, 0.4f, {900, 50}}};
constexpr SledLeg kSledTurns4Odd[] = {{SledStep::Rotate, 0.2f, {}, -15},
                                      {SledStep::Wait, 0.1f},
                                      {SledStep::Rotate, 0.5f, {}, 30},
                                      {SledStep::Wait, 0.6f},
                                      {SledStep::Rotate, 0.1f, {}, 0}};

// One slide. A row is chosen by the current state and, where coinSide is not -1, by the low bit of
// the draw; next becomes the state as the slide begins.
struct SledCycleStep {
    int state;
    int coinSide;  // the draw's low bit this row needs; -1 for either
    int next;
    std::span<const SledLeg> moves;
    std::span<const SledLeg> turns;
};
// States 0 to 4 each need a row for both values of the low bit, since runSled() uses the result
// without a null check. State 4 is covered by its two rows, the others by -1.
constexpr SledCycleStep kSledCycle[] = {
    {0, -1, 1, kSledMoves0, kSledTurns0},        {1, -1, 2, kSledMoves1, kSledTurns1},
    {2, -1, 3, kSledMoves2, kSledTurns2},        {3, -1, 4, kSledMoves3, kSledTurns3},
    {4, 0, 0, kSledMoves4Even, kSledTurns4Even}, {4, 1, 1, kSledMoves4Odd, kSledTurns4Odd},
};

// Linear search by kind. Null for a kind without a row, such as 6 or 8, which addWords() takes as
// nothing to show.
const WordBoard* wordBoard(int kind) {
    for (const WordBoard& board : kWordBoards) {
        if (board.kind == kind) {
            return &board;
        }
    }
    return nullptr;
}

// The first matching row wins. In state 4 a draw of 7 has low bit 1, so the row with coinSide 1 is
// taken and the sled goes on to state 1.
const SledCycleStep* sledCycleStep(int state, long draw) {
    for (const SledCycleStep& row : kSledCycle) {
        if (row.state == state && (row.coinSide < 0 || row.coinSide == (draw & 1))) {
            return &row;
        }
    }
    return nullptr;
}

// Builds a fresh action for one leg. The draw is passed in rather than made here, so that one
// number decides both the row and the spread of a slide.
engine::FiniteTimeAction* sledAction(const SledLeg& leg, long draw) {
    switch (leg.step) {
        case SledStep::Move: {
            float x = leg.to.x;
            // A spread of 30 on x 300 gives 300 to 329: a draw of 1234 leaves 4, so the sled stops
            // at 304.
            if (leg.spread > 0) {
                x += static_cast<float>(draw % leg.spread);
            } else if (leg.spread < 0) {
                // The spread is negated first to get a positive divisor. With -40 on x 648 the
                // same draw of 1234 leaves 34, so the sled stops at 614; the range is 609 to 648.
                x -= static_cast<float>(draw % -leg.spread);
            }
            return engine::MoveTo::create(leg.seconds, {x, leg.to.y});
        }
        case SledStep::Rotate:
            return engine::RotateTo::create(leg.seconds, leg.degrees);
        case SledStep::Wait:
            return engine::DelayTime::create(leg.seconds);
        case SledStep::HalfTurn:
            // Seen from behind at the end: facing the other way.
            return engine::OrbitCamera::create(leg.seconds, 1, 0, 0, -180, 0, 0);
        // The same orbit with no sweep: the angle is 0 from start to end, which undoes the half
        // turn, and the step still takes up its time in the sequence.
        case SledStep::TurnBack:
            return engine::OrbitCamera::create(leg.seconds, 1, 0, 0, 0, 0, 0);
    }
    // The switch returns for each named step, so this serves a value outside the enum; a plain
    // wait keeps the length of the sequence right.
    return engine::DelayTime::create(leg.seconds);
}

engine::FiniteTimeAction* sledSequence(std::span<const SledLeg> legs, long draw) {
    std::vector<engine::FiniteTimeAction*> actions;
    for (const SledLeg& leg : legs) {
        actions.push_back(sledAction(leg, draw));
    }
    return engine::Sequence::create(actions);
}

// The prefix, the frame count and the seconds per frame come from the run; forever selects a
// repeating idle animation over a single pass.
void play(const FrameRun& run, engine::Node* node, bool forever) {
    PersonalApi::init_Action(engine::String::create(run.prefix), run.frames, node, forever, nullptr,
                             run.frameSeconds);
}

engine::FiniteTimeAction* path(std::span<const Leg> legs) {
    std::vector<engine::FiniteTimeAction*> moves;
    for (const Leg& leg : legs) {
        moves.push_back(engine::MoveTo::create(leg.seconds, leg.to));
    }
    return engine::Sequence::create(moves);
}

// Multiplies the x scale by -1 rather than setting it, so two calls cancel out: 1, then -1, then 1
// again.
engine::FiniteTimeAction* mirror() {
    return engine::ScaleBy::create(kMirrorSeconds, -1, 1);
}

const SkierScript& otherSkier(const SkierScript& skier) {
    return skier.tag == kEleTag ? kCrocodile : kElephant;
}

}  // namespace

namespace {
// The effects played outside addWords(); the voices of the word boards are taken from kWordBoards
// in init(). The list stands below the scripts because it reads their sounds.
constexpr const char* kEffects[] = {kCrackSound,
                                    kElephant.firstSound,
                                    kElephant.secondSound,
                                    kCrocodile.firstSound,
                                    kCrocodile.secondSound,
                                    kEleSkiingVoice,
                                    kCrocSkiingVoice,
                                    kSledSound};
}  // namespace

// The base class gets the screen's settings together with the effects, before any member of this
// class is set up.
ZWSCSkating::ZWSCSkating() : ZWSnowBaseLayer(kChores.withEffects(kEffects)) {}

ZWSCSkating* ZWSCSkating::create() {
    return engine::createAutoreleased<ZWSCSkating>();
}

bool ZWSCSkating::init() {
    if (!ZWSnowBaseLayer::init()) {
        return false;
    }
    for (const WordBoard& board : kWordBoards) {
        holdEffect(board.sound);
    }
    // Has to exist before setInterface(), because setIce() adds the blocks to it.
    iceBlocks.reset(engine::Array::create());

    // The cast, ice and word sprites are created by frame name, so the sheet with their frames is
    // added before setInterface() asks for them.
    addSheet(kSheet);
    for (const Picture& picture : {kBackground, kVeil}) {
        engine::Sprite* sprite = engine::Sprite::create(picture.file);
        sprite->setPosition(kCentre);
        sprite->setScaleX(kBackdropScaleX);
        addChild(sprite, picture.zOrder, picture.tag);
    }

    // Comes after the veil has been added: with no ice laid, setIce() calls changeIce() at once,
    // and that has to find the veil to remove it.
    setInterface();
    addFlash();
    // From creation on, and not stopped on leaving: the back button silences the game, while after the
    // Back key the winter home's own music takes over.
    engine::AudioEngine::getInstance().playBackgroundMusic(kMusic, true);
    return true;
}

void ZWSCSkating::setInterface() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    layout.reset(files.createDictionaryWithContentsOfFile(files.fullPathForFilename(kLayoutFile)));
    const auto* cast = layout->get<engine::Array>(kCastKey);
    if (!cast) {
        engine::log("ZWSCSkating: %s has no \"%s\" list", kLayoutFile, kCastKey);
    }
    // A missing list skips the loop, and a bad entry is logged and passed over, so one mistake in
    // the file costs one sprite and not the screen.
    for (std::size_t index = 0; cast && index < cast->count(); ++index) {
        const auto* entry = cast->get<engine::Dictionary>(index);
        if (!entry) {
            engine::log("ZWSCSkating: entry %zu of \"%s\" in %s is not a dictionary", index, kCastKey,
                        kLayoutFile);
            continue;
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entry->stringForKey(kFrameKey));
        sprite->setPosition(static_cast<float>(entry->intForKey(kXKey)),
                            static_cast<float>(entry->intForKey(kYKey)));
        addChild(sprite, entry->intForKey(kZOrderKey), entry->intForKey(kTagKey));
    }
    // Checked once here for the log. The game copes without a member because hits() is false for a
    // missing sprite and the timed steps test for null.
    for (const CastMember& member : kCast) {
        if (!getChildByTag(member.tag)) {
            engine::log("ZWSCSkating: %s has no %s (tag %d); it stays out of the game", kLayoutFile,
                        member.name, member.tag);
        }
    }

    // Still reads the layout, so the dictionary is released after this call. Nothing later needs
    // it.
    setIce();
    layout.reset();

    if (engine::Node* elephant = getChildByTag(kEleTag)) {
        play(kEleWait, elephant, true);
    }
    if (engine::Node* lion = getChildByTag(kLionTag)) {
        play(kLionHello, lion, true);
    }
    if (engine::Node* mouse = getChildByTag(kMouseTag)) {
        play(kMouseHello, mouse, true);
    }

    engine::Sprite* skiing = engine::Sprite::createWithSpriteFrameName(kSkiingWordFrame);
    skiing->setPosition(kSkiingWordPosition);
    // The word stays a child for the whole life of the screen and is shown by fading, so each run
    // reuses this one sprite.
    skiing->setOpacity(0);
    addChild(skiing, kSkiingWordZOrder, kSkiingWordTag);
}

// Lays at most kIceBlocks blocks from the file and records how many were laid. With none it opens
// the pond at once; otherwise it schedules the hint hand.
void ZWSCSkating::setIce() {
    const auto* positions = layout ? layout->get<engine::Array>(kIceKey) : nullptr;
    const std::size_t listed = positions ? positions->count() : 0;
    if (listed != kIceBlocks) {
        // More blocks would take the tags of the hand and the boards.
        engine::log("ZWSCSkating: %s lists %zu ice positions instead of %zu; %s", kLayoutFile, listed,
                    kIceBlocks, listed > kIceBlocks ? "the first ones are laid" : "those are laid");
    }
    for (std::size_t index = 0; index < listed && index < kIceBlocks; ++index) {
        const auto* entry = positions->get<engine::Dictionary>(index);
        if (!entry) {
            engine::log("ZWSCSkating: entry %zu of \"%s\" in %s is not a dictionary", index, kIceKey,
                        kLayoutFile);
            continue;
        }
        engine::Sprite* block = engine::Sprite::createWithSpriteFrameName(kIceFrame);
        block->setPosition(static_cast<float>(entry->intForKey(kXKey)),
                           static_cast<float>(entry->intForKey(kYKey)));
        // The tag follows the place in the file: entry 3 gets 54 even if entry 2 was skipped.
        // changeIce() therefore removes the whole tag range and not just a count of blocks.
        addChild(block, kIceZOrder, kFirstIceTag + static_cast<int>(index));
        iceBlocks->addObject(block);
    }
    // Taken from the list after the loop, so skipped entries do not count. addHand() compares with
    // it to tell whether the child has broken anything yet.
    iceBlocksLaid = iceBlocks->count();
    if (iceBlocksLaid == 0) {
        // Without any ice to break the veil would never lift: the pond is open from the start.
        changeIce();
        return;
    }
    after(kHandSeconds, &ZWSCSkating::addHand);
}

void ZWSCSkating::addFlash() {
    // Clears an earlier snowfall first, so that a repeated call does not stack two under one tag.
    removeChildByTag(kSnowTag);
    engine::ParticleSystem* snow = engine::ParticleSystem::create(kSnowEffect);
    snow->setAutoRemoveOnFinish(true);
    snow->setPosition(kSnowPosition);
    addChild(snow, kSnowZOrder, kSnowTag);
}

void ZWSCSkating::addHand() {
    // Only while no block has been broken (all eleven with a complete layout file).
    if (iceBlocks->count() != iceBlocksLaid) {
        return;
    }
    engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName(kHandFrame);
    hand->setPosition(kHandPosition);
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(kHandPulseSeconds, kHandPulseScale),
         engine::ScaleTo::create(kHandPulseSeconds, 1.0f), engine::DelayTime::create(kHandRest)})));
    addChild(hand, kHandZOrder, kHandTag);
}

// Runs on the screen and not on a sprite. A sprite replaced or removed meanwhile therefore does
// not cancel the step, which has to look its sprite up again.
void ZWSCSkating::after(float seconds, void (ZWSCSkating::*step)()) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create([this, step] { (this->*step)(); })}));
}

// ---- Touches ----

void ZWSCSkating::onTouchesBegan(const engine::TouchSet& touches) {
    // Each finger of a multi-touch is handled on its own, so two fingers can break two blocks or
    // start two acts at once.
    for (const engine::Touch* touch : touches) {
        touchAt(convertTouchToNodeSpace(touch));
    }
}

void ZWSCSkating::touchAt(Vec2 point) {
    // The ice takes all touches until changeIce() runs, so a tap in the short wait after the last
    // break does not yet reach the cast.
    if (iceStage) {
        breakIceAt(point);
        return;
    }
    // Five independent tests: one touch can start several acts.
    if (canHitEle && hits(kEleTag, point)) {
        tapSkier(kElephant);
    }
    if (canHitCroc && hits(kCrocTag, point)) {
        tapSkier(kCrocodile);
    }
    if (canHitLion && hits(kLionTag, point)) {
        tapLion();
    }
    if (canHitMouse && hits(kMouseTag, point)) {
        tapMouse();
    }
    if (canHitSled && hits(kSledTag, point)) {
        runSled();
    }
}

// False for a sprite that does not exist, so a handler called after a hit may rely on its sprite
// being there.
bool ZWSCSkating::hits(int tag, Vec2 point) const {
    const engine::Node* node = getChildByTag(tag);
    return node && node->getBoundingBox().containsPoint(point);
}

// Puts a new sprite with the given frame at the old one's place and under its tag. Removing the
// old node with cleanup ends its endless idle animation, which would otherwise overwrite the
// frames of the act; scale, rotation and opacity start fresh too. Null when there was no sprite.
engine::Sprite* ZWSCSkating::replaceSprite(int tag, const char* frame, int zOrder) {
    engine::Node* old = getChildByTag(tag);
    if (!old) {
        return nullptr;
    }
    // Read before the removal, since the parent may hold the last reference to the old sprite.
    const Vec2 at = old->getPosition();
    old->removeFromParent(true);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    addChild(sprite, zOrder, tag);
    return sprite;
}

// ---- Ice stage ----

void ZWSCSkating::breakIceAt(Vec2 point) {
    // Every block under the finger cracks, so no tap is lost on a block hidden by another. The walk
    // goes over a copy because each break takes its block out of the list.
    const std::vector<engine::RefPtr<engine::Ref>> blocks = iceBlocks->items();
    for (const engine::RefPtr<engine::Ref>& item : blocks) {
        auto* block = dynamic_cast<engine::Sprite*>(item.get());
        if (block && block->getBoundingBox().containsPoint(point)) {
            breakIce(block);
        }
    }
}

void ZWSCSkating::breakIce(engine::Sprite* block) {
    removeChildByTag(kHandTag);
    // Taking the block out of the list keeps it from being broken twice. It remains a child so
    // that its crack can play, and changeIce() removes it later.
    iceBlocks->removeObject(block);
    engine::AudioEngine::getInstance().playEffect(kCrackSound);
    play(kIceCrack, block, false);
    addWords(kIceWord);
    // Each break schedules its own check instead of testing for the last block here, which leaves
    // time for the crack to be seen.
    after(kChangeIceSeconds, &ZWSCSkating::changeIce);
}

void ZWSCSkating::changeIce() {
    // With blocks left the check does nothing. Two breaks close together can both find the list
    // empty; the second run then has nothing more to remove.
    if (iceBlocks->count() != 0) {
        return;
    }
    iceStage = false;
    for (std::size_t index = 0; index < kIceBlocks; ++index) {
        removeChildByTag(kFirstIceTag + static_cast<int>(index));
    }
    removeChildByTag(kVeil.tag);
}

// ---- Word boards ----

void ZWSCSkating::addWords(int kind) {
    // Shows the board of a kind, plays its voice and sets a timer that removes or hides it. Acts
    // that slide the board call this first, because the board may not exist before.
    const WordBoard* board = wordBoard(kind);
    if (!board) {
        return;
    }
    engine::Node* shown = getChildByTag(board->tag);
    if (shown) {
        // Returns before the timer and the sound, so a second block broken within 0.6 s neither
        // prolongs the board nor repeats the word.
        if (board->again == Again::Ignored) {
            return;
        }
        if (board->again == Again::AtHome) {
            shown->setPosition(board->home);
        }
        shown->setVisible(true);
    } else {
        shown = engine::Sprite::createWithSpriteFrameName(board->frame);
        shown->setPosition(board->home);
        addChild(shown, board->zOrder, board->tag);
    }
    // Picks the ending from the table. The action runs on the board itself and hands that node to
    // the chosen method, so no second lookup by tag is needed.
    const auto later =
        board->then == Then::Remove ? &ZWSCSkating::removeWordIce : &ZWSCSkating::blockMethodForHidden;
    shown->runAction(engine::Sequence::create(
        {engine::DelayTime::create(board->shownSeconds),
         engine::CallFuncN::create([this, later](engine::Node* node) { (this->*later)(node); })}));
    engine::AudioEngine::getInstance().playEffect(board->sound);
}

void ZWSCSkating::removeWordIce(engine::Node* node) {
    node->removeFromParent(true);
}

void ZWSCSkating::blockMethodForHidden(engine::Node* node) {
    node->setVisible(false);
}

void ZWSCSkating::skatingPlayEffect(engine::Node* /*node*/, const char* file) {
    engine::AudioEngine::getInstance().playEffect(file);
}

// ---- Lion act ----

void ZWSCSkating::tapLion() {
    // Cleared first, so further taps are ignored until changeHitLion(), 1.6 + 0.9 + 2.4 = 4.9 s
    // later.
    canHitLion = false;
    addWords(kLionWantsWord);
    replaceSprite(kLionTag, kLionStillFrame, kLionActZOrder);
    after(kActDelay, &ZWSCSkating::jumpLion);
}

void ZWSCSkating::jumpLion() {
    if (engine::Node* lion = getChildByTag(kLionTag)) {
        lion->runAction(path(kLionJump));
        play(kLionJumpFrames, lion, false);
    }
    // Scheduled outside the null check, so the chain reaches changeHitLion() even without a
    // sprite.
    after(kLionRunAfterJump, &ZWSCSkating::runLion);
}

void ZWSCSkating::runLion() {
    addWords(kLionSkatingWord);
    if (engine::Node* board = getChildByTag(kLionBoardTag)) {
        board->runAction(engine::Sequence::create(
            {engine::MoveTo::create(kLionBoardSlideIn.seconds, kLionBoardSlideIn.to),
             engine::DelayTime::create(kLionBoardRest),
             engine::MoveTo::create(kLionBoardSlideOut.seconds, kLionBoardSlideOut.to)}));
    }
    // Frames, path and mirroring run side by side because they change different properties. The
    // mirroring takes 1.19 + 0.01 twice, 2.4 s in all, so the lion turns at 1.2 s and faces as
    // before when the act ends.
    if (engine::Node* lion = getChildByTag(kLionTag)) {
        play(kLionSkate, lion, false);
        lion->runAction(path(kLionLoop));
        lion->runAction(engine::Sequence::create({engine::DelayTime::create(kLionMirrorEvery), mirror(),
                                                  engine::DelayTime::create(kLionMirrorEvery), mirror()}));
    }
    after(kLionFirstBump, &ZWSCSkating::lionHitSled);
    after(kLionSecondBump, &ZWSCSkating::lionHitSled);
    after(kLionActEnd, &ZWSCSkating::changeHitLion);
}

void ZWSCSkating::lionHitSled() {
    const bool onItsWay = sledState == kLionBumpStates[0] || sledState == kLionBumpStates[1];
    // A bump counts only while the act is on. runSled() itself refuses if the sled is still
    // sliding, although sledState then already names the following slide.
    if (onItsWay && !canHitLion) {
        runSled();
    }
}

void ZWSCSkating::changeHitLion() {
    if (engine::Node* lion = getChildByTag(kLionTag)) {
        play(kLionHello, lion, true);
    }
    canHitLion = true;
}

// ---- Mouse act ----

void ZWSCSkating::tapMouse() {
    // Closed until changeHitMouse(), 1.6 + 0.4 + 3 = 5 s later.
    canHitMouse = false;
    addWords(kMouseWantsWord);
    if (engine::Sprite* mouse = replaceSprite(kMouseTag, kMouseStillFrame, kMouseActZOrder)) {
        play(kMouseSay, mouse, false);
    }
    after(kActDelay, &ZWSCSkating::jumpMouse);
}

void ZWSCSkating::jumpMouse() {
    if (engine::Node* mouse = getChildByTag(kMouseTag)) {
        mouse->runAction(engine::MoveTo::create(kMouseJump.seconds, kMouseJump.to));
        play(kMouseJumpFrames, mouse, false);
    }
    after(kMouseJump.seconds, &ZWSCSkating::runMouse);
}

void ZWSCSkating::runMouse() {
    if (engine::Node* mouse = getChildByTag(kMouseTag)) {
        play(kMouseSkate, mouse, false);
        mouse->runAction(path(kMouseLoop));
        // The mouse turns once, at 1.6 s, just after its second leg ends at x 950 and it heads
        // left. It stays mirrored until changeHitMouse().
        mouse->runAction(engine::Sequence::create({engine::DelayTime::create(kMouseMirrorAt), mirror()}));
    }
    after(kMouseWordAt, &ZWSCSkating::addMouseWord);
    after(kMouseBumpAt, &ZWSCSkating::mouseHitSled);
    after(kMouseActEnd, &ZWSCSkating::changeHitMouse);
}

void ZWSCSkating::addMouseWord() {
    addWords(kMouseSkatingWord);
    if (engine::Node* board = getChildByTag(kMouseBoardTag)) {
        board->runAction(path(kMouseBoardSlide));
    }
}

void ZWSCSkating::mouseHitSled() {
    // State 2 means the sled has begun or finished the slide of state 1, which ends at x 300 to
    // 329, to the left of the mouse at that moment.
    if (sledState == kMouseBumpState && !canHitMouse) {
        runSled();
    }
}

void ZWSCSkating::changeHitMouse() {
    if (engine::Node* mouse = getChildByTag(kMouseTag)) {
        play(kMouseHello, mouse, true);
        mouse->runAction(engine::MoveTo::create(kMouseHome.seconds, kMouseHome.to));
        // Sets the scale outright, ending the single mirroring, so the mouse faces as at first
        // however the act went.
        mouse->setScaleX(1);
    }
    canHitMouse = true;
}

// ---- Skier acts ----

void ZWSCSkating::tapSkier(const SkierScript& skier) {
    // Used without a null check: touchAt() calls this only after hits() has found the sprite.
    const engine::Node* sprite = getChildByTag(skier.tag);
    // Beyond the line the skier sets off, as the elephant does from x 298. Behind it, as at the
    // waiting place x 210, a tap can merely move it up, and only once the other skier has left the
    // start.
    if (sprite->getPosition().x > kStartLineX) {
        tapFlag(skier) = false;
        addWords(skier.wordKind);
        after(kActDelay, skier.run);
    } else if (const SkierScript& other = otherSkier(skier);
               awayFlag(other) == 1 || !getChildByTag(other.tag)) {
        // Without the other skier in the layout file nobody would ever make room: a tap does.
        stepForward(skier);
    }
}

void ZWSCSkating::runEle() {
    runSkier(kElephant);
}

void ZWSCSkating::runCroc() {
    runSkier(kCrocodile);
}

void ZWSCSkating::runSkier(const SkierScript& skier) {
    // Not away yet: for the first 0.5 s the skier is still on the slope, and a tap must not bring
    // the other one forward.
    awayFlag(skier) = 0;
    engine::Sprite* runner = replaceSprite(skier.tag, skier.runFrame, kSkierRunZOrder);
    if (!runner) {
        return;
    }
    const char* first = skier.firstSound;
    const char* second = skier.secondSound;
    // The second delay is the difference of the two times: for the elephant 0.1 s, then 0.5 - 0.1
    // = 0.4 s more. secondSoundAt must therefore not be smaller than firstSoundAt.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(skier.firstSoundAt),
         engine::CallFuncN::create([this, first](engine::Node* n) { skatingPlayEffect(n, first); }),
         engine::DelayTime::create(skier.secondSoundAt - skier.firstSoundAt),
         engine::CallFuncN::create([this, second](engine::Node* n) { skatingPlayEffect(n, second); })}));

    play(skier.runFrames, runner, false);
    std::vector<engine::FiniteTimeAction*> down;
    for (std::size_t leg = 0; leg < std::size(kPathSeconds); ++leg) {
        down.push_back(engine::MoveTo::create(kPathSeconds[leg], skier.pathDown[leg]));
    }
    // Path, tilt and return are separate sequences on one sprite. The path ends at 1.1 s and the
    // return starts to move at 3 s, so the two never pull at the position together.
    runner->runAction(engine::Sequence::create(down));
    runner->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kTiltWait), engine::RotateTo::create(kTiltSeconds, kFirstTilt),
         engine::DelayTime::create(kTiltWait), engine::RotateTo::create(kTiltSeconds, skier.lowestTilt),
         engine::DelayTime::create(kLevelWait), engine::RotateTo::create(kLevelSeconds, 0),
         engine::FadeTo::create(kVanishSeconds, 0)}));

    showWordAndRun();
    after(kAwayAt, skier.fly);

    const auto otherStepsForward = skier.otherStepsForward;
    // Re-entry, fade-in and climb end at 4.2 s. The other skier is called forward at that point,
    // before this one moves into the waiting place it leaves, and the turn has passed over at 4.4
    // s.
    runner->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBackAt), engine::MoveTo::create(kReentrySeconds, skier.reentry),
         engine::FadeTo::create(kReappearSeconds, 255),
         engine::MoveTo::create(kClimbSeconds, skier.climbTarget),
         engine::CallFunc::create([this, otherStepsForward] { (this->*otherStepsForward)(); }),
         engine::MoveTo::create(kToWaitingSeconds, skier.waitingPlace)}));
    after(kTapsAgainAt, skier.changeHit);
}

void ZWSCSkating::eleFly() {
    // Stays 1 through the return and the waiting, until the elephant steps forward or runs again.
    eleAway = 1;
}

void ZWSCSkating::crocFly() {
    crocAway = 1;
}

void ZWSCSkating::changeHitEle() {
    canHitEle = true;
}

void ZWSCSkating::changeHitCroc() {
    canHitCroc = true;
}

void ZWSCSkating::moveElePosition() {
    stepForward(kElephant);
}

void ZWSCSkating::moveCrocPosition() {
    stepForward(kCrocodile);
}

// Moves a waiting skier up to the start and starts its idle animation. Reached from the other
// skier's climb or from a tap, so it checks for itself whether the skier is really waiting.
void ZWSCSkating::stepForward(const SkierScript& skier) {
    engine::Node* sprite = getChildByTag(skier.tag);
    if (!sprite) {
        return;
    }
    const float x = sprite->getPosition().x;
    // Keeps out a skier on the slope or already at the start. It also drops a second call once the
    // step has carried the skier to x 220 or beyond.
    if (x <= skier.windowFrom || x >= skier.windowTo) {
        return;
    }
    // Back in line: from now on the other skier can no longer be tapped forward past this one.
    awayFlag(skier) = 0;
    sprite->runAction(engine::MoveTo::create(kStepForwardSeconds, skier.startPlace));
    after(kStepForwardSeconds, skier.changeHit);
    play(skier.waitFrames, sprite, true);
}

bool& ZWSCSkating::tapFlag(const SkierScript& skier) {
    return skier.tag == kEleTag ? canHitEle : canHitCroc;
}

int& ZWSCSkating::awayFlag(const SkierScript& skier) {
    return skier.tag == kEleTag ? eleAway : crocAway;
}

void ZWSCSkating::showWordAndRun() {
    if (engine::Node* word = getChildByTag(kSkiingWordTag)) {
        // The voice is chosen about 0.31 s after the run starts, when the runner is far enough
        // down for its x to tell who is skiing.
        word->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kSkiingWordWait), engine::FadeTo::create(kSkiingWordFadeSeconds, 255),
             engine::CallFunc::create([this] { playSkiingWordSound(); })}));
    }
}

void ZWSCSkating::playSkiingWordSound() {
    if (engine::Node* word = getChildByTag(kSkiingWordTag)) {
        word->runAction(engine::Sequence::create({engine::DelayTime::create(kSkiingWordShown),
                                                  engine::FadeTo::create(kSkiingWordFadeSeconds, 0)}));
    }
    // A skier missing from the layout file has no x: std::optional orders it below every number,
    // so it never counts as on the slope nor keeps the other skier's voice away.
    const std::optional<float> eleX = xOf(kEleTag);
    const std::optional<float> crocX = xOf(kCrocTag);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The elephant speaks only while the crocodile is not far off to the right: with the crocodile
    // out at x 1364 neither test holds and no voice is played.
    if (eleX > kEleVoiceFromX && crocX < kEleVoiceCrocBelowX) {
        audio.playEffect(kEleSkiingVoice);
    } else if (crocX > kCrocVoiceFromX && crocX < kCrocVoiceToX) {
        audio.playEffect(kCrocSkiingVoice);
    }
}

// An empty result for a missing sprite, so that callers do not mistake it for one standing at x 0.
std::optional<float> ZWSCSkating::xOf(int tag) const {
    const engine::Node* node = getChildByTag(tag);
    return node ? std::optional<float>(node->getPosition().x) : std::nullopt;
}

// ---- Sled ----

void ZWSCSkating::runSled() {
    engine::Node* sled = getChildByTag(kSledTag);
    // Tested here as well as in touchAt(), because the lion and the mouse call this directly and
    // may meet a sled that is still sliding.
    if (!canHitSled || !sled) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect(kSledSound);
    canHitSled = false;
    // The clock is cut to whole seconds, so the same second gives the same draw. lrand48() is
    // never negative, so the remainder taken for a spread stays between 0 and the spread minus 1.
    srand48(static_cast<long>(engine::Clock::getInstance().nowSeconds()));
    const long draw = lrand48();
    const SledCycleStep* step = sledCycleStep(sledState, draw);
    // Advanced as the slide starts, so sledState names the slide that comes next and not the one
    // under way.
    sledState = step->next;
    // Kept in a variable because its duration times the return of the taps. The moves suit that
    // better than the turns, which are as long or shorter in each row: 0.6 s against 0.6 s in
    // state 0, 2.2 s against 1.1 s in the even variant of state 4.
    engine::FiniteTimeAction* moves = sledSequence(step->moves, draw);
    sled->runAction(moves);
    sled->runAction(sledSequence(step->turns, draw));
    // Taps come back when the moves end, so that a tap never starts a slide under a running one.
    after(moves->getDuration(), &ZWSCSkating::changeHitSled);
}

void ZWSCSkating::changeHitSled() {
    canHitSled = true;
}

// Returned by value: a snapshot that does not follow later changes and cannot be used to alter the
// game.
SkatingFlags ZWSCSkating::flags() const {
    return {.iceStage = iceStage,
            .canHitEle = canHitEle,
            .canHitCroc = canHitCroc,
            .canHitLion = canHitLion,
            .canHitMouse = canHitMouse,
            .canHitSled = canHitSled,
            .sledState = sledState,
            .eleAway = eleAway,
            .crocAway = crocAway};
}
