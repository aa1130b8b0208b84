#pragma once
// The cafeteria job's tables: where each of the 47 shelf items stands, where the boy walks, where
// a delivery is taken, and how many customers each level serves.

#include <array>

#include "engine/geometry.h"

namespace cafeteria {

inline constexpr int kItemCount = 47;
// Item arrays are indexed from 1 ("CA_item_1.png" .. "CA_item_47.png"); entry 0 stays empty.
inline constexpr int kItemSlots = 50;
static_assert(kItemCount < kItemSlots, "index 0 stays empty");

// Shelf item i stands at kItemPoints[i − 1].
inline constexpr std::array<engine::Point, kItemCount> kItemPoints{{
    {969, 718}, {987, 591}, {47, 593},  {40, 705},  {38, 496},  {976, 514}, {203, 522}, {274, 425},
    {191, 419}, {283, 475}, {208, 467}, {785, 267}, {566, 134}, {821, 197}, {469, 316}, {814, 345},
    {369, 315}, {905, 342}, {990, 346}, {968, 421}, {871, 420}, {675, 305}, {578, 351}, {643, 106},
    {71, 360},  {242, 355}, {178, 353}, {228, 152}, {65, 187},  {716, 133}, {472, 134}, {824, 106},
    {657, 196}, {566, 250}, {399, 233}, {225, 235}, {958, 159}, {928, 278}, {196, 108}, {746, 376},
    {637, 423}, {564, 393}, {477, 393}, {390, 394}, {747, 540}, {818, 529}, {889, 538},
}};
static_assert(kItemPoints.size() == kItemCount);
static_assert(kItemPoints[0] == engine::Point(969, 718) && kItemPoints[12] == engine::Point(566, 134));
static_assert(kItemPoints[24] == engine::Point(71, 360) && kItemPoints[36] == engine::Point(958, 159));
static_assert(kItemPoints[46] == engine::Point(889, 538));

constexpr const engine::Point& itemPoint(int item) { return kItemPoints[std::size_t(item - 1)]; }

// Customers served per level (index L − 1): the job ends at the delivery to customer n.
inline constexpr std::array<int, 5> kCustomersPerLevel{10, 14, 17, 21, 25};
static_assert(kCustomersPerLevel.size() == 5);
static_assert([] {
    for (std::size_t i = 1; i < kCustomersPerLevel.size(); ++i)
        if (!(kCustomersPerLevel[i - 1] < kCustomersPerLevel[i])) return false;
    return true;
}());

constexpr int customersFor(int level) { return kCustomersPerLevel[std::size_t(level - 1)]; }

// The boy walks out to the left, is placed off the right edge, and walks in to the counter.
inline constexpr engine::Point kBoyOutLeft{-529, 598};
inline constexpr engine::Point kBoyOutRight{1529, 598};
inline constexpr engine::Point kCounter{529, 598};
inline constexpr float kWalkSeconds = 1.0f;
inline constexpr float kEndWalkSeconds = 2.0f;

inline constexpr engine::Point kBubblePosition{474, 601};
inline constexpr engine::Point kBubbleAnchor{0.31f, 0.032f};
inline constexpr engine::Point kOrderPicturePosition{145, 89};
// An order picture taller than this is shrunk to it.
inline constexpr float kOrderPictureMaxHeight = 120.0f;

// A dragged copy over this rectangle is offered to the boy.
inline constexpr engine::Rect kDeliveryRect{444, 512, 100, 100};
inline constexpr engine::Point kDeliveryBurst{530, 519};
// Where a delivered copy shows, under the boy.
inline constexpr engine::Point kDeliveredCopy{527, 492};

// The boy's tint: each channel 50 + arc4random() % 206, so 50..255.
inline constexpr int kTintBase = 50;
inline constexpr unsigned kTintSpan = 206;
static_assert(kTintBase + int(kTintSpan) - 1 == 255);

// The home button's x here: 155 − 1.77 × the side offset, worked in double precision.
constexpr double homeX(double sideOffset) { return 155.0 - 1.77 * sideOffset; }

}  // namespace cafeteria
