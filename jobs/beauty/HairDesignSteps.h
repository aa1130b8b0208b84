#pragma once
// The hair-design job's five styles, one per level: what each step does when the stroke before
// it has been traced. A step may advance the hair picture (the hair's tag becomes hairPicture
// and its image "HD_HairStep_<level>_<hairPicture>.png"), then lays one hint tool over the
// hair at a position, rotation (degrees, clockwise) and mirroring; the last step of a level
// lays no tool and ends the job. Every step first parks all three tools, so nothing of the
// step before carries over.
//
// The rows are transcribed mechanically from the style sheets; do not edit them by hand.

#include <array>
#include <cstddef>
#include <span>

#include "engine/geometry.h"

namespace hair_design {

inline constexpr int kLevelCount = 5;
inline constexpr int kToolCount = 3;
// hairPicture of a step that leaves the hair as it is.
inline constexpr int kNoAdvance = 0;
// tool of the step that ends the job.
inline constexpr int kEnd = 0;

struct Step {
    int step;                // 1..N of its level
    int hairPicture;         // the picture number shown from this step on, or kNoAdvance
    int tool;                // hint tool 1..3, or kEnd
    engine::Point position;  // the tool's position in the job layer
    float rotation;          // degrees, clockwise
    float scaleX;            // 1 or −1 (mirrored left to right)
    float scaleY;            // 1 or −1 (mirrored top to bottom)

