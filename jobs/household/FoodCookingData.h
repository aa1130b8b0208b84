#pragma once
// The food-cooking job's tables: where the pots, the ingredients, the plate and the customers'
// places stand, the pot states and the hint rings' numbers. Dish n (1..5) is both ingredient
// "FC_Item_n.png" and the cooked dish "FC_Plate_Item_n.png".

#include <array>

#include "engine/geometry.h"

namespace food_cooking {

inline constexpr int kDishCount = 5;
inline constexpr int kPotCount = 2;
// At most this many customers stand at once.
inline constexpr int kPlaces = 3;

// A pot's state, kept in its content's tag.
enum PotState : int {
    kPotEmpty = 0,       // water image, hidden; waits for an ingredient
    kPotFilling = 1,     // the ingredient goes in (the lid shakes)
    kPotWaiting = 2,     // waits for the common ingredient
    kPotCooking = 3,     // the lid shakes
    kPotReady = 4,       // the dish can go onto the plate
};

// The four sprites of a pot, in their list's order.
enum PotPart : int { kPot = 0, kContent = 1, kFront = 2, kLid = 3, kPotParts = 4 };

inline constexpr std::array<engine::Point, kPotCount> kPotPositions{{{602, 319}, {868, 322}}};
// The levels below this cook in pot A alone; pot B is invisible there.
inline constexpr int kSecondPotFromLevel = 3;
// The water and the pot's front sit here in the pot's own space.
inline constexpr engine::Point kPotContent{125, 58.5f};

// Ingredient i (0..4) shows dish i + 1.
inline constexpr std::array<engine::Point, kDishCount> kIngredientPositions{
    {{372, 334}, {246, 292}, {93, 297}, {350, 164}, {181, 146}}};
inline constexpr engine::Point kCommonIngredient{62, 163};
inline constexpr engine::Point kPlatePosition{524, 477};

// Hint rings: 0..4 on the ingredients, then the common ingredient, pot A, pot B, the plate or
// its bin; the last is never placed.
inline constexpr int kRingCount = 10;
inline constexpr int kCommonRing = 5;
inline constexpr int kPotRing = 6;  // + the pot's index
inline constexpr int kPlateRing = 8;
static_assert(kPotRing + kPotCount == kPlateRing && kPlateRing + 1 < kRingCount);
static_assert(kDishCount == kCommonRing);

// The discard bin and its ring stand this far right of the dish and the plate.
inline constexpr engine::Point kBinOffset{150, 0};
inline constexpr float kBinScale = 0.4f;

// Customers stand on this line, at one of three places; landscape x first, then portrait.
inline constexpr float kPlaceY = 517;
inline constexpr std::array<float, kPlaces> kPlaceX{256, 512, 768};
inline constexpr std::array<float, kPlaces> kPlaceXPortrait{128, 384, 640};
// Where a new customer looks first for a free place, as indexes into the places above.
inline constexpr std::array<int, kPlaces> kFreePlaceOrder{2, 1, 0};
// The bubble's plate, in the bubble's own space.
inline constexpr engine::Point kBubblePlate{143, 85.5f};

// The next customer comes this long after the last one: 5 s plus up to 3 s.
inline constexpr float kArrivalSeconds = 5.0f;
inline constexpr float kArrivalSpreadSeconds = 3.0f;
inline constexpr float kFirstCustomerSeconds = 1.0f;

// Dishes served to end level L.
constexpr int dishesToServe(int level) { return 2 * level + 1; }
static_assert(dishesToServe(1) == 3 && dishesToServe(5) == 11);

}  // namespace food_cooking
