#pragma once
// The creation pattern of every screen and popup: allocate the layer, run its initialiser and
// hand it to the reference counting; a layer whose initialiser fails is destroyed, so the
// caller gets nothing (or a scene without it).

#include <new>

#include "engine/scene.h"

template <class LayerClass>
LayerClass* createLayer() {
    auto* layer = new (std::nothrow) LayerClass();
    if (!layer) return nullptr;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A new scene holding a new layer of the class (or no layer when it cannot be built).
template <class LayerClass>
engine::Scene* createSceneWith() {
    engine::Scene* scene = engine::Scene::create();
    if (LayerClass* layer = createLayer<LayerClass>()) scene->addChild(layer);
    return scene;
}
