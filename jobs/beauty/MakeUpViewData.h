#pragma once
// The make-up job's tables: its seven buttons and the items they change, the lip palette, the
// target look's order and which targets each number of completions asks for.
//
// The target look is kept in its own order (irises, item 3, eye layer, item 4, lip colour,
// item 6, item 7); the buttons go 1..7 as irises, eye layer, item 3, item 4, lip colour,
// item 6, item 7, so each button names the target it is compared with.

#include <array>

#include "engine/color.h"
#include "engine/geometry.h"

namespace make_up {

inline constexpr int kButtonCount = 7;
inline constexpr int kTargetCount = 7;
inline constexpr int kPageCount = 4;

// Indices into the target look.
enum Target : int { kIrises, kItem3, kEyeLayer, kItem4, kLipColour, kItem6, kItem7 };

// How a button's item shows its variant v.
enum class Shows {
    GirlPart,  // a part of the girl; v = 0 shows her own (the image with her look)
    Overlay,   // a sprite of its own; v = 0 hides it (opacity 0)
    Tint,      // the lip colour: one image, tinted with palette colour v; v = 0 hides it
};

struct Button {
    Target target;
    Shows shows;
    // The item's image for variant v: prefix + v + ".png" (the lip colour: prefix + look).
    const char* imagePrefix;
    int lastVariant;
    // Where the item sits on the girl (the girl parts: where the girl puts them).
    engine::Point position;
    // The small star bursts of every tap.
    int burstCount;
    std::array<engine::Point, 2> bursts;
};

inline constexpr engine::Point kEyeBursts[2]{{596, 434}, {769, 436}};
inline constexpr engine::Point kLips{680, 278};

// By button 1..7 (index button − 1).
inline constexpr std::array<Button, kButtonCount> kButtons{{
    {kIrises, Shows::GirlPart, "MV_UseItem_1_", 12, {680, 449}, 2, {kEyeBursts[0], kEyeBursts[1]}},
    {kEyeLayer, Shows::GirlPart, "MV_UseItem_2_", 10, {681, 452}, 2, {kEyeBursts[0], kEyeBursts[1]}},
    {kItem3, Shows::Overlay, "MV_UseItem_3_", 10, {681, 451.5f}, 2, {kEyeBursts[0], kEyeBursts[1]}},
    {kItem4, Shows::Overlay, "MV_UseItem_4_", 10, {680, 357}, 2, {engine::Point{558, 342}, engine::Point{788, 342}}},
    {kLipColour, Shows::Tint, "MV_LipGirlColor_", 10, kLips, 1, {kLips, kLips}},
    // Eleven variants, though no target asks for the eleventh.
    {kItem6, Shows::Overlay, "MV_UseItem_6_", 11, kLips, 1, {kLips, kLips}},
    {kItem7, Shows::Overlay, "MV_UseItem_7_", 10, {676, 324}, 2, {engine::Point{505, 332}, engine::Point{857, 332}}},
}};
static_assert(kButtons.size() == kButtonCount);

// The button whose item is target t.
constexpr int buttonOf(Target t) {
    for (int b = 0; b < kButtonCount; ++b)
        if (kButtons[std::size_t(b)].target == t) return b + 1;
    return 0;
}
static_assert(buttonOf(kIrises) == 1 && buttonOf(kEyeLayer) == 2 && buttonOf(kItem3) == 3 && buttonOf(kItem4) == 4 &&
              buttonOf(kLipColour) == 5 && buttonOf(kItem6) == 6 && buttonOf(kItem7) == 7);

// Targets are drawn as arc4random() % range + 1, in target order.
inline constexpr std::array<int, kTargetCount> kTargetRange{12, 10, 10, 10, 10, 10, 10};
static_assert([] {
    for (int t = 0; t < kTargetCount; ++t)
        if (kTargetRange[std::size_t(t)] > kButtons[std::size_t(buttonOf(Target(t)) - 1)].lastVariant) return false;
    return true;
}(), "every target can be reached");

// The lip palette, colours 1..10 (index colour − 1).
inline constexpr std::array<engine::Color3B, 10> kLipPalette{{
    {242, 0, 75}, {235, 0, 14}, {237, 0, 124}, {255, 84, 20}, {249, 225, 29},
    {18, 237, 20}, {0, 135, 232}, {0, 0, 228}, {168, 0, 239}, {99, 0, 60},
}};
static_assert(int(kLipPalette.size()) == kButtons[buttonOf(kLipColour) - 1].lastVariant);

// Which targets are asked, by completions k (0..4; 4 and more ask for all).
inline constexpr int kMaxTrim = 4;
inline constexpr std::array<std::array<bool, kTargetCount>, kMaxTrim + 1> kAsked{{
    //  irises item3  eye    item4  lip    item6  item7
    {{true, false, false, true, false, false, false}},
    {{true, false, true, true, false, false, false}},
    {{true, true, true, true, false, false, false}},
    {{true, true, true, true, false, true, false}},
    {{true, true, true, true, true, true, true}},
}};
static_assert([] {
    // Levels 1..5 ask for 2, 3, 4, 5 and 7 items.
    constexpr int kCounts[] = {2, 3, 4, 5, 7};
    for (int k = 0; k <= kMaxTrim; ++k) {
        int asked = 0;
        for (bool a : kAsked[std::size_t(k)]) asked += a ? 1 : 0;
        if (asked != kCounts[k]) return false;
    }
    return true;
}());

// Button b (1..7) stands on page (b + 1) / 2, in the upper frame when b is odd.
inline constexpr float kUpperSlotY = 300;
inline constexpr float kLowerSlotY = 50;
inline constexpr float kLastPageSlotY = 150;

// The hint window: the stencil (and its border) at this point of the job layer; inside it the
// hint layer at half size, placed so that a point p of the hint shows at 0.5 p + (−88, 397).
inline constexpr engine::Point kHintWindow{248, 591};
inline constexpr engine::Point kHintLayerPosition{-344, 205};
inline constexpr float kHintScale = 0.5f;

// The Done button: iphoneShift + 969 along x (portrait: iphoneShift + 713), 713 along y (969).
inline constexpr float kDoneLong = 969;
inline constexpr float kDoneShort = 713;

}  // namespace make_up