    constexpr bool ends() const { return tool == kEnd; }
    constexpr bool advancesHair() const { return hairPicture != kNoAdvance; }
    constexpr bool mirrored() const { return scaleX < 0 || scaleY < 0; }
};

// Level 1, 5 steps.
inline constexpr std::array<Step, 5> kLevel1Steps{{
    {1, kNoAdvance, 1, {582, 647}, 55, 1, 1},
    {2, 2, 1, {484, 631}, 125, 1, 1},
    {3, 3, 3, {620, 548}, -100, 1, 1},
    {4, 4, 3, {449, 559}, -100, 1, 1},
    {5, 5, kEnd, {0, 0}, 0, 1, 1},
}};

// Level 2, 19 steps.
inline constexpr std::array<Step, 19> kLevel2Steps{{
    {1, kNoAdvance, 1, {582, 647}, 55, 1, 1},
    {2, 2, 1, {642, 567}, 55, 1, 1},
    {3, kNoAdvance, 1, {599, 552}, 65, 1, 1},
    {4, kNoAdvance, 1, {555, 538}, 75, 1, 1},
    {5, 3, 2, {578, 687}, 100, 1, 1},
    {6, kNoAdvance, 2, {599, 536}, 0, 1, -1},
    {7, kNoAdvance, 2, {672, 409}, 100, 1, 1},
    {8, kNoAdvance, 2, {650, 273}, 0, 1, -1},
    {9, kNoAdvance, 3, {687, 195}, -100, 1, 1},
    {10, 4, 1, {484, 631}, 125, 1, 1},
    {11, 5, 1, {438, 622}, 125, 1, 1},
    {12, kNoAdvance, 1, {473, 569}, 115, 1, 1},
    {13, kNoAdvance, 1, {508, 561}, 105, 1, 1},
    {14, 6, 2, {472, 686}, -100, -1, 1},
    {15, kNoAdvance, 2, {457, 568}, 130, 1, 1},
    {16, kNoAdvance, 2, {395, 391}, -100, -1, 1},
    {17, kNoAdvance, 2, {415, 297}, 130, 1, 1},
    {18, kNoAdvance, 3, {375, 201}, -100, 1, 1},
    {19, 7, kEnd, {0, 0}, 0, 1, 1},
}};

// Level 3, 23 steps.
inline constexpr std::array<Step, 23> kLevel3Steps{{
    {1, kNoAdvance, 3, {533, 673}, -100, 1, 1},
    {2, 2, 2, {539, 507}, -130, 1, -1},
    {3, 3, 2, {519, 646}, 30, 1, 1},
    {4, kNoAdvance, 1, {514, 651}, 90, 1, 1},
    {5, 4, 2, {509, 628}, 30, 1, 1},
    {6, kNoAdvance, 2, {608, 552}, 30, 1, 1},
    {7, kNoAdvance, 2, {645, 399}, 30, 1, 1},
    {8, 5, 3, {900, 720}, -100, 1, 1},
    {9, kNoAdvance, 3, {751, 720}, -100, 1, 1},
    {10, kNoAdvance, 3, {527, 734}, -100, 1, 1},
    {11, 6, 1, {512, 607}, 100, 1, 1},
    {12, kNoAdvance, 1, {536, 598}, 90, 1, 1},
    {13, kNoAdvance, 1, {560, 589}, 80, 1, 1},
    {14, 7, 2, {553, 626}, 120, 1, 1},
    {15, kNoAdvance, 2, {527, 532}, -120, -1, 1},
    {16, kNoAdvance, 2, {552, 406}, 120, 1, 1},
    {17, kNoAdvance, 2, {530, 310}, -120, -1, 1},
    {18, kNoAdvance, 2, {558, 231}, 120, 1, 1},
    {19, kNoAdvance, 3, {550, 187}, -100, 1, 1},
    {20, 8, 3, {534, 274}, -100, 1, 1},
    {21, kNoAdvance, 3, {539, 453}, -100, 1, 1},
    {22, kNoAdvance, 3, {541, 675}, -100, 1, 1},
    {23, 9, kEnd, {0, 0}, 0, 1, 1},
}};

// Level 4, 30 steps.
inline constexpr std::array<Step, 30> kLevel4Steps{{
    {1, kNoAdvance, 2, {585, 718}, 130, 1, 1},
    {2, kNoAdvance, 2, {477, 692}, -130, -1, 1},
    {3, kNoAdvance, 3, {536, 586}, -100, 1, 1},
    {4, 2, 2, {605, 729}, 130, 1, 1},
    {5, kNoAdvance, 2, {460, 719}, -130, -1, 1},
    {6, kNoAdvance, 3, {532, 543}, -100, 1, 1},
    {7, 3, 2, {625, 682}, 130, 1, 1},
    {8, kNoAdvance, 2, {447, 666}, -130, -1, 1},
    {9, kNoAdvance, 3, {535, 527}, -100, 1, 1},
    {10, 4, 2, {628, 631}, 130, 1, 1},
    {11, kNoAdvance, 2, {437, 618}, -130, -1, 1},
    {12, kNoAdvance, 3, {536, 499}, -100, 1, 1},
    {13, 5, 2, {631, 575}, 130, 1, 1},
    {14, kNoAdvance, 2, {438, 575}, -130, -1, 1},
    {15, kNoAdvance, 3, {534, 452}, -100, 1, 1},
    {16, 6, 2, {622, 529}, 130, 1, 1},
    {17, kNoAdvance, 2, {437, 544}, -130, -1, 1},
    {18, kNoAdvance, 3, {535, 423}, -100, 1, 1},
    {19, 7, 1, {600, 509}, 80, 1, 1},
    {20, 8, 1, {465, 527}, 100, 1, 1},
    {21, 9, 2, {568, 529}, 130, 1, 1},
    {22, kNoAdvance, 2, {500, 483}, -130, -1, 1},
    {23, kNoAdvance, 2, {554, 341}, 130, 1, 1},
    {24, kNoAdvance, 2, {518, 236}, -130, -1, 1},
    {25, kNoAdvance, 3, {540, 186}, -100, 1, 1},
    {26, 10, 2, {537, 127}, -50, 1, 1},
    {27, kNoAdvance, 2, {527, 250}, 50, -1, 1},
    {28, kNoAdvance, 2, {532, 383}, -50, 1, 1},
    {29, kNoAdvance, 2, {532, 462}, 50, -1, 1},
    {30, 11, kEnd, {0, 0}, 0, 1, 1},
}};

// Level 5, 31 steps.
inline constexpr std::array<Step, 31> kLevel5Steps{{
    {1, kNoAdvance, 1, {582, 647}, 55, 1, 1},
    {2, 2, 1, {484, 631}, 125, 1, 1},
    {3, 3, 3, {537, 526}, -100, 1, 1},
    {4, 4, 3, {549, 248}, -100, 1, 1},
    {5, 5, 2, {519, 123}, -50, 1, 1},
    {6, kNoAdvance, 2, {527, 269}, 50, -1, 1},
    {7, kNoAdvance, 2, {529, 393}, -50, 1, 1},
    {8, kNoAdvance, 2, {532, 438}, 50, -1, 1},
    {9, 6, 1, {660, 622}, 55, 1, 1},
    {10, kNoAdvance, 1, {656, 581}, 65, 1, 1},
    {11, kNoAdvance, 1, {629, 587}, 75, 1, 1},
    {12, 7, 2, {625, 706}, 130, 1, 1},
    {13, kNoAdvance, 2, {618, 621}, -130, -1, 1},
    {14, kNoAdvance, 2, {675, 528}, 130, 1, 1},
    {15, kNoAdvance, 2, {652, 448}, -130, -1, 1},
    {16, kNoAdvance, 2, {702, 377}, 130, 1, 1},
    {17, kNoAdvance, 3, {700, 331}, -100, 1, 1},
    {18, 8, 3, {606, 528}, -100, 1, 1},
    {19, 9, 1, {412, 590}, 125, 1, 1},
    {20, kNoAdvance, 1, {428, 568}, 115, 1, 1},
    {21, kNoAdvance, 1, {453, 566}, 105, 1, 1},
    {22, 10, 2, {468, 705}, -150, -1, 1},
    {23, kNoAdvance, 2, {470, 616}, 150, 1, 1},
    {24, kNoAdvance, 2, {394, 556}, -150, -1, 1},
    {25, kNoAdvance, 2, {425, 445}, 150, 1, 1},
    {26, kNoAdvance, 2, {297, 363}, -150, -1, 1},
    {27, kNoAdvance, 3, {375, 323}, 100, -1, 1},
    {28, 11, 3, {478, 532}, 100, -1, 1},
    {29, 12, 2, {536, 417}, 0, 1, 1},
    {30, kNoAdvance, 2, {536, 417}, 0, -1, 1},
    {31, 13, kEnd, {0, 0}, 0, 1, 1},
}};

// By level 1..5 (index level − 1).
inline constexpr std::array<std::span<const Step>, kLevelCount> kSteps{
    std::span<const Step>(kLevel1Steps), std::span<const Step>(kLevel2Steps), std::span<const Step>(kLevel3Steps),
    std::span<const Step>(kLevel4Steps), std::span<const Step>(kLevel5Steps),
};

// The steps of a level (1..5); none for any other number.
constexpr std::span<const Step> stepsOf(int level) {
    return level >= 1 && level <= kLevelCount ? kSteps[std::size_t(level - 1)] : std::span<const Step>();
}
// Row (level, step), step counted from 1; null outside the table.
constexpr const Step* stepAt(int level, int step) {
    const std::span<const Step> steps = stepsOf(level);
    return step >= 1 && std::size_t(step) <= steps.size() ? &steps[std::size_t(step - 1)] : nullptr;
}

// The table's shape, checked where it is compiled: steps numbered 1..N in order; exactly the
// last step of each level ends; step 1 never advances the hair; the pictures of a level run
// 2, 3, 4, ... in step order (each advance adds 1 to the hair's tag, which starts at 1); tools
// are 1..3 and scales ±1.
constexpr bool wellFormed(std::span<const Step> steps) {
    int picture = 1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.step != int(i + 1)) return false;
        if (s.ends() != (i + 1 == steps.size())) return false;
        if (s.advancesHair() && s.hairPicture != ++picture) return false;
        if (!s.ends() && (s.tool < 1 || s.tool > kToolCount)) return false;
        if ((s.scaleX != 1 && s.scaleX != -1) || (s.scaleY != 1 && s.scaleY != -1)) return false;
    }
    return !steps.empty() && !steps.front().advancesHair();
}
static_assert(wellFormed(kLevel1Steps) && wellFormed(kLevel2Steps) && wellFormed(kLevel3Steps) &&
              wellFormed(kLevel4Steps) && wellFormed(kLevel5Steps));
static_assert(kLevel1Steps.size() == 5 && kLevel2Steps.size() == 19 && kLevel3Steps.size() == 23 &&
              kLevel4Steps.size() == 30 && kLevel5Steps.size() == 31);
static_assert(stepAt(1, 6) == nullptr && stepAt(0, 1) == nullptr && stepAt(6, 1) == nullptr);

}  // namespace hair_design
