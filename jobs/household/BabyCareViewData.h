#pragma once
// The baby-care job's tables: the six care tools in the order they come, the ten water drops
// on the baby, the diaper's smell points and the fixed places of the picture. Level L uses the
// tools whose first level is L or lower, in table order.

#include <array>
#include <cstddef>

#include "engine/geometry.h"

namespace baby_care {

// A tool's tag names its kind, and so what it is dragged onto: the tissue onto the nose dust,
// the diaper onto the diaper, the sponge and the powder over every drop, the towel and the
// feeding bottle onto their overlays. A used tool's last step calls setTool(tag).
enum ToolTag : int { kTissue = 1, kDiaperTool, kSponge, kPowder, kTowel, kBottle };
inline constexpr int kNoTool = -1;

struct Tool {
    int tag;
    const char* image;
    int firstLevel;
};

inline constexpr int kToolKinds = 6;
inline constexpr std::array<Tool, kToolKinds> kTools{{
    {kTissue, "BC_Tissue.png", 1},
    {kDiaperTool, "BC_Diaper.png", 1},
    {kSponge, "BC_Sponge.png", 3},
    {kPowder, "BC_Powder.png", 2},
    {kTowel, "BC_Towel.png", 4},
    {kBottle, "BC_KidsNipple.png", 5},
}};

constexpr int toolCount(int level) {
    int count = 0;
    for (const Tool& tool : kTools)
        if (tool.firstLevel <= level) ++count;
    return count;
}

// setTool takes a list index and a used tool calls it with its tag, so every tool of a level's
// list but the last must carry the tag index + 1 (the next tool), and the last a tag of at
// least the list's length (the end). At level 2 the powder, tag 4 at index 2, is last.
static_assert([] {
    for (int level = 1; level <= 5; ++level) {
        const int count = toolCount(level);
        int index = 0;
        for (const Tool& tool : kTools) {
            if (tool.firstLevel > level) continue;
            const bool last = index == count - 1;
            if (last ? tool.tag < count : tool.tag != index + 1) return false;
            ++index;
        }
    }
    return true;
}());
static_assert(toolCount(1) == 2 && toolCount(2) == 3 && toolCount(3) == 4 && toolCount(4) == 5 && toolCount(5) == 6);

inline constexpr int kDropCount = 10;
// Drop i is turned by 72 × i degrees.
inline constexpr float kDropTurnDegrees = 72.0f;
inline constexpr std::array<engine::Point, kDropCount> kDrops{{
    {433, 551}, {560, 628}, {632, 346}, {401, 191}, {488, 383},
    {647, 507}, {523, 315}, {494, 439}, {661, 184}, {448, 196},
}};

// Picked with arc4random() & 7, so there must be exactly eight.
inline constexpr std::array<engine::Point, 8> kSmellPoints{{
    {502, 221}, {538, 216}, {589, 228}, {557, 201}, {514, 197}, {537, 187}, {523, 176}, {530, 166},
}};
static_assert(kSmellPoints.size() == 7 + 1);

inline constexpr engine::Point kBaby{541, 402};
inline constexpr engine::Point kEyeBlink{546, 534};
inline constexpr engine::Point kNoseDust{547, 472};
inline constexpr engine::Point kDiaper{541, 216};
inline constexpr engine::Point kTowelOverlay{538, 217};
inline constexpr engine::Point kBottleOverlay{546, 423};
inline constexpr engine::Point kSlot{150, 200};
// Off the left edge even under the squeeze.
inline constexpr engine::Point kWaitingPlace{-500, 200};

// Where the ring goes when a tool is picked: chosen by the tool's place in the list, not by its
// kind, so from level 2 on the powder (and at level 4 the towel) rings the baby.
constexpr engine::Point hintTargetOfIndex(int index) {
    switch (index) {
        case 0: return kNoseDust;
        case 1: return kDiaper;
        case 5: return kBottleOverlay;
        default: return kBaby;
    }
}

// A held tool is drawn this far above the finger.
inline constexpr float kHoldRaise = 50.0f;

}  // namespace baby_care
