/*
 * Keeps the one active text renderer and supplies the fallback that estimates sizes without any
 * font. The holder starts with the estimate and install puts it back for null, so current has an
 * object to return. Measuring decodes the text one code point at a time, adds an advance for each
 * and tracks the widest line.
 */
#include "engine/scene/TextRenderer.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

std::unique_ptr<TextRenderer>& installed() {
    static std::unique_ptr<TextRenderer> renderer = std::make_unique<EstimatedTextRenderer>();
    return renderer;
}

// Decodes the UTF-8 sequence at `at` and advances past it; malformed bytes count as one
// character each, so any input measures.
std::uint32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int continuation = 0;
    std::uint32_t value = 0;
    if ((lead & 0xE0u) == 0xC0u) {
        continuation = 1;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        continuation = 2;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        continuation = 3;
        value = lead & 0x07u;
    } else {
        return 0xFFFD;  // a stray continuation byte or an invalid lead byte
    }
    for (; continuation > 0; --continuation) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0u) != 0x80u) {
            // The byte that broke the sequence is left unread. A line feed after a cut-off
            // sequence therefore still starts a new line.
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and ends as
        // 0x4E2D, which isWide counts as wide.
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
    }
    return value;
}

bool isWide(std::uint32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

TextRenderer& TextRenderer::current() {
    return *installed();
}

void TextRenderer::install(std::unique_ptr<TextRenderer> renderer) {
    // The assignment destroys the previous renderer, so a reference taken from current() must not
    // be kept across this call.
    installed() = renderer ? std::move(renderer) : std::make_unique<EstimatedTextRenderer>();
}

Size EstimatedTextRenderer::measure(const std::string& text, const std::string& /*fontName*/,
                                    float fontSize) const {
    // Without this, empty text would be given the height of one line.
    if (text.empty()) {
        return {};
    }
    float widest = 0.0f;
    float line = 0.0f;
    int lines = 1;
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t c = nextCodePoint(text, at);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        line += (isWide(c) ? kWideAdvance : kNarrowAdvance) * fontSize;
    }
    // The last line has no line feed to close it, so it is compared here. At font size 10, "ab\nc"
    // has lines of 12 and 6 and measures 12 by 24.
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines) * kLineHeight * fontSize};
}

RefPtr<Texture> EstimatedTextRenderer::render(const std::string& /*text*/, const std::string& /*fontName*/,
                                              float /*fontSize*/) {
    return nullptr;
}

}  // namespace engine
