#pragma once
// The spa job's tables: the girl's blemishes and face overlays, the 19 face spots that the
// face tools cover, the seventeen tools on their six panel pages with the level each unlocks
// at, the five page heads, the tool work (radii, sounds) and the shower's nozzle points.
//
// Positions are in the job layer's unsqueezed design space unless a table says otherwise.

#include <array>
#include <cstdint>

#include "engine/geometry.h"

namespace spa {

inline constexpr int kSpotCount = 19;
inline constexpr int kToolCount = 17;
inline constexpr int kHeadCount = 5;
inline constexpr int kPageCount = 6;
inline constexpr int kHairCount = 16;
inline constexpr int kPimpleCount = 7;
inline constexpr int kNozzleCount = 36;
inline constexpr int kMaxLevel = 5;

// Face spot states.
inline constexpr int kDry = 1;
inline constexpr int kTreated = 2;
inline constexpr int kWashed = 3;

// ---- The face.

// Where the masks, the dust and the glow lie (the face's own place), and where the small
// bursts of the tools' completions play.
inline constexpr engine::Point kFaceCentre{680, 467};
inline constexpr engine::Point kDotsPosition{680, 357};
inline constexpr std::array<engine::Point, 2> kDarkCircles{{{595, 426}, {765, 426}}};
// The eye patches' and cucumber slices' places on the face (the first of each pair flipped in
// x where the table says so).
inline constexpr std::array<engine::Point, 2> kEyePatchTargets{{{599, 417}, {764, 417}}};
inline constexpr std::array<engine::Point, 2> kCucumberTargets{{{596, 447}, {769, 447}}};
// Cucumber slices lie over the eye layer (z-order 7).
inline constexpr int kCucumberZOrder = 8;
inline constexpr int kWaterDropZOrder = 6;
inline constexpr int kUseSpriteZOrder = 15;
inline constexpr int kDropletZOrder = kUseSpriteZOrder + 1;

// Eyebrow hairs: girl 1 has one layout, girls 2 and 3 share the other. Hair i is turned
// 60 × i degrees.
inline constexpr std::array<std::array<engine::Point, kHairCount>, 2> kEyebrowHairs{{
    {{{644, 488}, {624, 478}, {616, 490}, {602, 489}, {592, 503}, {582, 499}, {566, 497}, {555, 493},
      {718, 476}, {716, 486}, {739, 485}, {748, 496}, {790, 498}, {804, 487}, {760, 486}, {769, 501}}},
    {{{545, 492}, {566, 499}, {589, 485}, {627, 481}, {615, 499}, {572, 498}, {631, 490}, {593, 498},
      {813, 482}, {719, 476}, {729, 494}, {745, 488}, {761, 496}, {777, 488}, {789, 494}, {808, 498}}},
}};
inline constexpr float kHairTurnDegrees = 60.0f;
constexpr const std::array<engine::Point, kHairCount>& hairsOf(int look) { return kEyebrowHairs[look == 1 ? 0 : 1]; }

// Pimple layouts A, B and C.
inline constexpr std::array<std::array<engine::Point, kPimpleCount>, 3> kPimpleLayouts{{
    {{{629, 554}, {717, 507}, {798, 534}, {614, 375}, {573, 291}, {664, 220}, {798, 354}}},
    {{{710, 572}, {609, 521}, {693, 473}, {753, 371}, {760, 255}, {569, 359}, {594, 260}}},
    {{{673, 365}, {630, 524}, {739, 565}, {553, 392}, {605, 256}, {732, 231}, {783, 313}}},
}};

// The face spots, also the places of their water drops.
inline constexpr std::array<engine::Point, kSpotCount> kFaceSpots{{
    {574, 367}, {694, 579}, {775, 554}, {667, 479}, {689, 383}, {767, 397}, {819, 379},
    {767, 326}, {736, 236}, {640, 246}, {584, 307}, {618, 364}, {545, 410}, {547, 327},
    {678, 212}, {795, 294}, {574, 538}, {651, 532}, {742, 527},
}};

// ---- The panel.

enum class Role { Mask, Shower, Towel, PimpleRemover, Plucker, EyePatch, Cucumber, Steamer, FaceGlow };

struct Tool {
    int page;     // 1..6
    float slotY;  // its frame's y on the page
    const char* image;
    engine::Point inFrame;  // its bottom centre in the frame's space
    Role role;
    int unlockLevel;  // unlocked from this job level on
};

inline constexpr std::array<Tool, kToolCount> kTools{{
    {1, 100, "Spa_Charcoal_PanelTool.png", {224, 45}, Role::Mask, 1},
    {1, 300, "Spa_Shower_PanelTool.png", {224, 45}, Role::Shower, 1},
    {1, 500, "Spa_Towel_PanelTool.png", {224, 45}, Role::Towel, 1},
    {2, 100, "Spa_Pink_Face_Mask_PanelTool.png", {224, 45}, Role::Mask, 5},
    {2, 300, "Spa_Shower_PanelTool.png", {224, 45}, Role::Shower, 5},
    {2, 500, "Spa_Towel_PanelTool.png", {224, 45}, Role::Towel, 5},
    {3, 100, "Spa_PimpleRemover_PanelTool.png", {224, 60}, Role::PimpleRemover, 1},
    {3, 300, "Spa_Pluker_PanelTool.png", {231, 47.5f}, Role::Plucker, 4},
    {3, 500, "Spa_Eye_Dark_Part_Remover.png", {257, 107.5f}, Role::EyePatch, 3},
    {3, 500, "Spa_Eye_Dark_Part_Remover.png", {219, 75.5f}, Role::EyePatch, 3},
    {4, 150, "Spa_Vegetable_1.png", {209, 85.5f}, Role::Cucumber, 1},
    {4, 150, "Spa_Vegetable_1.png", {257, 75.5f}, Role::Cucumber, 1},
    {4, 400, "Spa_Steamer_PanelTool.png", {224, 45}, Role::Steamer, 4},
    {5, 100, "Spa_Facewash_PanelTool.png", {224, 45}, Role::Mask, 3},
    {5, 300, "Spa_Shower_PanelTool.png", {224, 45}, Role::Shower, 3},
    {5, 500, "Spa_Towel_PanelTool.png", {224, 45}, Role::Towel, 3},
    {6, 334, "Spa_FaceGlow_PanelTool.png", {224, 45}, Role::FaceGlow, 2},
}};

// A page head stands in the frame of the page's first tool; its tag is that tool's index.
struct Head {
    int page;
    float slotY;
    const char* image;
    int tool;
};

inline constexpr std::array<Head, kHeadCount> kHeads{{
    {1, 100, "Spa_Charcoal_PanelTool.png", 0},
    {2, 100, "Spa_Pink_Face_Mask_PanelTool.png", 3},
    {3, 500, "Spa_VegetablePlate.png", 8},
    {4, 150, "Spa_VegetablePlate.png", 10},
    {5, 100, "Spa_Facewash_PanelTool.png", 13},
}};
inline constexpr engine::Point kHeadInFrame{224, 45};

// The three mask pages: mask, shower and towel tools, the page head, and the page-1 and
// page-2 towels' blemish (the dust, the dots; none on page 5).
struct MaskPage {
    int page;
    int mask;
    int shower;
    int towel;
    int head;
};
inline constexpr std::array<MaskPage, 3> kMaskPages{{{1, 0, 1, 2, 0}, {2, 3, 4, 5, 1}, {5, 13, 14, 15, 4}}};

constexpr const MaskPage* maskPageOfTool(int tool) {
    for (const MaskPage& p : kMaskPages)
        if (p.mask == tool || p.shower == tool || p.towel == tool) return &p;
    return nullptr;
}
constexpr const MaskPage* maskPageOf(int page) {
    for (const MaskPage& p : kMaskPages)
        if (p.page == page) return &p;
    return nullptr;
}

inline constexpr int kPimpleRemover = 6;
inline constexpr int kPlucker = 7;
inline constexpr int kFirstEyePatch = 8;
inline constexpr int kFirstCucumber = 10;
inline constexpr int kSteamer = 12;
inline constexpr int kFaceGlow = 16;
// The page-2 towel rests at this opacity after its work, not at 150.
inline constexpr int kPinkTowel = 5;
inline constexpr std::uint8_t kPinkTowelRest = 105;

constexpr int unlockedTools(int level) {
    int n = 0;
    for (const Tool& t : kTools) n += t.unlockLevel <= level ? 1 : 0;
    return n;
}

// ---- The tools at work.

// The use sprite stands this far above the finger.
inline constexpr engine::Point kAboveFinger{0, 80};
// How close the tool must come to a face spot (the steamer's is wider).
inline constexpr float kSpotRadius = 50.0f;
inline constexpr float kSteamRadius = 70.0f;
// Each treated spot adds this to its mask or the glow (a shower's wash takes it off).
inline constexpr int kCoverStep = 13;
// How close a tip must come to a pimple or a hair, a patch and a slice to their places.
inline constexpr float kTipRadius = 20.0f;
inline constexpr float kPatchRadius = 40.0f;
inline constexpr float kSliceRadius = 50.0f;
inline constexpr engine::Point kPimpleTip{19, 198};
inline constexpr engine::Point kPluckerTip{115, 202};
// A towelled spot lowers the dust (page 1) or the dots (page 2) by 255 / (spots + 2), and the
// blemish goes at once when what is left would be faint.
inline constexpr int kBlemishStep = 255 / (kSpotCount + 2);
inline constexpr int kBlemishGoneAt = 49;

// A rub's sound and how long the use sprite waits before the next one.
struct RubSound {
    const char* file;
    float seconds;
};
inline constexpr RubSound kTowelRub{"towel RUB.mp3", 0.75f};
inline constexpr RubSound kGlowRub{"rubSound_1.mp3", 0.7f};
constexpr RubSound maskRub(int tool) {
    return tool == 0 ? RubSound{"rubSound_1.mp3", 0.7f}
                     : tool == 3 ? RubSound{"rubSound_2.mp3", 0.8f} : RubSound{"rubSound_3.mp3", 0.5f};
}

// ---- The shower.

inline constexpr int kDropletsPerFrame = 3;
// A drop shows (and its spot is washed) at this many hits; its tag counts from 1.
inline constexpr int kDropShownTag = 4;
inline constexpr float kHitRadius = 20.0f;
inline constexpr int kDropletBatchCapacity = 29;

// In the shower picture's own space ("Spa_Shower_Use.png", from its bottom-left corner).
inline constexpr std::array<engine::Point, kNozzleCount> kNozzles{{
    {37, 173}, {30, 168}, {26, 164}, {24, 155}, {25, 145}, {28, 137}, {34, 128}, {41, 121}, {50, 117},
    {59, 116}, {65, 119}, {71, 125}, {73, 132}, {73, 141}, {70, 151}, {63, 161}, {56, 168}, {46, 171},
    {47, 163}, {56, 156}, {62, 147}, {64, 135}, {62, 126}, {55, 123}, {46, 125}, {37, 130}, {32, 140},
    {29, 149}, {31, 158}, {37, 162}, {49, 152}, {37, 153}, {35, 143}, {43, 133}, {54, 130}, {57, 140},
}};

// ---- Checks.

static_assert(unlockedTools(1) == 6 && unlockedTools(2) == 7 && unlockedTools(3) == 12 && unlockedTools(4) == 14 &&
              unlockedTools(5) == kToolCount);
static_assert([] {
    // Tools stand in page order, and every head stands where its tool does.
    for (std::size_t i = 1; i < kTools.size(); ++i)
        if (kTools[i].page < kTools[i - 1].page) return false;
    for (const Head& h : kHeads) {
        const Tool& t = kTools[std::size_t(h.tool)];
        if (t.page != h.page || t.slotY != h.slotY) return false;
    }
    return true;
}());
static_assert([] {
    // A mask page's head shows its mask; the pairs lie together on their plates.
    for (const MaskPage& p : kMaskPages) {
        const Head& h = kHeads[std::size_t(p.head)];
        if (h.tool != p.mask || kTools[std::size_t(p.mask)].role != Role::Mask ||
            kTools[std::size_t(p.shower)].role != Role::Shower || kTools[std::size_t(p.towel)].role != Role::Towel)
            return false;
    }
    for (int pair : {kFirstEyePatch, kFirstCucumber})
        if (kTools[std::size_t(pair)].slotY != kTools[std::size_t(pair + 1)].slotY) return false;
    return true;
}());
static_assert(kTools[kPimpleRemover].role == Role::PimpleRemover && kTools[kPlucker].role == Role::Plucker &&
              kTools[kSteamer].role == Role::Steamer && kTools[kFaceGlow].role == Role::FaceGlow &&
              kTools[kFirstEyePatch].role == Role::EyePatch && kTools[kFirstCucumber].role == Role::Cucumber);
// A full rub stays under full cover; its completion sets the mask to 255.
static_assert(kSpotCount * kCoverStep == 247);
// One full towel pass takes a blemish away.
static_assert(255 - kSpotCount * kBlemishStep <= kBlemishGoneAt);

}  // namespace spa
