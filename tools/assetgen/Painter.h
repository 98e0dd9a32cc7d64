#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/assets/AssetManifest.h"

namespace winter::assetgen {

// Which frame of an animation is drawn: frames of one range move against each other.
struct FramePose {
    int index = 0;  // 0-based within the range
    int count = 1;
};

// Draws the manifest's art directions with cairo: colour emoji from Noto Color Emoji (a fixed
// bitmap strike, scaled here), text in DejaVu Sans Bold, and drawn winter scenes. One painter per
// thread: FreeType faces are not shared between threads.
class Painter final {
  public:
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Paints `art` into a w x h box at the context's origin. `entry` is the pattern entry for
    // letter frames (and the subject when the art has none).
    void paint(cairo_t* cr, const assets::Art& art, FramePose pose, std::string_view entry = {});

    // The emoji that cannot be drawn (no glyph in the font), collected while painting.
    [[nodiscard]] const std::vector<char32_t>& missingEmoji() const { return m_missing; }

  private:
    struct Glyph {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bgra;  // premultiplied, as the font stores it
    };

    const Glyph* glyph(char32_t codepoint);
    void drawEmoji(cairo_t* cr, std::string_view emoji, double cx, double cy, double size);
    void drawGlyph(cairo_t* cr, char32_t codepoint, double cx, double cy, double size);
    void drawText(cairo_t* cr, std::string_view text, double cx, double cy, double maxWidth, double maxHeight,
                  const double fill[3], const double outline[3]);

    void paintEmoji(cairo_t* cr, const assets::Art& art, FramePose pose);
    void paintLabel(cairo_t* cr, const assets::Art& art);
    void paintLetter(cairo_t* cr, const assets::Art& art, std::string_view entry);
    void paintBackdrop(cairo_t* cr, const assets::Art& art);
    void paintPanel(cairo_t* cr, const assets::Art& art, FramePose pose);
    void paintGoals(cairo_t* cr, const assets::Art& art);
    void paintDoll(cairo_t* cr, const assets::Art& art, FramePose pose);

    FT_Library m_library = nullptr;
    FT_Face m_emojiFace = nullptr;
    FT_Face m_textFace = nullptr;
    cairo_font_face_t* m_textFont = nullptr;
    std::map<char32_t, std::unique_ptr<Glyph>> m_glyphs;  // null entry: no such glyph
    std::vector<char32_t> m_missing;
};

// The UTF-8 text as code points, variation selectors dropped.
[[nodiscard]] std::vector<char32_t> codepoints(std::string_view utf8);

}  // namespace winter::assetgen
