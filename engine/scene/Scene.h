#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen: a node the size of the design area.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

// A new scene with `layer` at z 0, or an empty one when there is no layer (its init failed): the
// `scene()` of every screen.
Scene* sceneHolding(Node* layer);

}  // namespace engine
