/*
 * Sizes each scene from the director's window size as it is initialised, so that size must be
 * settled before a scene is created.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

Scene* sceneHolding(Node* layer) {
    Scene* scene = Scene::create();
    if (layer) {
        scene->addChild(layer, 0);
    }
    return scene;
}

}  // namespace engine
