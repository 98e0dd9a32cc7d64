/*
 * Runs arbitrary bytes through the engine's readers and turns the result into one of three
 * Outcomes: accepted, refused, or a fault with its text. The common pattern is to read the input,
 * check that value and error agree, write the result out again and compare a second reading with
 * the first. Refusing bad input is fine; contradicting oneself is a fault. The property-list,
 * texture and image checks work on the given bytes alone, while the settings check goes through
 * the shared UserDefault and a real file in FileUtils' writable directory, which the caller must
 * have set beforehand.
 */
#include "tests/engine/services/fuzz/ReaderExercise.h"

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Values.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HeaderTextureLoader.h"
#include "engine/services/PropertyList.h"
#include "engine/services/TextureContainer.h"
#include "engine/services/UserDefault.h"

namespace enginefuzz {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Ref;
using engine::String;
using winterfuzz::Outcome;

Outcome refused() {
    return Outcome{};
}

Outcome accepted() {
    return Outcome{true, {}};
}

Outcome fault(std::string why) {
    return Outcome{false, std::move(why)};
}

// Compares by kind and content, recursing as deep as the tree nests. The kind of `a` picks the
// branch and `b` must match it. An object that is neither String, Array nor Dictionary counts as
// different, even from itself.
bool sameTree(const Ref& a, const Ref& b) {
    if (const auto* text = dynamic_cast<const String*>(&a)) {
        const auto* other = dynamic_cast<const String*>(&b);
        return other && other->getString() == text->getString();
    }
    if (const auto* list = dynamic_cast<const Array*>(&a)) {
        const auto* other = dynamic_cast<const Array*>(&b);
        if (!other || other->count() != list->count()) {
            return false;
        }
        for (std::size_t i = 0; i < list->count(); ++i) {
            if (!sameTree(*list->objectAtIndex(i), *other->objectAtIndex(i))) {
                return false;
            }
        }
        return true;
    }
    if (const auto* dict = dynamic_cast<const Dictionary*>(&a)) {
        const auto* other = dynamic_cast<const Dictionary*>(&b);
        // Equal key lists also guarantee that both lookups below ask for keys their dictionary
        // has.
        if (!other || other->allKeys() != dict->allKeys()) {
            return false;
        }
        for (const std::string& key : dict->allKeys()) {
            if (!sameTree(*dict->objectForKey(key), *other->objectForKey(key))) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// Every way the game reads a stored value, for one key.
struct StoredReading {
    int integer = 0;
    bool whenFalse = false;
    bool whenTrue = false;
    bool operator==(const StoredReading&) const = default;
};

StoredReading readStored(engine::UserDefault& settings, const std::string& key) {
    return {settings.getIntegerForKey(key, -1), settings.getBoolForKey(key, false),
            settings.getBoolForKey(key, true)};
}

// The keys the file holds, as the property-list reader sees them; empty when it is no dictionary.
std::vector<std::string> storedKeys(std::string_view fileBytes) {
    const engine::PropertyList::ParseResult parsed = engine::PropertyList::parse(fileBytes);
    // A failed parse leaves a null root, and the cast then gives null as well, so it ends in the
    // same empty list as an array root.
    const auto* dict = dynamic_cast<const Dictionary*>(parsed.root.get());
    return dict ? dict->allKeys() : std::vector<std::string>{};
}

}  // namespace

Outcome exercisePropertyList(std::string_view bytes) {
    // Declared first, so it is destroyed last and outlives both parse results.
    const engine::AutoreleasePool scratch;
    const engine::PropertyList::ParseResult parsed = engine::PropertyList::parse(bytes);
    if (!parsed.root) {
        // Root and error must exclude each other: no root needs a reason, and the check below
        // rejects a root that comes with one.
        return parsed.error.empty() ? fault("refused without a reason") : refused();
    }
    if (!parsed.error.empty()) {
        return fault("parsed, yet with the error \"" + parsed.error + "\"");
    }
    const std::optional<std::string> written = engine::PropertyList::write(*parsed.root);
    if (!written) {
        return fault("a parsed tree cannot be written");
    }
    // The comparison is between trees, not bytes, because the writer may lay out the same content
    // differently from the input.
    const engine::PropertyList::ParseResult reread = engine::PropertyList::parse(*written);
    if (!reread.root) {
        return fault("the written tree does not parse: " + reread.error);
    }
    if (!sameTree(*parsed.root, *reread.root)) {
        return fault("the written tree reads back different");
    }
    return accepted();
}

Outcome exerciseTextureContainer(std::string_view bytes) {
    using engine::TextureContainer;
    const TextureContainer::Result<TextureContainer::Header> header = TextureContainer::readHeader(bytes);
    const TextureContainer::Result<TextureContainer::Image> image = TextureContainer::decode(bytes);
    // Each comparison is true when value and error are both present or both absent; exactly one of
    // them is allowed.
    if (header.value.has_value() == !header.error.empty() ||
        image.value.has_value() == !image.error.empty()) {
        return fault("a result is neither a value nor a reason");
    }
    if (header.value && !TextureContainer::hasMagic(bytes)) {
        return fault("a header was read without the magic");
    }
    // The header may well have been read here, for instance when only the pixel data is damaged.
    // The reverse, an image without a readable header, is the fault checked next.
    if (!image.value) {
        return refused();
    }
    if (!header.value) {
        return fault("decoded although the header was refused: " + header.error);
    }
    const TextureContainer::Image& pixels = *image.value;
    if (pixels.width != header.value->width || pixels.height != header.value->height ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
        return fault("the decoded image does not have the header's size");
    }
    const std::optional<std::string> encoded =
        TextureContainer::encode(pixels.width, pixels.height, pixels.rgba);
    if (!encoded) {
        return fault("a decoded image cannot be encoded");
    }
    // Pixels are compared rather than file bytes, since the same image can be compressed in more
    // than one way.
    const TextureContainer::Result<TextureContainer::Image> again = TextureContainer::decode(*encoded);
    if (!again.value || again.value->rgba != pixels.rgba) {
        return fault("the encoded image decodes different: " + again.error);
    }
    return accepted();
}

Outcome exerciseImageHeader(std::string_view bytes) {
    const std::optional<engine::PixelSize> png = engine::HeaderTextureLoader::pngSize(bytes);
    const std::optional<engine::PixelSize> jpeg = engine::HeaderTextureLoader::jpegSize(bytes);
    // Having no size is a valid answer for bytes of another format; a size that is given must be
    // positive on both sides.
    for (const std::optional<engine::PixelSize>& size : {png, jpeg}) {
        if (size && (size->width <= 0 || size->height <= 0)) {
            return fault("a header size is not positive");
        }
    }
    // A new loader for each input keeps its state from carrying over to the next one, which uses
    // the same name.
    engine::HeaderTextureLoader loader;
    const engine::RefPtr<engine::Texture> texture = loader.load("fuzz-input", bytes);
    if (!texture) {
        return refused();
    }
    if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return fault("a texture size is not positive");
    }
    return accepted();
}

Outcome exerciseStoredSettings(std::string_view fileBytes) {
    const engine::AutoreleasePool scratch;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const std::string path =
        engine::FileUtils::getInstance().getWritablePath() + engine::UserDefault::kFileName;
    // The temporary stream is closed at the end of this condition, so the bytes are in the file
    // before reload() opens it. Truncating removes what a longer earlier input left behind.
    if (!(std::ofstream(path, std::ios::binary | std::ios::trunc) << fileBytes)) {
        return fault("cannot write the settings file " + path);
    }
    // Drops the values of the previous input, which the shared instance would otherwise still
    // hold.
    settings.reload();
    // The keys come from parsing the bytes separately, as the readings below need to name each key
    // they ask for.
    const std::vector<std::string> keys = storedKeys(fileBytes);
    if (keys.empty()) {
        return refused();  // nothing stored: no round trip to check
    }
    // Filled in the order of `keys`, so index i means the same key in both lists when they are
    // compared below.
    std::vector<StoredReading> before;
    for (const std::string& key : keys) {
        before.push_back(readStored(settings, key));
    }
    if (!settings.flush()) {
        return fault("the settings cannot be flushed");
    }
    // Makes the second round of readings come from the flushed file; without it they would only
    // repeat the values in memory.
    settings.reload();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (readStored(settings, keys[i]) != before[i]) {
            return fault("the value of \"" + keys[i] + "\" changed in a flush and reload");
        }
    }
    return accepted();
}

}  // namespace enginefuzz
