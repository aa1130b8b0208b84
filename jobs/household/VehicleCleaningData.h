#pragma once
// The vehicle-wash job's tables: the vehicle of each level with its dirt and shine images and its
// list of foam spots, and the four tools in the order of their stages. Points are in the job
// layer's design units, the same in both orientations.

#include <array>
#include <cstddef>

#include "engine/geometry.h"

namespace vehicle_cleaning {

// The spots of each level, in list order. Level 4 holds (449, 267) twice: two separate spots.
inline constexpr std::array<engine::Point, 53> kSpotsLevel1{{
    {254, 267}, {257, 224}, {281, 199}, {311, 212}, {342, 218}, {365, 241}, {387, 264}, {398, 311},
    {395, 344}, {376, 373}, {320, 360}, {291, 334}, {280, 311}, {326, 285}, {359, 331}, {298, 242},
    {398, 412}, {408, 455}, {424, 498}, {382, 534}, {480, 493}, {438, 421}, {440, 376}, {474, 331},
    {515, 289}, {537, 252}, {600, 256}, {640, 212}, {689, 194}, {742, 199}, {787, 229}, {807, 270},
    {804, 326}, {767, 361}, {715, 382}, {666, 371}, {637, 342}, {611, 299}, {659, 270}, {708, 250},
    {745, 257}, {754, 294}, {697, 326}, {653, 427}, {741, 435}, {702, 439}, {655, 491}, {611, 498},
    {584, 497}, {597, 422}, {581, 367}, {568, 324}, {562, 286},
}};
inline constexpr std::array<engine::Point, 53> kSpotsLevel2{{
    {297, 183}, {250, 232}, {331, 333}, {331, 257}, {371, 235}, {247, 297}, {430, 265}, {467, 208},
    {570, 214}, {604, 249}, {662, 216}, {708, 238}, {780, 174}, {752, 260}, {810, 240}, {770, 339},
    {705, 183}, {684, 301}, {632, 308}, {570, 310}, {568, 344}, {631, 389}, {416, 449}, {442, 348},
    {363, 414}, {294, 295}, {335, 200}, {701, 352}, {588, 383}, {726, 402}, {675, 393}, {662, 346},
    {434, 226}, {555, 256}, {759, 212}, {786, 291}, {710, 269}, {370, 340}, {372, 286}, {340, 371},
    {439, 480}, {405, 371}, {407, 319}, {292, 225}, {629, 219}, {651, 264}, {522, 209}, {798, 362},
    {824, 313}, {820, 274}, {805, 203}, {260, 196}, {284, 335},
}};
inline constexpr std::array<engine::Point, 53> kSpotsLevel3{{
    {210, 235}, {262, 210}, {333, 244}, {346, 286}, {324, 332}, {285, 321}, {232, 323}, {199, 293},
    {275, 438}, {301, 475}, {345, 493}, {399, 466}, {436, 466}, {485, 457}, {526, 440}, {566, 410},
    {640, 414}, {698, 435}, {767, 416}, {731, 348}, {757, 305}, {759, 266}, {774, 199}, {842, 309},
    {792, 341}, {827, 252}, {670, 274}, {701, 204}, {678, 324}, {619, 344}, {583, 313}, {530, 305},
    {491, 317}, {446, 323}, {407, 322}, {386, 383}, {363, 423}, {319, 418}, {441, 402}, {574, 350},
    {437, 248}, {512, 260}, {572, 249}, {614, 287}, {608, 225}, {496, 222}, {427, 276}, {730, 293},
    {622, 380}, {320, 221}, {279, 357}, {474, 362}, {515, 387},
}};
inline constexpr std::array<engine::Point, 54> kSpotsLevel4{{
    {761, 375}, {267, 239}, {301, 236}, {261, 240}, {253, 266}, {272, 295}, {311, 297}, {329, 274},
    {389, 269}, {449, 267}, {449, 267}, {535, 415}, {539, 270}, {610, 279}, {564, 306}, {449, 327},
    {438, 356}, {406, 344}, {353, 379}, {376, 410}, {236, 376}, {263, 414}, {216, 400}, {199, 313},
    {419, 457}, {433, 489}, {499, 514}, {534, 520}, {578, 524}, {645, 515}, {665, 497}, {640, 471},
    {560, 435}, {617, 371}, {660, 352}, {696, 371}, {706, 344}, {749, 270}, {789, 271}, {807, 248},
    {768, 232}, {818, 359}, {771, 441}, {755, 485}, {730, 504}, {657, 424}, {592, 418}, {459, 411},
    {293, 345}, {240, 345}, {201, 286}, {512, 318}, {500, 447}, {665, 287},
}};
inline constexpr std::array<engine::Point, 53> kSpotsLevel5{{
    {223, 226}, {250, 261}, {250, 304}, {188, 317}, {152, 273}, {170, 238}, {252, 339}, {296, 330},
    {371, 344}, {405, 357}, {339, 254}, {423, 291}, {486, 264}, {504, 306}, {515, 278}, {605, 335},
    {627, 288}, {585, 409}, {445, 410}, {363, 409}, {102, 384}, {459, 455}, {594, 489}, {645, 498},
    {715, 490}, {801, 467}, {846, 432}, {878, 370}, {845, 350}, {741, 287}, {792, 243}, {846, 245},
    {855, 299}, {799, 317}, {972, 354}, {867, 450}, {727, 393}, {709, 424}, {245, 432}, {305, 435},
    {173, 363}, {236, 366}, {310, 381}, {458, 333}, {565, 304}, {685, 328}, {544, 459}, {498, 490},
    {663, 432}, {774, 359}, {777, 418}, {922, 301}, {529, 361},
}};

struct Vehicle {
    const char* image;
    const char* dirtImage;
    const char* shineImage;  // the vehicle's picture once it is polished
    const engine::Point* spots;
    int spotCount;
};

inline constexpr int kLevelCount = 5;
// By level 1..5 (index level − 1).
inline constexpr std::array<Vehicle, kLevelCount> kVehicles{{
    {"VC_cycle.png", "VC_cycle_dirt.png", "VC_cycle_Shiner.png", kSpotsLevel1.data(), int(kSpotsLevel1.size())},
    {"VC_scooter.png", "VC_scooter_dirt.png", "VC_scooter_Shine.png", kSpotsLevel2.data(), int(kSpotsLevel2.size())},
    {"VC_Bike.png", "VC_Bike_dirt.png", "VC_Bike_Shiner.png", kSpotsLevel3.data(), int(kSpotsLevel3.size())},
    {"VC_smallcar.png", "VC_smallcar_dirt.png", "VC_smallcar_Shiner.png", kSpotsLevel4.data(),
     int(kSpotsLevel4.size())},
    {"VC_bigcar.png", "VC_bigcar_dirt.png", "VC_bigcar_Shiner.png", kSpotsLevel5.data(), int(kSpotsLevel5.size())},
}};
constexpr const Vehicle& vehicleOf(int level) { return kVehicles[std::size_t(level - 1)]; }

// The job keeps one foam sprite per spot in a fixed array.
inline constexpr int kFoamSlots = 100;
static_assert([] {
    for (const Vehicle& vehicle : kVehicles)
        if (vehicle.spotCount < 1 || vehicle.spotCount > kFoamSlots) return false;
    return true;
}());
static_assert(vehicleOf(1).spotCount == 53 && vehicleOf(2).spotCount == 53 && vehicleOf(3).spotCount == 53 &&
              vehicleOf(4).spotCount == 54 && vehicleOf(5).spotCount == 53);
static_assert(kSpotsLevel4[9] == engine::Point(449, 267) && kSpotsLevel4[10] == engine::Point(449, 267));

// The vehicle and its dirt overlay stand here at every level and in both orientations.
inline constexpr engine::Point kVehicleAt{526, 355};

// The stages, each worked by its own tool, in the order touches test the tools.
enum Stage { kSoap, kPipe, kTowel, kSpray, kStageCount };

struct Tool {
    const char* image;
    int zOrder;
};
inline constexpr std::array<Tool, kStageCount> kTools{{
    {"VC_tool_Liquid.png", 0},
    {"VC_tool_water_piep.png", 10},
    {"VC_tool_towel.png", 0},
    {"VC_tool_shine.png", 0},
}};

// Where the soap bottle, the towel and the spray are made, and where they come back to when
// released (not the same place).
inline constexpr engine::Point kToolStart{174, 105};
inline constexpr engine::Point kToolRest{122, 111};
// The water pipe's place (landscape, portrait) and its anchor, near its nozzle end; the water
// particles sit in the pipe's own space, turned to spray from the nozzle.
inline constexpr engine::Point kPipeStartLandscape{512, 100};
inline constexpr engine::Point kPipeStartPortrait{384, 100};
inline constexpr engine::Point kPipeAnchor{0.5f, 0.79f};
inline constexpr engine::Point kWaterAt{43.5f, 649.18f};
inline constexpr float kWaterRotation = 130.0f;
// The spray mist, in the spray's own space.
inline constexpr engine::Point kMistAt{-39, 257};

// The pipe rinses a spot when its wash point (its position plus half its size) lies in the
// spot's column: from the spot 0 to 41 units right and up to 320 units up or down.
constexpr engine::Rect rinseColumn(const engine::Point& spot) { return {spot.x, spot.y - 320, 41, 640}; }
// The towel wipes a spot when its wipe point lies in the spot's square.
inline constexpr engine::Point kWipeOffset{50, 100};
constexpr engine::Rect wipeSquare(const engine::Point& spot) { return {spot.x, spot.y - 50, 100, 100}; }
static_assert(rinseColumn({100, 400}).containsPoint({141, 720}) && !rinseColumn({100, 400}).containsPoint({142, 400}));

// At most one rub sound starts per this many seconds (the delay runs on the background, and
// the busy lock with it).
inline constexpr float kRubSoundSpacing = 0.73f;

}  // namespace vehicle_cleaning
