/*
 * Feeds arbitrary bytes to the catalogue reply reader and the icon check, then tests what they
 * accepted against independent evidence. Input that a reader turns down ends in a default Outcome,
 * accepted input that passes the further tests ends in a true one, and a broken promise goes
 * through fault(), which carries the reason as text. For icons the order is the check, then the
 * header's size, then a full decode that is compared with that size.
 */
#include "tests/game/fuzz/ReaderExercise.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/MD5.h"
#include "Classes/ZWCatalogueReply.h"
#include "Classes/ZWIconImage.h"
#include "engine/services/HeaderTextureLoader.h"

namespace gamefuzz {
namespace {

using winterfuzz::Outcome;

Outcome fault(std::string why) {
    return Outcome{false, std::move(why)};
}

bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The picture as SDL_image decodes it on its own, without the icon check in front.
std::unique_ptr<SDL_Surface, SurfaceDeleter> decoded(std::string_view bytes) {
    // The stream reads the caller's bytes in place, so they must outlive it. SDL returns null for
    // a null pointer or a zero size, which the next line turns into an empty result.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close the stream even when decoding fails, so only the surface needs
    // an owner.
    return std::unique_ptr<SDL_Surface, SurfaceDeleter>(stream ? IMG_Load_RW(stream, 1) : nullptr);
}

}  // namespace

Outcome exerciseCatalogueReply(std::string_view body) {
    const std::optional<std::vector<std::string>> urls = ZWCatalogueReply::iconUrlsOf(body);
    if (!urls) {
        return Outcome{};
    }
    for (const std::string& url : *urls) {
        // A URL that may not be fetched is skipped, not reported, so a reply with no fetchable URL
        // still counts as accepted.
        if (!ZWCatalogueReply::isFetchable(url)) {
            continue;
        }
        // The cache names the icon after this digest: nothing in the URL may choose a path.
        const std::string digest = MD5(url).md5();
        // The length is tested too because all_of holds for an empty string.
        if (digest.size() != 32 || !std::all_of(digest.begin(), digest.end(), isLowerHex)) {
            return fault("the digest of \"" + url + "\" is not 32 lowercase hex digits");
        }
    }
    return Outcome{true, {}};
}

Outcome exerciseIconImage(std::string_view bytes) {
    if (ZWIconImage::faultOf(bytes)) {
        return Outcome{};
    }
    std::optional<engine::PixelSize> header = engine::HeaderTextureLoader::pngSize(bytes);
    if (!header) {
        header = engine::HeaderTextureLoader::jpegSize(bytes);
    }
    // The limit is inclusive: a side of exactly kLargestSide passes. This stands before decoded()
    // so that an oversized header is reported without decoding the picture.
    if (!header || header->width > ZWIconImage::kLargestSide || header->height > ZWIconImage::kLargestSide) {
        return fault("accepted without a header of an icon's size");
    }
    const auto surface = decoded(bytes);
    if (!surface) {
        return fault("accepted, yet does not decode");
    }
    if (surface->w != header->width || surface->h != header->height) {
        return fault("the header names " + std::to_string(header->width) + " x " +
                     std::to_string(header->height) + " pixels, the picture decodes to " +
                     std::to_string(surface->w) + " x " + std::to_string(surface->h));
    }
    return Outcome{true, {}};
}

}  // namespace gamefuzz
