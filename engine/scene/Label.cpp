/*
 * Measures text as soon as it changes but renders it only when drawn. The setters and init go
 * through textChanged, which updates the content size and drops the cached texture; the next draw
 * that needs one asks the text renderer for it and keeps it for later frames.
 */
#include "engine/scene/Label.h"

#include "engine/scene/Renderer.h"
#include "engine/scene/TextRenderer.h"

namespace engine {

Label::~Label() = default;

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Label>(text, fontName, fontSize);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    textChanged();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again keeps the cached texture, so repeated calls cost no new
    // measuring or rendering.
    if (text != m_text) {
        m_text = text;
        textChanged();
    }
}

void Label::setFontName(const std::string& fontName) {
    if (fontName != m_fontName) {
        m_fontName = fontName;
        textChanged();
    }
}

void Label::setFontSize(float fontSize) {
    if (fontSize != m_fontSize) {
        m_fontSize = fontSize;
        textChanged();
    }
}

void Label::textChanged() {
    // draw renders only when this is null, so a texture kept here would go on showing the old
    // text.
    m_rendered.reset();
    setContentSize(TextRenderer::current().measure(m_text, m_fontName, m_fontSize));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size size = getContentSize();
    if (m_text.empty() || size.width <= 0 || size.height <= 0) {
        return;
    }
    if (!m_rendered) {
        m_rendered = TextRenderer::current().render(m_text, m_fontName, m_fontSize);
    }
    // After a failed render the cache stays null, so the next draw tries again.
    if (!m_rendered) {
        return;
    }
    TexturedQuad quad;
    quad.texture = m_rendered.get();
    quad.source = Rect(0, 0, m_rendered->getContentSize().width, m_rendered->getContentSize().height);
    quad.size = size;
    quad.transform = nodeToWorld;
    quad.color = getColor();
    quad.opacity = getOpacity();
    quad.flipX = isFlipX();
    quad.flipY = isFlipY();
    renderer.drawQuad(quad);
}

}  // namespace engine
