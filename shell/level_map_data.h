#pragma once
// The job map's tables: where each house stands on the map background and how the intro
// clouds cross the screen.

#include <array>

#include "engine/geometry.h"

namespace level_map {

// Sixteen job houses and the coming-soon house 17.
inline constexpr int kHouseCount = 17;
inline constexpr int kJobHouseCount = 16;
inline constexpr int kComingSoonHouse = 17;
// The star bar has five places.
inline constexpr int kMaxStars = 5;

// House n at index n − 1, in the map background's own space (its anchor at the bottom-left
// corner), the same in both orientations.
inline constexpr std::array<engine::Point, kHouseCount> kHousePositions{{
    {1774, 588}, {1651, 291}, {1390, 521}, {1052, 241}, {797, 513}, {385, 239},
    {113, 439},  {479, 601},  {325, 831},  {579, 1043}, {101, 1128}, {355, 1280},
    {637, 1412}, {1121, 1394}, {1611, 1374}, {1855, 1275}, {1639, 1081},
}};
static_assert(kHousePositions.size() == kHouseCount && kJobHouseCount + 1 == kComingSoonHouse);

struct CloudPath {
    engine::Point start;
    engine::Point end;
};
struct CloudPaths {
    CloudPath landscape;
    CloudPath portrait;
};
inline constexpr int kCloudCount = 4;
inline constexpr std::array<CloudPaths, kCloudCount> kClouds{{
    {{{112, 184}, {4512, 1384}}, {{-16, 312}, {4384, 1512}}},
    {{{112, 584}, {4512, -616}}, {{-16, 712}, {4384, -488}}},
    {{{912, 184}, {-3488, 1384}}, {{784, 312}, {-3616, 1512}}},
    {{{912, 584}, {-3488, -616}}, {{784, 712}, {-3616, -488}}},
}};
static_assert(kClouds.size() == kCloudCount);

}  // namespace level_map
