/*
 * Supplies the content of the game's property lists, built in memory from constant tables and from
 * the manifest's word list. One entry point picks a layout builder by the exact path of the data
 * file, the other fills in a particle effect from its style. The builders write nothing to disk
 * and keep no state between calls, so the same arguments and manifest give the same value. Table
 * order carries over into the arrays, and the key names are part of the format, so changing either
 * changes what a reader of the lists sees.
 */
#include "tools/assetgen/DataFiles.h"

#include <cctype>
#include <stdexcept>

#include "tools/assets/AssetManifest.h"

namespace winter::assetgen {
namespace {

struct Point {
    int x;
    int y;
};

// ---- Flash cards ----

// Home spots for scattered letters: left of the word picture and right of it, clear of the
// arrows, the language toggle and the back button.
constexpr Point kLeftSpots[] = {{90, 330},  {190, 330}, {290, 330}, {90, 450}, {190, 450},
                                {290, 450}, {90, 570},  {190, 570}, {290, 570}};
// One spot more than on the left: the same three-by-three grid moved 900 to the right, plus a
// tenth at (990, 680).
constexpr Point kRightSpots[] = {{990, 330},  {1090, 330}, {1190, 330}, {990, 450},  {1090, 450},
                                 {1190, 450}, {990, 570},  {1090, 570}, {1190, 570}, {990, 680}};

// A word's letter entries; "-" becomes the special glyph "0". Words longer than nine entries are
// split after their hyphen, so that each row fits under the card.
PlistValue letterEntries(std::string_view letters) {
    PlistValue row = PlistValue::array();
    for (const char c : letters) {
        row.push(c == '-' ? std::string("0") : std::string(1, static_cast<char>(std::toupper(c))));
    }
    return row;
}

// Builds one entry for each manifest word, in manifest order, followed by the two tables of
// scatter spots.
PlistValue flashCards() {
    PlistValue info = PlistValue::array();
    const auto words = assets::unitWords();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // The hyphen stays at the end of the first row: "ice-skating" has 11 characters and its
        // hyphen at index 3, so split is 4 and the rows are "ice-" and "skating". A word of
        // exactly nine stays whole. A longer word must contain a hyphen, because npos + 1 is 0 and
        // would put everything in the second row.
        const std::size_t split = word.size() > 9 ? word.find('-') + 1 : word.size();
        const std::string_view first = word.substr(0, split);
        const std::string_view second = word.substr(split);
        // Picture numbers start at 1 and follow the word's place in the list, so reordering the
        // words also changes which picture file each one names.
        const std::string number = std::to_string(i + 1);
        // Both rows are written for each word. A one-line word gets wCount2 0 and an empty
        // wordStr2 array, so the keys are the same for short and long words. The counts include
        // the hyphen, matching the number of letter entries.
        info.push(PlistValue::dictionary()
                      .set("wordImg", "Flashcard_pic" + number + ".png")
                      .set("lineNum", second.empty() ? 1 : 2)
                      .set("wCount", static_cast<int>(first.size()))
                      .set("wCount2", static_cast<int>(second.size()))
                      .set("wordStr", letterEntries(first))
                      .set("wordStr2", letterEntries(second))
                      .set("wordC", "Flashcard_picC" + number + ".png"));
    }
    PlistValue left = PlistValue::array();
    for (const Point p : kLeftSpots) {
        left.push(PlistValue::dictionary().set("w_x", p.x).set("w_y", p.y));
    }
    PlistValue right = PlistValue::array();
    for (const Point p : kRightSpots) {
        right.push(PlistValue::dictionary().set("w_x", p.x).set("w_y", p.y));
    }
    return PlistValue::dictionary()
        .set("info", std::move(info))
        .set("PositionLeft", std::move(left))
        .set("PositionRight", std::move(right));
}

// ---- Picture quiz ----

struct Decoration {
    // Shared by the quiz and the skating scene, which write it under the same five keys.
    const char* frame;
    Point at;
    int tag;
    int z;
};

// Tags 1 to 4 stay clear of the quiz's own children (0, 6 to 9, 20 to 53, 100).
constexpr Decoration kQuizDecorations[] = {{"s73ground.png", {640, 55}, 3, 0},
                                           {"s73tree.png", {110, 260}, 1, 1},
                                           {"s73tree.png", {1210, 300}, 2, 1},
                                           {"s73cloud.png", {880, 560}, 4, 1}};

// Board resting points before the +100 shift: three boards, then two rows of four.
constexpr Point kBoards3[] = {{160, 380}, {460, 380}, {760, 380}};
// A level row, 230 apart where the three-board row uses 300.
constexpr Point kBoards4a[] = {{70, 400}, {300, 400}, {530, 400}, {760, 400}};
// The same 230 step, with heights alternating between 360 and 420 so that neighbours hang 60
// apart.
constexpr Point kBoards4b[] = {{80, 360}, {310, 420}, {540, 360}, {770, 420}};
// Added to a board's y to place its rope: a board at 380 gets its rope at 550, and the staggered
// ones at 360 and 420 get 530 and 590.
constexpr int kRopeAboveBoard = 170;

// Takes the array by reference so that its length is deduced; rows of three and of four go through
// the same code without a separate count. Rope and board share their x, which keeps the rope
// straight above the board.
template <std::size_t N>
PlistValue boardLayout(const Point (&boards)[N]) {
    PlistValue layout = PlistValue::array();
    for (const Point p : boards) {
        layout.push(PlistValue::dictionary()
                        .set("rope_x", p.x)
                        .set("rope_y", p.y + kRopeAboveBoard)
                        .set("img_x", p.x)
                        .set("img_y", p.y));
    }
    return layout;
}

PlistValue quiz() {
    PlistValue decorations = PlistValue::array();
    for (const Decoration& d : kQuizDecorations) {
        decorations.push(PlistValue::dictionary()
                             .set("img", d.frame)
                             .set("img_x", d.at.x)
                             .set("img_y", d.at.y)
                             .set("tag", d.tag)
                             .set("zOrder", d.z));
    }
    PlistValue layouts = PlistValue::array();
    // The position in this array is the only thing that tells the layouts apart: index 0 has three
    // boards, index 1 the level four and index 2 the staggered four.
    layouts.push(boardLayout(kBoards3)).push(boardLayout(kBoards4a)).push(boardLayout(kBoards4b));
    return PlistValue::dictionary()
        .set("infoAry", std::move(decorations))
        .set("giftsPosition", std::move(layouts));
}

// ---- Winter home ----

struct Thing {
    int tag;
    Point at;
    const char* frame;
};

// The game buttons come first: a decoration earlier in the list would take their taps. The
// pond, skis, house, snowman and flakes sit where the wandering pointer points.
constexpr Thing kThings[] = {{11, {370, 190}, "s74pond.png"},    {12, {215, 405}, "s74skis.png"},
                             {13, {718, 425}, "s74house.png"},   {28, {962, 303}, "s74snowmanbig.png"},
                             {24, {506, 705}, "s74flake.png"},   {25, {661, 705}, "s74flake.png"},
                             {26, {813, 705}, "s74flake.png"},   {14, {770, 585}, "s74smoke1.png"},
                             {16, {60, 520}, "s74tree.png"},     {17, {150, 560}, "s74tree.png"},
                             {18, {1010, 560}, "s74tree.png"},   {19, {1110, 520}, "s74tree.png"},
                             {20, {1210, 560}, "s74tree.png"},   {21, {300, 674}, "s74cloud.png"},
                             {22, {600, 646}, "s74cloud.png"},   {23, {900, 724}, "s74cloud.png"},
                             {27, {676, 186}, "s74sled.png"},    {29, {1150, 300}, "s74deer.png"},
                             {30, {1060, 190}, "s74rabbit.png"}, {31, {900, 310}, "s74snowman3.png"},
                             {32, {560, 470}, "s74flag.png"},    {33, {500, 260}, "s74penguin.png"}};

// The root is a bare array, not a dictionary as in most of the other lists. Entries are pushed in
// table order, which keeps the buttons ahead of the decorations; no z value is written.
PlistValue winterHome() {
    PlistValue things = PlistValue::array();
    for (const Thing& t : kThings) {
        things.push(PlistValue::dictionary()
                        .set("tag", t.tag)
                        .set("x", t.at.x)
                        .set("y", t.at.y)
                        .set("image-n", t.frame));
    }
    return things;
}

// ---- Follow-read ----

// The board, scaled 1.3 about (x + 130, y), holds the word and the picture below the character.
struct Prop {
    Point at;  // before the screen's +120 shift
    const char* frame;
    int tag;
    int z;
};

// The pen and the crayon stand 90 apart at the same height, with the eraser midway between them at
// x 985 and 90 lower. The board has the lowest z, 0, and the two entries at y 188 the highest, 3.
constexpr Prop kFollowReadProps[] = {
    {{470, 185}, "t14board.png", 300, 0},   {{940, 420}, "t14pen.png", 501, 2},
    {{1030, 420}, "t14crayon.png", 502, 2}, {{985, 330}, "t14eraser.png", 503, 2},
    {{80, 188}, "t14last1.png", 504, 3},    {{960, 188}, "t14next1.png", 505, 3},
    {{1060, 600}, "t14book.png", 0, 1}};

// The flip and hidden flags are written as false on each entry, so the table needs no columns for
// them.
PlistValue followRead() {
    PlistValue entries = PlistValue::array();
    for (const Prop& p : kFollowReadProps) {
        entries.push(PlistValue::dictionary()
                         .set("x", p.at.x)
                         .set("y", p.at.y)
                         .set("flipx", false)
                         .set("flipy", false)
                         .set("hidden", false)
                         .set("name", p.frame)
                         .set("tag", p.tag)
                         .set("z", p.z));
    }
    return PlistValue::dictionary().set("FollowRead", std::move(entries));
}

// ---- Skating ----

// The elephant starts at the top of the slope, the crocodile waits behind it; the lion and the
// mouse stand where their loops end; the sled rests where its cycle returns.
constexpr Decoration kSkateCast[] = {
    {"s77sled.png", {973, 109}, 3, 20},         {"s77elepwait1.png", {298, 652}, 21, 10},
    {"s77crocwait1.png", {210, 648}, 22, 9},    {"s77lionhallo1.png", {250, 332}, 23, 30},
    {"s77mousehollo1.png", {120, 262}, 24, 40}, {"s77tree.png", {70, 560}, 31, 5},
    {"s77tree.png", {430, 610}, 32, 5},         {"s77flag.png", {1200, 430}, 33, 5}};
// Two staggered rows: six pieces 180 apart at heights 90 to 130, then five at heights 220 to 250.
// They carry positions only, without tag, picture or z.
constexpr Point kIce[] = {{200, 120}, {380, 90},  {560, 130}, {740, 90},  {920, 130}, {1100, 100},
                          {300, 230}, {500, 250}, {700, 220}, {900, 250}, {1080, 230}};

// The cast uses the quiz's key names and the ice goes in a list of its own. The z values travel
// with the cast: the crocodile's 9 sits just below the elephant's 10, and the scenery shares 5.
PlistValue skating() {
    PlistValue cast = PlistValue::array();
    for (const Decoration& d : kSkateCast) {
        cast.push(PlistValue::dictionary()
                      .set("img_x", d.at.x)
                      .set("img_y", d.at.y)
                      .set("img", d.frame)
                      .set("tag", d.tag)
                      .set("zOrder", d.z));
    }
    PlistValue ice = PlistValue::array();
    for (const Point p : kIce) {
        ice.push(PlistValue::dictionary().set("img_x", p.x).set("img_y", p.y));
    }
    return PlistValue::dictionary().set("infoAry", std::move(cast)).set("icePosition", std::move(ice));
}

// ---- Ice-house game ----

// Brick n's outline (tag n + 1): rows of four, four and three, then the roof of three, stacked
// under the lion's walking lines, 114 units apart so that the 112-unit bricks do not overlap.
constexpr Point kOutlines[] = {{454, 360}, {568, 360}, {682, 360}, {796, 360}, {454, 434},
                               {568, 434}, {682, 434}, {796, 434}, {511, 508}, {625, 508},
                               {739, 508}, {511, 582}, {625, 582}, {739, 582}};

PlistValue iceHouse() {
    PlistValue entries = PlistValue::array();
    for (std::size_t i = 0; i < std::size(kOutlines); ++i) {
        entries.push(PlistValue::dictionary()
                         .set("image-h", "s79outline" + std::to_string(i + 1) + ".png")
                         .set("tag", static_cast<int>(i) + 2)
                         .set("x-h", kOutlines[i].x)
                         .set("y-h", kOutlines[i].y));
    }
    entries.push(PlistValue::dictionary()
                     .set("image-h", "s79igloo.png")
                     .set("tag", 20)
                     .set("x-h", 1150)
                     .set("y-h", 330));
    return PlistValue::dictionary().set("icehouseImage", std::move(entries));
}

// ---- Snowman decorating ----

PlistValue palette() {
    // Both ends are included, so this gives 31 items, from s78Item10.png to s78Item40.png. The tag
    // doubles as the number in the file name.
    PlistValue items = PlistValue::array();
    for (int tag = 10; tag <= 40; ++tag) {
        items.push(PlistValue::dictionary()
                       .set("tag", tag)
                       .set("image-n", "s78Item" + std::to_string(tag) + ".png"));
    }
    return items;
}

}  // namespace

