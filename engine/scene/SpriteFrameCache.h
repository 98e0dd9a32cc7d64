#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// The shared registry of sprite frames by name, filled from frame-list files.
//
// Frame-list format (an XML property list):
//   root dict
//     "frames"   -> dict: frame name -> dict { "x", "y", "w", "h": integers, texture pixels with the
//                   origin at the top-left, w and h the frame as displayed; "rotated": bool, true
//                   when the frame is stored turned 90 degrees clockwise (optional, default false) }
//     "metadata" -> dict { "texture": the texture file, relative to the frame list's directory }
//
// Missing or malformed lists and frames are content errors: logged once, never fatal.
class SpriteFrameCache final {
  public:
    static SpriteFrameCache& getInstance();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Registers every frame of the list on the texture its metadata names. A name that is
    // already registered is taken over by the newer list.
    void addSpriteFramesWithFile(const std::string& plistPath);
    // The same with the texture given explicitly (an asset path, or a full path); the list's
    // metadata is not consulted.
    void addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);

    // Null (and one log line per name) when no frame of that name is registered.
    [[nodiscard]] SpriteFrame* spriteFrameByName(const std::string& frameName) const;
    [[nodiscard]] bool hasSpriteFrame(const std::string& frameName) const;

    // Removes the frames that list registered and that no later list has taken over.
    void removeSpriteFramesFromFile(const std::string& plistPath);

    // A list shared by several owners: retaining registers its frames for one more owner, and
    // releasing removes them (as removeSpriteFramesFromFile) only when its last owner lets go.
    // A new scene is built before the old one is destroyed, so a list both name must outlive
    // the old one's release.
    void retainSpriteFramesFromFile(const std::string& plistPath);
    void releaseSpriteFramesFromFile(const std::string& plistPath);
    [[nodiscard]] int ownersOfFile(const std::string& plistPath) const;
    void removeSpriteFrameByName(const std::string& frameName);
    // Drops frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    [[nodiscard]] std::size_t getSpriteFrameCount() const { return m_frames.size(); }

  private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() = default;

    // `root` holds a "frames" dictionary; `fullPath` is the list's key for removal.
    void registerFrames(const std::string& plistPath, const std::string& fullPath, const Dictionary& root,
                        const std::string& texturePath);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sourceFile;  // full path of the list that registered it; empty when added directly
    };
    std::map<std::string, Entry> m_frames;
    std::map<std::string, int> m_owners;  // retained lists by full path; absent when none holds it
};

}  // namespace engine
