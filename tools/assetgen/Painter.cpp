/*
 * Draws placeholder-style art with Cairo: emoji, labels, letters, landscapes, panels and dressed
 * dolls. Painter::paint picks a routine by the kind of art, and that routine branches on the style
 * text and builds the picture from shapes, drawEmoji and drawText. Emoji bitmaps come from
 * FreeType through glyph(), which caches them and notes the code points the font lacks. Variety
 * comes from hashes of the texts and motion from the frame's index and count, so the same input
 * gives the same picture. The routines draw into the caller's context from (0, 0) to the art's
 * width and height, later shapes covering earlier ones.
 */
#include "tools/assetgen/Painter.h"

#include <cairo-ft.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

namespace winter::assetgen {
namespace {

using assets::Art;
using assets::Paint;

constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr double kPi = std::numbers::pi;

// The 32-bit FNV-1a hash, wrapping on overflow. It gives the same value in each run and with each
// standard library, which std::hash does not promise, so colours and scenery stay put when
// pictures are made again. The cast keeps bytes above 0x7F from being sign-extended.
std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// Bright, friendly board colours picked by a hash.
const std::array<std::array<double, 3>, 8> kPalette = {{{0.20, 0.55, 0.90},
                                                        {0.95, 0.45, 0.20},
                                                        {0.30, 0.70, 0.35},
                                                        {0.85, 0.30, 0.55},
                                                        {0.55, 0.40, 0.85},
                                                        {0.10, 0.65, 0.70},
                                                        {0.90, 0.65, 0.10},
                                                        {0.80, 0.25, 0.25}}};

// The colour depends on the text alone, so two pictures with the same key match. Adding or
// removing a palette entry changes the divisor and so recolours existing pictures.
const std::array<double, 3>& colourFor(std::string_view key) {
    return kPalette[hashOf(key) % kPalette.size()];
}

// Only builds the path; the caller fills or strokes it. The radius is cut to half the shorter
// side, so a large value gives a pill shape: w = 200, h = 60, r = 80 ends with r = 30.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, Cairo would join any current point to the first arc with a stray
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Tells an emoji from a plain word by its first UTF-8 byte: 0xE2 and up begins code points from
// U+2000 on. Style names such as "talk" start with an ASCII byte and fail the test, as does an
// empty text.
bool isEmoji(std::string_view text) {
    return !text.empty() && static_cast<unsigned char>(text[0]) >= 0xE2;
}

// A deterministic sprinkle of snowflakes.
void snowDots(cairo_t* cr, double w, double h, std::uint32_t seed, int count, double alpha) {
    // The xorshift steps below can never leave a state of 0, which would put all the dots in one
    // corner, so the lowest bit is forced on. Seeds 6 and 7 therefore give the same dots.
    std::uint32_t state = seed | 1u;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state % 10000) / 10000.0;
    };
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    for (int i = 0; i < count; ++i) {
        // x, y and radius are drawn from one sequence, so the order of these calls is part of the
        // picture. next() stays below 1, which keeps the centres inside w by h and the radius from
        // 1.5 to just under 5.
        const double x = next() * w;
        const double y = next() * h;
        cairo_arc(cr, x, y, 1.5 + next() * 3.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void snowHills(cairo_t* cr, double w, double h, std::uint32_t seed) {
    const double shades[3][3] = {{0.82, 0.89, 0.97}, {0.90, 0.94, 0.99}, {0.98, 0.99, 1.0}};
    // Layers go from back to front, each lower and lighter than the one before: their base lines
    // lie at 0.55, 0.67 and 0.79 of the height. The ripple moves a ridge by at most 0.08 of the
    // height.
    for (int layer = 0; layer < 3; ++layer) {
        const double base = h * (0.55 + 0.12 * layer);
        // The seed gives a phase from 0 to 6.27, nearly a full turn of the sine, and 1.7 more per
        // layer keeps the ridges from running parallel.
        const double phase = (seed % 628) / 100.0 + layer * 1.7;
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= 64; ++x) {
            const double px = w * x / 64.0;
            cairo_line_to(
                cr, px,
                base - h * 0.05 * std::sin(px / w * 5 + phase) - h * 0.03 * std::sin(px / w * 11 + phase));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, shades[layer][0], shades[layer][1], shades[layer][2]);
        cairo_fill(cr);
    }
}

// A style without colours of its own, such as "day" or "snowman-body", keeps the light blue
// defaults. The paint covers the whole clip region rather than just h, so a caller wanting sky in
// part of the picture must clip first.
void sky(cairo_t* cr, double h, std::string_view style) {
    double top[3] = {0.45, 0.70, 0.95};
    double bottom[3] = {0.85, 0.93, 1.0};
    if (style == "dusk") {
        top[0] = 0.40, top[1] = 0.35, top[2] = 0.70, bottom[0] = 0.98, bottom[1] = 0.72, bottom[2] = 0.60;
    } else if (style == "night") {
        top[0] = 0.06, top[1] = 0.08, top[2] = 0.28, bottom[0] = 0.28, bottom[1] = 0.33, bottom[2] = 0.60;
    } else if (style == "warm" || style == "win") {
        top[0] = 0.98, top[1] = 0.80, top[2] = 0.45, bottom[0] = 1.0, bottom[1] = 0.95, bottom[2] = 0.80;
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top[0], top[1], top[2]);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom[0], bottom[1], bottom[2]);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context took its own reference when the gradient became its source, so this only gives
    // up ours. The other patterns here are released the same way.
    cairo_pattern_destroy(gradient);
}

// The headless snowman of the decorating game, drawn on a backdrop that is shown stretched 1.25
// times in width over the 1280 x 768 design area: balls that look round there, under the spot
// where the head goes (599, 524) and around the spots of the clothes.
void snowmanBody(cairo_t* cr, double w, double h) {
    struct Ball {
        double x, y, r;  // design units
    };
    constexpr Ball kBalls[] = {{622, 250, 115}, {610, 395, 85}};
    constexpr double kDesignW = 1280;
    constexpr double kDesignH = 768;
    for (const Ball& ball : kBalls) {
        cairo_save(cr);
        // Design y runs upwards and Cairo's runs downwards, hence the subtraction: the ball at y =
        // 250 lands at (768 - 250) / 768, about 0.67 of the height. The ball listed second sits
        // higher and overlaps the first.
        cairo_translate(cr, ball.x / kDesignW * w, (kDesignH - ball.y) / kDesignH * h);
        cairo_scale(cr, ball.r / kDesignW * w, ball.r / kDesignH * h);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        // Restoring brings back the old scale but keeps the path, so the ellipse stays while the
        // outline below gets an even width.
        cairo_restore(cr);
        cairo_pattern_t* shade = cairo_pattern_create_radial(
            (ball.x - ball.r * 0.3) / kDesignW * w, (kDesignH - ball.y - ball.r * 0.3) / kDesignH * h, 0,
            ball.x / kDesignW * w, (kDesignH - ball.y) / kDesignH * h, ball.r / kDesignH * h);
        cairo_pattern_add_color_stop_rgb(shade, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.82, 0.88, 0.96);
        cairo_set_source(cr, shade);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(shade);
        cairo_set_source_rgb(cr, 0.55, 0.65, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

}  // namespace

// Decodes UTF-8 without validating it. "❄" is E2 9D 84: the lead gives 2, the next bytes bring it
// to 0x9D and then 0x2744. A sequence cut off by the end of the text yields a value from the bytes
// that are there.
std::vector<char32_t> codepoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        // The emoji variation selector and the zero-width joiner have no picture of their own.
        // Dropping them keeps them out of the missing list, and a joined emoji falls apart into
        // its separate members.
        if (cp != 0xFE0F && cp != 0x200D) {
            out.push_back(cp);
        }
    }
    return out;
}

// Opens both fonts up front, so a missing font throws here and not in the middle of a drawing. The
// check for a fixed size comes before strike 0 is selected, since a font without strikes has none
// to select.
Painter::Painter() {
    if (FT_Init_FreeType(&m_library) != 0) {
        throw std::runtime_error("cannot start FreeType");
    }
    if (FT_New_Face(m_library, kEmojiFont, 0, &m_emojiFace) != 0 || m_emojiFace->num_fixed_sizes < 1) {
        throw std::runtime_error(std::string("cannot open the colour emoji font ") + kEmojiFont);
    }
    // A bitmap strike font: select its only size; scaling is done when drawing.
    FT_Select_Size(m_emojiFace, 0);
    if (FT_New_Face(m_library, kTextFont, 0, &m_textFace) != 0) {
        throw std::runtime_error(std::string("cannot open the text font ") + kTextFont);
    }
    // Cairo does not take over the FreeType face, so m_textFace has to stay open as long as this
    // font is in use.
    m_textFont = cairo_ft_font_face_create_for_ft_face(m_textFace, 0);
}

// Releases in reverse order of creation: the Cairo font rests on m_textFace, and both faces belong
// to the library. A context that drew text keeps a reference to the font, so finish such contexts
// before the Painter goes.
Painter::~Painter() {
    cairo_font_face_destroy(m_textFont);
    FT_Done_Face(m_textFace);
    FT_Done_Face(m_emojiFace);
    FT_Done_FreeType(m_library);
}

// Returns the cached bitmap, or null if the font has no colour picture for the code point. The
// null is cached too, so a missing code point is looked up and added to m_missing just once. The
// cache owns the glyph; callers only borrow the pointer.
const Painter::Glyph* Painter::glyph(char32_t codepoint) {
    if (const auto found = m_glyphs.find(codepoint); found != m_glyphs.end()) {
        return found->second.get();
    }
    std::unique_ptr<Glyph> made;
    // Index 0 means the font lacks the character; without that test FreeType would load its
    // substitute glyph. The pixel mode must be BGRA because the copy below takes four bytes per
    // pixel.
    if (FT_Get_Char_Index(m_emojiFace, codepoint) != 0 &&
        FT_Load_Char(m_emojiFace, codepoint, FT_LOAD_COLOR | FT_LOAD_RENDER) == 0 &&
        m_emojiFace->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        const FT_Bitmap& bitmap = m_emojiFace->glyph->bitmap;
        made = std::make_unique<Glyph>();
        made->width = static_cast<int>(bitmap.width);
        made->height = static_cast<int>(bitmap.rows);
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, made->width);
        // The pixels are copied because the next FT_Load_Char reuses the face's glyph slot.
        // FreeType's BGRA is premultiplied, as Cairo's ARGB32 is, and on a little-endian machine
        // the byte order matches too, so no conversion is needed. Rows go one at a time because
        // pitch and stride are separate values.
        made->bgra.assign(static_cast<std::size_t>(stride * made->height), 0);
        for (int row = 0; row < made->height; ++row) {
            std::copy_n(bitmap.buffer + row * bitmap.pitch, made->width * 4,
                        made->bgra.data() + row * stride);
        }
    } else {
        m_missing.push_back(codepoint);
    }
    return (m_glyphs[codepoint] = std::move(made)).get();
}

