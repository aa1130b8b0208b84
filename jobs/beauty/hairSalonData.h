#pragma once
// The hair salon's tables: where the hair pieces stand, the tools of the panel with the level
// that opens each, and the dye colours.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/color.h"
#include "engine/geometry.h"

namespace hair_salon {

// ---- Hair pieces. The front pieces stand on four arcs of roots over the head (indices 0-30,
// 31-56, 57-72, 73-81), each from the left side over the crown to the right; the back pieces on
// one closed ring, clockwise from the left side. A piece's index is its identity everywhere.
inline constexpr int kFrontPieceCount = 82;
inline constexpr int kBackPieceCount = 55;

inline constexpr std::array<engine::Point, kFrontPieceCount> posFrontHair{{
    {501, 477}, {499, 502}, {499, 527}, {502, 552}, {506, 576}, {510, 599}, {517, 624}, {526, 646}, {537, 668}, {552, 688},
    {569, 706}, {589, 720}, {610, 733}, {634, 739}, {657, 744}, {682, 744}, {706, 743}, {730, 738}, {753, 729}, {775, 718},
    {792, 701}, {809, 683}, {822, 662}, {834, 641}, {843, 618}, {849, 594}, {854, 568}, {857, 544}, {860, 519}, {858, 494},
    {857, 474}, {501, 513}, {508, 541}, {516, 562}, {527, 583}, {534, 607}, {545, 630}, {555, 652}, {569, 671}, {585, 688},
    {604, 702}, {626, 714}, {650, 720}, {674, 722}, {699, 720}, {722, 714}, {744, 705}, {766, 695}, {782, 677}, {798, 662},
    {809, 641}, {819, 621}, {826, 599}, {835, 579}, {847, 555}, {853, 528}, {857, 507}, {539, 602}, {555, 622}, {574, 638},
    {591, 658}, {605, 679}, {625, 692}, {649, 695}, {671, 699}, {695, 698}, {718, 692}, {739, 682}, {760, 672}, {777, 656},
    {788, 636}, {803, 623}, {816, 608}, {592, 652}, {613, 662}, {635, 670}, {659, 674}, {684, 675}, {710, 673}, {735, 667},
    {759, 656}, {776, 645},
}};

inline constexpr std::array<engine::Point, kBackPieceCount> posBackHair{{
    {503, 448}, {500, 472}, {499, 499}, {499, 523}, {503, 548}, {506, 573}, {511, 597}, {518, 621}, {528, 644}, {538, 666},
    {551, 685}, {566, 702}, {585, 718}, {605, 730}, {628, 737}, {651, 742}, {675, 744}, {698, 742}, {722, 741}, {745, 734},
    {766, 724}, {784, 711}, {801, 693}, {816, 674}, {828, 653}, {839, 632}, {845, 608}, {850, 584}, {856, 560}, {858, 535},
    {862, 510}, {860, 486}, {858, 463}, {853, 440}, {846, 417}, {838, 394}, {827, 373}, {813, 353}, {798, 335}, {780, 321},
    {762, 306}, {740, 298}, {716, 291}, {695, 288}, {674, 287}, {651, 289}, {630, 296}, {607, 305}, {587, 313}, {569, 327},
    {553, 344}, {538, 362}, {525, 383}, {515, 403}, {509, 424},
}};

static_assert(posFrontHair[0] == engine::Point(501, 477) && posFrontHair[81] == engine::Point(776, 645));
static_assert(posBackHair[0] == engine::Point(503, 448) && posBackHair[54] == engine::Point(509, 424));

// ---- Tools. A tool's id is its place in the panel, 0..27; ids 14..27 are the colour bottles.
inline constexpr int kToolCount = 28;
inline constexpr int kPageCount = 7;
inline constexpr int kFirstBottle = 14;
inline constexpr int kLastPlainTool = kFirstBottle - 1;

enum ToolId : int {
    kShampoo = 0,
    kShower = 1,
    kTowel = 2,
    kSteamer = 3,
    kBlowerPage2 = 4,
    kScissor = 5,
    kTrimmer = 6,
    kRazor = 7,
    kHairGrower = 8,
    kComb = 9,
    kBlowerPage4 = 10,
    kCurler = 11,
    kStraightener = 12,
    kSoftCurler = 13,
};

struct PanelTool {
    const char* image;
    int page;        // 1..7
    float frameY;    // the slot frame's y on its page
    float xInFrame;  // where the tool's bottom centre stands in its frame (at y 45)
    int opensAt;     // the first job level at which the tool is open
};

inline constexpr float kToolYInFrame = 45.0f;
inline constexpr const char* kBottleImage = "HV_Color_bottle.png";
inline constexpr const char* kBottleCapImage = "HV_Color_bottle_cap.png";

// By tool id; the panel is built in this order, page by page and frame by frame, bottom up.
inline constexpr std::array<PanelTool, kToolCount> kPanelTools{{
    {"HV_PanelShampoo.png", 1, 100, 224, 1},
    {"Spa_Shower_PanelTool.png", 1, 300, 224, 4},
    {"Spa_Towel_PanelTool.png", 1, 500, 224, 2},
    {"Spa_Steamer_PanelTool.png", 2, 150, 224, 1},
    {"HV_blower.png", 2, 400, 224, 5},
    {"HV_Scissor.png", 3, 100, 224, 3},
    {"HV_Trimmer.png", 3, 300, 224, 1},
    {"HV_Razor.png", 3, 500, 224, 2},
    {"HV_HairGrower.png", 4, 100, 224, 3},
    {"HV_Comb.png", 4, 300, 224, 4},
    {"HV_blower.png", 4, 500, 224, 1},
    {"HV_CURLER.png", 5, 100, 224, 3},
    {"HV_STRAIGHTNER.png", 5, 300, 224, 5},
    {"HV_SOFTCURLER.png", 5, 500, 224, 2},
    // Bottle rows: three at x 154, 224, 294; four at x 119, 189, 259, 329.
    {kBottleImage, 6, 150, 154, 3}, {kBottleImage, 6, 150, 224, 3}, {kBottleImage, 6, 150, 294, 3},
    {kBottleImage, 6, 400, 119, 4}, {kBottleImage, 6, 400, 189, 4}, {kBottleImage, 6, 400, 259, 4},
    {kBottleImage, 6, 400, 329, 4},
    {kBottleImage, 7, 150, 154, 5}, {kBottleImage, 7, 150, 224, 5}, {kBottleImage, 7, 150, 294, 5},
    {kBottleImage, 7, 400, 119, 2}, {kBottleImage, 7, 400, 189, 2}, {kBottleImage, 7, 400, 259, 2},
    {kBottleImage, 7, 400, 329, 2},
}};

// A tool below its opening level is shown dimmed and cannot be picked.
inline constexpr std::uint8_t kOpenOpacity = 255;
inline constexpr std::uint8_t kLockedOpacity = 150;

// The pages ascend with the ids and each page's frames rise with them, so the panel can be laid
// out in one pass over the ids.
static_assert([] {
    for (std::size_t id = 1; id < kPanelTools.size(); ++id) {
        const PanelTool& before = kPanelTools[id - 1];
        const PanelTool& tool = kPanelTools[id];
        if (tool.page < before.page || tool.page > before.page + 1) return false;
        if (tool.page == before.page && tool.frameY < before.frameY) return false;
        if (tool.page == before.page && tool.frameY == before.frameY && !(tool.xInFrame > before.xInFrame)) return false;
    }
    return kPanelTools.front().page == 1 && kPanelTools.back().page == kPageCount;
}());

// The bottle rows of the finish rule: each row of bottles has one used slot of its own.
constexpr int bottleRow(int toolId) {
    if (toolId < kFirstBottle) return 0;
    if (toolId <= 16) return 1;
    if (toolId <= 20) return 2;
    if (toolId <= 23) return 3;
    return 4;
}
static_assert(bottleRow(14) == 1 && bottleRow(17) == 2 && bottleRow(21) == 3 && bottleRow(27) == 4);

// ---- Dye colours by colour index 1..14; bottle b shows colour b − 13.
inline constexpr int kColorCount = 14;
inline constexpr std::array<engine::Color3B, kColorCount> kHairColors{{
    {255, 0, 0},     {255, 127, 0},   {255, 255, 0}, {127, 255, 0}, {0, 255, 0},   {0, 255, 127},   {0, 255, 255},
    {0, 127, 255},   {0, 0, 255},     {127, 0, 255}, {255, 0, 255}, {255, 0, 127}, {255, 255, 255}, {30, 30, 30},
}};
// Any index outside 1..14 dyes white.
inline constexpr engine::Color3B kOutOfTableColor{255, 255, 255};

}  // namespace hair_salon
