/*
 * Builds layers and sets their starting state. Every path runs Layer::init(), which reads the
 * window size, so a runtime is needed even when a colour layer is given its own size.
 */
#include "engine/layer.h"

#include "engine/runtime.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(runtime().sceneManager().getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = runtime().sceneManager().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // Must follow Layer::init(), which would otherwise overwrite this size with the window's.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    // Alpha becomes the node's opacity: {255, 0, 0, 128} is red at opacity 128.
    setOpacity(color.a);
    return true;
}

}  // namespace engine
