/*
 * Builds file and frame names from a base or prefix, registers sheets with the shared frame cache,
 * and turns runs of numbered frames into animations. Names pass through fitting(), whose nullopt
 * for an overlong one is carried along as a missing file or frame. The animation functions go from
 * numberedNames() to lookUpFrames(), which finds frames by name, so a sheet has to be registered
 * before its frames are asked for. Registrations made through addPlist() are given back by
 * removeSheets().
 */
#include "Classes/PersonalApi.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Values.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/TextureCache.h"

namespace {

constexpr const char* kFrameListSuffix = ".plist";
constexpr const char* kPngSuffix = ".png";
constexpr const char* kPvrSuffix = ".pvr.ccz";
constexpr int kPvrBatchZOrder = 100;
constexpr std::size_t kBatchCapacity = 29;

// The length is counted in bytes and exactly 63 still passes. The name is part of the log key, so
// each refused name gets a log line of its own.
std::optional<std::string> fitting(std::string name) {
    if (name.size() > PersonalApi::kMaxNameLength) {
        engine::Log::once("PersonalApi:long:" + name,
                          engine::formatString("PersonalApi: name longer than %zu characters refused: %s",
                                               PersonalApi::kMaxNameLength, name.c_str()));
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> sheetFile(const engine::String* base, const char* suffix) {
    return fitting(base->getString() + suffix);
}

// A missing frame stays in the list as null, so that an animation keeps its timing.
std::vector<engine::SpriteFrame*> lookUpFrames(const std::vector<std::optional<std::string>>& names) {
    const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(names.size());
    for (const std::optional<std::string>& name : names) {
        frames.push_back(name ? cache.spriteFrameByName(*name) : nullptr);
    }
    return frames;
}

// Prefix "run", count 3 and two digits give run01.png, run02.png and run03.png; a count of zero or
// less gives an empty list.
std::vector<std::optional<std::string>> numberedNames(const std::string& prefix, int count, int digits) {
    std::vector<std::optional<std::string>> names;
    for (int number = 1; number <= count; ++number) {
        names.push_back(PersonalApi::frameName(prefix, number, digits));
    }
    return names;
}

engine::SpriteBatchNode* addSheet(const engine::String* base, engine::Layer* layer, const char* textureSuffix,
                                  int zOrder) {
    const std::optional<std::string> texture = sheetFile(base, textureSuffix);
    // A refused name takes the path with a null texture instead of loading a file under a
    // shortened name.
    engine::SpriteBatchNode* batch =
        texture ? engine::SpriteBatchNode::create(*texture, kBatchCapacity)
                : engine::SpriteBatchNode::createWithTexture(nullptr, kBatchCapacity);
    layer->addChild(batch, zOrder);
    // Texture and frame list are checked separately: a base of 58 characters fits with ".png" (62)
    // but not with ".plist" (64), and then no frames are registered.
    PersonalApi::addPlist(base);
    return batch;
}

}  // namespace

engine::SpriteBatchNode* PersonalApi::addBatchNode(const engine::String* base, engine::Layer* layer) {
    return addSheet(base, layer, kPngSuffix, 0);
}

engine::SpriteBatchNode* PersonalApi::addBatch(const engine::String* base, engine::Layer* layer) {
    return addSheet(base, layer, kPvrSuffix, kPvrBatchZOrder);
}

void PersonalApi::addPlist(const engine::String* base) {
    if (const std::optional<std::string> list = sheetFile(base, kFrameListSuffix)) {
        engine::SpriteFrameCache::getInstance().retainSpriteFramesFromFile(*list);
    }
}

void PersonalApi::init_Action(const engine::String* prefix, int count, engine::Node* node, bool forever,
                              const engine::Integer* reverse, float frameDelay) {
    std::vector<std::optional<std::string>> names = numberedNames(prefix->getString(), count, 1);
    // A null `reverse` plays forwards, as a zero value does. Reversing the names before the lookup
    // moves the gap of a missing frame along with the rest.
    if (reverse && reverse->getValue() != 0) {
        std::reverse(names.begin(), names.end());
    }
    engine::Animation* animation = engine::Animation::create(lookUpFrames(names), frameDelay);
    engine::FiniteTimeAction* once = engine::Sequence::create({engine::Animate::create(animation)});
    if (forever) {
        node->runAction(engine::RepeatForever::create(once));
    } else {
        node->runAction(once);
    }
}

engine::Array* PersonalApi::getArrayOfFrames(int count, const char* prefix, int digits) {
    // A negative count would become a huge size in the cast, so it is turned into zero first.
    engine::Array* frames =
        engine::Array::createWithCapacity(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (engine::SpriteFrame* frame : lookUpFrames(numberedNames(prefix, count, digits))) {
        // Leaving frames out shifts the later ones: with frame 2 of 3 missing, index 1 holds frame
        // 3.
        if (frame) {
            frames->addObject(frame);
        }
    }
    return frames;
}

void PersonalApi::buildAction(int count, const char* prefix, int digits, float frameDelay, float pause,
                              engine::Node* node) {
    // Built from the looked-up list and not from getArrayOfFrames(), so a missing frame keeps its
    // time slot here.
    engine::Animation* animation =
        engine::Animation::create(lookUpFrames(numberedNames(prefix, count, digits)), frameDelay);
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::Animate::create(animation), engine::DelayTime::create(pause)})));
}

std::optional<std::string> PersonalApi::frameName(const std::string& prefix, int number, int digits) {
    const std::string numeral = std::to_string(number);
    const int numeralDigits = static_cast<int>(numeral.size());
    // Number 7 at three digits gets "00" in front, while 1234 gets nothing; the comparison keeps a
    // negative difference out of the cast.
    const std::string padding(digits > numeralDigits ? static_cast<std::size_t>(digits - numeralDigits) : 0,
                              '0');
    return fitting(prefix + padding + numeral + kPngSuffix);
}

// Each entry gives back one registration, so a base registered twice must be listed twice. A base
// whose list name is too long is skipped, just as addPlist() skips it.
void PersonalApi::removeSheets(const std::vector<std::string>& bases) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& base : bases) {
        if (const std::optional<std::string> list = fitting(base + kFrameListSuffix)) {
            frames.releaseSpriteFramesFromFile(*list);
        }
    }
    // Trimmed, not emptied: the next screen, built before this one goes, may ask for them again.
    engine::TextureCache::getInstance().trimUnusedTextures();
}
