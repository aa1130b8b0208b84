#pragma once
// A window-sized layer. Its anchor is the centre and is ignored for its position, so scaling a
// layer pivots on the screen centre.

#include "engine/node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

// A layer filled with one colour and opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    // Fills the content rectangle with the colour and opacity (engine/layer_draw.cpp).
    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
