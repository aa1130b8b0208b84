/*
 * Builds autoreleased scenes that copy the design size once, in init, and take no part in later
 * resizing here.
 */
#include "engine/scene.h"

#include "engine/runtime.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 1.0f));
    setContentSize(runtime().sceneManager().getWinSize());
    return true;
}

}  // namespace engine