// Paths are compared whole and with case, so they must equal the manifest's spelling. A new data
// file in the manifest needs a branch here; without one the call throws instead of producing an
// empty list.
PlistValue dataFileContent(std::string_view path) {
    if (path == "FlashCrad/image/winterFlashcardList.plist")
        return flashCards();
    if (path == "Test/image/s73InFoList.plist")
        return quiz();
    if (path == "snowHome/images/s74thingsList.plist")
        return winterHome();
    if (path == "followMe/SKFollowReadSprite.plist")
        return followRead();
    if (path == "Skate/image/s77InFoList.plist")
        return skating();
    if (path == "iceHouse/image/icehouseThing.plist")
        return iceHouse();
    if (path == "DecoratSnow/images/s78RightThings.plist")
        return palette();
    throw std::invalid_argument("no content for data file " + std::string(path));
}

// `style` selects the effect, and `path` matters only for snowfall, where it sets the strength. A
// style other than "snowfall" or "burst" is not refused: it gets the small, short effect of the
// last branch.
PlistValue particleContent(std::string_view path, std::string_view style) {
    PlistValue p = PlistValue::dictionary();
    // Writes eight keys for one colour, such as startColorRed and startColorRedVariance. The
    // variance applies to red, green and blue alike, while alpha gets none.
    const auto colour = [&p](const char* prefix, double r, double g, double b, double a, double variance) {
        const std::string base(prefix);
        p.set(base + "Red", r).set(base + "RedVariance", variance);
        p.set(base + "Green", g).set(base + "GreenVariance", variance);
        p.set(base + "Blue", b).set(base + "BlueVariance", variance);
        p.set(base + "Alpha", a).set(base + "AlphaVariance", 0.0);
    };
    if (style == "snowfall") {
        // snow3 is the heavy fall, snow2 the light one.
        const double heavy = path.find("snow3") != std::string_view::npos   ? 1.8
                             : path.find("snow2") != std::string_view::npos ? 0.6
                                                                            : 1.0;
        // The particle limit and the rate scale together: 288 particles at 32.4 for snow3, 96 at
        // 10.8 for snow2 and 160 at 18 otherwise. At the mean lifespan of 9, a rate of 18 keeps
        // about 162 alive, close to the limit; changing one without the other would upset that
        // balance.
        p.set("duration", -1.0)
            .set("maxParticles", static_cast<int>(160 * heavy))
            .set("emissionRate", 18 * heavy);
        p.set("particleLifespan", 9.0).set("particleLifespanVariance", 2.0);
        // An angle of 270 points straight down with y growing upwards, in the same sense as the
        // negative gravity; the variance of 12 spreads the flakes slightly.
        p.set("speed", 55.0).set("speedVariance", 20.0).set("angle", 270.0).set("angleVariance", 12.0);
        p.set("gravityx", 4.0).set("gravityy", -6.0);
        // Size follows the strength only weakly: 25.52 for snow3, 22 for the normal fall and 20.24
        // for snow2.
        p.set("startParticleSize", 22.0 * (0.8 + 0.2 * heavy)).set("startParticleSizeVariance", 10.0);
        p.set("finishParticleSize", -1.0).set("finishParticleSizeVariance", 0.0);
        colour("startColor", 1, 1, 1, 0.95, 0.0);
        colour("finishColor", 1, 1, 1, 0.7, 0.0);
        // Wide and thin, so that the flakes start along a line and not from one point.
        p.set("sourcePositionVariancex", 700.0).set("sourcePositionVariancey", 10.0);
        p.set("blendAdditive", 0);
    } else {
        const bool burst = style == "burst";
        // The limit just covers the whole emission: 0.6 at a rate of 230 makes 138 of 140, and 0.3
        // at 130 makes 39 of 40. A longer duration or a higher rate needs a higher limit too.
        p.set("duration", burst ? 0.6 : 0.3)
            .set("maxParticles", burst ? 140 : 40)
            .set("emissionRate", burst ? 230.0 : 130.0);
        p.set("particleLifespan", burst ? 1.3 : 0.5).set("particleLifespanVariance", burst ? 0.4 : 0.2);
        p.set("speed", burst ? 230.0 : 120.0).set("speedVariance", burst ? 80.0 : 40.0);
        // A variance of 180 to either side covers the full circle, so the base angle of 90 does
        // not favour a direction.
        p.set("angle", 90.0).set("angleVariance", 180.0);
        // Only the burst is pulled down; the smaller effect spreads evenly around its source.
        p.set("gravityx", 0.0).set("gravityy", burst ? -220.0 : 0.0);
        p.set("startParticleSize", burst ? 30.0 : 28.0).set("startParticleSizeVariance", 12.0);
        p.set("finishParticleSize", 6.0).set("finishParticleSizeVariance", 3.0);
        colour("startColor", 1, burst ? 0.7 : 0.95, burst ? 0.4 : 0.5, 1, burst ? 0.3 : 0.05);
        // Alpha ends at 0, so particles fade out fully instead of vanishing at the end of their
        // life.
        colour("finishColor", 1, 1, 1, 0, 0.0);
        p.set("sourcePositionVariancex", burst ? 40.0 : 15.0)
            .set("sourcePositionVariancey", burst ? 40.0 : 15.0);
        p.set("blendAdditive", 1);
    }
    // Set after both branches because all the styles share one texture.
    p.set("textureFileName", assets::particleTexture());
    return p;
}

}  // namespace winter::assetgen
