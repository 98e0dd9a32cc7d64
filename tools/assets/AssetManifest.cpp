/*
 * Holds the asset tree as constexpr tables: which sheets, images, data files, particle effects and
 * sounds exist, what they show or say, and which of them a screen uses. Small art helpers build
 * the rows, the rows refer to one another by path text, and accessors hand out spans over the
 * arrays. Lookups share one linear search, findBy, and give a pointer into a table or null.
 * frameNames() turns a sheet's compact ranges and patterns into full frame names. The tables are
 * constants, so calls need no order and no lock.
 */
#include "tools/assets/AssetManifest.h"

#include <algorithm>
#include <array>

namespace winter::assets {
namespace {

using std::string_view;

// The helpers fix the paint kind, so a row states just size, subject and style. They are constexpr
// because the tables that call them are. A string_view keeps no copy, so the arguments have to be
// literals or other text that lives as long as the tables.
constexpr Art emoji(int w, int h, string_view subject, string_view style = {}) {
    return Art{w, h, Paint::Emoji, subject, style};
}
constexpr Art label(int w, int h, string_view text, string_view style = {}) {
    return Art{w, h, Paint::Label, text, style};
}
constexpr Art backdrop(int w, int h, string_view place, string_view style = {}) {
    return Art{w, h, Paint::Backdrop, place, style};
}
// Caption comes before style, so a styled panel without a caption has to pass {} in between, as in
// panel(390, 100, {}, "ice"). Without the {}, "ice" would become the caption.
constexpr Art panel(int w, int h, string_view caption = {}, string_view style = {}) {
    return Art{w, h, Paint::Panel, caption, style};
}
// The worn pieces travel in the style field, and both texts are required, unlike in the helpers
// above. The worn text can hold several emoji in a row: the last dressing step passes five in one
// string.
constexpr Art doll(int w, int h, string_view face, string_view worn) {
    return Art{w, h, Paint::Doll, face, worn};
}

// ---- Word tables ----

constexpr std::array<string_view, 14> kUnitWords = {
    "snow", "snowflake", "snowball", "snowman", "skating", "skiing", "ice",
    "cold", "jacket",    "hat",      "scarf",   "gloves",  "pants",  "air-conditioning"};

// ---- Particle keys (the engine's particle property-list format) ----

constexpr KeySpec kParticleKeys[] = {
    {"duration", ValueType::Number},
    {"maxParticles", ValueType::Integer, 1, 2000},
    {"emissionRate", ValueType::Number},
    {"particleLifespan", ValueType::Number},
    {"particleLifespanVariance", ValueType::Number},
    {"speed", ValueType::Number},
    {"speedVariance", ValueType::Number},
    {"angle", ValueType::Number},
    {"angleVariance", ValueType::Number},
    {"gravityx", ValueType::Number},
    {"gravityy", ValueType::Number},
    {"startParticleSize", ValueType::Number},
    {"startParticleSizeVariance", ValueType::Number},
    {"finishParticleSize", ValueType::Number},
    {"finishParticleSizeVariance", ValueType::Number},
    {"startColorRed", ValueType::Number},
    {"startColorRedVariance", ValueType::Number},
    {"startColorGreen", ValueType::Number},
    {"startColorGreenVariance", ValueType::Number},
    {"startColorBlue", ValueType::Number},
    {"startColorBlueVariance", ValueType::Number},
    {"startColorAlpha", ValueType::Number},
    {"startColorAlphaVariance", ValueType::Number},
    {"finishColorRed", ValueType::Number},
    {"finishColorRedVariance", ValueType::Number},
    {"finishColorGreen", ValueType::Number},
    {"finishColorGreenVariance", ValueType::Number},
    {"finishColorBlue", ValueType::Number},
    {"finishColorBlueVariance", ValueType::Number},
    {"finishColorAlpha", ValueType::Number},
    {"finishColorAlphaVariance", ValueType::Number},
    {"sourcePositionVariancex", ValueType::Number},
    {"sourcePositionVariancey", ValueType::Number},
    {"blendAdditive", ValueType::Integer, 0, 1},
    {"textureFileName", ValueType::AssetPath},
};

// ---- Sprite sheets ----

constexpr string_view kLetterEntries[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                          "S", "T", "U", "V", "W", "X", "Y", "Z", "0"};

// Main unit menu.
constexpr FrameSpec kUnitMenuFrames[] = {
    {"lion.png", emoji(220, 240, "🦁")},
    {"lionHand.png", emoji(90, 90, "🐾")},
    {"snowBall.png", emoji(48, 48, "⚪")},
    {"touchBegin.png", emoji(230, 230, "🏡", "glow")},
    {"touchEnd.png", emoji(230, 230, "🏡", "pressed")},
};
// Buttons come in begin and end pairs of the same size and caption, the end picture adding the
// "pressed" style. A pair with unequal sizes would make the button jump when its picture is
// swapped.
constexpr FrameSpec kUnitMenu1Frames[] = {
    {"btn1begin.png", label(200, 110, "Cards")},     {"btn1end.png", label(200, 110, "Cards", "pressed")},
    {"btn2begin.png", label(200, 110, "Read")},      {"btn2end.png", label(200, 110, "Read", "pressed")},
    {"btn3begin.png", label(200, 110, "Ice house")}, {"btn3end.png", label(200, 110, "Ice house", "pressed")},
    {"btn4begin.png", label(200, 110, "Quiz")},      {"btn4end.png", label(200, 110, "Quiz", "pressed")},
};

// Winter home.
constexpr FrameSpec kHomeFrames[] = {
    {"s74point.png", emoji(90, 90, "👆")},        {"s74pond.png", panel(390, 100, {}, "ice")},
    {"s74skis.png", emoji(150, 150, "⛷")},       {"s74house.png", emoji(250, 250, "🏠")},
    {"s74tree.png", emoji(120, 150, "🌲")},       {"s74cloud.png", emoji(170, 110, "☁")},
    {"s74flake.png", emoji(90, 90, "❄")},        {"s74sled.png", emoji(100, 80, "🛷")},
    {"s74snowmanbig.png", emoji(190, 220, "⛄")}, {"s74deer.png", emoji(130, 130, "🦌")},
    {"s74rabbit.png", emoji(100, 100, "🐇")},     {"s74flag.png", emoji(80, 80, "🚩")},
    {"s74penguin.png", emoji(100, 110, "🐧")},
};
// Both ends are included: s74smoke gives six frames, and s74snowman starts at 3 and gives 3, 4 and
// 5. The frames of a range share one Art, so a frame that needs its own picture belongs in the
// fixed list. With the 13 fixed names the sheet has 13 + 6 + 3 = 22 frames.
constexpr FrameRange kHomeRanges[] = {
    {"s74smoke", 1, 6, emoji(100, 100, "💨")},
    {"s74snowman", 3, 5, emoji(70, 70, "🧤")},
};

// Flash cards: word pictures in flash-card order, their Chinese sides, and the letters.
constexpr FrameSpec kFlashCardFrames[] = {
    {"Flashcard_buttonL.png", emoji(90, 90, "⬅")},
    {"Flashcard_buttonR.png", emoji(90, 90, "➡")},
    {"Flashcard_buttonbg.png", panel(120, 120, {}, "round")},
    {"Flashcard_pic1.png", emoji(300, 260, "🌨")},
    {"Flashcard_pic2.png", emoji(300, 260, "❄")},
    {"Flashcard_pic3.png", emoji(300, 260, "⚪", "snowball")},
    {"Flashcard_pic4.png", emoji(300, 260, "⛄")},
    {"Flashcard_pic5.png", emoji(300, 260, "⛸")},
    {"Flashcard_pic6.png", emoji(300, 260, "⛷")},
    {"Flashcard_pic7.png", emoji(300, 260, "🧊")},
    {"Flashcard_pic8.png", emoji(300, 260, "🥶")},
    {"Flashcard_pic9.png", emoji(300, 260, "🧥")},
    {"Flashcard_pic10.png", emoji(300, 260, "🎩")},
    {"Flashcard_pic11.png", emoji(300, 260, "🧣")},
    {"Flashcard_pic12.png", emoji(300, 260, "🧤")},
    {"Flashcard_pic13.png", emoji(300, 260, "👖")},
    {"Flashcard_pic14.png", emoji(300, 260, "🌬", "machine")},
    {"Flashcard_picC1.png", label(420, 160, "xuě")},
    {"Flashcard_picC2.png", label(420, 160, "xuěhuā")},
    {"Flashcard_picC3.png", label(420, 160, "xuěqiú")},
    {"Flashcard_picC4.png", label(420, 160, "xuěrén")},
    {"Flashcard_picC5.png", label(420, 160, "huábīng")},
    {"Flashcard_picC6.png", label(420, 160, "huáxuě")},
    {"Flashcard_picC7.png", label(420, 160, "bīng")},
    {"Flashcard_picC8.png", label(420, 160, "lěng")},
    {"Flashcard_picC9.png", label(420, 160, "jiākè")},
    {"Flashcard_picC10.png", label(420, 160, "màozi")},
    {"Flashcard_picC11.png", label(420, 160, "wéijīn")},
    {"Flashcard_picC12.png", label(420, 160, "shǒutào")},
    {"Flashcard_picC13.png", label(420, 160, "kùzi")},
    {"Flashcard_picC14.png", label(420, 160, "kōngtiáo")},
};
// Each pattern gives one frame per entry of kLetterEntries, which has 26 letters and "0":
// "grayletter%s.png" becomes grayletterA.png to grayletterZ.png and grayletter0.png. Three
// patterns make 3 x 27 = 81 names. The Art names no letter, since one row serves all the entries;
// the style tells the three sets apart.
constexpr FramePattern kFlashCardLetters[] = {
    {"grayletter%s.png", kLetterEntries, Art{56, 70, Paint::Letter, {}, "gray"}},
    {"letter%s.png", kLetterEntries, Art{56, 70, Paint::Letter, {}, "color"}},
    {"letterSmall%s.png", kLetterEntries, Art{50, 62, Paint::Letter, {}, "small"}},
};
// Written out because numberedFrame() adds no leading zero: a range from 1 to 2 would give
// Flashcard_jack1.png, not Flashcard_jack01.png.
constexpr FrameSpec kJackFrames[] = {
    {"Flashcard_jack01.png", label(130, 80, "EN")},
    {"Flashcard_jack02.png", label(130, 80, "CN", "warm")},
};

// Picture quiz: pictures in the quiz's own word order.
constexpr FrameSpec kQuizPictureFrames[] = {
    {"s80pic1.png", emoji(150, 150, "🌨")},
    {"s80pic2.png", emoji(150, 150, "❄")},
    {"s80pic3.png", emoji(150, 150, "⚪", "snowball")},
    {"s80pic4.png", emoji(150, 150, "⛄")},
    {"s80pic5.png", emoji(150, 150, "⛸")},
    {"s80pic6.png", emoji(150, 150, "⛷")},
    {"s80pic7.png", emoji(150, 150, "🥶")},
    {"s80pic8.png", emoji(150, 150, "🧊")},
    {"s80pic9.png", emoji(150, 150, "🧣")},
    {"s80pic10.png", emoji(150, 150, "🧥")},
    {"s80pic11.png", emoji(150, 150, "🎩")},
    {"s80pic12.png", emoji(150, 150, "🧤")},
    {"s80pic13.png", emoji(150, 150, "👖")},
    {"s80pic14.png", emoji(150, 150, "🌬", "machine")},
    {"s80word1.png", label(260, 120, "snow", "low")},
    {"s80word2.png", label(260, 120, "snowflake", "low")},
    {"s80word3.png", label(260, 120, "snowball", "low")},
    {"s80word4.png", label(260, 120, "snowman", "low")},
    {"s80word5.png", label(260, 120, "skating", "low")},
    {"s80word6.png", label(260, 120, "skiing", "low")},
    {"s80word7.png", label(260, 120, "cold", "low")},
    {"s80word8.png", label(260, 120, "ice", "low")},
    {"s80word9.png", label(260, 120, "scarf", "low")},
    {"s80word10.png", label(260, 120, "jacket", "low")},
    {"s80word11.png", label(260, 120, "hat", "low")},
    {"s80word12.png", label(260, 120, "gloves", "low")},
    {"s80word13.png", label(260, 120, "pants", "low")},
    {"s80word14.png", label(260, 120, "air-conditioning", "low")},
    {"s80dialogbox.png", panel(420, 160, {}, "bubble")},
};
// Goes into the same sheet as kQuizRanges. The names start with Flash_, s65 or s73, so a prefix
// does not tell which sheet holds a frame.
constexpr FrameSpec kQuizFrames[] = {
    {"Flash_Sign.png", panel(150, 90, "Score", "score")},
    {"s65line.png", panel(10, 320, {}, "rope")},
    {"s73tree.png", emoji(160, 200, "🌲")},
    {"s73ground.png", panel(1024, 110, {}, "snowbank")},
    {"s73cloud.png", emoji(180, 120, "☁")},
};
// The six lion ranges share one size, 220 by 220, and differ in style and frame count. They give 7
// + 11 + 8 + 10 + 4 + 4 = 44 frames, and the three boards bring the ranges to 47.
constexpr FrameRange kQuizRanges[] = {
    {"s65wait", 1, 7, emoji(220, 220, "🦁")},       {"s65say", 1, 11, emoji(220, 220, "🦁", "talk")},
    {"s65point", 1, 8, emoji(220, 220, "🦁", "👉")}, {"s65happy", 1, 10, emoji(220, 220, "🦁", "🎉")},
    {"s65no", 1, 4, emoji(220, 220, "🦁", "❌")},    {"s65sad", 1, 4, emoji(220, 220, "🦁", "💧")},
    {"s65board", 1, 3, panel(210, 190, {}, "board")},
};

// Follow-read.
constexpr FrameRange kDog1Ranges[] = {
    {"t11Dog_breathe", 1, 6, emoji(300, 300, "🐶")},
    {"t11Dog_wait", 1, 11, emoji(300, 300, "🐶", "🦴")},
};
// The dog is spread over three sheets with 17, 15 and 9 frames. All of them are 300 by 300, so
// frames from different sheets can follow one another without a jump in size.
constexpr FrameRange kDog2Ranges[] = {
    {"t11Dog_point", 1, 6, emoji(300, 300, "🐶", "👉")},
    {"t11Dog_hear", 1, 3, emoji(300, 300, "🐶", "👂")},
    {"t11Dog_saying", 1, 6, emoji(300, 300, "🐶", "talk")},
};
// The prefix begins with the whole of t11Dog_point, a range in the sheet before. The full names
// still differ, t11Dog_point1.png against t11Dog_pointmuch1.png, but code that matched on a prefix
// alone would mix them.
constexpr FrameRange kDog3Ranges[] = {
    {"t11Dog_pointmuch", 1, 9, emoji(300, 300, "🐶", "❗")},
};
// The rabbit has 3 + 2 + 2 + 2 + 3 + 2 = 14 frames against 41 for the dog. The words differ too,
// t13r_listen here and t11Dog_hear there, so changing the prefix does not turn one animal's name
// into the other's.
constexpr FrameRange kRabbitRanges[] = {
    {"t13r_breath", 1, 3, emoji(300, 300, "🐰")},      {"t13r_wait", 1, 2, emoji(300, 300, "🐰", "🥕")},
    {"t13r_point", 1, 2, emoji(300, 300, "🐰", "👉")},  {"t13r_listen", 1, 2, emoji(300, 300, "🐰", "👂")},
    {"t13r_say", 1, 3, emoji(300, 300, "🐰", "talk")}, {"t13r_sad", 1, 2, emoji(300, 300, "🐰", "💧")},
};
// kFollowReadSheets gives the sheet made from these frames for followMe/SKFollowReadSprite.plist.
// A frame which that property list names therefore belongs here or in kFollowMeBgRanges, not in
// the larger followMe sheet.
constexpr FrameSpec kFollowMeBgFrames[] = {
    {"t14board.png", panel(500, 220, {}, "chalkboard")},
    {"t14pen.png", emoji(90, 90, "🖊")},
    {"t14crayon.png", emoji(90, 90, "🖍")},
    {"t14eraser.png", emoji(90, 90, "🧽")},
    {"t14book.png", emoji(110, 110, "📖")},
};
constexpr FrameRange kFollowMeBgRanges[] = {
    {"t14last", 1, 2, emoji(90, 90, "⬅")},
    {"t14next", 1, 2, emoji(90, 90, "➡")},
};
constexpr FrameSpec kFollowMeFrames[] = {
    {"t13picture1.png", emoji(260, 260, "🌨")},
    {"t13picture2.png", emoji(260, 260, "❄")},
    {"t13picture3.png", emoji(260, 260, "⚪", "snowball")},
    {"t13picture4.png", emoji(260, 260, "⛄")},
    {"t13picture5.png", emoji(260, 260, "⛸")},
    {"t13picture6.png", emoji(260, 260, "⛷")},
    {"t13picture7.png", emoji(260, 260, "🧊")},
    {"t13picture8.png", emoji(260, 260, "🥶")},
    {"t13picture9.png", emoji(260, 260, "🧥")},
    {"t13picture10.png", emoji(260, 260, "🎩")},
    {"t13picture11.png", emoji(260, 260, "🧣")},
    {"t13picture12.png", emoji(260, 260, "🧤")},
    {"t13picture13.png", emoji(260, 260, "👖")},
    {"t13picture14.png", emoji(260, 260, "🌬", "machine")},
    {"t13picture16.png", emoji(260, 260, "🧥", "🧣")},
    {"t13picture17.png", emoji(260, 260, "🌨", "⛄")},
    {"t13picture18.png", emoji(260, 260, "⚪", "snowball")},
    {"t13picture19.png", emoji(260, 260, "⛸", "🦁")},
    {"t13picture20.png", emoji(260, 260, "⛷", "🦁")},
    {"t13picture21.png", emoji(260, 260, "⛄", "talk")},
    {"t13word1.png", label(170, 50, "snow")},
    {"t13word2.png", label(170, 50, "snowflake")},
    {"t13word3.png", label(170, 50, "snowball")},
    {"t13word4.png", label(170, 50, "snowman")},
    {"t13word5.png", label(170, 50, "skating")},
    {"t13word6.png", label(170, 50, "skiing")},
    {"t13word7.png", label(170, 50, "ice")},
    {"t13word8.png", label(170, 50, "cold")},
    {"t13word9.png", label(170, 50, "jacket")},
    {"t13word10.png", label(170, 50, "hat")},
    {"t13word11.png", label(170, 50, "scarf")},
    {"t13word12.png", label(170, 50, "gloves")},
    {"t13word13.png", label(170, 50, "pants")},
    {"t13word14.png", label(170, 50, "air-conditioning")},
    {"t13word16.png", label(330, 80, "I want to get dressed.")},
    {"t13word17.png", label(330, 80, "I want to play in the snow.")},
    {"t13word18.png", label(330, 80, "I want to play snowballs.")},
    {"t13word19.png", label(330, 80, "I want to go skating.")},
    {"t13word20.png", label(330, 80, "I want to go skiing.")},
    {"t13word21.png", label(330, 80, "I am a snowman.")},
    {"t14listen.png", emoji(110, 110, "👂")},
    {"t14listen1.png", emoji(110, 110, "👂", "pressed")},
};
constexpr FrameRange kFollowMeRanges[] = {
    {"t14turn", 1, 7, panel(300, 220, {}, "page")},
};

// Skating.
constexpr FrameSpec kSkateFrames[] = {
    {"s77crocstand.png", emoji(170, 130, "🐊", "⛷")},
    {"uislide.png", emoji(100, 100, "👆")},
    {"s77ice.png", label(200, 80, "ice")},
    {"s77skating.png", label(220, 80, "skating")},
    {"s77goskating.png", label(380, 90, "I want to go skating")},
    {"s77skiing.png", label(220, 80, "skiing")},
    {"s77guskiing.png", label(300, 90, "Go skiing!")},
    {"s77sled.png", emoji(150, 110, "🛷")},
    {"s77tree.png", emoji(120, 150, "🌲")},
    {"s77flag.png", emoji(70, 70, "🚩")},
};
// The range s77ice gives s77ice1.png to s77ice6.png and so does not clash with the fixed
// s77ice.png, the label with the word. Case counts: s77mouseSay has a capital where s77mousejump
// has none. Lengths go from 2 frames for s77crocwait to 21 for s77mousehollo, 75 in all.
constexpr FrameRange kSkateRanges[] = {
    {"s77elepskiling", 1, 4, emoji(170, 150, "🐘", "⛷")},
    {"s77elepwait", 1, 5, emoji(170, 150, "🐘")},
    {"s77crocwait", 1, 2, emoji(170, 130, "🐊")},
    {"s77crocskiling", 1, 4, emoji(170, 130, "🐊", "⛷")},
    {"s77lionhallo", 1, 10, emoji(160, 160, "🦁", "👋")},
    {"s77lionjump", 1, 6, emoji(160, 160, "🦁")},
    {"s77lionskate", 1, 4, emoji(160, 160, "🦁", "⛸")},
    {"s77mousehollo", 1, 21, emoji(120, 120, "🐭", "👋")},
    {"s77mouseSay", 1, 5, emoji(120, 120, "🐭", "talk")},
    {"s77mousejump", 1, 4, emoji(120, 120, "🐭")},
    {"s77mouseskate", 1, 4, emoji(120, 120, "🐭", "⛸")},
    {"s77ice", 1, 6, emoji(110, 90, "🧊", "crack")},
};

// Ice-house game.
constexpr FrameSpec kIceHouseFrames[] = {
    {"s79bg.png", backdrop(1024, 768, "icehouse")},
    {"s79bg_Snow.png", panel(1132, 140, {}, "snowdrift")},
    {"s79dream1.png", panel(190, 170, {}, "bubble")},
    {"s79doorA.png", panel(90, 130, {}, "door")},
    {"s79doorB.png", panel(90, 130, {}, "door")},
    {"s79outline1.png", panel(112, 72, {}, "outline")},
    {"s79outline2.png", panel(112, 72, {}, "outline")},
    {"s79outline3.png", panel(112, 72, {}, "outline")},
    {"s79outline4.png", panel(112, 72, {}, "outline")},
    {"s79outline5.png", panel(112, 72, {}, "outline")},
    {"s79outline6.png", panel(112, 72, {}, "outline")},
    {"s79outline7.png", panel(112, 72, {}, "outline")},
    {"s79outline8.png", panel(112, 72, {}, "outline")},
    {"s79outline9.png", panel(112, 72, {}, "outline")},
    {"s79outline10.png", panel(112, 72, {}, "outline")},
    {"s79outline11.png", panel(112, 72, {}, "outline")},
    {"s79outline12.png", panel(112, 72, {}, "outline")},
    {"s79outline13.png", panel(112, 72, {}, "outline")},
    {"s79outline14.png", panel(112, 72, {}, "outline")},
    {"s79igloo.png", emoji(120, 120, "🌲")},
    {"s79pic1.png", emoji(90, 90, "🌨")},
    {"s79pic2.png", emoji(90, 90, "❄")},
    {"s79pic3.png", emoji(90, 90, "⚪", "snowball")},
    {"s79pic4.png", emoji(90, 90, "⛄")},
    {"s79pic5.png", emoji(90, 90, "⛸")},
    {"s79pic6.png", emoji(90, 90, "⛷")},
    {"s79pic7.png", emoji(90, 90, "🧊")},
    {"s79pic8.png", emoji(90, 90, "🥶")},
    {"s79pic9.png", emoji(90, 90, "🧥")},
    {"s79pic10.png", emoji(90, 90, "🎩")},
    {"s79pic11.png", emoji(90, 90, "🧣")},
    {"s79pic12.png", emoji(90, 90, "🧤")},
    {"s79pic13.png", emoji(90, 90, "👖")},
    {"s79pic14.png", emoji(90, 90, "🌬", "machine")},
    {"s79want1.png", emoji(110, 110, "🌨")},
    {"s79want2.png", emoji(110, 110, "❄")},
    {"s79want3.png", emoji(110, 110, "⚪", "snowball")},
    {"s79want4.png", emoji(110, 110, "⛄")},
    {"s79want5.png", emoji(110, 110, "⛸")},
    {"s79want6.png", emoji(110, 110, "⛷")},
    {"s79want7.png", emoji(110, 110, "🧊")},
    {"s79want8.png", emoji(110, 110, "🥶")},
    {"s79want9.png", emoji(110, 110, "🧥")},
    {"s79want10.png", emoji(110, 110, "🎩")},
    {"s79want11.png", emoji(110, 110, "🧣")},
    {"s79want12.png", emoji(110, 110, "🧤")},
    {"s79want13.png", emoji(110, 110, "👖")},
    {"s79want14.png", emoji(110, 110, "🌬", "machine")},
};
// Bricks have the same 112 by 72 size as the outlines in the fixed list, and there are fourteen of
// each, so a brick covers an outline exactly. Change both sizes together. The ranges give 14 + 9 +
// 4 + 5 + 4 = 36 frames, next to 48 fixed ones.
constexpr FrameRange kIceHouseRanges[] = {
    {"s79brick", 1, 14, panel(112, 72, {}, "brick")},   {"s79ready", 1, 9, emoji(170, 170, "🦁")},
    {"s79work", 1, 4, emoji(150, 150, "🦁", "walk")}, {"s79smoke", 1, 5, emoji(120, 120, "💨")},
    {"s79lionv", 1, 4, emoji(190, 190, "🦁", "🎉")},
};

// Dressing-up game: the room, the dog and the rabbit.
constexpr FrameSpec kRoomFrames[] = {
    {"S75Word_Air.png", label(330, 80, "air-conditioning")},
    {"s75Bj_Shadow.png", panel(260, 50, {}, "shadow")},
    {"75Winteriscoming.png", label(440, 100, "Winter is coming")},
    {"75Iwanttoget.png", label(440, 100, "I want to get dressed")},
    {"75Iwanttoplay.png", label(440, 100, "I want to play")},
    {"s75Hand_AirOff.png", emoji(150, 150, "✋", "remote")},
    {"s75Hand_AirOn.png", emoji(150, 150, "✋", "🔴")},
    {"s75Hand.png", emoji(150, 150, "✋")},
    {"S75Doorframe.png", panel(260, 560, {}, "doorframe")},
    {"s75Hand_Jaket.png", emoji(130, 130, "🧥")},
    {"s75Hand_Pants.png", emoji(130, 130, "👖")},
    {"s75Hand_Hat.png", emoji(130, 130, "🎩")},
    {"s75Hand_Scarf.png", emoji(130, 130, "🧣")},
    {"s75Hand_Gloves.png", emoji(130, 130, "🧤")},
    {"S75Word_Jacket.png", label(300, 90, "jacket")},
    {"S75Word_Pants.png", label(300, 90, "pants")},
    {"S75Word_Hat.png", label(300, 90, "hat")},
    {"S75Word_Scarf.png", label(300, 90, "scarf")},
    {"S75Word_Gloves.png", label(300, 90, "gloves")},
};
// Prefixes mix s75 and S75, and the case is part of the name: there is an S75Wind1.png but no
// s75Wind1.png. The doors, 200 by 480, are smaller than the 260 by 560 of S75Doorframe.png and so
// fit inside it.
constexpr FrameRange kRoomRanges[] = {
    {"s75Img_Air", 1, 3, emoji(230, 110, "🌬", "machine")},
    {"s75Hotwind", 1, 4, emoji(160, 120, "♨")},
    {"S75Wind", 1, 9, emoji(300, 200, "🌬")},
    {"S75Door", 1, 4, panel(200, 480, {}, "door")},
};
constexpr FrameSpec kDogRoomFrames[] = {{"dog111.png", emoji(240, 240, "🐕")}};
// The animals stand on their shadow (413, 242) with the body over the drop zones; each dressing
// adds its piece to the ones already on.
constexpr FrameRange kDogRoomRanges[] = {
    {"s75DogA_tremble", 1, 2, doll(300, 480, "🐶", "🥶")},
    {"s75DogB_Happy", 2, 21, doll(300, 480, "🐶", "♨")},
    {"s75DogC_Cold", 1, 3, doll(300, 480, "🐶", "❄")},
    {"s75DogD_Jacket", 1, 5, doll(300, 480, "🐶", "🧥")},
    {"s75DogD_Tr", 1, 4, doll(300, 480, "🐶", "🧥👖")},
    {"s75DogD_Cat", 1, 4, doll(300, 480, "🐶", "🧥👖🎩")},
    {"s75DogD_Scarf", 1, 3, doll(300, 480, "🐶", "🧥👖🎩🧣")},
    {"s75DogD_Glove", 1, 6, doll(300, 480, "🐶", "🧥👖🎩🧣🧤")},
};
constexpr FrameSpec kRabbitRoomFrames[] = {{"rabbit111.png", emoji(240, 240, "🐇")}};
// The same eight steps and worn pieces as for the dog, but other names and counts. The hat step is
// s75RabbitD_Hat here and s75DogD_Cat there; the jacket step has 4 frames against 5, the glove
// step 4 against 6. The happy range gives twenty frames, 2 to 21, with no number 1. In all the
// rabbit has 43 frames in ranges and the dog 47.
constexpr FrameRange kRabbitRoomRanges[] = {
    {"s75RabbitA_tremble", 1, 2, doll(300, 480, "🐰", "🥶")},
    {"s75RabbitB_Happy", 2, 21, doll(300, 480, "🐰", "♨")},
    {"s75RabbitC_Cold", 1, 3, doll(300, 480, "🐰", "❄")},
    {"s75RabbitD_Jacket", 1, 4, doll(300, 480, "🐰", "🧥")},
    {"s75RabbitD_Tr", 1, 3, doll(300, 480, "🐰", "🧥👖")},
    {"s75RabbitD_Hat", 1, 3, doll(300, 480, "🐰", "🧥👖🎩")},
    {"s75RabbitD_Scarf", 1, 4, doll(300, 480, "🐰", "🧥👖🎩🧣")},
    {"s75RabbitD_Glove", 1, 4, doll(300, 480, "🐰", "🧥👖🎩🧣🧤")},
};

// Snowman decorating: items 10 to 40, the snowman's parts, and the word boards.
constexpr FrameSpec kSnowThingsFrames[] = {
    {"s78Item10.png", emoji(80, 80, "🌭")},        {"s78Item11.png", emoji(70, 70, "🔘")},
    {"s78Item12.png", emoji(110, 110, "🥕")},      {"s78Item13.png", emoji(110, 110, "🍆")},
    {"s78Item14.png", emoji(100, 100, "🍓")},         {"s78Item15.png", emoji(110, 110, "🍌")},
    {"s78Item16.png", emoji(90, 90, "🔩")},           {"s78Item17.png", emoji(70, 70, "🔘")},
    {"s78Item18.png", emoji(80, 80, "🍓", "🍓")},      {"s78Item19.png", emoji(120, 80, "👓")},
    {"s78Item20.png", emoji(120, 80, "🕶")},       {"s78Item21.png", emoji(120, 80, "🥽")},
    {"s78Item22.png", emoji(120, 80, "👓", "⭐")},     {"s78Item23.png", emoji(130, 110, "🎩")},
    {"s78Item24.png", emoji(130, 110, "👒")},         {"s78Item25.png", emoji(130, 110, "🎓")},
    {"s78Item26.png", emoji(130, 110, "🧢")},      {"s78Item27.png", emoji(130, 110, "🪣")},
    {"s78Item28.png", emoji(130, 110, "🧢", "⭐")}, {"s78Item29.png", emoji(130, 130, "🏸")},
    {"s78Item30.png", emoji(130, 130, "🪝")},
};
// Items 31 to 40 continue the numbering of kSnowThingsFrames. Together the two sheets hold one
// picture for each tag that kPaletteKeys allows, 21 + 10 = 31. A new item number needs a frame in
// one of them and wider limits in the palette tables.
constexpr FrameSpec kNewElementFrames[] = {
    {"s78Item31.png", emoji(150, 150, "🌿")},
    {"s78Item32.png", emoji(160, 160, "🧹")},
    {"s78Item33.png", emoji(150, 150, "🩱")},
    {"s78Item34.png", emoji(150, 150, "🦺")},
    {"s78Item35.png", emoji(150, 150, "🦺", "⭐")},
    {"s78Item36.png", emoji(150, 150, "🦺", "❄")},
    {"s78Item37.png", emoji(170, 170, "👖")},
    {"s78Item38.png", emoji(170, 170, "👗")},
    {"s78Item39.png", emoji(170, 170, "👗", "⭐")},
    {"s78Item40.png", emoji(170, 170, "👗", "❄")},
    {"s78Bj_Car.png", panel(220, 700, {}, "palette")},
    {"s78Bj_Car1.png", panel(220, 90, {}, "palette")},
    {"s78Snowman_Head.png", emoji(150, 150, "⛄", "head")},
    {"s78Iamasnowman.png", label(320, 100, "I am a snowman!", "bubble")},
};
constexpr FrameSpec kSnowWordFrames[] = {
    {"S78Word_Buttons.png", label(260, 80, "buttons")},
    {"S78Word_Carrot.png", label(260, 80, "carrot")},
    {"S78Word_Eggplant.png", label(260, 80, "eggplant")},
    {"S78Word_Strawberry.png", label(260, 80, "strawberry")},
    {"S78Word_Banana.png", label(260, 80, "banana")},
    {"S78Word_Nail.png", label(260, 80, "nail")},
    {"S78Word_Glasses.png", label(260, 80, "glasses")},
    {"S78Word_Blinkers.png", label(260, 80, "blinkers")},
    {"S78Word_Goggles.png", label(260, 80, "goggles")},
    {"S78Word_Hat.png", label(260, 80, "hat")},
    {"S78Word_Cap.png", label(260, 80, "cap")},
    {"S78Word_Bucket.png", label(260, 80, "bucket")},
    {"S78Word_Racket.png", label(260, 80, "racket")},
    {"S78Word_Hook.png", label(260, 80, "hook")},
    {"S78Word_Branch.png", label(260, 80, "branch")},
    {"S78Word_Broom.png", label(260, 80, "broom")},
    {"S78Word_Vest.png", label(260, 80, "vest")},
    {"S78Word_Pants.png", label(260, 80, "pants")},
    {"S78Word_Skirt.png", label(260, 80, "skirt")},
};
// More boards of the same 260 by 80 size, in a sheet of their own. The prefix is not uniform:
// wordSausage.png lacks the S78Word_ of the others, so a board's name cannot be built from its
// word alone.
constexpr FrameSpec kNewAddWordFrames[] = {
    {"S78Word_Bad.png", label(260, 80, "")},
    {"wordSausage.png", label(260, 80, "sausage")},
    {"S78Word_Strawberries.png", label(260, 80, "strawberries")},
    {"S78Word_Swimwear.png", label(260, 80, "swimwear")},
};

// The columns are base path, texture kind, fixed frames, ranges and patterns. Columns left off at
// the end are empty, while one skipped in the middle needs {}: the dog sheets have no fixed
// frames, and the flash card sheet has patterns but no ranges. The base has no extension, as
// plistPath() and texturePath() add it. Other tables name a sheet by this exact text, so spellings
// such as FlashCrad and SonwThings have to be the same everywhere.
constexpr SheetSpec kSheets[] = {
    {"MainScene/images/unitMenu", TextureKind::Png, kUnitMenuFrames},
    {"MainScene/images/unitMenu1", TextureKind::Png, kUnitMenu1Frames},
    {"snowHome/images/s74homelist", TextureKind::Png, kHomeFrames, kHomeRanges},
    {"FlashCrad/image/winterFCImgOne-ipad", TextureKind::PvrCcz, kFlashCardFrames, {}, kFlashCardLetters},
    {"FlashCrad/image/jack", TextureKind::Png, kJackFrames},
    {"Test/image/s80Pics1-ipad", TextureKind::Png, kQuizPictureFrames},
    {"Test/image/s73ImgTwo-ipad", TextureKind::PvrCcz, kQuizFrames, kQuizRanges},
    {"followMe/t17dogAnimation1", TextureKind::Png, {}, kDog1Ranges},
    {"followMe/t17dogAnimation2", TextureKind::Png, {}, kDog2Ranges},
    {"followMe/t17dogAnimation3", TextureKind::Png, {}, kDog3Ranges},
    {"followMe/FollowMe_Rabbit", TextureKind::Png, {}, kRabbitRanges},
    {"followMe/FollowMeBg", TextureKind::Png, kFollowMeBgFrames, kFollowMeBgRanges},
    {"followMe/followMe", TextureKind::Png, kFollowMeFrames, kFollowMeRanges},
    {"Skate/image/s77ImgOne-ipad", TextureKind::Png, kSkateFrames, kSkateRanges},
    {"iceHouse/image/icehouse-ipad", TextureKind::Png, kIceHouseFrames, kIceHouseRanges},
    {"inHouse/image/inhouseImageTwo", TextureKind::Png, kRoomFrames, kRoomRanges},
    {"inHouse/image/inhouseImageOne", TextureKind::Png, kDogRoomFrames, kDogRoomRanges},
    {"inHouse/image/inhouseImageThree", TextureKind::Png, kRabbitRoomFrames, kRabbitRoomRanges},
    {"DecoratSnow/images/s78SonwThings", TextureKind::Png, kSnowThingsFrames},
    {"DecoratSnow/images/newElement", TextureKind::Png, kNewElementFrames},
    {"DecoratSnow/images/s78Word", TextureKind::Png, kSnowWordFrames},
    {"DecoratSnow/images/newAddWord", TextureKind::Png, kNewAddWordFrames},
};

// ---- Whole image files ----

constexpr ImageSpec kImages[] = {
    {"PublicImage/loading.png", backdrop(1280, 768, "loading")},
    {"PublicImage/UnitBtnBegin.png", label(100, 80, "Back")},
    {"PublicImage/UnitBtnEnd.png", label(100, 80, "Back", "pressed")},
    {"PublicImage/GameBtnBegin.png", label(90, 70, "Home")},
    {"PublicImage/GameBtnEnd.png", label(90, 70, "Home", "pressed")},
    {"PublicImage/uiline.png", panel(300, 16, {}, "dashes")},
    {"PublicImage/uislide.png", emoji(100, 100, "👆")},
    {"PublicImage/photoBegin.png", emoji(100, 100, "📷")},
    {"PublicImage/particle.png", emoji(32, 32, "❄")},
    {"MainScene/images/winterBg.jpg", backdrop(1024, 768, "Winter")},
    {"MainScene/images/t10-3en.png", label(150, 70, "Parents")},
    {"moreapp/home_more.png", label(120, 60, "More")},
    // The icon hangs at (120, 130) of the sign, whose anchor (0.52, 0.67) sits 30 units above the
    // screen's top at half size: the board fills the lower half of a tall picture.
    {"moreapp/more_board.png", panel(240, 520, {}, "sign")},
    {"moreapp/more_icon_default.png", emoji(114, 114, "🎮")},
    {"winLayer/winbg.png", backdrop(1024, 614, "Well done!", "win")},
    {"winLayer/win5.png", panel(720, 720, {}, "rays")},
    {"winLayer/win3.png", panel(520, 520, {}, "rays")},
    {"winLayer/winlion1.png", emoji(220, 220, "🦁", "🏆")},
    {"snowHome/images/s74bg.jpg", backdrop(1024, 768, "home")},
    {"snowHome/images/s74word.png", label(320, 110, "snowflake")},
    {"parentsReadScene/t10_4.jpg", backdrop(1024, 768, "parents", "indoor")},
    {"parentsReadScene/t10_112.png", label(500, 90, "For parents")},
    {"parentsReadScene/t10_8.png", label(300, 70, "Unit: Winter")},
    {"parentsReadScene/t10parentno.png", emoji(80, 80, "❌")},
    {"parentsReadScene/t10_22.png", panel(950, 560, {}, "frame")},
    {"parentsReadScene/t10_targetEn.png", panel(755, 723, "english", "goals")},
    {"parentsReadScene/t10_target.png", panel(755, 723, "pinyin", "goals")},
    {"FlashCrad/image/Flashcard_Bj1.jpg", backdrop(1024, 768, "cards")},
    {"FlashCrad/image/Flashcard_Bj2.jpg", backdrop(1024, 768, "cards", "warm")},
    {"Test/image/s73bg1.jpg", backdrop(1024, 768, "quiz")},
    {"Test/image/s73bg2.jpg", backdrop(1024, 768, "quiz", "dusk")},
    {"Test/image/s73bg3.jpg", backdrop(1024, 768, "quiz", "night")},
    {"Test/image/s80snowall.png", panel(1024, 130, {}, "snowwall")},
    {"followMe/t17bg.png", backdrop(1024, 614, "classroom", "indoor")},
    {"followMe/uiback.png", label(100, 80, "Back")},
    {"followMe/menu/t14menubg.jpg", backdrop(1024, 614, "follow me")},
    {"followMe/menu/t14menuword.png", label(520, 110, "Who reads with you?")},
    {"followMe/menu/t17dog.png", emoji(300, 300, "🐶")},
    {"followMe/menu/t13rabbit.png", emoji(300, 300, "🐰")},
    {"followMe/menu/t13back.png", label(100, 80, "Back")},
    {"Skate/image/s77bg.jpg", backdrop(1024, 768, "slope")},
    {"Skate/image/s77GrayView.png", panel(1024, 768, {}, "veil")},
    {"inHouse/image/s75Bj.jpg", backdrop(1024, 768, "room", "indoor")},
    {"DecoratSnow/images/s78Bj.jpg", backdrop(1024, 768, "snowman", "snowman-body")},
    {"DecoratSnow/images/s78bjWhite.png", panel(1280, 768, {}, "flash")},
};

// ---- Layout and data property lists ----

constexpr int kDesignWidth = 1280;
// Together with kDesignWidth this bounds the positions in the layout files, and the tables below
// follow if the design size changes. kHomeSpotKeys, for example, allows w_x from 0 to 1280 and w_y
// from 0 to 768.
constexpr int kDesignHeight = 768;

// Flash cards.
constexpr KeySpec kFlashCardRootKeys[] = {
    {"info", ValueType::Array}, {"PositionLeft", ValueType::Array}, {"PositionRight", ValueType::Array}};
// The two numbers after a type are the lowest and highest value, so lineNum is 1 or 2; keys
// without numbers state no limits. wordImg and wordC are frame names and go with the sheets in
// kFlashCardSheets.
constexpr KeySpec kFlashCardInfoKeys[] = {
    {"wordImg", ValueType::FrameName},     {"lineNum", ValueType::Integer, 1, 2},
    {"wCount", ValueType::Integer, 0, 18}, {"wCount2", ValueType::Integer, 0, 18},
    {"wordStr", ValueType::Array},         {"wordStr2", ValueType::Array},
    {"wordC", ValueType::FrameName}};
// Used by the two position tables of the flash cards just below. The winter home's own list has
// kThingKeys, with x and y, so a change here does not reach it.
constexpr KeySpec kHomeSpotKeys[] = {{"w_x", ValueType::Integer, 0, kDesignWidth},
                                     {"w_y", ValueType::Integer, 0, kDesignHeight}};
// The numbers are row counts, lowest first, then highest. info needs exactly 14 rows, as many as
// kUnitWords has words; the position lists give just the lowest, 9 on the left and 10 on the
// right. The table names have to match the root keys above, where all three are arrays.
constexpr TableSpec kFlashCardTables[] = {
    {"info", kFlashCardInfoKeys, 14, 14},
    {"PositionLeft", kHomeSpotKeys, 9},
    {"PositionRight", kHomeSpotKeys, 10},
};
// Used twice: in kDataFiles for the frame names of the property list, and in kScreens for the
// sheets of ZWSCFlashCard. A sheet added here reaches both. kQuizSheets and kHomeSheets are shared
// in the same way.
constexpr string_view kFlashCardSheets[] = {"FlashCrad/image/winterFCImgOne-ipad", "FlashCrad/image/jack"};

// Picture quiz.
constexpr KeySpec kQuizRootKeys[] = {{"infoAry", ValueType::Array}, {"giftsPosition", ValueType::Array}};
// Decorations may lie partly or wholly off the screen: 200 units of slack on each side let img_x
// run from -200 to 1480 and img_y from -200 to 968. The skating table uses the same key names
// without that slack.
constexpr KeySpec kDecorationKeys[] = {{"img", ValueType::FrameName},
                                       {"img_x", ValueType::Integer, -200, kDesignWidth + 200},
                                       {"img_y", ValueType::Integer, -200, kDesignHeight + 200},
                                       {"tag", ValueType::Integer, 1, 5},
                                       {"zOrder", ValueType::Integer, -1, 98}};
// Row keys are given for infoAry alone, and without a row count. giftsPosition is declared in
// kQuizRootKeys as an array, but nothing here describes its content. The file's row in kDataFiles
// names DataRule::QuizLayouts in addition.
constexpr TableSpec kQuizTables[] = {{"infoAry", kDecorationKeys}};
constexpr string_view kQuizSheets[] = {"Test/image/s80Pics1-ipad", "Test/image/s73ImgTwo-ipad"};

// Winter home.
constexpr KeySpec kThingKeys[] = {{"tag", ValueType::Integer, 1, 89},
                                  {"x", ValueType::Integer, 0, kDesignWidth},
                                  {"y", ValueType::Integer, 0, kDesignHeight},
                                  {"image-n", ValueType::FrameName}};
// Seven tags, matching the lowest row count of 7 in kHomeTables; keep the two numbers in step.
// They have gaps and are a small part of the 1 to 89 that kThingKeys allows, so they are listed
// one by one.
constexpr int kHomeTags[] = {11, 12, 13, 24, 25, 26, 28};
// The table has no name because the root of the property list is itself the array: kDataFiles
// marks the file RootKind::Array and gives it no root keys. SIZE_MAX leaves the number of rows
// open above 7. "tag" names the column that the values in kHomeTags refer to.
constexpr TableSpec kHomeTables[] = {{{}, kThingKeys, 7, SIZE_MAX, "tag", kHomeTags}};
// unitMenu is the main menu's sheet, so a change to its frames concerns the winter home as well.
constexpr string_view kHomeSheets[] = {"snowHome/images/s74homelist", "MainScene/images/unitMenu"};

// Follow-read.
constexpr KeySpec kFollowReadRootKeys[] = {{"FollowRead", ValueType::Array}};
// x is shifted by 120: it runs from -120 to 1160, as wide as the screen but moved left, while y
// keeps the plain 0 to 768. The flip and hidden keys have the type Boolean, which is not the same
// as an Integer limited to 0 and 1, as blendAdditive is.
constexpr KeySpec kFollowReadKeys[] = {{"x", ValueType::Integer, -120, kDesignWidth - 120},
                                       {"y", ValueType::Integer, 0, kDesignHeight},
                                       {"flipx", ValueType::Boolean},
                                       {"flipy", ValueType::Boolean},
                                       {"hidden", ValueType::Boolean},
                                       {"name", ValueType::FrameName},
                                       {"tag", ValueType::Integer},
                                       {"z", ValueType::Integer}};
// Six tags, the same number as the lowest row count in kFollowReadTables: 300 stands apart, 501 to
// 505 are consecutive.
constexpr int kFollowReadTags[] = {300, 501, 502, 503, 504, 505};
// Columns are filled by position, so the -1 has to be written for the 8 to land in the column
// after it. kPaletteTables has its 10 in the column that holds -1 here.
constexpr TableSpec kFollowReadTables[] = {
    {"FollowRead", kFollowReadKeys, 6, SIZE_MAX, "tag", kFollowReadTags, -1, 8}};
constexpr string_view kFollowReadSheets[] = {"followMe/FollowMeBg"};

// Skating.
constexpr KeySpec kSkateRootKeys[] = {{"infoAry", ValueType::Array}, {"icePosition", ValueType::Array}};
// Much like kDecorationKeys, yet positions have to lie on the screen, 0 to 1280 and 0 to 768, and
// tag and zOrder have no limits. The two arrays therefore cannot be merged.
constexpr KeySpec kSkateInfoKeys[] = {{"img_x", ValueType::Integer, 0, kDesignWidth},
                                      {"img_y", ValueType::Integer, 0, kDesignHeight},
                                      {"img", ValueType::FrameName},
                                      {"tag", ValueType::Integer},
                                      {"zOrder", ValueType::Integer}};
constexpr KeySpec kIcePositionKeys[] = {{"img_x", ValueType::Integer, 0, kDesignWidth},
                                        {"img_y", ValueType::Integer, 0, kDesignHeight}};
constexpr int kSkateTags[] = {3, 21, 22, 23, 24};
// Two kinds of limit: infoAry needs five rows or more, one for each of kSkateTags, while
// icePosition, with 11 for both numbers, needs exactly eleven.
constexpr TableSpec kSkateTables[] = {
    {"infoAry", kSkateInfoKeys, 5, SIZE_MAX, "tag", kSkateTags},
    {"icePosition", kIcePositionKeys, 11, 11},
};
// Holds the same path as kSkateSheetBases, which serves the screen. A second sheet whose frames
// the property list names would have to go in both lists.
constexpr string_view kSkateSheets[] = {"Skate/image/s77ImgOne-ipad"};

// Ice-house game.
constexpr KeySpec kIceHouseRootKeys[] = {{"icehouseImage", ValueType::Array}};
// The keys are image-h, x-h and y-h here, whereas kThingKeys has image-n, x and y. Key texts
// belong to the format of their property list, so the two cannot share one array although the
// position limits are equal.
constexpr KeySpec kIceHouseKeys[] = {{"image-h", ValueType::FrameName},
                                     {"tag", ValueType::Integer},
                                     {"x-h", ValueType::Integer, 0, kDesignWidth},
                                     {"y-h", ValueType::Integer, 0, kDesignHeight}};
// Fourteen tags, as many as there are outline frames, brick frames and words. They start at 2, so
// a tag is not a position counted from 1.
constexpr int kOutlineTags[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// At least fourteen rows, to have room for all of kOutlineTags; SIZE_MAX leaves space for rows
// with other tags. This table has a name, since icehouseImage is a key in a root dictionary.
constexpr TableSpec kIceHouseTables[] = {{"icehouseImage", kIceHouseKeys, 14, SIZE_MAX, "tag", kOutlineTags}};
constexpr string_view kIceHouseSheets[] = {"iceHouse/image/icehouse-ipad"};

// Snowman decorating.
constexpr KeySpec kPaletteKeys[] = {{"tag", ValueType::Integer, 10, 40}, {"image-n", ValueType::FrameName}};
// Exactly 31 rows, as many as there are tags from 10 to 40: 40 - 10 + 1 = 31. The tag list is
// empty, and the 10 after it equals the lowest tag. These numbers, the limits in kPaletteKeys and
// the frames s78Item10.png to s78Item40.png have to change together.
constexpr TableSpec kPaletteTables[] = {{{}, kPaletteKeys, 31, 31, "tag", {}, 10}};
// Both are needed: items 10 to 30 are in s78SonwThings and 31 to 40 in newElement. Without one of
// them, part of the palette's frame names would belong to no listed sheet. The sheets with word
// boards hold no items and are not listed.
constexpr string_view kPaletteSheets[] = {"DecoratSnow/images/s78SonwThings",
                                          "DecoratSnow/images/newElement"};

// The columns are path, kind of root, root keys, tables, sheets for the frame names and, in two
// rows, an extra rule. A file with an array root passes {} for its root keys and has one unnamed
// table; a dictionary names its arrays in the root keys. The data lists of the screens repeat
// these paths, so they have to be spelled alike in both places.
constexpr DataFileSpec kDataFiles[] = {
    {"FlashCrad/image/winterFlashcardList.plist", RootKind::Dictionary, kFlashCardRootKeys, kFlashCardTables,
     kFlashCardSheets, DataRule::FlashCardWords},
    {"Test/image/s73InFoList.plist", RootKind::Dictionary, kQuizRootKeys, kQuizTables, kQuizSheets,
     DataRule::QuizLayouts},
    {"snowHome/images/s74thingsList.plist", RootKind::Array, {}, kHomeTables, kHomeSheets},
    {"followMe/SKFollowReadSprite.plist", RootKind::Dictionary, kFollowReadRootKeys, kFollowReadTables,
     kFollowReadSheets},
    {"Skate/image/s77InFoList.plist", RootKind::Dictionary, kSkateRootKeys, kSkateTables, kSkateSheets},
    {"iceHouse/image/icehouseThing.plist", RootKind::Dictionary, kIceHouseRootKeys, kIceHouseTables,
     kIceHouseSheets},
    {"DecoratSnow/images/s78RightThings.plist", RootKind::Array, {}, kPaletteTables, kPaletteSheets},
};

// ---- Particle effects ----

constexpr ParticleSpec kParticles[] = {
    {"PublicImage/pubSnowDown.plist", "snowfall"},    {"snowHome/images/snow1.plist", "snowfall"},
    {"snowHome/images/snow2.plist", "snowfall"},      {"snowHome/images/snow3.plist", "snowfall"},
    {"FlashCrad/image/flashFC.plist", "sparkle"},     {"FlashCrad/image/fcRight.plist", "burst"},
    {"Test/image/selectRightFlash.plist", "sparkle"}, {"iceHouse/image/icehouseend.plist", "burst"},
};

// ---- Sounds ----

constexpr SoundSpec kSounds[] = {
    // Shared: the fourteen words, the sentences the skaters say, the click.
    {"PublicAudio/pubsnow.mp3", SoundKind::Speech, "snow"},
    {"PublicAudio/pubsnowflake.mp3", SoundKind::Speech, "snowflake"},
    {"PublicAudio/pubsnowball.mp3", SoundKind::Speech, "snowball"},
    {"PublicAudio/pubsnowman.mp3", SoundKind::Speech, "snowman"},
    {"PublicAudio/pubskating.mp3", SoundKind::Speech, "skating"},
    {"PublicAudio/pubskiing.mp3", SoundKind::Speech, "skiing"},
    {"PublicAudio/pubice.mp3", SoundKind::Speech, "ice"},
    {"PublicAudio/pubcold.mp3", SoundKind::Speech, "cold"},
    {"PublicAudio/pubjacket.mp3", SoundKind::Speech, "jacket"},
    {"PublicAudio/pubhat.mp3", SoundKind::Speech, "hat"},
    {"PublicAudio/pubscarf.mp3", SoundKind::Speech, "scarf"},
    {"PublicAudio/pubgloves.mp3", SoundKind::Speech, "gloves"},
    {"PublicAudio/pubpants.mp3", SoundKind::Speech, "pants"},
    {"PublicAudio/pubair-conditioning.mp3", SoundKind::Speech, "air conditioning"},
    {"PublicAudio/pubiwanttogoskating.mp3", SoundKind::Speech, "I want to go skating!", Speaker::Lion},
    {"PublicAudio/pubclick.mp3", SoundKind::Effect, "click"},
    // Main menu and winter home.
    {"MainScene/audio/unittitle.mp3", SoundKind::Speech, "Winter!"},
    {"snowHome/audio/s74backgroundmusic.mp3", SoundKind::Music, "home"},
    {"snowHome/audio/s74point.wav", SoundKind::Effect, "pop"},
    {"snowHome/audio/s74snowflake1.wav", SoundKind::Effect, "chime"},
    {"snowHome/audio/s74snowflake2.wav", SoundKind::Effect, "sparkle"},
    {"snowHome/audio/s74snowflake3.wav", SoundKind::Effect, "bells"},
    {"moreapp/more.mp3", SoundKind::Effect, "chime"},
    {"winLayer/applause.mp3", SoundKind::Effect, "applause"},
    // Flash cards.
    {"FlashCrad/video/snowC.mp3", SoundKind::ChineseSpeech, "雪"},
    {"FlashCrad/video/snowflakeC.mp3", SoundKind::ChineseSpeech, "雪花"},
    {"FlashCrad/video/snowballC.mp3", SoundKind::ChineseSpeech, "雪球"},
    {"FlashCrad/video/snowmanC.mp3", SoundKind::ChineseSpeech, "雪人"},
    {"FlashCrad/video/skatingC.mp3", SoundKind::ChineseSpeech, "滑冰"},
    {"FlashCrad/video/skiingC.mp3", SoundKind::ChineseSpeech, "滑雪"},
    {"FlashCrad/video/iceC.mp3", SoundKind::ChineseSpeech, "冰"},
    {"FlashCrad/video/coldC.mp3", SoundKind::ChineseSpeech, "冷"},
    {"FlashCrad/video/jacketC.mp3", SoundKind::ChineseSpeech, "夹克"},
    {"FlashCrad/video/hatC.mp3", SoundKind::ChineseSpeech, "帽子"},
    {"FlashCrad/video/scarfC.mp3", SoundKind::ChineseSpeech, "围巾"},
    {"FlashCrad/video/glovesC.mp3", SoundKind::ChineseSpeech, "手套"},
    {"FlashCrad/video/pantsC.mp3", SoundKind::ChineseSpeech, "裤子"},
    {"FlashCrad/video/airconditionC.mp3", SoundKind::ChineseSpeech, "空调"},
    {"FlashCrad/video/a.mp3", SoundKind::Speech, "a"},
    {"FlashCrad/video/b.mp3", SoundKind::Speech, "b"},
    {"FlashCrad/video/c.mp3", SoundKind::Speech, "c"},
    {"FlashCrad/video/d.mp3", SoundKind::Speech, "d"},
    {"FlashCrad/video/e.mp3", SoundKind::Speech, "e"},
    {"FlashCrad/video/f.mp3", SoundKind::Speech, "f"},
    {"FlashCrad/video/g.mp3", SoundKind::Speech, "g"},
    {"FlashCrad/video/h.mp3", SoundKind::Speech, "h"},
    {"FlashCrad/video/i.mp3", SoundKind::Speech, "i"},
    {"FlashCrad/video/j.mp3", SoundKind::Speech, "j"},
    {"FlashCrad/video/k.mp3", SoundKind::Speech, "k"},
    {"FlashCrad/video/l.mp3", SoundKind::Speech, "l"},
    {"FlashCrad/video/m.mp3", SoundKind::Speech, "m"},
    {"FlashCrad/video/n.mp3", SoundKind::Speech, "n"},
    {"FlashCrad/video/o.mp3", SoundKind::Speech, "o"},
    {"FlashCrad/video/p.mp3", SoundKind::Speech, "p"},
    {"FlashCrad/video/q.mp3", SoundKind::Speech, "q"},
    {"FlashCrad/video/r.mp3", SoundKind::Speech, "r"},
    {"FlashCrad/video/s.mp3", SoundKind::Speech, "s"},
    {"FlashCrad/video/t.mp3", SoundKind::Speech, "t"},
    {"FlashCrad/video/u.mp3", SoundKind::Speech, "u"},
    {"FlashCrad/video/v.mp3", SoundKind::Speech, "v"},
    {"FlashCrad/video/w.mp3", SoundKind::Speech, "w"},
    {"FlashCrad/video/x.mp3", SoundKind::Speech, "x"},
    {"FlashCrad/video/y.mp3", SoundKind::Speech, "y"},
    {"FlashCrad/video/z.mp3", SoundKind::Speech, "z"},
    {"FlashCrad/video/fcBtnMusic.mp3", SoundKind::Effect, "click"},
    {"FlashCrad/video/FcSankai.wav", SoundKind::Effect, "whoosh"},
    {"FlashCrad/video/fcwordRight.wav", SoundKind::Effect, "ding"},
    {"FlashCrad/video/wrongback.mp3", SoundKind::Effect, "buzz"},
    // Picture quiz.
    {"Test/audio/s65pointlion.mp3", SoundKind::Speech, "Look at me!", Speaker::Lion},
    {"Test/audio/s65yippee.mp3", SoundKind::Speech, "Yippee!", Speaker::Lion},
    {"Test/audio/s65good.mp3", SoundKind::Speech, "Good!", Speaker::Lion},
    {"Test/audio/s65welldone.mp3", SoundKind::Speech, "Well done!", Speaker::Lion},
    {"Test/audio/s65aoh.mp3", SoundKind::Speech, "Oh!", Speaker::Lion},
    {"Test/audio/s65nonono.mp3", SoundKind::Speech, "No, no, no.", Speaker::Lion},
    {"Test/audio/s65lionsad.wav", SoundKind::Effect, "sad"},
    {"Test/audio/s65carddown.mp3", SoundKind::Effect, "whoosh"},
    {"Test/audio/s65right.mp3", SoundKind::Effect, "ding"},
    {"Test/audio/s65wrong.mp3", SoundKind::Effect, "buzz"},
    {"Test/audio/s65cardseekvoice.wav", SoundKind::Effect, "swish"},
    {"Test/audio/s65backgroundmusic.mp3", SoundKind::Music, "quiz"},
    // Follow-read: the page voices and the opening instruction, in the voice format.
    {"followMe/word/pubsnow.wav", SoundKind::Voice, "snow"},
    {"followMe/word/pubsnowflake.wav", SoundKind::Voice, "snowflake"},
    {"followMe/word/pubsnowball.wav", SoundKind::Voice, "snowball"},
    {"followMe/word/pubsnowman.wav", SoundKind::Voice, "snowman"},
    {"followMe/word/pubskating.wav", SoundKind::Voice, "skating"},
    {"followMe/word/pubskiing.wav", SoundKind::Voice, "skiing"},
    {"followMe/word/pubice.wav", SoundKind::Voice, "ice"},
    {"followMe/word/pubcold.wav", SoundKind::Voice, "cold"},
    {"followMe/word/pubjacket.wav", SoundKind::Voice, "jacket"},
    {"followMe/word/pubhat.wav", SoundKind::Voice, "hat"},
    {"followMe/word/pubscarf.wav", SoundKind::Voice, "scarf"},
    {"followMe/word/pubgloves.wav", SoundKind::Voice, "gloves"},
    {"followMe/word/pubpants.wav", SoundKind::Voice, "pants"},
    {"followMe/word/pubair-conditioning.wav", SoundKind::Voice, "air conditioning"},
    {"followMe/word/pubiwanttogetdressed.wav", SoundKind::Voice, "I want to get dressed."},
    {"followMe/word/pubiwanttoplayin.wav", SoundKind::Voice, "I want to play in the snow."},
    {"followMe/word/pubiwanttosnowball.wav", SoundKind::Voice, "I want to play snowballs."},
    {"followMe/word/pubiwanttogoskating.wav", SoundKind::Voice, "I want to go skating."},
    {"followMe/word/pubiwanttogoskiing.wav", SoundKind::Voice, "I want to go skiing."},
    {"followMe/word/pubiamasnowman.wav", SoundKind::Voice, "I am a snowman."},
    {"followMe/audio/t10gendu.wav", SoundKind::Voice, "Listen, and say it after me."},
    {"followMe/audio/t10bgmusic.mp3", SoundKind::Music, "read"},
    {"followMe/audio/dogangry.wav", SoundKind::Effect, "growl"},
    {"followMe/audio/dogeat.wav", SoundKind::Effect, "munch"},
    {"followMe/audio/dogpointbook.wav", SoundKind::Effect, "pop"},
    {"followMe/audio/t10catwait.wav", SoundKind::Effect, "boing"},
    {"followMe/audio/t10catshake.wav", SoundKind::Effect, "rattle"},
    {"followMe/audio/t10clickeraser.wav", SoundKind::Effect, "rub"},
    {"followMe/audio/t10clickpen.wav", SoundKind::Effect, "tick"},
    {"followMe/audio/t10page.wav", SoundKind::Effect, "swish"},
    {"followMe/audio/titlefollowme.mp3", SoundKind::Speech, "Follow me!"},
    // Skating.
    {"Skate/audio/s77backgroundmusic.mp3", SoundKind::Music, "skate"},
    {"Skate/audio/s77pointice.wav", SoundKind::Effect, "crack"},
    {"Skate/audio/s77mouseskating.mp3", SoundKind::Speech, "skating", Speaker::Mouse},
    {"Skate/audio/s77mousewanttogo.mp3", SoundKind::Speech, "I want to go skating!", Speaker::Mouse},
    {"Skate/audio/s77crocwanttogo.mp3", SoundKind::Speech, "Let's go skiing!", Speaker::Skier},
    {"Skate/audio/s77eledown.wav", SoundKind::Effect, "whoosh"},
    {"Skate/audio/s77elefly.wav", SoundKind::Effect, "wheee"},
    {"Skate/audio/s77crocdown.wav", SoundKind::Effect, "whoosh"},
    {"Skate/audio/s77crocfly.wav", SoundKind::Effect, "wheee"},
    {"Skate/audio/s77eleskiing.mp3", SoundKind::Speech, "skiing", Speaker::Skier},
    {"Skate/audio/s77crocskiing.mp3", SoundKind::Speech, "skiing", Speaker::Skier},
    {"Skate/audio/s77sled.wav", SoundKind::Effect, "slide"},
    // Ice-house game.
    {"iceHouse/audio/s79iceflyin.wav", SoundKind::Effect, "whoosh"},
    {"iceHouse/audio/s79iceright.wav", SoundKind::Effect, "ding"},
    {"iceHouse/audio/s79icewrong.wav", SoundKind::Effect, "buzz"},
    {"iceHouse/audio/s79lionwalk.wav", SoundKind::Effect, "steps"},
    {"iceHouse/audio/s79alldone.wav", SoundKind::Effect, "fanfare"},
    {"SnowBallFight/audio/s76ilovewinter.mp3", SoundKind::Speech, "I love winter!", Speaker::Lion},
    // Dressing-up game.
    {"inHouse/audio/s75backgroundmusic.mp3", SoundKind::Music, "room"},
    {"inHouse/audio/s75handin.wav", SoundKind::Effect, "swish"},
    {"inHouse/audio/s75aircontrol.wav", SoundKind::Effect, "beep"},
    {"inHouse/audio/s75airwind.wav", SoundKind::Effect, "wind"},
    {"inHouse/audio/s75allclothesfinish.wav", SoundKind::Effect, "fanfare"},
    {"inHouse/audio/s75animalout.wav", SoundKind::Effect, "whoosh"},
    {"inHouse/audio/s75clothesok.wav", SoundKind::Effect, "ding"},
    {"inHouse/audio/s75windblow.wav", SoundKind::Effect, "wind"},
    {"inHouse/audio/s75dogjacket.mp3", SoundKind::Speech, "jacket", Speaker::Dog},
    {"inHouse/audio/s75dogpants.mp3", SoundKind::Speech, "pants", Speaker::Dog},
    {"inHouse/audio/s75doghat.mp3", SoundKind::Speech, "hat", Speaker::Dog},
    {"inHouse/audio/s75dogscarf.mp3", SoundKind::Speech, "scarf", Speaker::Dog},
    {"inHouse/audio/s75doggloves.mp3", SoundKind::Speech, "gloves", Speaker::Dog},
    {"inHouse/audio/s75dogsocold.mp3", SoundKind::Speech, "So cold!", Speaker::Dog},
    {"inHouse/audio/s75dogairconditioning.mp3", SoundKind::Speech, "air conditioning", Speaker::Dog},
    {"inHouse/audio/s75dogwanttodressed.mp3", SoundKind::Speech, "I want to get dressed.", Speaker::Dog},
    {"inHouse/audio/s75dogwanttoplay.mp3", SoundKind::Speech, "I want to play!", Speaker::Dog},
    {"inHouse/audio/s75rabbitjacket.mp3", SoundKind::Speech, "jacket", Speaker::Rabbit},
    {"inHouse/audio/s75rabbitpants.mp3", SoundKind::Speech, "pants", Speaker::Rabbit},
    {"inHouse/audio/s75rabbithat.mp3", SoundKind::Speech, "hat", Speaker::Rabbit},
    {"inHouse/audio/s75rabbitsarf.mp3", SoundKind::Speech, "scarf", Speaker::Rabbit},
    {"inHouse/audio/s75rabbitgloves.mp3", SoundKind::Speech, "gloves", Speaker::Rabbit},
    {"inHouse/audio/s75rabbitsocold.mp3", SoundKind::Speech, "So cold!", Speaker::Rabbit},
    {"inHouse/audio/s75rabbitairconditioning.mp3", SoundKind::Speech, "air conditioning", Speaker::Rabbit},
    {"inHouse/audio/s75rabbitwanttodressed.mp3", SoundKind::Speech, "I want to get dressed.",
     Speaker::Rabbit},
    {"inHouse/audio/s75rabbitwanttoplay.mp3", SoundKind::Speech, "I want to play!", Speaker::Rabbit},
    // Snowman decorating.
    {"DecoratSnow/audio/s78backgroundmusic.mp3", SoundKind::Music, "snowman"},
    {"DecoratSnow/audio/s78camera.mp3", SoundKind::Effect, "shutter"},
    {"DecoratSnow/audio/s78imasnowman.mp3", SoundKind::Speech, "I am a snowman!", Speaker::Snowman},
    {"DecoratSnow/audio/s78parton.wav", SoundKind::Effect, "pop"},
    {"DecoratSnow/audio/s78partsback.wav", SoundKind::Effect, "swish"},
    {"DecoratSnow/audio/pubsausage.mp3", SoundKind::Speech, "sausage"},
    {"DecoratSnow/audio/s78buttons.mp3", SoundKind::Speech, "buttons"},
    {"DecoratSnow/audio/s78carrot.mp3", SoundKind::Speech, "carrot"},
    {"DecoratSnow/audio/s78eggplant.mp3", SoundKind::Speech, "eggplant"},
    {"DecoratSnow/audio/s78strawberry.mp3", SoundKind::Speech, "strawberry"},
    {"DecoratSnow/audio/s78banana.mp3", SoundKind::Speech, "banana"},
    {"DecoratSnow/audio/s78nail.mp3", SoundKind::Speech, "nail"},
    {"DecoratSnow/audio/s78strawberrys.mp3", SoundKind::Speech, "strawberries"},
    {"DecoratSnow/audio/s78glasses.mp3", SoundKind::Speech, "glasses"},
    {"DecoratSnow/audio/s78blinkers.mp3", SoundKind::Speech, "blinkers"},
    {"DecoratSnow/audio/s78goggles.mp3", SoundKind::Speech, "goggles"},
    {"DecoratSnow/audio/s78hat.mp3", SoundKind::Speech, "hat"},
    {"DecoratSnow/audio/s78cap.mp3", SoundKind::Speech, "cap"},
    {"DecoratSnow/audio/s78bucket.mp3", SoundKind::Speech, "bucket"},
    {"DecoratSnow/audio/s78racket.mp3", SoundKind::Speech, "racket"},
    {"DecoratSnow/audio/s78hook.mp3", SoundKind::Speech, "hook"},
    {"DecoratSnow/audio/s78branch.mp3", SoundKind::Speech, "branch"},
    {"DecoratSnow/audio/s78broom.mp3", SoundKind::Speech, "broom"},
    {"DecoratSnow/audio/s78swimwear.mp3", SoundKind::Speech, "swimwear"},
    {"DecoratSnow/audio/s78vest.mp3", SoundKind::Speech, "vest"},
    {"DecoratSnow/audio/s78skirt.mp3", SoundKind::Speech, "skirt"},
};

// ---- Screens ----

constexpr string_view kWordSounds[] = {"PublicAudio/pubsnow.mp3",     "PublicAudio/pubsnowflake.mp3",
                                       "PublicAudio/pubsnowball.mp3", "PublicAudio/pubsnowman.mp3",
                                       "PublicAudio/pubskating.mp3",  "PublicAudio/pubskiing.mp3",
                                       "PublicAudio/pubice.mp3",      "PublicAudio/pubcold.mp3",
                                       "PublicAudio/pubjacket.mp3",   "PublicAudio/pubhat.mp3",
                                       "PublicAudio/pubscarf.mp3",    "PublicAudio/pubgloves.mp3",
                                       "PublicAudio/pubpants.mp3",    "PublicAudio/pubair-conditioning.mp3"};

constexpr string_view kLoadingImages[] = {"PublicImage/loading.png"};

// home_more.png is in the moreapp directory, yet it is this screen that lists it and not
// ZWMoreIconLayer. Go by these lists, not by directories, to see who uses a file.
constexpr string_view kMainImages[] = {"MainScene/images/winterBg.jpg", "MainScene/images/t10-3en.png",
                                       "moreapp/home_more.png"};
constexpr string_view kMainSheets[] = {"MainScene/images/unitMenu", "MainScene/images/unitMenu1"};
// Shared by ZWMainScene, ZWSCSkating and ZWDecoratSnowLayer. An effect added here is listed for
// all three; one meant for a single screen needs an array of its own.
constexpr string_view kSnowDown[] = {"PublicImage/pubSnowDown.plist"};
// The music is the winter home's track, which the ice-house list names as well. A shared file has
// one row in kSounds, so changing that row changes what all these screens play.
constexpr string_view kMainSounds[] = {"snowHome/audio/s74backgroundmusic.mp3",
                                       "MainScene/audio/unittitle.mp3", "PublicAudio/pubclick.mp3"};

constexpr string_view kMoreImages[] = {"moreapp/more_board.png", "moreapp/more_icon_default.png"};
// In the screen's row this stands in the last column, after three {}. With one {} too few it would
// be taken as the particle list, and the compiler would not object, since both columns take arrays
// of string_view.
constexpr string_view kMoreSounds[] = {"moreapp/more.mp3"};

constexpr string_view kGameBaseImages[] = {"PublicImage/UnitBtnBegin.png", "PublicImage/UnitBtnEnd.png"};
// The only sound of GameBaseLayer. kMainSounds names the same file itself, because a column takes
// one array and cannot join two.
constexpr string_view kClickSound[] = {"PublicAudio/pubclick.mp3"};
constexpr string_view kSnowBaseImages[] = {"PublicImage/GameBtnBegin.png", "PublicImage/GameBtnEnd.png"};

constexpr string_view kWinImages[] = {"winLayer/winbg.png", "winLayer/win5.png", "winLayer/win3.png",
                                      "winLayer/winlion1.png"};
constexpr string_view kWinSounds[] = {"winLayer/applause.mp3"};

// Repeats the button pair of kGameBaseImages, since a row in kScreens has no link to another row
// and has to name its files itself.
constexpr string_view kHomeImages[] = {"PublicImage/UnitBtnBegin.png", "PublicImage/UnitBtnEnd.png",
                                       "snowHome/images/s74bg.jpg", "snowHome/images/s74word.png"};
constexpr string_view kHomeData[] = {"snowHome/images/s74thingsList.plist"};
constexpr string_view kHomeParticles[] = {"snowHome/images/snow1.plist", "snowHome/images/snow2.plist",
                                          "snowHome/images/snow3.plist"};
// The word "snowflake" comes from PublicAudio; the home has no recording of it in its own
// directory. The three s74snowflake files are effects with different names: chime, sparkle and
// bells.
constexpr string_view kHomeSounds[] = {
    "snowHome/audio/s74backgroundmusic.mp3", "snowHome/audio/s74point.wav",
    "PublicAudio/pubsnowflake.mp3",          "snowHome/audio/s74snowflake1.wav",
    "snowHome/audio/s74snowflake2.wav",      "snowHome/audio/s74snowflake3.wav"};

// The row has images only. Both target boards are listed, t10_targetEn.png with the caption
// "english" and t10_target.png with "pinyin", at one size, 755 by 723, so either can take the
// other's place.
constexpr string_view kParentsImages[] = {
    "parentsReadScene/t10_4.jpg",       "parentsReadScene/t10_112.png", "parentsReadScene/t10_8.png",
    "parentsReadScene/t10parentno.png", "parentsReadScene/t10_22.png",  "parentsReadScene/t10_targetEn.png",
    "parentsReadScene/t10_target.png"};

constexpr string_view kFlashCardImages[] = {"FlashCrad/image/Flashcard_Bj1.jpg",
                                            "FlashCrad/image/Flashcard_Bj2.jpg"};
constexpr string_view kFlashCardData[] = {"FlashCrad/image/winterFlashcardList.plist"};
constexpr string_view kFlashCardParticles[] = {"FlashCrad/image/flashFC.plist",
                                               "FlashCrad/image/fcRight.plist"};
// Four groups: 14 English words, the same 14 in Chinese in the same order, the letters a to z, and
// 4 effects, 58 files in all. Chinese file names are the English word with a C, except the last,
// airconditionC.mp3 for pubair-conditioning.mp3, so they cannot all be built by rule. There is no
// recording for the "0" that kLetterEntries has.
constexpr string_view kFlashCardSounds[] = {
    "PublicAudio/pubsnow.mp3",         "PublicAudio/pubsnowflake.mp3",
    "PublicAudio/pubsnowball.mp3",     "PublicAudio/pubsnowman.mp3",
    "PublicAudio/pubskating.mp3",      "PublicAudio/pubskiing.mp3",
    "PublicAudio/pubice.mp3",          "PublicAudio/pubcold.mp3",
    "PublicAudio/pubjacket.mp3",       "PublicAudio/pubhat.mp3",
    "PublicAudio/pubscarf.mp3",        "PublicAudio/pubgloves.mp3",
    "PublicAudio/pubpants.mp3",        "PublicAudio/pubair-conditioning.mp3",
    "FlashCrad/video/snowC.mp3",       "FlashCrad/video/snowflakeC.mp3",
    "FlashCrad/video/snowballC.mp3",   "FlashCrad/video/snowmanC.mp3",
    "FlashCrad/video/skatingC.mp3",    "FlashCrad/video/skiingC.mp3",
    "FlashCrad/video/iceC.mp3",        "FlashCrad/video/coldC.mp3",
    "FlashCrad/video/jacketC.mp3",     "FlashCrad/video/hatC.mp3",
    "FlashCrad/video/scarfC.mp3",      "FlashCrad/video/glovesC.mp3",
    "FlashCrad/video/pantsC.mp3",      "FlashCrad/video/airconditionC.mp3",
    "FlashCrad/video/a.mp3",           "FlashCrad/video/b.mp3",
    "FlashCrad/video/c.mp3",           "FlashCrad/video/d.mp3",
    "FlashCrad/video/e.mp3",           "FlashCrad/video/f.mp3",
    "FlashCrad/video/g.mp3",           "FlashCrad/video/h.mp3",
    "FlashCrad/video/i.mp3",           "FlashCrad/video/j.mp3",
    "FlashCrad/video/k.mp3",           "FlashCrad/video/l.mp3",
    "FlashCrad/video/m.mp3",           "FlashCrad/video/n.mp3",
    "FlashCrad/video/o.mp3",           "FlashCrad/video/p.mp3",
    "FlashCrad/video/q.mp3",           "FlashCrad/video/r.mp3",
    "FlashCrad/video/s.mp3",           "FlashCrad/video/t.mp3",
    "FlashCrad/video/u.mp3",           "FlashCrad/video/v.mp3",
    "FlashCrad/video/w.mp3",           "FlashCrad/video/x.mp3",
    "FlashCrad/video/y.mp3",           "FlashCrad/video/z.mp3",
    "FlashCrad/video/fcBtnMusic.mp3",  "FlashCrad/video/FcSankai.wav",
    "FlashCrad/video/fcwordRight.wav", "FlashCrad/video/wrongback.mp3"};

constexpr string_view kQuizImages[] = {"Test/image/s73bg1.jpg", "Test/image/s73bg2.jpg",
                                       "Test/image/s73bg3.jpg", "Test/image/s80snowall.png"};
constexpr string_view kQuizData[] = {"Test/image/s73InFoList.plist"};
constexpr string_view kQuizParticles[] = {"Test/image/selectRightFlash.plist"};
// The words follow the order of s80pic1.png to s80pic14.png, not that of kUnitWords: cold is 7th
// and ice 8th, then come scarf, jacket and hat. A quiz index therefore points to other words in
// the flash card list. Twelve files of the quiz itself follow.
constexpr string_view kQuizSounds[] = {
    "PublicAudio/pubsnow.mp3",         "PublicAudio/pubsnowflake.mp3",
    "PublicAudio/pubsnowball.mp3",     "PublicAudio/pubsnowman.mp3",
    "PublicAudio/pubskating.mp3",      "PublicAudio/pubskiing.mp3",
    "PublicAudio/pubcold.mp3",         "PublicAudio/pubice.mp3",
    "PublicAudio/pubscarf.mp3",        "PublicAudio/pubjacket.mp3",
    "PublicAudio/pubhat.mp3",          "PublicAudio/pubgloves.mp3",
    "PublicAudio/pubpants.mp3",        "PublicAudio/pubair-conditioning.mp3",
    "Test/audio/s65pointlion.mp3",     "Test/audio/s65yippee.mp3",
    "Test/audio/s65good.mp3",          "Test/audio/s65welldone.mp3",
    "Test/audio/s65aoh.mp3",           "Test/audio/s65nonono.mp3",
    "Test/audio/s65lionsad.wav",       "Test/audio/s65carddown.mp3",
    "Test/audio/s65right.mp3",         "Test/audio/s65wrong.mp3",
    "Test/audio/s65cardseekvoice.wav", "Test/audio/s65backgroundmusic.mp3"};

constexpr string_view kFollowReadImages[] = {"followMe/t17bg.png", "followMe/uiback.png"};
// The three dog sheets and the one rabbit sheet hold the animals, followMe the pages and words.
// kFollowReadSheets names FollowMeBg alone, as that is the sheet for the property list, so it has
// to stay in this list too.
constexpr string_view kFollowReadSheetBases[] = {"followMe/t17dogAnimation1", "followMe/t17dogAnimation2",
                                                 "followMe/t17dogAnimation3", "followMe/FollowMe_Rabbit",
                                                 "followMe/FollowMeBg",       "followMe/followMe"};
constexpr string_view kFollowReadData[] = {"followMe/SKFollowReadSprite.plist"};
constexpr string_view kFollowReadSounds[] = {"followMe/word/pubsnow.wav",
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
                                             "followMe/audio/t10gendu.wav",
                                             "followMe/audio/t10bgmusic.mp3",
                                             "followMe/audio/dogangry.wav",
                                             "followMe/audio/dogeat.wav",
                                             "followMe/audio/dogpointbook.wav",
                                             "followMe/audio/t10catwait.wav",
                                             "followMe/audio/t10catshake.wav",
                                             "followMe/audio/t10clickeraser.wav",
                                             "followMe/audio/t10clickpen.wav",
                                             "followMe/audio/t10page.wav"};

// The dog and the rabbit are whole images here, 300 by 300 like the animation frames, so the menu
// needs none of the animation sheets.
constexpr string_view kFollowMenuImages[] = {"followMe/menu/t14menubg.jpg", "followMe/menu/t14menuword.png",
                                             "followMe/menu/t17dog.png", "followMe/menu/t13rabbit.png",
                                             "followMe/menu/t13back.png"};
constexpr string_view kFollowMenuSounds[] = {"followMe/audio/titlefollowme.mp3"};

constexpr string_view kSkateImages[] = {"Skate/image/s77bg.jpg", "Skate/image/s77GrayView.png"};
constexpr string_view kSkateSheetBases[] = {"Skate/image/s77ImgOne-ipad"};
constexpr string_view kSkateData[] = {"Skate/image/s77InFoList.plist"};
// The lion's sentence comes from PublicAudio, the mouse's from the game's own directory.
// pubiwanttogoskating.mp3 and s77mousewanttogo.mp3 have the same text in kSounds but different
// speakers, so neither can replace the other.
constexpr string_view kSkateSounds[] = {"Skate/audio/s77backgroundmusic.mp3",
                                        "Skate/audio/s77pointice.wav",
                                        "PublicAudio/pubice.mp3",
                                        "PublicAudio/pubskating.mp3",
                                        "PublicAudio/pubiwanttogoskating.mp3",
                                        "Skate/audio/s77mouseskating.mp3",
                                        "Skate/audio/s77mousewanttogo.mp3",
                                        "Skate/audio/s77crocwanttogo.mp3",
                                        "Skate/audio/s77eledown.wav",
                                        "Skate/audio/s77elefly.wav",
                                        "Skate/audio/s77crocdown.wav",
                                        "Skate/audio/s77crocfly.wav",
                                        "Skate/audio/s77eleskiing.mp3",
                                        "Skate/audio/s77crocskiing.mp3",
                                        "Skate/audio/s77sled.wav"};

// The background s79bg.png is a frame of this sheet, which is why the screen's image list is
// empty.
constexpr string_view kIceHouseSheetBases[] = {"iceHouse/image/icehouse-ipad"};
constexpr string_view kIceHouseData[] = {"iceHouse/image/icehouseThing.plist"};
constexpr string_view kIceHouseParticles[] = {"iceHouse/image/icehouseend.plist"};
constexpr string_view kIceHouseSounds[] = {"PublicAudio/pubsnow.mp3",
                                           "PublicAudio/pubsnowflake.mp3",
                                           "PublicAudio/pubsnowball.mp3",
                                           "PublicAudio/pubsnowman.mp3",
                                           "PublicAudio/pubskating.mp3",
                                           "PublicAudio/pubskiing.mp3",
                                           "PublicAudio/pubice.mp3",
                                           "PublicAudio/pubcold.mp3",
                                           "PublicAudio/pubjacket.mp3",
                                           "PublicAudio/pubhat.mp3",
                                           "PublicAudio/pubscarf.mp3",
                                           "PublicAudio/pubgloves.mp3",
                                           "PublicAudio/pubpants.mp3",
                                           "PublicAudio/pubair-conditioning.mp3",
                                           "iceHouse/audio/s79iceflyin.wav",
                                           "iceHouse/audio/s79iceright.wav",
                                           "iceHouse/audio/s79icewrong.wav",
                                           "iceHouse/audio/s79lionwalk.wav",
                                           "iceHouse/audio/s79alldone.wav",
                                           "SnowBallFight/audio/s76ilovewinter.mp3",
                                           "snowHome/audio/s74backgroundmusic.mp3"};

constexpr string_view kInHouseImages[] = {"inHouse/image/s75Bj.jpg"};
// The numbers in the names do not follow the content: Two is the room, One the dog and Three the
// rabbit.
constexpr string_view kInHouseSheetBases[] = {
    "inHouse/image/inhouseImageTwo", "inHouse/image/inhouseImageOne", "inHouse/image/inhouseImageThree"};
constexpr string_view kInHouseSounds[] = {"inHouse/audio/s75backgroundmusic.mp3",
                                          "inHouse/audio/s75handin.wav",
                                          "inHouse/audio/s75aircontrol.wav",
                                          "inHouse/audio/s75airwind.wav",
                                          "inHouse/audio/s75allclothesfinish.wav",
                                          "inHouse/audio/s75animalout.wav",
                                          "inHouse/audio/s75clothesok.wav",
                                          "inHouse/audio/s75windblow.wav",
                                          "inHouse/audio/s75dogjacket.mp3",
                                          "inHouse/audio/s75dogpants.mp3",
                                          "inHouse/audio/s75doghat.mp3",
                                          "inHouse/audio/s75dogscarf.mp3",
                                          "inHouse/audio/s75doggloves.mp3",
                                          "inHouse/audio/s75dogsocold.mp3",
                                          "inHouse/audio/s75dogairconditioning.mp3",
                                          "inHouse/audio/s75dogwanttodressed.mp3",
                                          "inHouse/audio/s75dogwanttoplay.mp3",
                                          "inHouse/audio/s75rabbitjacket.mp3",
                                          "inHouse/audio/s75rabbitpants.mp3",
                                          "inHouse/audio/s75rabbithat.mp3",
                                          "inHouse/audio/s75rabbitsarf.mp3",
                                          "inHouse/audio/s75rabbitgloves.mp3",
                                          "inHouse/audio/s75rabbitsocold.mp3",
                                          "inHouse/audio/s75rabbitairconditioning.mp3",
                                          "inHouse/audio/s75rabbitwanttodressed.mp3",
                                          "inHouse/audio/s75rabbitwanttoplay.mp3"};

// The three PublicImage files are in no other screen's list. s78bjWhite.png has the full design
// size, 1280 by 768, whereas the background is 1024 wide.
constexpr string_view kDecorateImages[] = {"DecoratSnow/images/s78Bj.jpg", "PublicImage/uiline.png",
                                           "PublicImage/uislide.png", "PublicImage/photoBegin.png",
                                           "DecoratSnow/images/s78bjWhite.png"};
// Items are split over s78SonwThings and newElement, word boards over s78Word and newAddWord, so
// all four are needed. kPaletteSheets names the two with items.
constexpr string_view kDecorateSheetBases[] = {"DecoratSnow/images/s78SonwThings",
                                               "DecoratSnow/images/s78Word", "DecoratSnow/images/newElement",
                                               "DecoratSnow/images/newAddWord"};
constexpr string_view kDecorateData[] = {"DecoratSnow/images/s78RightThings.plist"};
constexpr string_view kDecorateSounds[] = {"DecoratSnow/audio/s78backgroundmusic.mp3",
                                           "DecoratSnow/audio/s78camera.mp3",
                                           "DecoratSnow/audio/s78imasnowman.mp3",
                                           "DecoratSnow/audio/s78parton.wav",
                                           "DecoratSnow/audio/s78partsback.wav",
                                           "DecoratSnow/audio/pubsausage.mp3",
                                           "DecoratSnow/audio/s78buttons.mp3",
                                           "DecoratSnow/audio/s78carrot.mp3",
                                           "DecoratSnow/audio/s78eggplant.mp3",
                                           "DecoratSnow/audio/s78strawberry.mp3",
                                           "DecoratSnow/audio/s78banana.mp3",
                                           "DecoratSnow/audio/s78nail.mp3",
                                           "DecoratSnow/audio/s78strawberrys.mp3",
                                           "DecoratSnow/audio/s78glasses.mp3",
                                           "DecoratSnow/audio/s78blinkers.mp3",
                                           "DecoratSnow/audio/s78goggles.mp3",
                                           "DecoratSnow/audio/s78hat.mp3",
                                           "DecoratSnow/audio/s78cap.mp3",
                                           "DecoratSnow/audio/s78bucket.mp3",
                                           "DecoratSnow/audio/s78racket.mp3",
                                           "DecoratSnow/audio/s78hook.mp3",
                                           "DecoratSnow/audio/s78branch.mp3",
                                           "DecoratSnow/audio/s78broom.mp3",
                                           "DecoratSnow/audio/s78swimwear.mp3",
                                           "DecoratSnow/audio/s78vest.mp3",
                                           "DecoratSnow/audio/s78skirt.mp3",
                                           "PublicAudio/pubpants.mp3"};

// The columns are name, images, sheets, data files, particles and sounds. The last five are path
// lists of one type, so their position alone tells them apart, and {} has to hold the place of an
// empty one that others follow. Sheets are given by base path, the rest by full path. The name is
// the key for findScreen() and is matched exactly.
constexpr ScreenSpec kScreens[] = {
    {"ZWLoadingLayer", kLoadingImages},
    {"ZWMainScene", kMainImages, kMainSheets, {}, kSnowDown, kMainSounds},
    {"ZWMoreIconLayer", kMoreImages, {}, {}, {}, kMoreSounds},
    {"GameBaseLayer", kGameBaseImages, {}, {}, {}, kClickSound},
    {"ZWSnowBaseLayer", kSnowBaseImages},
    {"WinLayer", kWinImages, {}, {}, {}, kWinSounds},
    {"ZWSnowHomeLayer", kHomeImages, kHomeSheets, kHomeData, kHomeParticles, kHomeSounds},
    {"ZWParentControlLayer", kParentsImages},
    {"ZWSCFlashCard", kFlashCardImages, kFlashCardSheets, kFlashCardData, kFlashCardParticles,
     kFlashCardSounds},
    {"ZWSCTest", kQuizImages, kQuizSheets, kQuizData, kQuizParticles, kQuizSounds},
    {"SKFollowRead", kFollowReadImages, kFollowReadSheetBases, kFollowReadData, {}, kFollowReadSounds},
    {"SKFollowReadMenu", kFollowMenuImages, {}, {}, {}, kFollowMenuSounds},
    {"ZWSCSkating", kSkateImages, kSkateSheetBases, kSkateData, kSnowDown, kSkateSounds},
    {"ECicehouseLayer", {}, kIceHouseSheetBases, kIceHouseData, kIceHouseParticles, kIceHouseSounds},
    {"ECinhouseLayer", kInHouseImages, kInHouseSheetBases, {}, {}, kInHouseSounds},
    {"ZWDecoratSnowLayer", kDecorateImages, kDecorateSheetBases, kDecorateData, kSnowDown, kDecorateSounds},
};

// The shared search behind the find functions below. Key is a pointer to member such as
// &ScreenSpec::name, which std::ranges::find applies to a row before comparing, so one template
// serves six row types. The table has to outlive the result, because the pointer returned leads
// into it.
template <typename T, typename Key>
const T* findBy(std::span<const T> table, string_view wanted, Key key) {
    // Scans from the front, so with two rows of the same key the first one wins. Text is compared
    // exactly, case included.
    const auto found = std::ranges::find(table, wanted, key);
    // The test comes first because end() must not be dereferenced; &*found then turns the iterator
    // into a plain pointer.
    return found == table.end() ? nullptr : &*found;
}

}  // namespace

// The leading dot is included, so callers can append the result to a base path. A kind other than
// PvrCcz gives .png, and so would a newly added one until it is handled here.
std::string_view textureExtension(TextureKind kind) {
    return kind == TextureKind::PvrCcz ? ".pvr.ccz" : ".png";
}

// The list of frames sits next to the texture under the same base, whatever the texture kind:
// MainScene/images/unitMenu gives MainScene/images/unitMenu.plist.
std::string SheetSpec::plistPath() const {
    return std::string(base) + ".plist";
}

// Follows the texture kind: Test/image/s73ImgTwo-ipad gets .pvr.ccz and Test/image/s80Pics1-ipad
// gets .png. Changing the kind in kSheets thus changes the file name.
std::string SheetSpec::texturePath() const {
    return std::string(base) + std::string(textureExtension(texture));
}

// The number is written without padding: s65say gives s65say1.png and s65say11.png. Sorted as
// text, s65say10.png comes before s65say2.png, so play order has to come from the number.
std::string numberedFrame(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number) + ".png";
}

// Writes out a sheet's three lists: fixed names first, then ranges in rising order, then patterns.
// The flash card sheet gives 31 fixed names, no ranges and 81 pattern names, 112 in all.
// Duplicates are not removed, so the tables have to keep names distinct. The strings are copies
// that do not depend on the tables, and a sheet with no rows gives an empty vector.
std::vector<std::string> frameNames(const SheetSpec& sheet) {
    std::vector<std::string> names;
    for (const FrameSpec& frame : sheet.frames) {
        names.emplace_back(frame.name);
    }
    for (const FrameRange& range : sheet.ranges) {
        // last is included, so a range with first equal to last gives one name. With first above
        // last the loop adds nothing.
        for (int number = range.first; number <= range.last; ++number) {
            names.push_back(numberedFrame(range.prefix, number));
        }
    }
    for (const FramePattern& pattern : sheet.patterns) {
        // The position is the same for each entry, so it is sought once per pattern. A pattern has
        // to contain "%s": without it find() gives npos, and replace() throws std::out_of_range at
        // the first entry.
        const std::size_t at = pattern.pattern.find("%s");
        for (const std::string_view entry : pattern.entries) {
            std::string name(pattern.pattern);
            // 2 is the length of "%s", not of the entry, which may be longer or shorter. In
            // letterSmall%s.png the placeholder is at 11, so "B" gives letterSmallB.png.
            name.replace(at, 2, entry);
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Gives lower-case wording that can go straight into a sentence, such as "frame name" for
// FrameName. The views point at literals and so stay valid.
std::string_view valueTypeName(ValueType type) {
    // There is no default label, so a compiler can warn when a new ValueType has no case.
    switch (type) {
        case ValueType::String:
            return "string";
        case ValueType::Integer:
            return "integer";
        case ValueType::Number:
            return "number";
        case ValueType::AssetPath:
            return "asset path";
        case ValueType::Boolean:
            return "boolean";
        case ValueType::FrameName:
            return "frame name";
        case ValueType::Array:
            return "array";
        case ValueType::Dictionary:
            return "dictionary";
    }
    // Reached for a value outside the cases above, which an enum can hold through a cast; running
    // off the end without a return would be undefined.
    return "value";
}

// Like the accessors below, this gives a view of a constexpr array with static storage: nothing is
// copied, the span stays valid for the whole run, and callers cannot change the rows. The length
// comes from the array, so a new row needs no count updated.
std::span<const KeySpec> particleKeys() {
    return kParticleKeys;
}
// Has to agree with the row in kImages, where this file is a 32 by 32 picture. The two are
// separate literals, so a rename needs both.
std::string_view particleTexture() {
    return "PublicImage/particle.png";
}
// Walking these rows meets shared files more than once, for instance pubSnowDown.plist three
// times. Code that must handle a file once should walk particles(), images() or the like.
std::span<const ScreenSpec> screens() {
    return kScreens;
}
std::span<const SheetSpec> sheets() {
    return kSheets;
}
std::span<const ImageSpec> images() {
    return kImages;
}
// Seven layout files. The frame lists of the sheets and the particle files are property lists too,
// but sheets() and particles() describe them.
std::span<const DataFileSpec> dataFiles() {
    return kDataFiles;
}
std::span<const ParticleSpec> particles() {
    return kParticles;
}
// A row has a path, a kind, a text and, in some rows, a speaker. The kind decides how to read the
// text: words to say for Speech, ChineseSpeech and Voice, the name of a sound for Effect, and a
// theme for Music.
std::span<const SoundSpec> sounds() {
    return kSounds;
}
// The last word has a hyphen, "air-conditioning", while the sound rows say "air conditioning" with
// a space, so the two texts cannot be compared directly.
std::span<const std::string_view> unitWords() {
    return kUnitWords;
}

// Gives null for a name that is not in kScreens, so callers have to test the result. The same
// holds for the find functions below.
const ScreenSpec* findScreen(std::string_view name) {
    return findBy(screens(), name, &ScreenSpec::name);
}
// Wants the base as it stands in kSheets, without an extension: "followMe/followMe" finds a row,
// "followMe/followMe.plist" does not.
const SheetSpec* findSheet(std::string_view base) {
    return findBy(sheets(), base, &SheetSpec::base);
}
// Takes the path with its extension and knows whole images only. PublicImage/uislide.png is found,
// while the uislide.png of the skating sheet is a frame and is not.
const ImageSpec* findImage(std::string_view path) {
    return findBy(images(), path, &ImageSpec::path);
}
const DataFileSpec* findDataFile(std::string_view path) {
    return findBy(dataFiles(), path, &DataFileSpec::path);
}
const ParticleSpec* findParticle(std::string_view path) {
    return findBy(particles(), path, &ParticleSpec::path);
}
// The extension is part of the key and cannot be told from the directory: Test/audio has both
// s65lionsad.wav and s65aoh.mp3. PublicAudio/pubsnow.mp3 and followMe/word/pubsnow.wav are two
// rows of different kinds.
const SoundSpec* findSound(std::string_view path) {
    return findBy(sounds(), path, &SoundSpec::path);
}

}  // namespace winter::assets
