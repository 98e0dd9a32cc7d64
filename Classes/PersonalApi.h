#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Array;
class Integer;
class Layer;
class Node;
class SpriteBatchNode;
class SpriteFrame;
class String;
}  // namespace engine

// The sheet and animation chores every screen shares. A sheet is a base path naming a frame list
// "<base>.plist" and its texture "<base>.png" (or "<base>.pvr.ccz"); an animation is a run of
// frames "<prefix><n>.png", n counting from 1.
//
// Every name built here must fit 63 characters. A longer one is refused (logged once) and
// treated as a missing file or frame: cutting it short could name another frame.
class PersonalApi final {
  public:
    PersonalApi() = delete;

    // Registers the sheet's frames and adds to `layer` (z-order 0) an empty batch node on its PNG
    // texture, which keeps the texture loaded for as long as the layer lives.
    static engine::SpriteBatchNode* addBatchNode(const engine::String* base, engine::Layer* layer);
    // The same for a ".pvr.ccz" texture, the batch node at z-order 100.
    static engine::SpriteBatchNode* addBatch(const engine::String* base, engine::Layer* layer);
    // Only registers the frames; the frame cache loads the texture the list names. Each
    // registration counts: the frames stay until removeSheets() has withdrawn every one.
    static void addPlist(const engine::String* base);

    // Plays frames 1..count (count..1 when `reverse` holds a non-zero value) on `node`, each for
    // `frameDelay` seconds, once or for ever. A one-shot animation stays on its last frame.
    static void init_Action(const engine::String* prefix, int count, engine::Node* node, bool forever,
                            const engine::Integer* reverse, float frameDelay);
    // The frames 1..count with numbers zero-padded to `digits` digits. An engine array cannot
    // hold a missing frame, so frames that are not registered are left out.
    static engine::Array* getArrayOfFrames(int count, const char* prefix, int digits);
    // Loops the frames of getArrayOfFrames() on `node`, holding the last one `pause` seconds.
    static void buildAction(int count, const char* prefix, int digits, float frameDelay, float pause,
                            engine::Node* node);

    // "<prefix><n>.png" with n zero-padded to `digits` digits (no padding for widths below n's
    // own); nullopt when the name does not fit.
    [[nodiscard]] static std::optional<std::string> frameName(const std::string& prefix, int number,
                                                              int digits);
    // Withdraws one registration of each sheet (its frames go with the last one), then drops the
    // textures nothing uses any more.
    static void removeSheets(const std::vector<std::string>& bases);

    static constexpr std::size_t kMaxNameLength = 63;
};
