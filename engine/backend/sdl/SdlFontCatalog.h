#pragma once

#include <string>
#include <string_view>

namespace engine {

// Maps the font names the game asks for to font files installed on this system. The game names
// fonts of its original platform; each gets a stand-in of the same weight and style.
class SdlFontCatalog final {
  public:
    static constexpr std::string_view kDefaultDirectory = "/usr/share/fonts/truetype/dejavu/";
    static constexpr std::string_view kFallbackFile = "DejaVuSans.ttf";

    explicit SdlFontCatalog(std::string directory = std::string(kDefaultDirectory));

    [[nodiscard]] static bool isKnown(std::string_view fontName);
    // The file for `fontName`; an unknown name gets the fallback and one log line per name.
    // The empty name asks for the default font and gets the fallback silently.
    [[nodiscard]] std::string fileFor(const std::string& fontName) const;

  private:
    [[nodiscard]] std::string inDirectory(std::string_view file) const;

    std::string m_directory;  // ends in '/'
};

}  // namespace engine
