#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/backend/sdl/SdlFontCatalog.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/scene/TextRenderer.h"

namespace engine {

// Measures and draws label text with SDL_ttf. A font size is its height in design units; lines
// are one line-skip apart and centred on the widest. Fonts stay open until the renderer goes.
// When a font file cannot be opened, text is measured by estimate and not drawn (logged once).
class SdlTextRenderer final : public TextRenderer {
  public:
    SdlTextRenderer(SdlTextureFactory factory, SdlFontCatalog catalog);
    ~SdlTextRenderer() override;
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    [[nodiscard]] Size measure(const std::string& text, const std::string& fontName,
                               float fontSize) const override;
    [[nodiscard]] RefPtr<Texture> render(const std::string& text, const std::string& fontName,
                                         float fontSize) override;

  private:
    using FontHandle = std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>;

    // Null when the font's file cannot be opened.
    [[nodiscard]] TTF_Font* font(const std::string& fontName, float fontSize) const;

    SdlTextureFactory m_factory;
    SdlFontCatalog m_catalog;
    EstimatedTextRenderer m_estimate;
    mutable std::map<std::pair<std::string, int>, FontHandle> m_fonts;  // by file and pixel size
};

}  // namespace engine
