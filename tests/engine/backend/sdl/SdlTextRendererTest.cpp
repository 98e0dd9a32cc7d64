/*
 * Runs the text renderer against the fonts installed on the machine, then against names and
 * directories that give it no font, and compares measured sizes, rendered textures and log lines.
 * The last case goes through the whole path instead: a label in a running scene is drawn for one
 * frame and its pixels are read back.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlFontCatalog.h"
#include "engine/backend/sdl/SdlTextRenderer.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

using SdlTextRendererTest = OffscreenTest;

// Adds a font name as parameter to the offscreen fixture, so each name gets its own app and its
// own test result.
class GameFontTest : public SdlTextRendererTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameFontTest, GameFontHasAnInstalledStandInAndLogsNothing) {
    LogCapture log;
    SdlTextRenderer text{textures(), SdlFontCatalog()};
    const Size size = text.measure("snow", GetParam(), 40);
    // Four letters at size 40 must come out wider than one size unit and at least one high, which
    // rules out an empty or zero measurement.
    EXPECT_GT(size.width, 40);
    EXPECT_GE(size.height, 40);
    EXPECT_TRUE(text.render("snow", GetParam(), 40));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(SdlFontCatalog::isKnown(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Names, GameFontTest,
                         ::testing::Values("Helvetica-Bold", "ArialRoundedMTBold", "Arial", "Marker Felt"));

TEST_F(SdlTextRendererTest, BoldNamesGetABoldFace) {
    const SdlFontCatalog catalog;
    // Both bold names share one file, and the next check shows that it is not the regular one.
    EXPECT_EQ(catalog.fileFor("Helvetica-Bold"), catalog.fileFor("ArialRoundedMTBold"));
    EXPECT_NE(catalog.fileFor("Helvetica-Bold"), catalog.fileFor("Arial"));
}

TEST_F(SdlTextRendererTest, UnknownFontFallsBackWithOneLogLine) {
    LogCapture log;
    SdlTextRenderer text{textures(), SdlFontCatalog()};
    const Size unknown = text.measure("snowman", "Comic Sans", 30);
    EXPECT_EQ(unknown, text.measure("snowman", "Comic Sans", 30));
    EXPECT_TRUE(text.render("snowman", "Comic Sans", 30));
    EXPECT_EQ(unknown, text.measure("snowman", "", 30));  // the default font is the fallback
    // Two measurements and one rendering used the unknown name, yet it is logged once. The total
    // below also shows that the empty name logs nothing.
    EXPECT_EQ(log.count("unknown font \"Comic Sans\""), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SdlTextRendererTest, MissingFontFilesFallBackToTheEstimate) {
    LogCapture log;
    SdlTextRenderer text{textures(), SdlFontCatalog("/nonexistent-fonts")};
    // With no font file to open, measuring still gives a usable size, equal to the estimate, while
    // rendering gives no texture.
    EXPECT_EQ(text.measure("ice", "Arial", 20), EstimatedTextRenderer().measure("ice", "Arial", 20));
    EXPECT_FALSE(text.render("ice", "Arial", 20));
    EXPECT_EQ(log.count("cannot open font"), 1u);
}

TEST_F(SdlTextRendererTest, LinesStackOneLineSkipApartAndTakeTheWidestWidth) {
    SdlTextRenderer text{textures(), SdlFontCatalog()};
    const Size one = text.measure("hat", "Arial", 24);
    const Size wide = text.measure("air-conditioning", "Arial", 24);
    const Size both = text.measure("hat\nair-conditioning\n", "Arial", 24);
    EXPECT_EQ(both.width, wide.width);
    // The text ends in a line break, so the two breaks make three lines, and the empty last one
    // counts towards the height.
    EXPECT_EQ(both.height, 3 * one.height);
    const RefPtr<Texture> rendered = text.render("hat\nair-conditioning\n", "Arial", 24);
    ASSERT_TRUE(rendered);
    // The texture must match the measured size, or layout based on measure would not fit what is
    // drawn.
    EXPECT_EQ(rendered->getContentSize(), both);
}

TEST_F(SdlTextRendererTest, LabelDrawsItsTextInItsColour) {
    Scene* scene = Scene::create();
    Label* label = Label::create("loading...", "Helvetica-Bold", 44);
    label->setColor({255, 204, 0});
    label->setPosition(640, 384);
    scene->addChild(label);
    Director::getInstance().runWithScene(scene);
    app->stepFrame();

    const Size size = label->getContentSize();
    ASSERT_GT(size.width, 100);
    const RgbaImage& frame = app->lastFrame();
    int inked = 0;
    // The frame is half the design size, so a step of 2 design units moves one pixel. The scan
    // covers the label's box centred on (640, 384).
    for (float x = 640 - size.width / 2; x < 640 + size.width / 2; x += 2) {
        for (float y = 384 - size.height / 2; y < 384 + size.height / 2; y += 2) {
            // Blended glyph edges fall outside the tolerance of 8, so only nearly solid pixels
            // count.
            inked += colorNear(atDesign(frame, x, y), {255, 204, 0, 255}, 8) ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
    // The box ends half a height above the centre, so this point lies another half height beyond
    // it; the next one is 10 units, or 5 pixels, past the right edge. Both must be exactly black.
    EXPECT_TRUE(colorNear(atDesign(frame, 640, 384 + size.height), kBlack, 0));
    EXPECT_TRUE(colorNear(atDesign(frame, 640 + size.width / 2 + 10, 384), kBlack, 0));
}

}  // namespace
}  // namespace engine::test
