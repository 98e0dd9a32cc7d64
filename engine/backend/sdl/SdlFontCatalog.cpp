/*
 * Turns a font name into a file path by looking it up in a fixed table and putting the font
 * directory in front. A name outside the table resolves to the fallback file. Whether the file
 * exists is not checked here.
 */
#include "engine/backend/sdl/SdlFontCatalog.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct StandIn {
    std::string_view fontName;
    std::string_view file;
};

constexpr std::array kStandIns = {
    StandIn{"Helvetica-Bold", "DejaVuSans-Bold.ttf"},
    StandIn{"Helvetica", "DejaVuSans.ttf"},
    StandIn{"ArialRoundedMTBold", "DejaVuSans-Bold.ttf"},
    StandIn{"Arial", "DejaVuSans.ttf"},
    StandIn{"Arial-BoldMT", "DejaVuSans-Bold.ttf"},
    // A slanted hand-lettered face; the oblique sans is the closest installed style.
    StandIn{"Marker Felt", "DejaVuSans-Oblique.ttf"},
};

// Matches the whole name, case included: "Arial" does not match the "Arial-BoldMT" entry. The
// result points into the constant table, so it stays valid.
const StandIn* find(std::string_view fontName) {
    for (const StandIn& standIn : kStandIns) {
        if (standIn.fontName == fontName) {
            return &standIn;
        }
    }
    return nullptr;
}

}  // namespace

SdlFontCatalog::SdlFontCatalog(std::string directory) : m_directory(std::move(directory)) {
    // "/fonts" becomes "/fonts/", while an empty directory stays empty and leaves bare file names.
    if (!m_directory.empty() && m_directory.back() != '/') {
        m_directory += '/';
    }
}

bool SdlFontCatalog::isKnown(std::string_view fontName) {
    return find(fontName) != nullptr;
}

std::string SdlFontCatalog::fileFor(const std::string& fontName) const {
    if (const StandIn* standIn = find(fontName)) {
        return inDirectory(standIn->file);
    }
    if (!fontName.empty()) {
        // The %s needs a terminated string, which a string_view does not promise, hence the
        // temporary std::string.
        Log::once("SDL:font:" + fontName, formatString("SDL: unknown font \"%s\", using %s", fontName.c_str(),
                                                       std::string(kFallbackFile).c_str()));
    }
    return inDirectory(kFallbackFile);
}

// Appended rather than concatenated with +: GCC 12 at -O3 misreports that as overlapping copies.
std::string SdlFontCatalog::inDirectory(std::string_view file) const {
    std::string path = m_directory;
    path.append(file);
    return path;
}

}  // namespace engine
