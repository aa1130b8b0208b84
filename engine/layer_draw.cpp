/*
 * Paints a colour layer as one rectangle, reading colour, opacity and size from the node at each
 * draw.
 */
#include "engine/layer.h"
#include "engine/renderer.h"

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToFrame) {
    const Color3B& c = getColor();
    renderer.fillRect(Rect(Point(), getContentSize()), nodeToFrame, Color4B{c.r, c.g, c.b, getOpacity()},
                      kBlendPremultiplied);
}

}  // namespace engine
