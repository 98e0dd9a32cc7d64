#pragma once

#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Layer;
class Node;
class Scene;
class Sprite;

// Read-only questions a test asks about the node tree.
namespace scene_query {

// The demangled class name without its namespaces: "ZWMainScene", "Sprite".
[[nodiscard]] std::string className(const std::type_info& type);
[[nodiscard]] std::string className(const Node& node);

// The scene's first child that is a layer, or null.
[[nodiscard]] Layer* layerOf(const Scene& scene);
// The class of the layer a scene holds, or of the scene itself when it holds no layer.
[[nodiscard]] std::string layerClassOf(const Scene& scene);

// Follows child tags from `root` down: {3, 7} is the child tagged 7 of the child tagged 3.
// An empty path is `root` itself; null when a tag is missing on the way.
[[nodiscard]] Node* findByTags(Node* root, std::initializer_list<int> tags);

// Every sprite under `root` (itself included) showing the named frame of the sprite-frame cache,
// in drawing order. Empty when no frame of that name is registered.
[[nodiscard]] std::vector<Sprite*> spritesShowingFrame(Node* root, const std::string& frameName);

// Visible itself and through all of its ancestors.
[[nodiscard]] bool isShown(const Node& node);
// Where the node's position (its anchor) lies in design coordinates.
[[nodiscard]] Vec2 worldPosition(const Node& node);

}  // namespace scene_query
}  // namespace engine
