/*
 * Loads frame lists into a name-to-frame map and hands out frames from it. A load resolves the
 * full path, parses the list, picks the texture path, loads the texture and then checks entries
 * one by one, so one bad entry does not stop the rest. Each map entry remembers the full path of
 * its list, which is how removal finds it. A separate owner count per full path lets several users
 * share a list, and the last release removes its frames.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <filesystem>
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

constexpr const char* kIntegerKeys[] = {"x", "y", "w", "h"};

// The root of a frame list holding a "frames" dictionary, or null after logging why there is none.
RefPtr<Dictionary> readFrameList(const std::string& plistPath, const std::string& fullPath) {
    FileUtils& files = FileUtils::getInstance();
    if (plistPath.empty() || !files.isFileExist(fullPath)) {
        Log::once("SpriteFrameCache:missing:" + fullPath,
                  formatString("SpriteFrameCache: frame list \"%s\" not found", plistPath.c_str()));
        return nullptr;
    }
    const std::optional<std::string> text = files.getFileData(fullPath);  // logs its own read failures
    if (!text) {
        return nullptr;
    }
    PropertyList::ParseResult parsed = PropertyList::parse(*text);
    // A failed parse with no root and a root of another type both give null here, so one test
    // covers them.
    auto* root = dynamic_cast<Dictionary*>(parsed.root.get());
    if (!root || !root->get<Dictionary>("frames")) {
        const std::string why = parsed.error.empty() ? "no \"frames\" dictionary" : parsed.error;
        Log::once("SpriteFrameCache:malformed:" + fullPath,
                  formatString("SpriteFrameCache: malformed frame list \"%s\": %s", plistPath.c_str(),
                               why.c_str()));
        return nullptr;
    }
    // Takes a reference of its own, because the one in the parse result ends when this function
    // returns.
    return RefPtr<Dictionary>(root);
}

// The texture the list's metadata names, relative to the list's directory. Without metadata the
// texture is taken to sit beside the list with the same base name, as sheets are laid out.
std::string texturePathFromMetadata(const std::string& plistPath, const Dictionary& root) {
    const Dictionary* metadata = root.get<Dictionary>("metadata");
    const std::string textureName = metadata ? metadata->stringForKey("texture") : std::string();
    const std::filesystem::path list(plistPath);
    if (textureName.empty()) {
        // A list at "ui/menu.plist" gives "ui/menu.png".
        return std::filesystem::path(list).replace_extension(".png").string();
    }
    if (std::filesystem::path(textureName).is_absolute()) {
        return textureName;
    }
    // A list at "ui/menu.plist" naming "sheet.png" gives "ui/sheet.png".
    return (list.parent_path() / textureName).string();
}

// One frame entry, or null after logging why it is unusable.
RefPtr<SpriteFrame> makeFrame(const std::string& plistPath, const std::string& name, const Ref* entry,
                              Texture* texture) {
    const auto* fields = dynamic_cast<const Dictionary*>(entry);
    bool complete = fields != nullptr;
    for (const char* key : kIntegerKeys) {
        // The && stops at the first false, so fields is not dereferenced when the entry is not a
        // dictionary.
        complete = complete && fields->objectForKey(key) != nullptr;
    }
    // Logs the reason and yields a null handle, so each check below can leave in one statement.
    // The key holds the list and the frame name, so a frame is reported once even if the list is
    // loaded again.
    const auto reject = [&](const char* why) {
        Log::once("SpriteFrameCache:frame:" + plistPath + ":" + name,
                  formatString("SpriteFrameCache: frame \"%s\" in \"%s\" skipped: %s", name.c_str(),
                               plistPath.c_str(), why));
        return RefPtr<SpriteFrame>();
    };
    if (!complete) {
        return reject("it needs integer \"x\", \"y\", \"w\" and \"h\"");
    }
    const Rect rect(static_cast<float>(fields->intForKey("x")), static_cast<float>(fields->intForKey("y")),
                    static_cast<float>(fields->intForKey("w")), static_cast<float>(fields->intForKey("h")));
    const String* rotatedValue = fields->valueForKey("rotated");
    RefPtr<SpriteFrame> frame = SpriteFrame::make(texture, rect, rotatedValue && rotatedValue->boolValue());
    // Bounds are checked on the area in the sheet, not on the upright rectangle. A rotated frame
    // 40 wide and 30 high at x 90 ends at 120 and fits a texture 128 wide, though its upright
    // width would reach 130.
    const Rect region = frame->getTextureRegion();
    if (region.getMinX() < 0 || region.getMinY() < 0 || region.size.width <= 0 || region.size.height <= 0) {
        return reject("its rectangle is empty or negative");
    }
    // A texture of unknown size (a compressed sheet without a decoding backend) cannot be checked.
    const Size textureSize = texture->getContentSize();
    // Touching the edge is allowed: a region ending at exactly 128 passes in a texture 128 wide.
    if (textureSize != Size() &&
        (region.getMaxX() > textureSize.width || region.getMaxY() > textureSize.height)) {
        return reject("its rectangle lies outside the texture");
    }
    return frame;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    // The full path identifies the list in the map and in log keys, while the path as given is
    // used in messages and to locate the texture.
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistPath);
    if (const RefPtr<Dictionary> root = readFrameList(plistPath, fullPath)) {
        registerFrames(plistPath, fullPath, *root, texturePathFromMetadata(plistPath, *root));
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath) {
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistPath);
    if (const RefPtr<Dictionary> root = readFrameList(plistPath, fullPath)) {
        registerFrames(plistPath, fullPath, *root, texturePath);
    }
}

void SpriteFrameCache::registerFrames(const std::string& plistPath, const std::string& fullPath,
                                      const Dictionary& root, const std::string& texturePath) {
    // Without its texture a sheet's frames would have a size but no pixels; they stay unregistered,
    // so sprites made from them are empty.
    Texture* texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) {
        Log::once("SpriteFrameCache:texture:" + fullPath,
                  formatString("SpriteFrameCache: frame list \"%s\" skipped: texture \"%s\" cannot be loaded",
                               plistPath.c_str(), texturePath.c_str()));
        return;
    }
    // Dereferenced without a check because readFrameList returns only roots that have this
    // dictionary.
    const Dictionary& frames = *root.get<Dictionary>("frames");
    for (const std::string& name : frames.allKeys()) {
        if (RefPtr<SpriteFrame> frame = makeFrame(plistPath, name, frames.objectForKey(name), texture)) {
            // Replaces the source path along with the frame, so removing the list that first
            // registered this name no longer touches it. Sprites showing the old frame keep it
            // through their own reference.
            m_frames[name] = Entry{std::move(frame), fullPath};
        }
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (frame) {
        m_frames[frameName] = Entry{RefPtr<SpriteFrame>(frame), std::string()};
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& frameName) const {
    const auto found = m_frames.find(frameName);
    if (found == m_frames.end()) {
        Log::once("SpriteFrameCache:name:" + frameName,
                  formatString("SpriteFrameCache: frame \"%s\" not found", frameName.c_str()));
        return nullptr;
    }
    // The pointer is borrowed from the map; a caller that needs it beyond the entry's removal or
    // replacement must retain it.
    return found->second.frame.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& frameName) const {
    return m_frames.contains(frameName);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistPath);
    // Compares full paths, so the same list is found through different spellings that resolve
    // alike, and names since taken over by another list stay.
    std::erase_if(m_frames, [&](const auto& entry) { return entry.second.sourceFile == fullPath; });
}

void SpriteFrameCache::retainSpriteFramesFromFile(const std::string& plistPath) {
    addSpriteFramesWithFile(plistPath);
    // Counted even when the list could not be loaded, so every retain can be paired with a
    // release. The list is read again for each new owner, which also brings back frames removed in
    // the meantime.
    ++m_owners[FileUtils::getInstance().fullPathForFilename(plistPath)];
}

void SpriteFrameCache::releaseSpriteFramesFromFile(const std::string& plistPath) {
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistPath);
    const auto owners = m_owners.find(fullPath);
    // The count drops only if the list has an entry. With two owners, the first release leaves 1
    // and returns; the second reaches 0 and goes on to erase the entry and the frames. A list that
    // was never retained is removed at once.
    if (owners != m_owners.end() && --owners->second > 0) {
        return;
    }
    if (owners != m_owners.end()) {
        m_owners.erase(owners);
    }
    removeSpriteFramesFromFile(plistPath);
}

int SpriteFrameCache::ownersOfFile(const std::string& plistPath) const {
    const auto owners = m_owners.find(FileUtils::getInstance().fullPathForFilename(plistPath));
    return owners == m_owners.end() ? 0 : owners->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& frameName) {
    m_frames.erase(frameName);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the map's own reference. A sprite given a frame through setDisplayFrame adds
    // another, which keeps that entry here.
    std::erase_if(m_frames, [](const auto& entry) { return entry.second.frame->referenceCount() == 1; });
}

void SpriteFrameCache::removeAllSpriteFrames() {
    m_frames.clear();
    // The owner counts go with the frames, so ownersOfFile returns 0 for every list afterwards.
    m_owners.clear();
}

}  // namespace engine
