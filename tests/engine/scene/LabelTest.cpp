/*
 * Checks that a label takes its size from the current text renderer and draws what that renderer
 * produces. The renderer is a process-wide setting: by default an estimate that measures but draws
 * nothing, which one test replaces with a fake of fixed metrics and then restores. Drawing is
 * observed through a recording renderer that collects the quads.
 */
#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include "engine/scene/TextRenderer.h"
#include "tests/engine/scene/SceneFixtures.h"

namespace engine::test {
namespace {

TEST(LabelTest, KeepsTextFontSizeAndColourAndIsSizedFromTheText) {
    Label* label = Label::create("loading...", "Helvetica-Bold", 22);
    label->setColor({255, 204, 0});
    EXPECT_EQ(label->getString(), "loading...");
    EXPECT_EQ(label->getFontName(), "Helvetica-Bold");
    EXPECT_FLOAT_EQ(label->getFontSize(), 22);
    EXPECT_EQ(label->getColor(), (Color3B{255, 204, 0}));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getContentSize(), TextRenderer::current().measure("loading...", "Helvetica-Bold", 22));

    const Size before = label->getContentSize();
    // Changing the text or the font size must update the content size at once, without a visit in
    // between.
    label->setString("0");
    EXPECT_LT(label->getContentSize().width, before.width);
    label->setFontSize(44);
    EXPECT_EQ(label->getContentSize(), TextRenderer::current().measure("0", "Helvetica-Bold", 44));
}

TEST(LabelTest, EstimateGrowsWithCharactersLinesAndSizeAndCountsWideCharactersWider) {
    const EstimatedTextRenderer estimate;
    const Size one = estimate.measure("a", "f", 10);
    EXPECT_GT(one.width, 0);
    EXPECT_FLOAT_EQ(estimate.measure("aaaa", "f", 10).width, 4 * one.width);
    EXPECT_FLOAT_EQ(estimate.measure("a", "f", 20).width, 2 * one.width);
    // Three bytes but one character, so it has to be wider than one letter because of its kind;
    // the two-byte accented letter below must count as one letter.
    EXPECT_GT(estimate.measure("\xE9\x9B\xAA", "f", 10).width, one.width);  // a CJK character
    EXPECT_FLOAT_EQ(estimate.measure("\xC3\xA9", "f", 10).width,
                    one.width);  // one accented letter, two bytes
    // Width follows the longest line, "ab", and height the number of lines, so the result is two
    // letters wide and two lines high.
    const Size twoLines = estimate.measure("ab\na", "f", 10);
    EXPECT_FLOAT_EQ(twoLines.width, 2 * one.width);
    EXPECT_FLOAT_EQ(twoLines.height, 2 * one.height);
    EXPECT_EQ(estimate.measure("", "f", 10), Size());
    EXPECT_GT(estimate.measure("\xFF\xE9", "f", 10).width, 0);  // malformed bytes still measure
}

// Stands in for a backend that draws glyphs: fixed metrics and a texture per rendering.
class FixedTextRenderer final : public TextRenderer {
  public:
    Size measure(const std::string& text, const std::string& /*fontName*/, float fontSize) const override {
        // Width is the byte count times the font size: "abc" at 10 measures 30 by 10, and "abcd"
        // 40 by 10.
        return {static_cast<float>(text.size()) * fontSize, fontSize};
    }
    RefPtr<Texture> render(const std::string& text, const std::string& fontName, float fontSize) override {
        ++renders;
        const Size size = measure(text, fontName, fontSize);
        return Texture::create("text:" + text, static_cast<int>(size.width), static_cast<int>(size.height));
    }
    int renders = 0;
};

TEST(LabelTest, InstalledRendererMeasuresAndDrawsTheTextTintedOncePerChange) {
    auto installed = std::make_unique<FixedTextRenderer>();
    // Ownership moves into install() on the next line, so this reference is used only until
    // another renderer is installed.
    FixedTextRenderer& renderer = *installed;
    TextRenderer::install(std::move(installed));
    const RefPtr<Label> label(Label::create("abc", "Arial", 10));
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    label->setColor({187, 132, 40});
    RecordingRenderer screen;
    label->visit(screen, AffineTransform::identity());
    label->visit(screen, AffineTransform::identity());
    label->setString("abcd");
    label->visit(screen, AffineTransform::identity());
    // Three visits but two renderings: the second visit reuses the texture and only the new text
    // needs another. The colour travels with the quad.
    EXPECT_EQ(renderer.renders, 2);
    ASSERT_EQ(screen.quads.size(), 3u);
    EXPECT_EQ(screen.quads[2].texture->getPath(), "text:abcd");
    EXPECT_EQ(screen.quads[2].size, Size(40, 10));
    EXPECT_EQ(screen.quads[2].color, (Color3B{187, 132, 40}));
    // Restores the default, which the tests that rely on estimated sizes or on nothing being drawn
    // need.
    TextRenderer::install(nullptr);
    EXPECT_NE(dynamic_cast<EstimatedTextRenderer*>(&TextRenderer::current()), nullptr);
}

TEST(LabelTest, WithoutABackendNothingIsDrawn) {
    Label* label = Label::create("snow", "Arial", 30);
    RecordingRenderer screen;
    label->visit(screen, AffineTransform::identity());
    // The label has a size from the estimate, but without a texture it must not emit a quad.
    EXPECT_TRUE(screen.quads.empty());
}

}  // namespace
}  // namespace engine::test
