/*
 * Turns a percentage into a normalised part of a sprite's image and draws just that part. Each
 * draw derives the rectangle afresh from percentage, midpoint and change rate, then scales it
 * twice: by texture pixels to choose the source and by content size to place the result.
 * ProgressTo feeds it by writing percentages, so clamping stays in setPercentage.
 */
#include "engine/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace engine {

namespace {

// std::clamp would let NaN through, so every non-finite value becomes 0, positive infinity
// included.
float clampUnit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The visible [lo, hi] of one axis for a fill fraction.
void barExtent(float midpoint, float rate, float fraction, float& lo, float& hi) {
    const float r = clampUnit(rate);
    const float extent = (1.0f - r) + r * fraction;
    const float m = clampUnit(midpoint);
    // With rate 1, fraction 0.25 and midpoint 0 this gives -0.125 to 0.125, shifted below to 0 to
    // 0.25; midpoint 1 ends at 0.75 to 1.
    lo = m - extent * 0.5f;
    hi = m + extent * 0.5f;
    if (lo < 0.0f) {
        hi -= lo;
        lo = 0.0f;
    }
    if (hi > 1.0f) {
        // The extent is at most 1, so the max only absorbs rounding when the bar already fills the
        // axis.
        lo = std::max(0.0f, lo - (hi - 1.0f));
        hi = 1.0f;
    }
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->setAnchorPoint(Point(0.5f, 0.5f));
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (m_sprite) m_sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Retaining before releasing keeps the sprite alive when the same one is set again and this
    // timer holds its last reference.
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (m_sprite) m_sprite->setOpacity(opacity);
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (m_sprite) m_sprite->setColor(color);
}

Rect ProgressTimer::visibleRect() const {
    const float fraction = m_percentage / 100.0f;
    float x0, x1, y0, y1;
    barExtent(m_midpoint.x, m_barChangeRate.x, fraction, x0, x1);
    barExtent(m_midpoint.y, m_barChangeRate.y, fraction, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToFrame) {
    if (!m_sprite || !m_sprite->getTexture()) return;
    const Rect visible = visibleRect();
    if (visible.size.width <= 0.0f || visible.size.height <= 0.0f) return;
    const Texture& texture = *m_sprite->getTexture();
    const float tw = float(texture.pixelsWide()), th = float(texture.pixelsHigh());
    const bool flipX = m_sprite->isFlippedX(), flipY = m_sprite->isFlippedY();
    // Texture rows run downwards while the visible rectangle's y runs up; a flip mirrors which
    // part of the image lands in the visible rectangle.
    const float sx = (flipX ? 1.0f - visible.maxX() : visible.minX()) * tw;
    // For visible y 0 to 0.25 of a 64-row texture sy is 48, the bottom 16 rows; with flipY it is
    // 0, and the mirrored draw shows the top rows there.
    const float sy = (flipY ? visible.minY() : 1.0f - visible.maxY()) * th;
    const Size size = getContentSize();
    const Rect dest(visible.minX() * size.width, visible.minY() * size.height, visible.size.width * size.width,
                    visible.size.height * size.height);
    renderer.drawTexture(texture, Rect(sx, sy, visible.size.width * tw, visible.size.height * th), dest, nodeToFrame,
                         m_sprite->getColor(), m_sprite->getOpacity(), m_sprite->getBlendFunc(), flipX, flipY);
}

// ---- ProgressTo

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo(secondsFromFloat(duration), percent);
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_timer = dynamic_cast<ProgressTimer*>(target);
    if (!m_timer) {
        diagnostic("progress to: the target is not a progress timer; the action changes nothing");
        return;
    }
    m_from = m_timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (!m_timer) return;
    // Assigning m_to at the end avoids interpolation rounding. The target is clamped only by the
    // setter: from 50 towards 150 the bar is full at t = 0.5 and stays there.
    m_timer->setPercentage(t >= 1.0f ? m_to : m_from + (m_to - m_from) * t);
}

}  // namespace engine
