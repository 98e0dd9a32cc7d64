/*
 * Lays out text as white glyphs on a transparent canvas and turns that into a texture. Measuring
 * and drawing take their face from one cache of opened fonts and split the text at newlines the
 * same way, so the canvas, sized from the measurement, has a row for each line. Without a face,
 * measuring falls back to an estimate and drawing gives null.
 */
#include "engine/backend/sdl/SdlTextRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Gives one line more than there are newlines, so the list is never empty: "a\n" becomes "a" and
// "", and that trailing empty line still counts towards the height.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

int lineWidth(TTF_Font* font, const std::string& line) {
    int width = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &width, nullptr) != 0) {
        width = 0;
    }
    return width;
}

}  // namespace

SdlTextRenderer::SdlTextRenderer(SdlTextureFactory factory, SdlFontCatalog catalog)
    : m_factory(std::move(factory)), m_catalog(std::move(catalog)) {}

SdlTextRenderer::~SdlTextRenderer() = default;

TTF_Font* SdlTextRenderer::font(const std::string& fontName, float fontSize) const {
    const std::string file = m_catalog.fileFor(fontName);
    // Rounded before it becomes part of the key, so 11.6 and 12.4 share one face of 12 pixels; 0.3
    // would round to 0 and is raised to 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
    auto key = std::make_pair(file, pixels);
    if (const auto found = m_fonts.find(key); found != m_fonts.end()) {
        return found->second.get();
    }
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixels);
    if (!opened) {
        Log::once("SDL:fontfile:" + file,
                  formatString("SDL: cannot open font \"%s\": %s", file.c_str(), TTF_GetError()));
        return nullptr;
    }
    return m_fonts.emplace(std::move(key), FontHandle(opened, TTF_CloseFont)).first->second.get();
}

Size SdlTextRenderer::measure(const std::string& text, const std::string& fontName, float fontSize) const {
    if (text.empty()) {
        return {};
    }
    TTF_Font* face = font(fontName, fontSize);
    if (!face) {
        return m_estimate.measure(text, fontName, fontSize);
    }
    const std::vector<std::string> lines = splitLines(text);
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, lineWidth(face, line));
    }
    return {static_cast<float>(widest),
            static_cast<float>(static_cast<int>(lines.size()) * TTF_FontLineSkip(face))};
}

RefPtr<Texture> SdlTextRenderer::render(const std::string& text, const std::string& fontName,
                                        float fontSize) {
    TTF_Font* face = font(fontName, fontSize);
    const Size size = measure(text, fontName, fontSize);
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The face is checked as well as the size, since the estimate can give a size without a face.
    // Text of newlines alone has no width and ends here too.
    if (!face || width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        return nullptr;
    }
    // Transparent white, not black, so that linear sampling between a glyph's edge and the canvas
    // does not mix in a dark colour.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    const int lineSkip = TTF_FontLineSkip(face);
    int top = 0;
    for (const std::string& line : splitLines(text)) {
        if (SDL_Surface* glyphs =
                line.empty() ? nullptr : TTF_RenderUTF8_Blended(face, line.c_str(), {255, 255, 255, 255})) {
            // Copied, not blended: blending onto the transparent canvas would darken the edges.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            // Half the leftover width goes to the left, rounded down: a 61 pixel line on a 100
            // pixel canvas starts at 19.
            SDL_Rect at{(width - glyphs->w) / 2, top, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, canvas, &at);
            SDL_FreeSurface(glyphs);
        }
        top += lineSkip;
    }
    RefPtr<Texture> texture = m_factory.fromSurface("text:" + text, *canvas);
    SDL_FreeSurface(canvas);
    return texture;
}

}  // namespace engine
