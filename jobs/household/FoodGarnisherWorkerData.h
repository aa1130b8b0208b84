#pragma once
// The food-garnishing job's places, pictures and timings. Level L has 2L orders; each asks for
// one of 4 dishes and 2 to 2L of the first 2L of the 10 garnishes.

#include "engine/geometry.h"

namespace food_garnishing {

inline constexpr int kGarnishCount = 10;
inline constexpr int kDishCount = 4;
inline constexpr int kMaxLevel = 5;
constexpr int usableGarnishes(int level) { return 2 * level; }
constexpr int ordersOf(int level) { return 2 * level; }
static_assert(usableGarnishes(kMaxLevel) == kGarnishCount);

// The strip's x keeps within iphoneShift − this .. −iphoneShift.
inline constexpr float kStripClampWidth = 1027.0f;

inline constexpr const char* kPlateImage = "FG_Plate.png";
inline constexpr const char* kDishPrefix = "FG_Plate_Item_";       // "FG_Plate_Item_%d.png"
inline constexpr const char* kOverlayPrefix = "FG_Items_Use_";     // "FG_Items_Use_%d.png"
inline constexpr const char* kButtonPrefix = "FG_Items_Panel_";    // "FG_Items_Panel_%d.png"
inline constexpr const char* kCardImage = "FG_Panel.png";

// The serving plate waits below the screen and rises by kPlateRise with each order.
inline constexpr engine::Point kServingPlateStart{445, -425};
inline constexpr float kServingPlateScale = 0.7f;
inline constexpr engine::Point kPlateRise{0, 700};
inline constexpr float kPlateRiseSeconds = 1.0f;
inline constexpr float kPlateSinkSeconds = 0.9f;
// Where a garnish overlay sits on a dish picture (the picture's centre).
inline constexpr engine::Point kOverlayAt{367.5f, 184.5f};

// The dish plates at the left edge: plate k (0-based) at (110 − iphoneShift, 110 + 90 × k),
// each shown 200 wide.
inline constexpr float kDishPlateX = 110.0f;
inline constexpr float kDishPlateY = 110.0f;
inline constexpr float kDishPlateSpacing = 90.0f;
inline constexpr float kDishPlateWidth = 200.0f;

// The order card waits off the right edge (x iphoneShift + this, by orientation) and slides in
// by kCardSlide; its dish sits on a small plate at x 182.
inline constexpr float kCardXLandscape = 1349.0f;
inline constexpr float kCardXPortrait = 1093.0f;
inline constexpr float kCardY = 250.0f;
inline constexpr engine::Point kCardSlide{-500, 0};
inline constexpr float kCardSlideSeconds = 1.0f;
inline constexpr float kCardPlateX = 182.0f;
inline constexpr int kCardPlateZOrder = 1;
inline constexpr float kCardPlateScale = 0.4f;

inline constexpr float kFirstOrderSeconds = 1.0f;
// The busy lock at the start and after each order; the next order has arrived by its end.
inline constexpr float kStartLockSeconds = 2.0f;
inline constexpr float kOrderDoneLockSeconds = 2.0f;
static_assert(kCardSlideSeconds + kCardSlideSeconds <= kOrderDoneLockSeconds);
static_assert(kFirstOrderSeconds + kPlateRiseSeconds <= kStartLockSeconds);

// Shuffle passes over the garnish list: each draw is arc4random() mod 11 + 5.
inline constexpr unsigned kPassDraws = 11;
inline constexpr int kFewestPasses = 5;

}  // namespace food_garnishing
