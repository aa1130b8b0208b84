#pragma once
// The house-cleaning job's tables: where the targets of the five chores stand and how each rub
// chore is worked. Every list is indexed from 1, like the job's sprite arrays: entry 0 is never
// read. Level L plays chores 1 to L, always in this order: the trash (drag into the bin), the
// fallen objects (tap), then three rub chores (cobwebs, dust patches, floor stains).

#include <array>
#include <cstddef>
#include <string>

#include "engine/geometry.h"

namespace house_cleaning {

inline constexpr int kChoreCount = 5;
inline constexpr int kTrashChore = 1;
inline constexpr int kFallenChore = 2;
inline constexpr int kFirstRubChore = 3;
inline constexpr int kRubChoreCount = 3;
static_assert(kFirstRubChore + kRubChoreCount - 1 == kChoreCount);

inline constexpr const char* kTrashPrefix = "HC_dustben_item_";
inline constexpr const char* kFallenPrefix = "HC_arrenge_item_";
// Numbered images count from 1: the prefix, the number and ".png".
inline std::string numberedImage(const char* prefix, int i) { return prefix + std::to_string(i) + ".png"; }

inline constexpr int kTrashCount = 10;
inline constexpr int kFallenCount = 5;

// Trash item i starts at and flies back to entry i.
inline constexpr std::array<engine::Point, kTrashCount + 1> kTrashPoints{{
    {0, 0},
    {153, 347}, {28, 405}, {670, 317}, {428, 214}, {207, 449},
    {865, 491}, {795, 110}, {172, 199}, {493, 444}, {977, 392},
}};
// Fallen object i's home place; it lies turned and lower until it is tapped.
inline constexpr std::array<engine::Point, kFallenCount + 1> kObjectPoints{{
    {0, 0}, {721, 662}, {373, 484}, {287, 473}, {48, 668}, {266, 670},
}};
inline constexpr std::array<engine::Point, 6> kWebPoints{{
    {0, 0}, {922, 637}, {385, 325}, {325, 616}, {508, 741}, {100, 603},
}};
inline constexpr std::array<engine::Point, 7> kSpongeDustPoints{{
    {0, 0}, {451, 574}, {794, 681}, {1024, 683}, {453, 409}, {204, 563}, {540, 555},
}};
inline constexpr std::array<engine::Point, 5> kMopDustPoints{{
    {0, 0}, {953, 199}, {448, 92}, {751, 209}, {101, 276},
}};

// A rub chore: its targets, its tool and the rub sound that one touch-moved event starts at
// most once per `soundSpacing` seconds (the delay runs on the background).
struct RubChore {
    const char* targetPrefix;  // target i's image is the prefix, i and ".png"
    const engine::Point* points;  // indexed from 1
    int count;
    const char* toolImage;
    float soundSpacing;
    const char* sound;
};

// Chores 3, 4 and 5, in order (index chore − 3).
inline constexpr std::array<RubChore, kRubChoreCount> kRubChores{{
    {"HC_web_", kWebPoints.data(), int(kWebPoints.size()) - 1, "HC_web_remover.png", 0.7f, "towel RUB.mp3"},
    {"HC_sponge_dust_", kSpongeDustPoints.data(), int(kSpongeDustPoints.size()) - 1, "HC_sponge.png", 0.8f,
     "rubSound_2.mp3"},
    {"HC_mop_dust_", kMopDustPoints.data(), int(kMopDustPoints.size()) - 1, "HC_mop.png", 0.7f,
     "rubSound_1.mp3"},
}};

constexpr bool isRubChore(int chore) { return chore >= kFirstRubChore && chore <= kChoreCount; }
constexpr const RubChore& rubChore(int chore) { return kRubChores[std::size_t(chore - kFirstRubChore)]; }

// The job's fixed sprite arrays (entry 0 unused); every chore must fit, with a ring per target.
inline constexpr int kTrashSlots = 15;
inline constexpr int kTargetSlots = 10;
inline constexpr int kRingSlots = 15;
inline constexpr int kRingCount = kTrashCount;
static_assert(kTrashCount < kTrashSlots && kFallenCount < kTargetSlots && kRingCount < kRingSlots);
static_assert([] {
    for (const RubChore& chore : kRubChores)
        if (chore.count >= kTargetSlots || chore.count > kRingCount) return false;
    return kFallenCount <= kRingCount;
}());
static_assert(rubChore(3).count == 5 && rubChore(4).count == 6 && rubChore(5).count == 4);

// A rubbed target loses this much opacity per touch-moved event under its tool, and is cleared
// once it reaches the floor: 255 − 47 × 5 = 20, so every target takes 47 events.
inline constexpr int kRubStep = 5;
inline constexpr int kClearedAtOrBelow = 20;
inline constexpr int kMovesPerTarget = (255 - kClearedAtOrBelow + kRubStep - 1) / kRubStep;
static_assert(kMovesPerTarget == 47);

// The bin: both pieces slide in from off screen for the trash chore and back out after it; a
// dragged item whose box meets the drop rectangle goes in, whatever the pieces' positions.
inline constexpr engine::Point kBinAway{-397, 19};
inline constexpr engine::Point kBinShown{97, 19};
inline constexpr engine::Rect kBinDrop{33, 59, 150, 150};
inline constexpr engine::Point kBinBurst{98, 143};
// A binned item hops over the bin's rim, then falls through it to below the screen.
inline constexpr engine::Point kBinHop{99, 246};
inline constexpr engine::Point kBinned{99, -150};

// Where the rub tools wait and return to.
inline constexpr engine::Point kToolHome{200, 200};

}  // namespace house_cleaning
