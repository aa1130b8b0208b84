#pragma once
// The gift-packaging job's tables: the five tools in the order a box is decorated (lid, tape,
// paper, bow, sticker), the decoration each one puts on the box, and the counter threshold that
// ends a level. Level L uses the first L tools; the counter of its last decoration ends the job.

#include <array>

#include "engine/geometry.h"

namespace gift_pakaging {

inline constexpr int kToolCount = 5;
inline constexpr int kLevelCount = 5;

struct Tool {
    const char* toolImage;
    engine::Point toolPosition;
    float toolScale;
    const char* decorationImage;
    // Where the decoration is put, in the box's own space (the lid drops from here).
    engine::Point decorationStart;
    // The job ends at the check that finds this tool's counter above the threshold, when the
    // tool is the level's last.
    int endThreshold;
    // The counter's value when the job opens: the lid's and the tape's are set to 0, the others
    // keep the node's default tag, −1, so their levels play one box more than the threshold
    // alone would give.
    int counterAtStart;
};

// The lid drops from its start onto the box's centre; the others sit there at once.
inline constexpr engine::Point kDecorationRest{188, 222};

inline constexpr std::array<Tool, kToolCount> kTools{{
    {"GP_tool_cap.png", {190, 693}, 0.5f, "GP_use_cap.png", {188, 292}, 15, 0},
    {"GP_tool_tap.png", {372, 690}, 0.5f, "GP_use_tap.png", kDecorationRest, 11, 0},
    {"GP_tool_paper.png", {549, 676}, 0.5f, "GP_use_paper.png", kDecorationRest, 9, -1},
    {"GP_tool_bow.png", {767, 686}, 0.7f, "GP_use_bow.png", kDecorationRest, 6, -1},
    {"GP_tool_stiker.png", {927, 682}, 0.7f, "GP_use_stiker.png", kDecorationRest, 4, -1},
}};
static_assert(kTools.size() == kToolCount && kToolCount == kLevelCount);

inline constexpr int kLid = 0;

// The boxes a level plays: the counter of its last decoration goes from its start value up by
// one per box, and the job ends once it is above the threshold.
constexpr int boxesAtLevel(int level) {
    const Tool& last = kTools[std::size_t(level - 1)];
    return last.endThreshold + 1 - last.counterAtStart;
}
static_assert(boxesAtLevel(1) == 16 && boxesAtLevel(2) == 12 && boxesAtLevel(3) == 11 && boxesAtLevel(4) == 8 &&
              boxesAtLevel(5) == 6);

// Where the box rests while it is decorated, and where it waits off the left and right edges.
inline constexpr engine::Point kBoxRest{512, 340};
inline constexpr engine::Point kBoxGone{-1500, 340};
inline constexpr engine::Point kBoxWaiting{1512, 340};
// The cloud puff of every tap, on the job layer.
inline constexpr engine::Point kPuffPoint{512, 340};
// The tool bar across the top, turned on its side.
inline constexpr engine::Point kToolBarPosition{512, 690};

}  // namespace gift_pakaging