// Draws the first code point only, so for a joined sequence just its first member appears. Empty
// text draws nothing.
void Painter::drawEmoji(cairo_t* cr, std::string_view emoji, double cx, double cy, double size) {
    const std::vector<char32_t> points = codepoints(emoji);
    if (!points.empty()) {
        drawGlyph(cr, points.front(), cx, cy, size);
    }
}

// Centres the glyph on (cx, cy) and scales its longer side to size: a bitmap of 136 x 128 drawn at
// 68 is halved to 68 x 64. A glyph the font lacks is skipped without an error; m_missing is the
// only trace of it.
void Painter::drawGlyph(cairo_t* cr, char32_t codepoint, double cx, double cy, double size) {
    const Glyph* g = glyph(codepoint);
    if (!g) {
        return;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, g->width);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(g->bgra.data()), CAIRO_FORMAT_ARGB32, g->width, g->height, stride);
    const double scale = size / std::max(g->width, g->height);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, -g->width / 2.0, -g->height / 2.0);
    // The filter belongs to the source pattern, which cairo_set_source_surface has just made anew,
    // so it has to be set after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Centres one line of outlined text on (cx, cy). maxWidth is met by shrinking, while maxHeight
// only sets the starting size of 0.7 times its value; the height is not measured against it. The
// font and line settings stay changed in the context afterwards.
void Painter::drawText(cairo_t* cr, std::string_view text, double cx, double cy, double maxWidth,
                       double maxHeight, const double fill[3], const double outline[3]) {
    const std::string line(text);
    cairo_set_font_face(cr, m_textFont);
    double size = maxHeight * 0.7;
    cairo_text_extents_t extents;
    // Each try takes 8% off. An advance of 300 against a limit of 200 needs five steps, since
    // 0.92^5 leaves about 198. The stop below size 6 ends the loop for texts that would not fit,
    // which then stay wider than maxWidth.
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, line.c_str(), &extents);
        if (extents.x_advance <= maxWidth || size < 6) {
            break;
        }
        size *= 0.92;
    }
    const double x = cx - extents.x_advance / 2;
    // Centres the ink rather than the baseline. With y_bearing = -40 and height = 50 the baseline
    // goes 15 below cy, so the ink runs from 25 above cy to 25 below.
    const double y = cy - (extents.y_bearing + extents.height / 2);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, line.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(2.0, size / 8));
    cairo_set_source_rgb(cr, outline[0], outline[1], outline[2]);
    // The stroke lies half inside the letters and the fill then covers that half, so the visible
    // outline is half the line width. Filling first would leave the letters thinner.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
    cairo_fill(cr);
}

