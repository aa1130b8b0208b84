/*
 * Maps the full texture rectangle onto the node's content rectangle, so a content size changed
 * after setTexture() stretches or shrinks the image.
 */
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace engine {

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToFrame) {
    if (!m_texture) return;
    const Size size = getContentSize();
    renderer.drawTexture(*m_texture, Rect(Point(), m_texture->contentSize()), Rect(Point(), size), nodeToFrame,
                         getColor(), getOpacity(), m_blendFunc, m_flippedX, m_flippedY);
}

}  // namespace engine
