#pragma once
// The taxi job's numbers: the lanes, where the gauge, the route and the spawned objects stand,
// how fast the road runs and how the car meets what comes down it.

#include <array>
#include <cstdint>

#include "engine/geometry.h"

namespace taxi {

inline constexpr int kLaneCount = 3;
// The lanes' x, left to right.
inline constexpr std::array<float, kLaneCount> kLanesLandscape{252, 512, 772};
inline constexpr std::array<float, kLaneCount> kLanesPortrait{124, 384, 644};
static_assert(kLanesLandscape[1] - kLanesLandscape[0] == 260 && kLanesLandscape[2] - kLanesLandscape[1] == 260);
static_assert(kLanesPortrait[1] - kLanesPortrait[0] == 260 && kLanesPortrait[2] - kLanesPortrait[1] == 260);

// The second road copy starts one road picture higher; each copy that has gone its own height
// below the bottom comes back at its own height.
inline constexpr float kRoadSecondY = 1500;
// Road and objects move this far down every frame: 300 units a second at 60 frames a second.
inline constexpr float kScrollPerFrame = 5;

inline constexpr float kGaugeX = 80;
inline constexpr engine::Point kFuelBarInGauge{20, 181.5f};
inline constexpr float kRouteX = 944;
inline constexpr engine::Point kMarkerStart{23, 0};
inline constexpr engine::Point kMarkerEnd{23, 409};
// The route takes 20 × L seconds.
inline constexpr float kRouteSecondsPerLevel = 20;

// Objects come in above the top edge (landscape, portrait) and are dropped below this y.
inline constexpr float kSpawnYLandscape = 918;
inline constexpr float kSpawnYPortrait = 1174;
inline constexpr float kDropBelowY = -150;
inline constexpr int kCanZOrder = 2;
inline constexpr int kBarrierZOrder = 1;
inline constexpr int kCarZOrder = 5;
// Spawned objects' tags run from here; past kLastTag the counter starts here again.
inline constexpr std::uint64_t kFirstTag = 1000;
inline constexpr std::uint64_t kLastTag = 1100;
// Turned up to this many degrees when spawned.
inline constexpr float kMaxSpawnTurn = 350;

// Spawner delays: base + span × a random fraction, in seconds.
inline constexpr float kCanDelayBase = 5, kCanDelaySpan = 3;
inline constexpr float kBarrierDelayBase = 2, kBarrierDelaySpan = 4;
inline constexpr float kFirstCanSeconds = 1;

// The car's collision box, relative to its position, and the reach of what it meets.
inline constexpr engine::Rect kCollisionBox{-65, 100, 130, 140};
inline constexpr float kBarrierReach = 60;
inline constexpr float kCanReach = 25;

// Fuel, in percent of the bar: a can adds 25, the tank drains 3 a second.
inline constexpr float kFullTank = 100;
inline constexpr float kCanFuel = 25;
inline constexpr float kDrainPerSecond = 3;

// A swipe changes lanes when it has gone more than this far from where it began, with less than
// this vertical drift.
inline constexpr float kSwipeDistance = 30;
inline constexpr float kSwipeDrift = 20;
inline constexpr float kLaneChangeSeconds = 1;

inline constexpr float kIntroStartSeconds = 4;
inline constexpr float kReplayY = 613, kReplayYPortrait = 869;
inline constexpr float kButtonX = 55;

}  // namespace taxi
