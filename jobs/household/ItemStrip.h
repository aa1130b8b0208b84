#pragma once
// The sideways-scrolling strip of tappable items along the top of the food jobs' kitchens
// (food preparation and food garnishing). The job owns it as a member and feeds it its touches;
// the strip tells the job which item was tapped, and the job decides what a tap does.
//
// A touch is a tap on an item when it began on a usable item (tint red 255) and the finger
// never went 20 units or more from where it went down. A touch that began above y 530 drags
// the strip sideways while the finger stays above 530; the strip's x is kept within
// iphoneShift − W .. −iphoneShift (W, the clamp width, is the job's), so the first move of a
// drag brings a strip that still stands at x 0 into that range at once.
//
// Item states, by the red channel of the item's tint: 255 usable; 150 usable but locked for now;
// 100 used, or not usable at this level. Only the job changes tints after building.

#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

namespace item_strip {

inline constexpr float kFirstItemX = 104.0f;
inline constexpr float kItemSpacing = 204.0f;
inline constexpr float kItemY = 640.0f;
inline constexpr float kItemWidth = 200.0f;
// Touches that begin above this y drag the strip, and it follows the finger only above it.
inline constexpr float kDragAboveY = 530.0f;
// A tap's finger stays below this distance from its press point.
inline constexpr float kTapTravel = 20.0f;
// A touch that pressed no item starts with this travel, so it can never count as a tap.
inline constexpr float kNoPressTravel = 100.0f;

inline constexpr engine::Color3B kUsable{255, 255, 255};
inline constexpr engine::Color3B kLocked{150, 150, 150};
inline constexpr engine::Color3B kUsedUp{100, 100, 100};

// "<prefix><n>.png", the food jobs' numbered pictures (numbers from 1).
std::string numberedImage(std::string_view prefix, int n);

// The centre of the sprite's own content, where the food jobs put a picture's overlays.
engine::Point contentCentre(const engine::Sprite* sprite);

// Scales the sprite uniformly so that it shows `width` wide. A sprite whose picture failed to
// load has no width; it keeps scale 1 (the missing picture has already been reported).
void scaleToWidth(engine::Sprite* sprite, float width);

}  // namespace item_strip

class ItemStrip {
public:
    ItemStrip() = default;
    ItemStrip(const ItemStrip&) = delete;
    ItemStrip& operator=(const ItemStrip&) = delete;

    // Adds the strip's plain layer at (0, 0) to the parent (the job layer) and fills it with
    // `count` items "<prefix><i + 1>.png" at (104 + 204 × i, 640), each shown 200 wide, the
    // first `usable` white and the rest grey (100). The strip retains its items.
    void build(engine::Node* parent, std::string_view prefix, int count, int usable, float clampWidth,
               float iphoneShift);

    // The first thing of every touch began, before any of the job's gates: no drag, no pressed
    // item, the press point far away.
    void resetTouch();
    // The item test at the touch point (in the job layer's space): the first item in strip order
    // whose box holds the point and whose tint's red is 255 is pressed. Whether one was.
    bool pressItem(const engine::Point& point);
    // The last step of a touch began that passed the job's busy test: above y 530 a drag starts.
    void grab(const engine::Point& point);
    // Touch moved: the finger's travel from the press point, and the drag.
    void dragTo(const engine::Point& point);
    // At touch ended: the pressed item when the touch is a tap, else −1.
    int tappedItem() const;

    engine::Layer* layer() const { return m_layer; }
    int count() const { return int(m_items.size()); }
    // Item i (0-based), null outside the strip.
    engine::Sprite* item(int i) const;
    bool isDragging() const { return m_dragging; }
    int pressedItem() const { return m_pressed; }

private:
    float m_clampWidth = 0.0f;
    float m_iphoneShift = 0.0f;
    engine::Layer* m_layer = nullptr;  // owned by the job layer
    engine::Point m_grabOffset;        // the strip's position less the touch point at the grab
    bool m_dragging = false;
    int m_pressed = -1;
    float m_travel = item_strip::kNoPressTravel;
    engine::Point m_pressPoint{100000.0f, 100000.0f};
    std::vector<engine::RefPtr<engine::Sprite>> m_items;
};
