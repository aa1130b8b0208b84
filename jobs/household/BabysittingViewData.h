#pragma once
// The babysitting job's tables: where the balls of a group of n stand on a board or group
// panel, where the numbers stand for each kind of game, and the colours of the numbers'
// feedback.

#include <array>
#include <cstddef>

#include "engine/color.h"
#include "engine/geometry.h"

namespace babysitting {

// The kind of number game. The level sets it when the job opens; at level 5 every question draws
// subtraction or addition anew, so the kind then says nothing of the level.
enum GameKind : int {
    kLearn = 1,        // tap the numbers 0 to 9 to hear them
    kShowCount = 2,    // tap a number to see that many balls
    kCountBalls = 3,   // tap the number of balls on the board
    kAddition = 4,     // tap the sum of two groups
    kSubtraction = 5,  // level 5: subtraction or, at kind 6, addition
    kMixedAddition = 6,
};

inline constexpr int kNumberCount = 10;
inline constexpr int kMaxBalls = 9;
// A number's tag once it has been tapped at levels 1 and 2.
inline constexpr int kTappedTag = 10;

// Ball k of a group of n, in the panel's own space; n = 0 and n = 1 share the one middle place.
inline constexpr std::array<std::array<engine::Point, kMaxBalls>, kMaxBalls + 1> kBallLayouts{{
    {{{504, 448}}},
    {{{504, 448}}},
    {{{424, 448}, {584, 448}}},
    {{{424, 528}, {584, 528}, {504, 368}}},
    {{{424, 528}, {584, 528}, {424, 368}, {584, 368}}},
    {{{324, 528}, {684, 528}, {504, 448}, {324, 368}, {684, 368}}},
    {{{324, 528}, {684, 528}, {504, 528}, {504, 368}, {324, 368}, {684, 368}}},
    {{{324, 628}, {684, 628}, {504, 628}, {504, 448}, {504, 268}, {324, 268}, {684, 268}}},
    {{{324, 628}, {684, 628}, {504, 628}, {424, 448}, {584, 448}, {504, 268}, {324, 268}, {684, 268}}},
    {{{324, 628}, {684, 628}, {504, 628}, {324, 448}, {504, 448}, {684, 448}, {504, 268}, {324, 268}, {684, 268}}},
}};

// The balls of each group stand apart from one another and on the panel (1008 × 768).
static_assert([] {
    for (int n = 1; n <= kMaxBalls; ++n)
        for (int k = 0; k < n; ++k) {
            const engine::Point& p = kBallLayouts[std::size_t(n)][std::size_t(k)];
            if (p.x < 100 || p.x > 908 || p.y < 100 || p.y > 668) return false;
            for (int j = 0; j < k; ++j)
                if (kBallLayouts[std::size_t(n)][std::size_t(j)] == p) return false;
        }
    return true;
}());

// Where the plus or minus sign stands on the board, and the minus that stands for 0 balls.
inline constexpr engine::Point kSign{504, 448};

// Level 1: two rows of five numbers at full size.
constexpr engine::Point learnPosition(int number) {
    return number < 5 ? engine::Point(200 + 150 * float(number), 400) : engine::Point(200 + 150 * float(number - 5), 200);
}
// Levels 2 to 5: one strip along the bottom at 0.8.
constexpr engine::Point stripPosition(int number) { return engine::Point(90 + 94 * float(number), 90); }
inline constexpr float kStripScale = 0.8f;

// The two group panels of an addition or subtraction, children of the board, and their scale.
inline constexpr std::array<engine::Point, 2> kGroupPanels{{{252, 398}, {756, 398}}};
inline constexpr float kGroupScale = 0.7f;

// Small bursts of a right answer: the middle one, and the two over the groups of kinds 4 to 6.
inline constexpr engine::Point kMiddleBurst{512, 453};
inline constexpr engine::Point kMiddleBurstPortrait{384, 453};
inline constexpr std::array<engine::Point, 2> kGroupBursts{{{262, 453}, {762, 453}}};
inline constexpr std::array<engine::Point, 2> kGroupBurstsPortrait{{{134, 453}, {634, 453}}};

// The Done button stands this far in from the right edge, moved out by the wide-screen shift.
inline constexpr engine::Point kDone{969, 713};
inline constexpr engine::Point kDonePortrait{713, 969};

// Four tints of 0.2 s each.
using Flash = std::array<engine::Color3B, 4>;
inline constexpr engine::Color3B kRed{255, 0, 0};
inline constexpr engine::Color3B kGreen{0, 255, 0};
inline constexpr engine::Color3B kBlue{0, 0, 255};
inline constexpr engine::Color3B kWhite{255, 255, 255};
// Level 1 leaves a tapped number tinted.
inline constexpr Flash kLearnFlash{kRed, kGreen, kBlue, engine::Color3B{100, 100, 200}};
inline constexpr Flash kRightFlash{kRed, kGreen, kBlue, kWhite};
inline constexpr Flash kWrongFlash{kRed, kWhite, kRed, kWhite};
// Level 2's squash of a tapped number, 0.2 s a step.
inline constexpr std::array<float, 5> kSquash{1.0f, 0.7f, 0.9f, 0.75f, 0.85f};

}  // namespace babysitting
