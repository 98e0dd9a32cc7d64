#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// Measures and draws label text. The drawing backend installs one that knows real glyphs; until
// then the estimate below sizes labels and no text is drawn.
class TextRenderer {
  public:
    virtual ~TextRenderer() = default;

    // The size in design units the text takes on screen; each '\n' starts a new line.
    [[nodiscard]] virtual Size measure(const std::string& text, const std::string& fontName,
                                       float fontSize) const = 0;
    // The text drawn in white into a texture of measure()'s size (labels tint it with their
    // colour); null when this renderer draws no text.
    [[nodiscard]] virtual RefPtr<Texture> render(const std::string& text, const std::string& fontName,
                                                 float fontSize) = 0;

    [[nodiscard]] static TextRenderer& current();
    // Null restores the estimate.
    static void install(std::unique_ptr<TextRenderer> renderer);
};

// Sizes text from its characters alone: a line is a font size and a fifth high; a character
// takes 0.6 of the font size, or a whole one for wide (CJK and fullwidth) characters.
class EstimatedTextRenderer final : public TextRenderer {
  public:
    static constexpr float kNarrowAdvance = 0.6f;
    static constexpr float kWideAdvance = 1.0f;
    static constexpr float kLineHeight = 1.2f;

    [[nodiscard]] Size measure(const std::string& text, const std::string& fontName,
                               float fontSize) const override;
    [[nodiscard]] RefPtr<Texture> render(const std::string& text, const std::string& fontName,
                                         float fontSize) override;
};

}  // namespace engine