// Works on a copy in which an empty subject is replaced by the entry. The routines thus see an
// empty subject only if the entry is empty too; a panel without a subject, for example, is
// captioned with its entry.
void Painter::paint(cairo_t* cr, const Art& art, FramePose pose, std::string_view entry) {
    Art effective = art;
    if (effective.subject.empty()) {
        effective.subject = entry;
    }
    switch (art.paint) {
        case Paint::Emoji:
            paintEmoji(cr, effective, pose);
            break;
        case Paint::Label:
            paintLabel(cr, effective);
            break;
        case Paint::Letter:
            paintLetter(cr, effective, entry);
            break;
        case Paint::Backdrop:
            paintBackdrop(cr, effective);
            break;
        case Paint::Panel:
            paintPanel(cr, effective, pose);
            break;
        case Paint::Doll:
            paintDoll(cr, effective, pose);
            break;
    }
}

void Painter::paintEmoji(cairo_t* cr, const Art& art, FramePose pose) {
    const double w = art.width;
    const double h = art.height;
    // Frames of one animation sway, bob and breathe against each other so that motion shows.
    const double t = pose.count > 1 ? static_cast<double>(pose.index) / pose.count : 0;
    const double angle = pose.count > 1 ? 0.16 * std::sin(2 * kPi * t) : 0;
    const double dx = pose.count > 1 ? 0.05 * w * std::sin(2 * kPi * t) : 0;
    const double dy = pose.count > 1 ? 0.05 * h * std::cos(2 * kPi * t) : 0;
    const double scale = pose.count > 1 ? 1 + 0.06 * std::sin(4 * kPi * t) : 1;
    const bool pressed = art.style == "pressed";
    const double size = std::min(w, h) * 0.86 * scale * (pressed ? 0.9 : 1);

    // The halo is painted before the sway is applied, so it stays still while the emoji moves over
    // it.
    if (art.style == "glow") {
        cairo_pattern_t* halo =
            cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.95, 0.5, 0.8);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.95, 0.5, 0);
        cairo_set_source(cr, halo);
        cairo_paint(cr);
        cairo_pattern_destroy(halo);
    }
    cairo_save(cr);
    // From here to the restore the origin is the swaying centre, so the styles below draw around
    // (0, 0) and move as one piece.
    cairo_translate(cr, w / 2 + dx, h / 2 + dy);
    cairo_rotate(cr, angle);
    if (art.style == "snowball") {
        cairo_pattern_t* ball =
            cairo_pattern_create_radial(-size * 0.15, -size * 0.15, size * 0.05, 0, 0, size * 0.45);
        cairo_pattern_add_color_stop_rgb(ball, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(ball, 1, 0.70, 0.82, 0.95);
        cairo_set_source(cr, ball);
        cairo_arc(cr, 0, 0, size * 0.42, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(ball);
        drawEmoji(cr, "❄", size * 0.25, size * 0.25, size * 0.3);
    } else if (art.style == "machine") {
        roundedRect(cr, -size * 0.48, -size * 0.25, size * 0.96, size * 0.5, size * 0.08);
        cairo_set_source_rgb(cr, 0.96, 0.97, 1.0);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.55, 0.62, 0.75);
        cairo_set_line_width(cr, std::max(2.0, size * 0.02));
        cairo_stroke(cr);
        // The three slats are separate sub-paths at 0.04, 0.10 and 0.16 of size below the centre.
        // One stroke draws them all, in the colour and line width left from the casing's edge.
        for (int slat = 0; slat < 3; ++slat) {
            cairo_move_to(cr, -size * 0.38, size * (0.04 + 0.06 * slat));
            cairo_line_to(cr, size * 0.38, size * (0.04 + 0.06 * slat));
        }
        cairo_stroke(cr);
        drawEmoji(cr, art.subject, 0, -size * 0.08, size * 0.3);
    } else if (art.style == "head") {
        // A bare snowman's head: coal eyes and smile, no nose, for the child to decorate.
        cairo_pattern_t* ball =
            cairo_pattern_create_radial(-size * 0.15, -size * 0.15, size * 0.05, 0, 0, size * 0.5);
        cairo_pattern_add_color_stop_rgb(ball, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(ball, 1, 0.82, 0.88, 0.96);
        cairo_set_source(cr, ball);
        cairo_arc(cr, 0, 0, size * 0.48, 0, 2 * kPi);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(ball);
        cairo_set_source_rgb(cr, 0.55, 0.65, 0.8);
        cairo_set_line_width(cr, std::max(2.0, size * 0.02));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.18);
        for (const double side : {-1.0, 1.0}) {
            cairo_arc(cr, side * size * 0.16, -size * 0.1, size * 0.05, 0, 2 * kPi);
            cairo_fill(cr);
        }
        for (int coal = 0; coal < 5; ++coal) {
            // The angles run from 45 to 135 degrees. As y grows downwards, the third coal at 90
            // degrees is the lowest, and the row curves into a smile.
            const double a = kPi * (0.25 + 0.125 * coal);
            cairo_arc(cr, std::cos(a) * size * 0.25, std::sin(a) * size * 0.25, size * 0.03, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else {
        drawEmoji(cr, art.subject, 0, 0, size);
    }
    cairo_restore(cr);

    // These extras come after the restore, so they do not tilt with the emoji. A style that is
    // itself an emoji becomes a badge at the lower right, shifted by half the sway the other way
    // so that the two move against each other.
    if (isEmoji(art.style)) {
        drawEmoji(cr, art.style, w * 0.78 - dx / 2, h * 0.76, std::min(w, h) * 0.38);
    } else if (art.style == "talk") {
        // A speech bubble whose dots grow with the frame, so the speaking frames differ.
        cairo_arc(cr, w * 0.82, h * 0.16, std::min(w, h) * 0.13, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Frames 0, 1 and 2 show one, two and three dots, then the cycle starts again.
        const int dots = 1 + pose.index % 3;
        for (int i = 0; i < dots; ++i) {
            cairo_arc(cr, w * (0.76 + 0.06 * i), h * 0.16, std::min(w, h) * 0.02, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (art.style == "crack") {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_set_line_width(cr, std::max(2.0, w * 0.025));
        // A frame repeats the cracks of the frames before it and adds one, so the break grows:
        // index 0 has one line, index 2 has three, at 0, 1.1 and 2.2 radians.
        for (int i = 0; i <= pose.index; ++i) {
            const double a = i * 1.1;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.45, h / 2 + std::sin(a) * h * 0.45);
        }
        cairo_stroke(cr);
    } else if (art.style == "remote") {
        roundedRect(cr, w * 0.55, h * 0.15, w * 0.2, h * 0.4, 6);
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
        cairo_fill(cr);
    }
    if (pressed) {
        // ATOP tints only where something has been drawn, so the clear surroundings stay clear.
        // The operator is set back by hand because no save and restore encloses this step.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

// Where a doll's clothes go: centre and size as fractions of the picture's width and height
// (from its top left), in drawing order. The face comes between the gloves and the scarf.
struct DollSlot {
    char32_t piece;
    double x;
    double y;
    double size;  // of the width
};
constexpr DollSlot kBodySlots[] = {
    {U'\U0001F456', 0.50, 0.91, 0.30},  // pants
    {U'\U0001F9E5', 0.50, 0.74, 0.42},  // jacket
    {U'\U0001F9E4', 0.15, 0.80, 0.22},  // gloves, one on each hand
    {U'\U0001F9E4', 0.85, 0.80, 0.22},
};
constexpr DollSlot kHeadSlots[] = {
    {U'\U0001F9E3', 0.50, 0.70, 0.38},   // scarf, under the chin
    {U'\U0001F3A9', 0.50, 0.265, 0.42},  // hat, on top of the head
};
// Height of the face's centre as a fraction of the picture's height, and its size as a fraction of
// the width. In a picture of 200 x 300 the face sits at about (100, 145) and is 112 across. Moving
// it means moving the scarf and hat slots as well.
constexpr double kFaceY = 0.483;
constexpr double kFaceSize = 0.56;

void Painter::paintDoll(cairo_t* cr, const Art& art, FramePose pose) {
    const double w = art.width;
    const double h = art.height;
    // The style is a run of emoji naming clothes and moods in any order. For "🎩🧣😢" the hat and
    // scarf fill their slots and 😢 is left for the mood loop at the end.
    const std::vector<char32_t> worn = codepoints(art.style);
    const auto wears = [&worn](char32_t piece) { return std::ranges::find(worn, piece) != worn.end(); };
    const auto drawSlots = [&](std::span<const DollSlot> slots) {
        // Going through the slots and not the worn list fixes the drawing order whatever the order
        // in the style. It also draws both gloves for a single 🧤, as two slots share that code
        // point.
        for (const DollSlot& slot : slots) {
            if (wears(slot.piece)) {
                drawGlyph(cr, slot.piece, w * slot.x, h * slot.y, w * slot.size);
            }
        }
    };

    // Frames of one animation sway on their feet against each other.
    const double t = pose.count > 1 ? static_cast<double>(pose.index) / pose.count : 0;
    cairo_save(cr);
    // Moves the origin to the bottom centre, turns there and moves it back, so the feet hardly
    // shift while the head swings furthest. The clothes and face are drawn inside the same
    // transform and stay on the body.
    cairo_translate(cr, w / 2 + (pose.count > 1 ? 0.03 * w * std::sin(2 * kPi * t) : 0), h);
    cairo_rotate(cr, pose.count > 1 ? 0.05 * std::sin(2 * kPi * t) : 0);
    cairo_translate(cr, -w / 2, -h);

    cairo_set_source_rgb(cr, 0.93, 0.86, 0.74);  // fur
    // A unit circle stretched to radii rx and ry, filled with whatever source is current; that is
    // why the fur colour is set before the calls.
    const auto blob = [cr](double cx, double cy, double rx, double ry) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_fill(cr);
    };
    blob(w * 0.50, h * 0.81, w * 0.27, h * 0.15);  // body
    blob(w * 0.20, h * 0.79, w * 0.07, h * 0.09);  // arms
    blob(w * 0.80, h * 0.79, w * 0.07, h * 0.09);
    blob(w * 0.38, h * 0.965, w * 0.09, h * 0.03);  // feet
    blob(w * 0.62, h * 0.965, w * 0.09, h * 0.03);

    drawSlots(kBodySlots);
    drawEmoji(cr, art.subject, w / 2, h * kFaceY, w * kFaceSize);
    drawSlots(kHeadSlots);
    cairo_restore(cr);

    // Anything else it names is its mood, beside the head.
    for (const char32_t mood : worn) {
        const auto inSlots = [mood](std::span<const DollSlot> slots) {
            return std::ranges::any_of(slots, [mood](const DollSlot& slot) { return slot.piece == mood; });
        };
        if (!inSlots(kBodySlots) && !inSlots(kHeadSlots)) {
            drawGlyph(cr, mood, w * 0.82, h * 0.30, w * 0.26);
        }
    }
}

void Painter::paintLabel(cairo_t* cr, const Art& art) {
    const double w = art.width;
    const double h = art.height;
    const double white[3] = {1, 1, 1};
    const double dark[3] = {0.15, 0.15, 0.25};
    if (art.style == "bubble") {
        roundedRect(cr, 3, 3, w - 6, h - 6, h / 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.4, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        drawText(cr, art.subject, w / 2, h / 2, w * 0.85, h * 0.8, dark, white);
        return;
    }
    // The colour comes from the subject, so a button and its pressed version with the same text
    // share a hue, the pressed one at 0.7 of the brightness. The style serves as key only when
    // there is no text.
    const auto& base = colourFor(art.subject.empty() ? art.style : art.subject);
    const double dim = art.style == "pressed" ? 0.7 : 1.0;
    // "low": the label is a strip along the bottom; the rest stays clear for a picture above it.
    const double top = art.style == "low" ? h * 0.7 : 3;
    const double height = h - top - 3;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, top + height);
    // The upper end of the gradient is 0.2 lighter, capped at 1: 0.95 + 0.2 would otherwise give
    // 1.15.
    cairo_pattern_add_color_stop_rgb(gradient, 0, std::min(1.0, base[0] * dim + 0.2),
                                     std::min(1.0, base[1] * dim + 0.2), std::min(1.0, base[2] * dim + 0.2));
    cairo_pattern_add_color_stop_rgb(gradient, 1, base[0] * dim, base[1] * dim, base[2] * dim);
    roundedRect(cr, 3, top, w - 6, height, std::min(w, height) * 0.3);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (!art.subject.empty()) {
        drawText(cr, art.subject, w / 2, top + height / 2, w * 0.86, height * 0.8, white, dark);
    }
}

// Draws the entry, not the subject, with "-" standing in for the entry "0".
void Painter::paintLetter(cairo_t* cr, const Art& art, std::string_view entry) {
    const double w = art.width;
    const double h = art.height;
    const std::string_view glyphText = entry == "0" ? std::string_view("-") : entry;
    const std::size_t index = entry.empty() ? 0 : static_cast<std::size_t>(entry[0]);
    // Picks the colour by the first byte, so neighbouring letters differ. 'A' is 65 and 'a' is 97,
    // both 1 modulo 8, so upper and lower case share a colour as long as the palette has eight
    // entries.
    const auto& colour = kPalette[index % kPalette.size()];
    const double white[3] = {1, 1, 1};
    if (art.style == "gray") {
        roundedRect(cr, 2, 2, w - 4, h - 4, 10);
        cairo_set_source_rgb(cr, 0.88, 0.89, 0.91);
        cairo_fill(cr);
        const double grey[3] = {0.62, 0.63, 0.66};
        drawText(cr, glyphText, w / 2, h / 2, w * 0.8, h * 0.95, grey, white);
        return;
    }
    const double fill[3] = {colour[0], colour[1], colour[2]};
    const double outline[3] = {art.style == "small" ? 0.2 : 1.0, art.style == "small" ? 0.2 : 1.0,
                               art.style == "small" ? 0.3 : 1.0};
    drawText(cr, glyphText, w / 2, h / 2, w * 0.85, h * 1.1, fill, outline);
}

void Painter::paintBackdrop(cairo_t* cr, const Art& art) {
    const double w = art.width;
    const double h = art.height;
    // Subject and style together shape the hills, the trees' places and the snow. Equal texts
    // cancel out to 0, which snowDots can still start from.
    const std::uint32_t seed = hashOf(art.subject) ^ hashOf(art.style);
    if (art.style == "indoor") {
        cairo_set_source_rgb(cr, 0.96, 0.89, 0.76);
        cairo_paint(cr);
        cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
        cairo_set_source_rgb(cr, 0.72, 0.52, 0.34);
        cairo_fill(cr);
        // A window with snow falling outside.
        cairo_save(cr);
        cairo_rectangle(cr, w * 0.62, h * 0.12, w * 0.26, h * 0.3);
        // The clip has to come before sky(), whose paint would otherwise cover the room. It ends
        // with the restore, so the window frame below is stroked at its full width.
        cairo_clip(cr);
        cairo_translate(cr, w * 0.62, h * 0.12);
        sky(cr, h * 0.3, "day");
        snowHills(cr, w * 0.26, h * 0.3, seed);
        snowDots(cr, w * 0.26, h * 0.3, seed, 40, 0.9);
        cairo_restore(cr);
        cairo_rectangle(cr, w * 0.62, h * 0.12, w * 0.26, h * 0.3);
        cairo_set_source_rgb(cr, 0.55, 0.36, 0.2);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    } else {
        sky(cr, h, art.style);
        if (art.style == "night") {
            drawEmoji(cr, "🌙", w * 0.85, h * 0.15, h * 0.14);
        } else if (art.style != "win") {
            drawEmoji(cr, "☀", w * 0.85, h * 0.14, h * 0.14);
        }
        snowHills(cr, w, h, seed);
        for (int i = 0; i < 5; ++i) {
            // The trees stand 0.22 of the width apart and the seed nudges each by up to 0.05, so
            // they keep their left-to-right order. They go on after the hills and before the snow.
            const double x = w * (0.06 + 0.22 * i + 0.05 * std::sin(seed + i));
            drawEmoji(cr, "🌲", x, h * (0.56 + 0.03 * (i % 2)), h * 0.13);
        }
        snowDots(cr, w, h, seed, 140, 0.85);
        // Painted last so that neither trees nor falling snow cover the body. The sky has no
        // colours for this style and shows its daytime default.
        if (art.style == "snowman-body") {
            snowmanBody(cr, w, h);
        }
    }
    // Scenes whose subject is written as a title ("Winter", "Well done!") carry it as a caption.
    if (!art.subject.empty() && art.subject[0] >= 'A' && art.subject[0] <= 'Z') {
        const double fill[3] = {1, 1, 1};
        const double outline[3] = {0.15, 0.35, 0.65};
        drawText(cr, art.subject, w / 2, h * 0.2, w * 0.6, h * 0.18, fill, outline);
    }
}

void Painter::paintGoals(cairo_t* cr, const Art& art) {
    // The pictures and the pinyin are matched by position with assets::unitWords(). The loop runs
    // over the words, so both tables need the same order and at least as many entries as there are
    // words.
    static constexpr std::string_view kPictures[] = {"🌨", "❄",    "⚪", "⛄",    "⛸",    "⛷", "🧊",
                                                     "🥶", "🧥", "🎩", "🧣", "🧤", "👖", "🌬"};
    static constexpr std::string_view kPinyin[] = {"xuě",    "xuěhuā",  "xuěqiú", "xuěrén",  "huábīng",
                                                   "huáxuě", "bīng",    "lěng",   "jiākè",   "màozi",
                                                   "wéijīn", "shǒutào", "kùzi",   "kōngtiáo"};
    const double w = art.width;
    const double h = art.height;
    cairo_set_source_rgb(cr, 1, 0.99, 0.95);
    cairo_paint(cr);
    const double dark[3] = {0.2, 0.25, 0.4};
    const double white[3] = {1, 1, 1};
    // One row for the heading and 14 for the words. With h = 750 a row is 50 high, the first word
    // is centred at 75 and the last at 725.
    const double row = h / 15;
    drawText(cr, art.subject == "pinyin" ? "Dōngtiān: 14 gè cí" : "Winter: 14 words", w / 2, row * 0.6,
             w * 0.8, row, dark, white);
    const auto words = assets::unitWords();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const double y = row * (1.5 + static_cast<double>(i));
        drawEmoji(cr, kPictures[i], w * 0.12, y, row * 0.85);
        const std::string line = art.subject == "pinyin"
                                     ? std::string(kPinyin[i]) + "  -  " + std::string(words[i])
                                     : std::string(words[i]);
        drawText(cr, line, w * 0.55, y, w * 0.7, row * 0.9, dark, white);
    }
}

// The style picks one branch of the chain, and a style it does not name gets the plain rounded
// panel at the end. Except for "goals", which returns early, a subject is then written over the
// result as a caption.
void Painter::paintPanel(cairo_t* cr, const Art& art, FramePose pose) {
    const double w = art.width;
    const double h = art.height;
    const std::string_view style = art.style;
    // Only sets the source colour, despite its name; each use still needs a paint, fill or stroke
    // after it.
    const auto fillRgba = [cr](double r, double g, double b, double a) {
        cairo_set_source_rgba(cr, r, g, b, a);
    };
    if (style == "goals") {
        paintGoals(cr, art);
        return;
    }
    if (style == "veil") {
        fillRgba(0.2, 0.22, 0.28, 0.55);
        cairo_paint(cr);
    } else if (style == "flash") {
        fillRgba(1, 1, 1, 1);
        cairo_paint(cr);
    } else if (style == "rays") {
        // Wedges start 22.5 degrees apart and are 11.25 degrees wide, so rays and gaps are equal
        // and 16 of them close the circle. The arc is joined to the centre by a line from the
        // current point.
        for (int i = 0; i < 16; ++i) {
            const double a0 = i * kPi / 8;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, a0, a0 + kPi / 16);
            cairo_close_path(cr);
        }
        fillRgba(1, 0.85, 0.3, 0.55);
        cairo_fill(cr);
    } else if (style == "rope") {
        cairo_rectangle(cr, w * 0.25, 0, w * 0.5, h);
        fillRgba(0.55, 0.38, 0.2, 1);
        cairo_fill(cr);
    } else if (style == "sign") {
        // A board hanging from two ropes: the ropes in the upper half, the board in the lower.
        const double boardTop = h / 2;
        for (const double x : {w * 0.22, w * 0.78}) {
            // The ropes reach 12 past the top of the lower half. The board's path starts 5 below
            // that line and is painted afterwards, so it hides the rope ends.
            cairo_rectangle(cr, x - 4, 0, 8, boardTop + 12);
        }
        fillRgba(0.55, 0.38, 0.2, 1);
        cairo_fill(cr);
        const double line = 8;
        roundedRect(cr, line / 2 + 1, boardTop + line / 2 + 1, w - line - 2, h - boardTop - line - 2,
                    w * 0.1);
        fillRgba(0.80, 0.58, 0.36, 1);
        cairo_fill_preserve(cr);
        fillRgba(0.5, 0.32, 0.15, 1);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    } else if (style == "dashes") {
        cairo_set_line_width(cr, h * 0.5);
        const double dash[] = {h, h * 0.8};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, 0, h / 2);
        cairo_line_to(cr, w, h / 2);
        fillRgba(1, 1, 1, 0.9);
        cairo_stroke(cr);
    } else if (style == "shadow") {
        cairo_save(cr);
        cairo_scale(cr, w / 2, h / 2);
        // In the scaled space the picture is 2 x 2, so a unit circle at (1, 1) becomes an ellipse
        // that touches all four sides.
        cairo_arc(cr, 1, 1, 1, 0, 2 * kPi);
        cairo_restore(cr);
        fillRgba(0, 0, 0, 0.25);
        cairo_fill(cr);
    } else if (style == "ice") {
        cairo_save(cr);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 1, 1, 0.98, 0, 2 * kPi);
        cairo_restore(cr);
        fillRgba(0.75, 0.90, 1.0, 0.85);
        cairo_fill(cr);
        cairo_move_to(cr, w * 0.2, h * 0.4);
        cairo_line_to(cr, w * 0.45, h * 0.3);
        cairo_set_line_width(cr, 4);
        fillRgba(1, 1, 1, 0.9);
        cairo_stroke(cr);
    } else if (style == "snowbank" || style == "snowwall" || style == "snowdrift") {
        // A drift is low: only the feet of whoever stands behind it are hidden.
        const bool drift = style == "snowdrift";
        const double top = drift ? 0.72 : 0.25;
        const double wave = drift ? 0.08 : 0.12;
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= 32; ++x) {
            // The ridge swings around top by wave: from 0.13 to 0.37 of the height for a bank or
            // wall, from 0.64 to 0.80 for a drift.
            cairo_line_to(cr, w * x / 32.0, h * (top + wave * std::sin(x * 1.3)));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        fillRgba(0.97, 0.98, 1, 1);
        cairo_fill(cr);
        if (style == "snowwall") {
            // Upside down: the wall hangs from the top of the screen.
            cairo_rectangle(cr, 0, 0, w, h * 0.3);
            cairo_fill(cr);
        }
    } else if (style == "brick" || style == "outline") {
        roundedRect(cr, 3, 3, w - 6, h - 6, 8);
        if (style == "brick") {
            cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
            cairo_pattern_add_color_stop_rgb(gradient, 0, 0.88, 0.97, 1.0);
            cairo_pattern_add_color_stop_rgb(gradient, 1, 0.55, 0.78, 0.95);
            cairo_set_source(cr, gradient);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(gradient);
            fillRgba(1, 1, 1, 1);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        } else {
            const double dash[] = {8, 6};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, 4);
            fillRgba(0.1, 0.45, 0.85, 0.9);
            cairo_stroke(cr);
        }
    } else if (style == "page") {
        // The page folds over as the frames advance.
        const double fold = pose.count > 1 ? std::cos(kPi * pose.index / (pose.count - 1)) : 1;
        cairo_save(cr);
        cairo_translate(cr, w / 2, 0);
        // The width never goes below 0.05, because scaling by 0 would put the Cairo context into
        // an error state. The sign of fold is not used here; it chooses the side of the spine in
        // the next line.
        cairo_scale(cr, std::max(0.05, std::abs(fold)), 1);
        cairo_rectangle(cr, fold >= 0 ? 0 : -w / 2, h * 0.05, w / 2, h * 0.9);
        cairo_restore(cr);
        fillRgba(1, 1, 0.97, 1);
        cairo_fill_preserve(cr);
        fillRgba(0.5, 0.5, 0.6, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else {
        // Boards, frames, bubbles, doors, palettes: a rounded panel in the style's colour.
        double fill[3] = {0.97, 0.97, 1.0};
        double edge[3] = {0.45, 0.55, 0.75};
        if (style == "board" || style == "door" || style == "doorframe") {
            fill[0] = 0.80, fill[1] = 0.58, fill[2] = 0.36, edge[0] = 0.5, edge[1] = 0.32, edge[2] = 0.15;
        } else if (style == "chalkboard") {
            fill[0] = 0.18, fill[1] = 0.42, fill[2] = 0.30, edge[0] = 0.62, edge[1] = 0.42, edge[2] = 0.22;
        } else if (style == "palette") {
            fill[0] = 0.85, fill[1] = 0.93, fill[2] = 1.0;
        }
        // For "round" this is more than the inset panel allows, and roundedRect trims it. At 100 x
        // 100 the line is 4 and the inset 3, so the radius of 50 becomes 47, a full circle.
        const double radius = style == "round" ? std::min(w, h) / 2 : std::min(w, h) * 0.15;
        const double line = std::max(4.0, std::min(w, h) * 0.04);
        const double inset = line / 2 + 1;  // the whole edge inside the picture, corners included
        roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, radius);
        cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, edge[0], edge[1], edge[2]);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        if (style == "door") {
            cairo_arc(cr, w * 0.78, h * 0.52, std::min(w, h) * 0.05, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.95, 0.8, 0.2);
            cairo_fill(cr);
        }
        if (style == "doorframe") {
            cairo_rectangle(cr, w * 0.15, h * 0.08, w * 0.7, h * 0.9);
            cairo_set_source_rgb(cr, 0.75, 0.88, 1.0);
            cairo_fill(cr);
            snowDots(cr, w, h, hashOf(style), 20, 0.9);
        }
    }
    if (!art.subject.empty()) {
        const double dark[3] = {0.15, 0.2, 0.35};
        const double white[3] = {1, 1, 1};
        // "score": the caption on the left, the right part left for the number shown over it.
        const bool left = style == "score";
        // A score caption is centred at 0.33 of the width and at most half as wide, so it ends by
        // about 0.58. The cap of 80 keeps captions on tall panels from growing beyond a font size
        // of 56.
        drawText(cr, art.subject, left ? w * 0.33 : w / 2, h / 2, left ? w * 0.5 : w * 0.8,
                 std::min(h * 0.5, 80.0), dark, white);
    }
}

}  // namespace winter::assetgen
