#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

// One or more lines of text in a font, size and colour. Its content size is what the installed
// text renderer measures; the text is drawn as one quad tinted by the label's colour.
class Label : public Node {
  public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);

    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    [[nodiscard]] const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    [[nodiscard]] float getFontSize() const { return m_fontSize; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Label() = default;

  protected:
    ~Label() override;

  private:
    // Measures again and forgets the drawn text, after any change of text, font or size.
    void textChanged();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0.0f;
    RefPtr<Texture> m_rendered;  // the text as last drawn by the text renderer; null until needed
};

}  // namespace engine
