#pragma once
// The gift-delivery job's tables: the thirty places where the thought bubble can pop up, the
// boxes' places on the side panel, and the panel's two positions. Level L offers boxes 1..L and
// ends at the bubble that brings the count to 10 + 5 × L.

#include <array>

#include "engine/geometry.h"

namespace gift_delivery {

inline constexpr int kBoxCount = 5;
inline constexpr int kPlaceCount = 30;

// In the job's space, the same in both orientations; numbered for the random draw.
inline constexpr std::array<engine::Point, kPlaceCount> kPlaces{{
    {268, 661}, {149, 586}, {106, 493}, {181, 458}, {86, 319},  {79, 78},   {298, 39},  {277, 223},
    {355, 289}, {344, 443}, {337, 585}, {429, 595}, {445, 489}, {479, 334}, {501, 246}, {509, 142},
    {616, 251}, {628, 346}, {601, 454}, {582, 562}, {519, 649}, {647, 691}, {756, 534}, {760, 332},
    {736, 163}, {772, 74},  {818, 661}, {928, 666}, {898, 609}, {803, 517},
}};
static_assert(kPlaces.size() == kPlaceCount);
static_assert(kPlaces[0] == engine::Point(268, 661) && kPlaces[13] == engine::Point(479, 334) &&
              kPlaces[29] == engine::Point(803, 517));

// Boxes 1..5 (index k − 1) in the panel's space.
inline constexpr std::array<engine::Point, kBoxCount> kBoxPositions{{
    {124.5f, 672}, {128.5f, 499}, {121.5f, 335}, {123.5f, 207}, {132.5f, 76},
}};
static_assert(kBoxPositions.size() == kBoxCount);

// The panel's x before the side offset (iphoneShift) is added: open at the right edge, shut
// off it. The tab sticks out at the panel's left edge, in the panel's space.
inline constexpr float kPanelOpenX = 919;
inline constexpr float kPanelShutX = 1119;
inline constexpr float kPanelY = 384;
inline constexpr engine::Point kTabPosition{-22.5f, 715};

// The bubble's point that lands on a place lies near its bottom, 31 % from its left; the wish
// box sits at its middle.
inline constexpr engine::Point kBubbleAnchor{0.31f, 0.032f};
inline constexpr engine::Point kWishBoxPosition{80.7f, 68.9f};
inline constexpr float kWishBoxScale = 0.5f;

// The bubble that ends level L: its count starts at 0 and the first bubble brings it to 1, so
// the job asks for one delivery fewer.
constexpr int endingBubble(int level) { return 10 + 5 * level; }
constexpr int deliveriesAtLevel(int level) { return endingBubble(level) - 1; }
static_assert(deliveriesAtLevel(1) == 14 && deliveriesAtLevel(5) == 34);

}  // namespace gift_delivery
