#pragma once
// The food-preparation job's places, pictures and timings. Item i of the strip (0-based) is food
// i + 1; level L offers the first 3L + 1 of the 16.

#include "engine/color.h"
#include "engine/geometry.h"

namespace food_preparation {

inline constexpr int kItemCount = 16;
inline constexpr int kMaxLevel = 5;
constexpr int usableItems(int level) { return 3 * level + 1; }
static_assert(usableItems(1) == 4 && usableItems(kMaxLevel) == kItemCount);

// The strip's x keeps within iphoneShift − this .. −iphoneShift.
inline constexpr float kStripClampWidth = 2242.0f;

inline constexpr const char* kItemPrefix = "FP_Items_";             // "FP_Items_%d.png"
inline constexpr const char* kCutItemPrefix = "FP_Items_Cutting_";  // "FP_Items_Cutting_%d.png"
inline constexpr const char* kKnifeImage = "FP_Knief.png";
inline constexpr const char* kSawingKnifeImage = "FP_KniefUse.png";

inline constexpr engine::Point kBoard{649, 279};
inline constexpr engine::Point kKnifeHome{656, 424};
inline constexpr int kKnifeZOrder = 2;
inline constexpr engine::Point kPlateHome{166, 278};
// Where the plate swings to with the food, off the left edge, before it comes back empty.
inline constexpr engine::Point kPlateAway{-534, 278};

// The board's tag: cut food lies on it and can be plated; after a plating.
inline constexpr int kBoardCut = 10;
inline constexpr int kBoardPlated = 1;

// The knife saws between these two points, 0.5 s each way, four times.
inline constexpr engine::Point kSawLeft{398, 267};
inline constexpr engine::Point kSawRight{887, 257};
inline constexpr float kSawStrokeSeconds = 0.5f;
inline constexpr int kSawStrokes = 4;
// Touches stay off this long after the knife tap, and after the board tap.
inline constexpr float kCuttingLockSeconds = 5.0f;
inline constexpr float kPlatingLockSeconds = 2.0f;
static_assert(kSawStrokes * 2 * kSawStrokeSeconds < kCuttingLockSeconds, "the cut ends before touches return");

// The plate's swing: elastic in to the left, elastic out back home.
inline constexpr float kPlateOutSeconds = 0.7f;
inline constexpr float kPlateOutPeriod = 0.7f;
inline constexpr float kPlateBackSeconds = 1.0f;
inline constexpr float kPlateBackPeriod = 1.0f;
static_assert(kPlateOutSeconds + kPlateBackSeconds < kPlatingLockSeconds, "the plate is home before touches return");

// The cloud of cutting particles.
inline constexpr int kCloudParticles = 500;
inline constexpr engine::Point kCloudAt{653, 286};
inline constexpr float kCloudSeconds = 4.0f;
inline constexpr engine::Point kCloudPosVar{100, 70};
inline constexpr float kCloudLife = 0.5f;
inline constexpr float kCloudStartSize = 150.0f;
inline constexpr float kCloudEndSize = 300.0f;

}  // namespace food_preparation
