/*
 * Answers questions about a node tree by walking child lists downward or parent links upward and
 * testing node types with dynamic_cast. Class names come from the run-time type, so a node reports
 * its most derived class. The nodes handed back are plain pointers into the tree, and a search
 * that finds nothing gives null or an empty list.
 */
#include "engine/backend/headless/SceneQuery.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine::scene_query {
namespace {

// Drops everything up to the last "::" outside template arguments.
std::string withoutNamespace(const std::string& name) {
    int depth = 0;
    std::size_t start = 0;
    // Stopping one short of the end keeps name[i + 1] in range. For "a::Box<b::C>" the "::" at
    // index 1 sets start to 3, the one inside the brackets is skipped at depth 1, and "Box<b::C>"
    // remains.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') {
            start = i + 2;
        }
    }
    return name.substr(start);
}

// Adds a node before its children, and takes children in list order, so the result is a pre-order
// walk.
void collectShowing(Node& node, const SpriteFrame& frame, std::vector<Sprite*>& found) {
    if (auto* sprite = dynamic_cast<Sprite*>(&node); sprite && sprite->isFrameDisplayed(&frame)) {
        found.push_back(sprite);
    }
    for (const RefPtr<Node>& child : node.getChildren()) {
        collectShowing(*child, frame, found);
    }
}

}  // namespace

std::string className(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with free, not delete.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return withoutNamespace(status == 0 && demangled ? demangled.get() : type.name());
}

std::string className(const Node& node) {
    return className(typeid(node));
}

Layer* layerOf(const Scene& scene) {
    for (const RefPtr<Node>& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

std::string layerClassOf(const Scene& scene) {
    const Layer* layer = layerOf(scene);
    return layer ? className(*layer) : className(scene);
}

Node* findByTags(Node* root, std::initializer_list<int> tags) {
    Node* node = root;
    for (const int tag : tags) {
        if (!node) {
            return nullptr;
        }
        // A missing last tag leaves null for the return below; an earlier one is caught on the
        // next pass.
        node = node->getChildByTag(tag);
    }
    return node;
}

std::vector<Sprite*> spritesShowingFrame(Node* root, const std::string& frameName) {
    std::vector<Sprite*> found;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // Asked first so that a query for an unknown name does not log a content error.
    if (!root || !cache.hasSpriteFrame(frameName)) {
        return found;
    }
    const SpriteFrame* frame = cache.spriteFrameByName(frameName);
    collectShowing(*root, *frame, found);
    return found;
}

bool isShown(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

Vec2 worldPosition(const Node& node) {
    const Node* parent = node.getParent();
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

}  // namespace engine::scene_query
