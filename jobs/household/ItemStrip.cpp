/*
 * Lays numbered pictures out in a row on a layer of its own and turns each touch into a sideways
 * drag of that layer, a tap on one item, or neither. A touch runs through resetTouch, the job's
 * calls to pressItem and grab, dragTo for its moves and tappedItem at its end. Press and drag are
 * kept apart, so one touch can begin both, and the travel settles whether it still counts as a
 * tap.
 */
#include "jobs/household/ItemStrip.h"

#include <algorithm>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "jobs/JobScene.h"
#include "shell/helpers.h"

using namespace engine;
using namespace item_strip;

namespace item_strip {

std::string numberedImage(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n) + ".png";
}

Point contentCentre(const Sprite* sprite) {
    const Size& size = sprite->getContentSize();
    return Point(size.width / 2, size.height / 2);
}

void scaleToWidth(Sprite* sprite, float width) {
    // The unscaled content width is used, so a repeated call does not compound: 400 wide shown at
    // 200 gives scale 0.5.
    const float contentWidth = sprite->getContentSize().width;
    sprite->setScale(contentWidth > 0.0f ? width / contentWidth : 1.0f);
}

}  // namespace item_strip

void ItemStrip::build(Node* parent, std::string_view prefix, int count, int usable, float clampWidth,
                      float iphoneShift) {
    m_clampWidth = clampWidth;
    m_iphoneShift = iphoneShift;
    m_layer = Layer::create();
    parent->addChild(m_layer);
    m_layer->setPosition(Point(0, 0));
    m_items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Sprite* item = createSprite(m_layer, numberedImage(prefix, i + 1),
                                    Point(kFirstItemX + kItemSpacing * float(i), kItemY), 0, 1, 1);
        m_items.emplace_back(item);
        scaleToWidth(item, kItemWidth);
        item->setColor(i < usable ? kUsable : kUsedUp);
    }
}

Sprite* ItemStrip::item(int i) const {
    return i >= 0 && i < count() ? m_items[std::size_t(i)].get() : nullptr;
}

void ItemStrip::resetTouch() {
    m_dragging = false;
    m_pressed = -1;
    m_travel = kNoPressTravel;
    m_pressPoint = JobScene::kParkPoint;
}

bool ItemStrip::pressItem(const Point& point) {
    // Going through world space into the layer's own space keeps the test right after the strip
    // has been dragged.
    const Point inStrip = m_layer->convertToNodeSpace(m_layer->getParent()->convertToWorldSpace(point));
    for (int i = 0; i < count(); ++i) {
        Sprite* candidate = m_items[std::size_t(i)].get();
        if (candidate->getColor().r != kUsable.r || !candidate->getBoundingBox().containsPoint(inStrip)) continue;
        m_pressed = i;
        m_pressPoint = point;
        m_travel = 0.0f;
        return true;
    }
    return false;
}

void ItemStrip::grab(const Point& point) {
    if (!(point.y > kDragAboveY)) return;
    m_dragging = true;
    // Keeping this offset stops the strip from jumping to the finger: strip x −100 grabbed at 600
    // gives −700, so a finger at 550 puts it at −150.
    m_grabOffset = m_layer->getPosition() - point;
}

void ItemStrip::dragTo(const Point& point) {
    // The maximum is kept, so a finger that wanders off and comes back is still no tap.
    m_travel = std::max(m_travel, m_pressPoint.distance(point));
    if (!m_dragging || !(point.y > kDragAboveY)) return;
    float x = m_grabOffset.x + point.x;
    if (x > -m_iphoneShift)
        x = -m_iphoneShift;
    else if (x < m_iphoneShift - m_clampWidth)
        x = m_iphoneShift - m_clampWidth;
    m_layer->setPosition(Point(x, m_layer->getPosition().y));
}

int ItemStrip::tappedItem() const { return m_travel < kTapTravel && m_pressed >= 0 ? m_pressed : -1; }
