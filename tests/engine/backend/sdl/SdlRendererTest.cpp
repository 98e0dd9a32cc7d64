/*
 * Draws quads and sprites through SdlRenderer into an offscreen frame and checks single pixels of
 * the result against colours worked out by hand. Tests either run a scene with app->stepFrame() or
 * bracket their own calls with beginFrame and endFrame, and read lastFrame afterwards. Positions
 * are mostly given in design units with y upwards and looked up through atDesign; frame.at takes
 * window pixels with rows counted from the top. At the default window size a pixel is two design
 * units. Parameterised suites run one test body over tables of flips, turns, blend modes, picture
 * formats and stretches.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

class SdlRendererTest : public OffscreenTest {
  protected:
    // Draws the quads in one frame and returns the frame's pixels.
    RgbaImage drawFrame(std::initializer_list<TexturedQuad> quads) {
        // The calls have to come in this order, since lastFrame is read once endFrame has finished
        // the frame. The pixels are returned by value, so a test may hold one frame while it draws
        // the next.
        SdlRenderer& renderer = app->renderer();
        renderer.beginFrame();
        for (const TexturedQuad& quad : quads) {
            renderer.drawQuad(quad);
        }
        renderer.endFrame();
        return renderer.lastFrame();
    }

    // An untextured quad covering the design rectangle in `color`.
    static TexturedQuad solid(Rect rect, Color3B color, BlendMode blend = BlendMode::Normal) {
        // No texture is set, which makes the quad a plain area of colour. The rectangle's corner
        // goes into the translation and the rest of the transform keeps its default, so sizes are
        // in design units.
        TexturedQuad quad;
        quad.size = rect.size;
        quad.transform.tx = rect.origin.x;
        quad.transform.ty = rect.origin.y;
        quad.color = color;
        quad.blend = blend;
        return quad;
    }

    // 40 x 20 with red, green over blue, white quadrants. Stored rotated, it is turned 90 degrees
    // clockwise into 20 x 40: its left edge along the top.
    RefPtr<Texture> quadrants(bool rotatedRegion) const {
        // Clockwise turning moves the upright picture's bottom-left quadrant to the top left, so
        // the stored form has blue and red in its upper half, then white and green below.
        return rotatedRegion ? upload(makeSurface(20, 40,
                                                  {{{0, 0, 10, 20}, kBlue},
                                                   {{10, 0, 10, 20}, kRed},
                                                   {{0, 20, 10, 20}, kWhite},
                                                   {{10, 20, 10, 20}, kGreen}}))
                             : upload(makeSurface(40, 20,
                                                  {{{0, 0, 20, 10}, kRed},
                                                   {{20, 0, 20, 10}, kGreen},
                                                   {{0, 10, 20, 10}, kBlue},
                                                   {{20, 10, 20, 10}, kWhite}}));
    }

    // The whole of quadrants(), 40 x 20 untransformed.
    static TexturedQuad quadrantsQuad(const Texture& texture, bool rotatedRegion) {
        TexturedQuad quad;
        quad.texture = &texture;
        // The source is measured in the stored texture, 20 x 40 when it is rotated, while the size
        // below stays that of the upright picture. A test can therefore use one transform for both
        // forms.
        quad.source = rotatedRegion ? Rect(0, 0, 20, 40) : Rect(0, 0, 40, 20);
        quad.sourceRotated = rotatedRegion;
        quad.size = {40, 20};
        return quad;
    }

    // 40 x 20: left half red, right half blue.
    RefPtr<Texture> redBlue() const {
        return upload(makeSurface(40, 20, {{{0, 0, 20, 20}, kRed}, {{20, 0, 20, 20}, kBlue}}));
    }
};

TEST_F(SdlRendererTest, RotatedScaledHalfTransparentSpriteLandsWhereItsTransformPutsIt) {
    // A 40 x 20 sprite centred at (300, 200), scaled 2 and turned 90 degrees clockwise: its
    // left (red) half ends up on top, 80 high and 40 wide. Half opacity over black halves red.
    const RefPtr<Texture> texture = redBlue();
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(300, 200);
    sprite->setScale(2);
    sprite->setRotation(90);
    sprite->setOpacity(128);
    scene->addChild(sprite);
    Director::getInstance().runWithScene(scene);
    app->stepFrame();

    const RgbaImage& frame = app->lastFrame();
    // The sprite covers x 280 to 320 and y 160 to 240, with the colours meeting at y 200. These
    // sizes are asserted first because the lookups below depend on the frame having the expected
    // scale.
    ASSERT_EQ(frame.width(), kWidth);
    ASSERT_EQ(frame.height(), kHeight);
    EXPECT_TRUE(colorNear(atDesign(frame, 300, 225), {128, 0, 0, 255}, 3));
    EXPECT_TRUE(colorNear(atDesign(frame, 300, 175), {0, 0, 128, 255}, 3));
    EXPECT_TRUE(colorNear(atDesign(frame, 290, 235), {128, 0, 0, 255}, 3));
    // Ten units beyond each of the four sides. A sprite left unturned, 80 wide and 40 high, would
    // reach the first two points.
    for (const Vec2 outside : {Vec2(330, 200), Vec2(270, 200), Vec2(300, 250), Vec2(300, 150)}) {
        EXPECT_TRUE(colorNear(atDesign(frame, outside.x, outside.y), kBlack, 0))
            << outside.x << ", " << outside.y;
    }
}

// One row of the orientation table. The flips apply to the picture before the turn, and the
// colours are what the screen shows after both. With quarterTurnFlipX the flip gives green, red
// over white, blue; the clockwise turn then brings white to the top left, green to the top right,
// blue to the bottom left and red to the bottom right.
struct Orientation {
    const char* name;
    bool flipX;
    bool flipY;
    bool rotatedRegion;
    bool quarterTurn;  // the node turned 90 degrees clockwise
    // What the screen shows in the drawn box's quadrants.
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

// GoogleTest finds this function by argument type and prints the name in failure messages; without
// it the parameter would appear as raw bytes.
void PrintTo(const Orientation& o, std::ostream* out) {
    *out << o.name;
}

class SdlRendererOrientationTest : public SdlRendererTest,
                                   public ::testing::WithParamInterface<Orientation> {};

TEST_P(SdlRendererOrientationTest, PictureQuadrantsShowFlippedTurnedAndRotatedRegionsRightWayRound) {
    const Orientation& c = GetParam();
    const RefPtr<Texture> texture = quadrants(c.rotatedRegion);
    TexturedQuad quad = quadrantsQuad(*texture, c.rotatedRegion);
    // Scaled 4: 160 x 80 at (200, 200), or turned: 80 x 160 at (240, 160). x' = a x + c y + tx,
    // y' = b x + d y + ty, with y upwards.
    quad.transform =
        c.quarterTurn ? AffineTransform{0, -4, 4, 0, 240, 320} : AffineTransform{4, 0, 0, 4, 200, 200};
    quad.flipX = c.flipX;
    quad.flipY = c.flipY;

    const RgbaImage frame = drawFrame({quad});
    // The turned transform gives x' = 4y + 240 and y' = 320 - 4x. With y from 0 to 20 and x from 0
    // to 40 that is 240 to 320 across and 160 to 320 up, the first rectangle here.
    const Rect box = c.quarterTurn ? Rect(240, 160, 80, 160) : Rect(200, 200, 160, 80);
    // A quarter in from each side is the middle of a quadrant, far from the borders where
    // neighbouring colours could mix. For the upright box the points are x 240 and 320, y 220 and
    // 260.
    const float left = box.getMinX() + box.size.width / 4;
    const float right = box.getMaxX() - box.size.width / 4;
    const float top = box.getMaxY() - box.size.height / 4;
    const float bottom = box.getMinY() + box.size.height / 4;
    EXPECT_TRUE(colorNear(atDesign(frame, left, top), c.topLeft, 2));
    EXPECT_TRUE(colorNear(atDesign(frame, right, top), c.topRight, 2));
    EXPECT_TRUE(colorNear(atDesign(frame, left, bottom), c.bottomLeft, 2));
    EXPECT_TRUE(colorNear(atDesign(frame, right, bottom), c.bottomRight, 2));
}

// A clockwise quarter turn moves the picture's top-left quadrant to the top right, and so on.
INSTANTIATE_TEST_SUITE_P(
    Orientations, SdlRendererOrientationTest,
    ::testing::Values(
        Orientation{"upright", false, false, false, false, kRed, kGreen, kBlue, kWhite},
        Orientation{"flipX", true, false, false, false, kGreen, kRed, kWhite, kBlue},
        Orientation{"flipY", false, true, false, false, kBlue, kWhite, kRed, kGreen},
        Orientation{"flipBoth", true, true, false, false, kWhite, kBlue, kGreen, kRed},
        Orientation{"rotatedRegion", false, false, true, false, kRed, kGreen, kBlue, kWhite},
        Orientation{"rotatedRegionFlipX", true, false, true, false, kGreen, kRed, kWhite, kBlue},
        Orientation{"rotatedRegionFlipY", false, true, true, false, kBlue, kWhite, kRed, kGreen},
        Orientation{"rotatedRegionFlipBoth", true, true, true, false, kWhite, kBlue, kGreen, kRed},
        Orientation{"quarterTurn", false, false, false, true, kBlue, kRed, kWhite, kGreen},
        Orientation{"quarterTurnFlipX", true, false, false, true, kWhite, kGreen, kBlue, kRed},
        Orientation{"rotatedRegionQuarterTurn", false, false, true, true, kBlue, kRed, kWhite, kGreen},
        Orientation{"rotatedRegionQuarterTurnFlipY", false, true, true, true, kRed, kBlue, kGreen, kWhite}),
    [](const ::testing::TestParamInfo<Orientation>& param) { return std::string(param.param.name); });

TEST_F(SdlRendererTest, FlippedSpriteInASceneMirrorsItsPicture) {
    const RefPtr<Texture> texture = redBlue();
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(640, 384);
    sprite->setScale(4);
    sprite->setFlipX(true);
    scene->addChild(sprite);
    Director::getInstance().runWithScene(scene);
    app->stepFrame();

    // The picture spans x 560 to 720 about its middle at 640. Unflipped, its left half is red, so
    // blue at 600 shows the mirroring.
    EXPECT_TRUE(colorNear(atDesign(app->lastFrame(), 600, 384), kBlue, 2));
    EXPECT_TRUE(colorNear(atDesign(app->lastFrame(), 680, 384), kRed, 2));
}

TEST_F(SdlRendererTest, TintAndOpacityModulateTheTexture) {
    const RefPtr<Texture> white = upload(makeSurface(8, 8, {{{0, 0, 8, 8}, kWhite}}));
    TexturedQuad grey;
    grey.texture = white.get();
    grey.source = {0, 0, 8, 8};
    grey.size = {8, 8};
    // 8 x 8 scaled by 20 is a 160-unit square, so the points checked below, 80 units in from the
    // corner, are the middles of the two quads.
    grey.transform = {20, 0, 0, 20, 100, 100};
    grey.color = {128, 128, 128};
    TexturedQuad faint = grey;
    faint.transform.tx = 400;
    faint.color = {255, 204, 0};
    faint.opacity = 64;

    const RgbaImage frame = drawFrame({grey, faint});
    EXPECT_TRUE(colorNear(atDesign(frame, 180, 180), {128, 128, 128, 255}, 2));
    // The tint multiplies first: white times (255, 204, 0) is the tint itself. Opacity 64 over
    // black then leaves 255 * 64 / 255 = 64 and 204 * 64 / 255 = 51.
    EXPECT_TRUE(colorNear(atDesign(frame, 480, 180), {64, 51, 0, 255}, 2));
}

struct Blending {
    const char* name;
    BlendMode blend;
    Rgba overlap;
};

void PrintTo(const Blending& b, std::ostream* out) {
    *out << b.name;
}

class SdlRendererBlendTest : public SdlRendererTest, public ::testing::WithParamInterface<Blending> {};

TEST_P(SdlRendererBlendTest, GreenOverRedMixesByBlendMode) {
    // Red covers x 100 to 500 and green 300 to 700, so x 200 shows red alone, 400 the overlap and
    // 600 green alone. The first quad uses normal blending in both cases.
    const RgbaImage frame = drawFrame({solid({100, 100, 400, 200}, {255, 0, 0}),
                                       solid({300, 100, 400, 200}, {0, 255, 0}, GetParam().blend)});
    EXPECT_TRUE(colorNear(atDesign(frame, 200, 200), kRed, 1));
    EXPECT_TRUE(colorNear(atDesign(frame, 400, 200), GetParam().overlap, 1));
    EXPECT_TRUE(colorNear(atDesign(frame, 600, 200), kGreen, 1));
}

INSTANTIATE_TEST_SUITE_P(Modes, SdlRendererBlendTest,
                         ::testing::Values(Blending{"normal", BlendMode::Normal, kGreen},
                                           Blending{"additive", BlendMode::Additive, kYellow}),
                         [](const ::testing::TestParamInfo<Blending>& param) { return param.param.name; });

TEST_F(SdlRendererTest, AdditiveTexturedQuadAddsItsAlphaWeightedColour) {
    const RefPtr<Texture> glow = upload(makeSurface(4, 4, {{{0, 0, 4, 4}, {0, 0, 255, 128}}}));
    TexturedQuad quad;
    quad.texture = glow.get();
    quad.source = {0, 0, 4, 4};
    quad.size = {4, 4};
    quad.transform = {100, 0, 0, 100, 100, 100};
    quad.blend = BlendMode::Additive;

    const RgbaImage frame = drawFrame({solid({100, 100, 400, 400}, {200, 0, 100}), quad});
    // The texture's alpha weights its blue before the addition: 255 * 128 / 255 = 128, and 100 +
    // 128 = 228. Red and green get nothing added and keep the backdrop's 200 and 0.
    EXPECT_TRUE(colorNear(atDesign(frame, 300, 300), {200, 0, 228, 255}, 2));
}

// Pictures without an alpha channel are copied unblended at full opacity; every other case must
// still show what lies under them.
struct OverRed {
    const char* name;
    Uint32 format;
    bool colorKeyed;  // the picture's colour is its key: every pixel transparent
    Uint8 opacity;
    float degrees;
    Rgba expected;
    Color3B tint{255, 255, 255};
    BlendMode blend = BlendMode::Normal;
};

void PrintTo(const OverRed& c, std::ostream* out) {
    *out << c.name;
}

class SdlRendererOverRedTest : public SdlRendererTest, public ::testing::WithParamInterface<OverRed> {};

TEST_P(SdlRendererOverRedTest, GreenPictureOverRedShowsWhatItsAlphaAndOpacityLeave) {
    const OverRed& c = GetParam();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, SDL_BITSPERPIXEL(c.format), c.format);
    // Formats with alpha are filled at alpha 64, about a quarter; formats without it have no place
    // for alpha, so the picture is opaque.
    const Uint32 green =
        SDL_MapRGBA(surface->format, 0, 255, 0, SDL_ISPIXELFORMAT_ALPHA(c.format) ? 64 : 255);
    SDL_FillRect(surface, nullptr, green);
    if (c.colorKeyed) {
        // The key has to be set before the upload, as it is the surface handed over that carries
        // it. It equals the fill colour, so the red backdrop must show through unchanged.
        SDL_SetColorKey(surface, SDL_TRUE, green);
    }
    const RefPtr<Texture> picture = upload(surface);
    TexturedQuad quad;
    quad.texture = picture.get();
    quad.source = {0, 0, 8, 8};
    quad.size = {8, 8};
    // 200 x 200 about the centre (400, 300), turned `degrees` counter-clockwise.
    const float radians = c.degrees * 3.14159265f / 180.0f;
    // The factor 25 makes 8 units 200. The translation undoes the shift of the picture's middle
    // (4, 4): across, 4 * cosine - 4 * sine + tx comes to 400, and upwards 4 * sine + 4 * cosine +
    // ty comes to 300, whatever the angle.
    const float cosine = 25.0f * std::cos(radians);
    const float sine = 25.0f * std::sin(radians);
    quad.transform = {cosine, sine, -sine, cosine, 400 - 4 * cosine + 4 * sine, 300 - 4 * sine - 4 * cosine};
    quad.opacity = c.opacity;
    quad.color = c.tint;
    quad.blend = c.blend;

    const RgbaImage frame = drawFrame({solid({200, 100, 400, 400}, {255, 0, 0}), quad});
    // The middle is covered at either angle, so a turned row expects the colour of the unturned
    // row with the same settings. Opacity 128 leaves 127 of the red and adds 128 green; alpha 64
    // leaves 191 and adds 64. A tint of 128 halves the green first, so at half opacity 64 of it
    // remains. Additive rows keep the red at 255.
    EXPECT_TRUE(colorNear(atDesign(frame, 400, 300), c.expected, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SdlRendererOverRedTest,
    ::testing::Values(
        OverRed{"opaque", SDL_PIXELFORMAT_RGB24, false, 255, 0, kGreen},
        OverRed{"opaque_turned", SDL_PIXELFORMAT_RGB24, false, 255, 30, kGreen},
        OverRed{"opaque_half_opacity", SDL_PIXELFORMAT_RGB24, false, 128, 0, {127, 128, 0, 255}},
        OverRed{"opaque_turned_half_opacity", SDL_PIXELFORMAT_RGB24, false, 128, 30, {127, 128, 0, 255}},
        OverRed{"colour_keyed", SDL_PIXELFORMAT_RGB24, true, 255, 0, kRed},
        OverRed{"quarter_alpha", SDL_PIXELFORMAT_RGBA32, false, 255, 0, {191, 64, 0, 255}},
        OverRed{"quarter_alpha_turned", SDL_PIXELFORMAT_RGBA32, false, 255, 30, {191, 64, 0, 255}},
        OverRed{"tinted_turned", SDL_PIXELFORMAT_RGB24, false, 255, 30, {0, 128, 0, 255}, {255, 128, 0}},
        OverRed{"tinted_turned_half_opacity",
                SDL_PIXELFORMAT_RGB24,
                false,
                128,
                30,
                {127, 64, 0, 255},
                {255, 128, 0}},
        OverRed{"additive_turned",
                SDL_PIXELFORMAT_RGB24,
                false,
                255,
                30,
                kYellow,
                {255, 255, 255},
                BlendMode::Additive},
        OverRed{"additive_quarter_alpha_turned",
                SDL_PIXELFORMAT_RGBA32,
                false,
                255,
                30,
                {255, 64, 0, 255},
                {255, 255, 255},
                BlendMode::Additive},
        OverRed{"additive_half_opacity_turned",
                SDL_PIXELFORMAT_RGB24,
                false,
                128,
                30,
                {255, 128, 0, 255},
                {255, 255, 255},
                BlendMode::Additive}),
    [](const ::testing::TestParamInfo<OverRed>& param) { return param.param.name; });

// A node transform: `size` scaled per axis, turned `degrees` clockwise on screen, its middle at
// `middle`. A negative scale mirrors.
AffineTransform turnedAbout(Vec2 middle, Size size, float degrees, float scaleX, float scaleY) {
    // The matrix is built without translation, then moved so that the picture's middle lands on
    // `middle`. For 40 x 20 at 90 degrees and scale 4 about (640, 384), the middle (20, 10) maps
    // to (40, -80), which gives a translation of (600, 464).
    const float radians = degrees * 3.14159265f / 180.0f;
    AffineTransform t{scaleX * std::cos(radians),
                      -scaleX * std::sin(radians),
                      scaleY * std::sin(radians),
                      scaleY * std::cos(radians),
                      0,
                      0};
    const Vec2 offset = t.apply({size.width / 2, size.height / 2});
    t.tx = middle.x - offset.x;
    t.ty = middle.y - offset.y;
    return t;
}

// One row of the table of turns. A negative scale mirrors through the transform, while flipX and
// flipY mirror the picture inside its quad; the expected colours treat the two differently.
struct Turn {
    const char* name;
    float degrees;
    float scaleX;
    float scaleY;
    bool flipX;
    bool flipY;
    bool rotatedRegion;
};

void PrintTo(const Turn& t, std::ostream* out) {
    *out << t.name;
}

class SdlRendererTurnTest : public SdlRendererTest, public ::testing::WithParamInterface<Turn> {};

TEST_P(SdlRendererTurnTest, TurnedPictureShowsEachQuadrantWhereItsTransformPutsItAndNothingAround) {
    const Turn& c = GetParam();
    const RefPtr<Texture> texture = quadrants(c.rotatedRegion);
    TexturedQuad quad = quadrantsQuad(*texture, c.rotatedRegion);
    quad.transform = turnedAbout({640, 384}, quad.size, c.degrees, c.scaleX, c.scaleY);
    quad.flipX = c.flipX;
    quad.flipY = c.flipY;

    const RgbaImage frame = drawFrame({quad});
    // The picture's quadrant under a node point: u from the left, v from the top.
    const auto expected = [&](Vec2 node) {
        // The comparison with the flip flag works as an exclusive or. Node (10, 15) is in the
        // upper left, red; with flipX it counts as right and is expected green. Node y points
        // upwards, so a y below 10 is the lower half.
        const bool right = (node.x > 20) != c.flipX;
        const bool lower = (node.y < 10) != c.flipY;
        return lower ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    };
    for (const Vec2 node : {Vec2(10, 15), Vec2(30, 15), Vec2(10, 5), Vec2(30, 5)}) {
        // The point goes through the same transform as the picture, so turning and mirroring by
        // scale need no case of their own in the expectation. The nodes tried are the middles of
        // the four quadrants.
        const Vec2 design = quad.transform.apply(node);
        EXPECT_TRUE(colorNear(atDesign(frame, design.x, design.y), expected(node), 2))
            << "node " << node.x << ", " << node.y;
    }
    // Three pixels beyond the middle of each side.
    const float beyondX = 6.0f / std::abs(c.scaleX);
    const float beyondY = 6.0f / std::abs(c.scaleY);
    for (const Vec2 node :
         {Vec2(20, 20 + beyondY), Vec2(20, -beyondY), Vec2(-beyondX, 10), Vec2(40 + beyondX, 10)}) {
        const Vec2 design = quad.transform.apply(node);
        EXPECT_TRUE(colorNear(atDesign(frame, design.x, design.y), kBlack, 0))
            << "node " << node.x << ", " << node.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, SdlRendererTurnTest,
    ::testing::Values(Turn{"turned30", 30, 4, 4, false, false, false},
                      Turn{"turned30FlipX", 30, 4, 4, true, false, false},
                      Turn{"turned30FlipY", 30, 4, 4, false, true, false},
                      Turn{"turnedBack70", -70, 4, 4, false, false, false},
                      Turn{"turned150Mirrored", 150, -4, 4, false, false, false},
                      Turn{"turned30UnevenScale", 30, 5, 3, false, false, false},
                      Turn{"quarterTurnBack", -90, 4, 4, false, false, false},
                      Turn{"halfTurn", 180, 4, 4, false, false, false},
                      Turn{"rotatedRegionTurned30", 30, 4, 4, false, false, true},
                      Turn{"rotatedRegionTurned30FlipX", 30, 4, 4, true, false, true},
                      Turn{"rotatedRegionTurned30FlipY", 30, 4, 4, false, true, true},
                      Turn{"rotatedRegionTurned200MirroredUpDown", 200, 4, -4, false, false, true}),
    [](const ::testing::TestParamInfo<Turn>& param) { return std::string(param.param.name); });

TEST_F(SdlRendererTest, TurnedPictureShowsEachTexelUnmixedUpToItsBorder) {
    // Two texels, red and blue, 80 design units each, turned 30 degrees. Two pixels either side
    // of the border, a blending sampler would mix in a sixth of the other colour, and a sampler
    // that shifts texel borders (SDL's triangle filler on small pictures) would show one colour.
    const RefPtr<Texture> texture = upload(makeSurface(2, 1, {{{0, 0, 1, 1}, kRed}, {{1, 0, 1, 1}, kBlue}}));
    TexturedQuad quad;
    quad.texture = texture.get();
    quad.source = {0, 0, 2, 1};
    quad.size = {2, 1};
    quad.transform = turnedAbout({640, 384}, quad.size, 30, 80, 80);

    const RgbaImage frame = drawFrame({quad});
    // The texels meet at node x = 1. The points lie 0.05 to either side, which at 80 units a node
    // unit is 4 design units or two pixels. Zero tolerance rules out even a slight mix.
    EXPECT_TRUE(colorNear(
        atDesign(frame, quad.transform.apply({0.95f, 0.5f}).x, quad.transform.apply({0.95f, 0.5f}).y), kRed,
        0));
    EXPECT_TRUE(colorNear(
        atDesign(frame, quad.transform.apply({1.05f, 0.5f}).x, quad.transform.apply({1.05f, 0.5f}).y), kBlue,
        0));
}

TEST_F(SdlRendererTest, TurnedPictureIsCutByTheClip) {
    const RefPtr<Texture> white = upload(makeSurface(8, 8, {{{0, 0, 8, 8}, kWhite}}));
    TexturedQuad quad;
    quad.texture = white.get();
    quad.source = {0, 0, 8, 8};
    quad.size = {8, 8};
    quad.transform = turnedAbout({400, 300}, quad.size, 30, 25, 25);
    SdlRenderer& renderer = app->renderer();
    renderer.beginFrame();
    // The clip starts at the middle of the turned 200-unit square, at pixel column 200, and leaves
    // its right-hand half. Both 350 and 450 lie within the square, so the difference between them
    // is the clip's doing.
    renderer.pushClip({400, 0, 400, 768});
    renderer.drawQuad(quad);
    renderer.popClip();
    renderer.endFrame();
    const RgbaImage& frame = renderer.lastFrame();

    EXPECT_TRUE(colorNear(atDesign(frame, 450, 300), kWhite, 0));
    EXPECT_TRUE(colorNear(atDesign(frame, 350, 300), kBlack, 0));  // in the picture, outside the clip
    EXPECT_TRUE(colorNear(atDesign(frame, 600, 300), kBlack, 0));  // in the clip, outside the picture
    EXPECT_TRUE(colorNear(atDesign(frame, 401, 300), kWhite, 0));
    // Design 397 falls in column 198 and 401 in column 200, so these two checks hold the cut to
    // within two pixels of where it belongs.
    EXPECT_TRUE(colorNear(atDesign(frame, 397, 300), kBlack, 0));
}

TEST_F(SdlRendererTest, TurnedSquareOnAnUnevenlyStretchedWindowIsARhombus) {
    // Stretched 1:1 across and halved upwards, a square turned 45 degrees has unequal diagonals
    // and no right angles: 141 pixels across, 71 high.
    app->resizeWindow(1280, 384);
    // The frame size follows the window when its events are processed, so this has to happen
    // before the frame is drawn.
    app->processEvents();
    const RefPtr<Texture> white = upload(makeSurface(8, 8, {{{0, 0, 8, 8}, kWhite}}));
    TexturedQuad quad;
    quad.texture = white.get();
    quad.source = {0, 0, 8, 8};
    quad.size = {8, 8};
    quad.transform = turnedAbout({640, 384}, quad.size, 45, 12.5f, 12.5f);

    const RgbaImage frame = drawFrame({quad});
    ASSERT_EQ(frame.height(), 384);
    // The shape is centred on pixel (640, 192) and reaches about 70.7 pixels sideways and 35.4 up
    // and down. A point is inside when dx / 70.7 + dy / 35.4 is below 1: (670, 220) gives 0.42 +
    // 0.79 and is outside, though an upright box of that width and height would contain it.
    EXPECT_TRUE(colorNear(frame.at(700, 192), kWhite, 0));  // near the right-hand corner
    EXPECT_TRUE(colorNear(frame.at(640, 220), kWhite, 0));  // near the lower corner
    EXPECT_TRUE(colorNear(frame.at(670, 220), kBlack, 0));  // beyond the lower right side
    EXPECT_TRUE(colorNear(frame.at(640, 232), kBlack, 0));  // below the lower corner
}

// 256 x 128 with red rising across, green down and alpha across again: a stretched picture
// where linear and nearest sampling differ in every pixel.
SDL_Surface* gradient(bool withAlpha) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 128, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < surface->h; ++y) {
        // RGBA32 fixes the order of the bytes in memory on either kind of machine, so writing red,
        // green, blue, alpha byte by byte is right. The row start is found by the pitch, as rows
        // may be padded.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            row[x * 4] = static_cast<std::uint8_t>(x);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y * 2);
            row[x * 4 + 2] = static_cast<std::uint8_t>(255 - x);
            // Alpha runs from 64 at the left to 64 + 127 = 191 at the right, so no pixel is fully
            // clear or fully opaque.
            row[x * 4 + 3] = withAlpha ? static_cast<std::uint8_t>(64 + x / 2) : 255;
        }
    }
    return surface;
}

struct Stretch {
    const char* name;
    bool withAlpha;
    Color3B tint;
    std::uint8_t opacity;
    BlendMode blend;
    bool wholePixels = true;  // false: the picture's edges fall between pixels
};

void PrintTo(const Stretch& c, std::ostream* out) {
    *out << c.name;
}

class SdlRendererStretchTest : public SdlRendererTest, public ::testing::WithParamInterface<Stretch> {};

// The largest difference of one colour channel between two frames of one size.
int largestDifference(const RgbaImage& a, const RgbaImage& b) {
    // Both images must have the same size, because b is read at a's coordinates with no check
    // here. Alpha is left out of the comparison. An empty image gives 0 and would pass for equal.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = a.at(x, y);
            const Rgba q = b.at(x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    }
    return largest;
}

TEST_P(SdlRendererStretchTest, PictureStretchedFrameAfterFrameShowsTheSamePixelsEveryFrame) {
    // The first frame stretches it afresh, the second keeps a stretched copy, the third draws
    // from that copy; over a backdrop, whole or cut by a clip.
    const Stretch& c = GetParam();
    const RefPtr<Texture> picture = upload(gradient(c.withAlpha));
    TexturedQuad quad;
    quad.texture = picture.get();
    quad.source = {0, 0, 256, 128};
    quad.size = {256, 128};
    // 1024 x 576 design, 512 x 288 pixels; or about 513 x 289 from a quarter pixel in.
    quad.transform = c.wholePixels ? AffineTransform{4, 0, 0, 4.5f, 30, 100}
                                   : AffineTransform{4.0078f, 0, 0, 4.5078f, 30.5f, 100.5f};
    quad.color = c.tint;
    quad.opacity = c.opacity;
    quad.blend = c.blend;
    SdlRenderer& renderer = app->renderer();
    const auto threeFrames = [&](bool clipped) {
        std::vector<RgbaImage> frames;
        for (int frame = 0; frame < 3; ++frame) {
            renderer.beginFrame();
            // The backdrop covers the whole window in each frame, so translucent pixels blend over
            // the same colour and a difference between frames can come from the picture alone.
            renderer.drawQuad(solid({0, 0, 1280, 768}, {40, 80, 120}));
            if (clipped) {
                renderer.pushClip({0, 0, 900, 768});
            }
            renderer.drawQuad(quad);
            if (clipped) {
                renderer.popClip();
            }
            renderer.endFrame();
            // The frame is copied into the vector, since the next round draws a new one.
            frames.push_back(renderer.lastFrame());
        }
        return frames;
    };

    const std::vector<RgbaImage> whole = threeFrames(false);
    // Comparing empty frames would report no difference, so this check keeps the comparisons below
    // from passing on nothing.
    ASSERT_FALSE(whole[0].empty());
    EXPECT_EQ(largestDifference(whole[0], whole[1]), 0);
    EXPECT_EQ(largestDifference(whole[0], whole[2]), 0);
    drawFrame({});  // a frame without the picture: the copy goes
    const std::vector<RgbaImage> cut = threeFrames(true);
    for (const RgbaImage& frame : cut) {
        // The picture reaches x 1054, or a little further when it lies between pixels, and the
        // clip ends at 900. Backdrop at 950 shows that the stretched copy is cut as well as the
        // first, fresh drawing.
        EXPECT_TRUE(colorNear(atDesign(frame, 950, 300), {40, 80, 120, 255}, 0));
    }
    // Stretching afresh, SDL resamples the part a clip leaves from the cut source rectangle,
    // which moves the sampling points by a fraction of a source pixel; colour and alpha rise a
    // level a source pixel, so a blended pixel may move by two levels.
    EXPECT_LE(largestDifference(cut[0], cut[1]), 2);
    EXPECT_LE(largestDifference(cut[0], cut[2]), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SdlRendererStretchTest,
    ::testing::Values(Stretch{"opaque", false, {255, 255, 255}, 255, BlendMode::Normal},
                      Stretch{"alpha", true, {255, 255, 255}, 255, BlendMode::Normal},
                      Stretch{"tinted_half_opacity", true, {255, 128, 64}, 128, BlendMode::Normal},
                      Stretch{"opaque_half_opacity", false, {255, 255, 255}, 128, BlendMode::Normal},
                      Stretch{"additive", true, {200, 255, 255}, 255, BlendMode::Additive},
                      Stretch{"between_pixels", true, {255, 255, 255}, 255, BlendMode::Normal, false}),
    [](const ::testing::TestParamInfo<Stretch>& param) { return std::string(param.param.name); });

TEST_F(SdlRendererTest, StretchedPictureFollowsItsTextureAndItsSize) {
    const RefPtr<Texture> red = upload(makeSurface(64, 64, {{{0, 0, 64, 64}, kRed}}));
    const RefPtr<Texture> blue = upload(makeSurface(64, 64, {{{0, 0, 64, 64}, kBlue}}));
    TexturedQuad quad;
    quad.texture = red.get();
    quad.source = {0, 0, 64, 64};
    quad.size = {64, 64};
    quad.transform = {12, 0, 0, 12, 0, 0};  // 768 x 768 design
    // Three red frames, counting the one in the check below, bring the renderer to the point where
    // it draws from its stretched copy. The texture then changes while size and place stay the
    // same, so a copy matched by size alone would go on showing red.
    drawFrame({quad});
    drawFrame({quad});
    EXPECT_TRUE(colorNear(atDesign(drawFrame({quad}), 700, 700), kRed, 0));
    quad.texture = blue.get();
    for (int frame = 0; frame < 3; ++frame) {  // afresh, then from the red one's copy made blue
        EXPECT_TRUE(colorNear(atDesign(drawFrame({quad}), 700, 700), kBlue, 0)) << frame;
    }
    // Now the texture stays and the width shrinks from 768 to 512. A stale copy would still show
    // blue at 520.
    quad.transform.a = 8;  // 512 wide
    const RgbaImage narrower = drawFrame({quad});
    EXPECT_TRUE(colorNear(atDesign(narrower, 500, 700), kBlue, 0));
    EXPECT_TRUE(colorNear(atDesign(narrower, 520, 700), kBlack, 0));
}

TEST_F(SdlRendererTest, NestedClipsDrawOnlyInTheirIntersection) {
    SdlRenderer& renderer = app->renderer();
    renderer.beginFrame();
    renderer.pushClip({100, 100, 400, 400});
    renderer.pushClip({300, 300, 400, 400});
    renderer.drawQuad(solid({0, 0, 1280, 768}, {255, 255, 255}));
    renderer.popClip();
    // After one pop the outer clip is in force again. Added red leaves white as it is, since that
    // channel is already full, and turns the black rest of the outer rectangle red, so the extent
    // of both clips can be read from one frame.
    renderer.drawQuad(solid({0, 0, 1280, 768}, {255, 0, 0}, BlendMode::Additive));
    renderer.popClip();
    renderer.drawQuad(solid({1000, 600, 100, 100}, {0, 0, 255}));
    renderer.endFrame();
    const RgbaImage& frame = renderer.lastFrame();

    EXPECT_TRUE(colorNear(atDesign(frame, 400, 400), kWhite, 0));  // both clips, then red on white
    EXPECT_TRUE(colorNear(atDesign(frame, 200, 200), kRed, 0));    // the outer clip only
    EXPECT_TRUE(colorNear(atDesign(frame, 600, 600), kBlack, 0));  // the inner rectangle, outside the outer
    EXPECT_TRUE(colorNear(atDesign(frame, 50, 50), kBlack, 0));
    EXPECT_TRUE(colorNear(atDesign(frame, 1050, 650), kBlue, 0));  // after the last pop
    // The edges of the intersection in pixels: design 300 and 500 are pixels 150 and 250 in x,
    // rows 234 and 134 in y.
    EXPECT_TRUE(colorNear(frame.at(150, 233), kWhite, 0));
    EXPECT_TRUE(colorNear(frame.at(149, 233), kRed, 0));
    EXPECT_TRUE(colorNear(frame.at(249, 134), kWhite, 0));
    EXPECT_TRUE(colorNear(frame.at(250, 134), kBlack, 0));
}

TEST_F(SdlRendererTest, QuarterTurnedBoxFillsItsTurnedAreaInsideTheClip) {
    // 200 x 100 turned a quarter clockwise about its origin, then moved: x 400 to 500, y 300 to 500.
    TexturedQuad box = solid({0, 0, 200, 100}, {0, 255, 0});
    // This gives x' = y + 400 and y' = 500 - x, so the box's width runs downwards from 500 to 300.
    // With the clip ending at x 450, the strip from 400 to 450 remains.
    box.transform = {0, -1, 1, 0, 400, 500};
    SdlRenderer& renderer = app->renderer();
    renderer.beginFrame();
    renderer.pushClip({300, 300, 150, 400});
    renderer.drawQuad(box);
    renderer.popClip();
    renderer.endFrame();
    const RgbaImage& frame = renderer.lastFrame();

    EXPECT_TRUE(colorNear(atDesign(frame, 425, 400), kGreen, 0));
    EXPECT_TRUE(colorNear(atDesign(frame, 475, 400), kBlack, 0));  // in the box, outside the clip
    EXPECT_TRUE(colorNear(atDesign(frame, 425, 550), kBlack, 0));  // in the clip, outside the box
    EXPECT_TRUE(colorNear(atDesign(frame, 350, 400), kBlack, 0));
}

TEST_F(SdlRendererTest, DisjointClipsDrawNothing) {
    SdlRenderer& renderer = app->renderer();
    renderer.beginFrame();
    renderer.pushClip({0, 0, 200, 200});
    // The two rectangles share no area. The empty result has to block drawing and must not be
    // taken for having no clip; the points checked lie in the first rectangle, in the second and
    // outside both.
    renderer.pushClip({400, 400, 200, 200});
    renderer.drawQuad(solid({0, 0, 1280, 768}, {255, 255, 255}));
    renderer.popClip();
    renderer.popClip();
    renderer.endFrame();
    const RgbaImage& frame = renderer.lastFrame();

    for (const Vec2 p : {Vec2(100, 100), Vec2(500, 500), Vec2(900, 600)}) {
        EXPECT_TRUE(colorNear(atDesign(frame, p.x, p.y), kBlack, 0)) << p.x << ", " << p.y;
    }
}

TEST_F(SdlRendererTest, UnbalancedPopIsIgnoredAndEachFrameStartsUnclipped) {
    SdlRenderer& renderer = app->renderer();
    renderer.beginFrame();
    // There is nothing to pop here, and the frame has to carry on as if the call had not been
    // made.
    renderer.popClip();
    renderer.pushClip({0, 0, 100, 100});
    renderer.endFrame();  // the clip is left open
    const RgbaImage frame = drawFrame({solid({0, 0, 1280, 768}, {0, 255, 0})});
    // The middle of the window lies far outside the clip left open above, so green there shows
    // that beginFrame dropped it.
    EXPECT_TRUE(colorNear(atDesign(frame, 640, 384), kGreen, 0));
}

TEST_F(SdlRendererTest, ExactFitFollowsAWindowResize) {
    app->resizeWindow(1280, 384);
    app->processEvents();
    EXPECT_EQ(Director::getInstance().getFrameSize(), Size(1280, 384));
    const RgbaImage frame = drawFrame({solid({640, 0, 640, 384}, {255, 255, 255})});
    ASSERT_EQ(frame.width(), 1280);
    ASSERT_EQ(frame.height(), 384);
    // x is stretched 1:1, y halved: the bottom-right quarter of the design area.
    EXPECT_TRUE(colorNear(frame.at(641, 193), kWhite, 0));
    EXPECT_TRUE(colorNear(frame.at(638, 193), kBlack, 0));
    EXPECT_TRUE(colorNear(frame.at(641, 190), kBlack, 0));
}

TEST_F(SdlRendererTest, ConsecutiveQuadsOfOneTextureAreOneDrawCall) {
    const RefPtr<Texture> a = redBlue();
    const RefPtr<Texture> b = redBlue();
    TexturedQuad qa;
    qa.texture = a.get();
    qa.source = {0, 0, 40, 20};
    qa.size = {40, 20};
    TexturedQuad qb = qa;
    qb.texture = b.get();
    // The runs are three of a, two of b and one of a, hence three calls. The two textures hold
    // equal pixels, so joining goes by the texture object, and the last quad is not moved forward
    // to the first run, which would change the drawing order.
    drawFrame({qa, qa, qa, qb, qb, qa});
    EXPECT_EQ(app->renderer().drawCallsLastFrame(), 3);
}

TEST_F(SdlRendererTest, TextureOfAnotherBackendDrawsNothing) {
    // This texture is created directly with a name and a size and not through upload, so the SDL
    // renderer has no picture of its own for it. The quad would cover the window, so anything
    // drawn would show in the middle.
    const RefPtr<Texture> headerOnly = Texture::create("other", 8, 8);
    TexturedQuad quad;
    quad.texture = headerOnly.get();
    quad.source = {0, 0, 8, 8};
    quad.size = {1280, 768};
    const RgbaImage frame = drawFrame({quad});
    EXPECT_TRUE(colorNear(atDesign(frame, 640, 384), kBlack, 0));
}

TEST_F(SdlRendererTest, ScreenshotIsAPngOfTheLastFrame) {
    drawFrame({solid({0, 0, 640, 768}, {0, 0, 255})});
    const std::string path = writable.path() + "shot.png";
    ASSERT_TRUE(app->saveScreenshot(path));
    SDL_Surface* file = IMG_Load(path.c_str());
    // These are assertions because the code below reads through the pointers and could not go on
    // with a null one.
    ASSERT_NE(file, nullptr);
    SDL_Surface* loaded = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, kWidth);
    EXPECT_EQ(loaded->h, kHeight);
    const auto* pixels = static_cast<const std::uint8_t*>(loaded->pixels);
    const auto pixel = [&](int x, int y) {
        // The pitch is in bytes and a pixel takes four, in the order red, green, blue, alpha that
        // the conversion above set up.
        const std::uint8_t* p = pixels + y * loaded->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // Half of the design width is 320 pixels, so column 100 is in the blue half and column 500 in
    // the black one.
    EXPECT_TRUE(colorNear(pixel(100, 100), kBlue, 0));
    EXPECT_TRUE(colorNear(pixel(500, 100), kBlack, 0));
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace engine::test
