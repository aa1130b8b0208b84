// The salon's start hair styles as data: their counts, their constant columns, their bounds and
// the shapes each style is drawn in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "jobs/beauty/HairStyleTable.h"

namespace {

using namespace hair_style_table;

// Style numbers start at 1, so style 1 reads table entry 0; a style of 0 would wrap to a huge
// index. The span gives both halves one type although their arrays differ in size, and it only
// points into the table, copying nothing. Each row, rotation, length and tag checked below is
// fetched through here.
std::span<const HairStyleRow> rowsOf(int style, bool front) {
    const HairStyle& s = HairStyleTable[std::size_t(style - 1)];
    if (front) return {s.front.data(), s.front.size()};
    return {s.back.data(), s.back.size()};
}

// The index is not range checked, so callers must stay below 82 for the front and 55 for the back.
const HairStyleRow& row(int style, bool front, int index) { return rowsOf(style, front)[std::size_t(index)]; }
float rot(int style, bool front, int index) { return row(style, front, index).HairRotation; }
float len(int style, bool front, int index) { return row(style, front, index).HairScaleY; }

// The single-precision value nearest to a two-decimal number.
bool twoDecimals(float value) { return float(std::round(double(value) * 100.0) / 100.0) == value; }

// Indices come back in ascending order, so a test can compare the result with a literal sorted
// list.
std::vector<int> rowsWithTag(int style, bool front, int tag) {
    std::vector<int> found;
    const auto rows = rowsOf(style, front);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].HairTag == tag) found.push_back(int(i));
    return found;
}

// Both ends are included: range(0, 9) gives ten rows. If from is above to, the result is empty.
std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i <= to; ++i) r.push_back(i);
    return r;
}

// Keeps the order given and any duplicates. Neither matters to boundsOf, which only takes minima
// and maxima.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The smallest and largest rotation and y scale over some rows.
struct Bounds {
    float minRot, maxRot, minLen, maxLen;
};
Bounds boundsOf(int style, bool front, const std::vector<int>& rows) {
    // The seeds lie far outside any rotation or length in the table, so the first row replaces all
    // four. An empty row list would leave them as they are.
    Bounds b{1e9f, -1e9f, 1e9f, -1e9f};
    for (int i : rows) {
        b.minRot = std::min(b.minRot, rot(style, front, i));
        b.maxRot = std::max(b.maxRot, rot(style, front, i));
        b.minLen = std::min(b.minLen, len(style, front, i));
        b.maxLen = std::max(b.maxLen, len(style, front, i));
    }
    return b;
}

// The rows' rotations and lengths span exactly these bounds.
void expectBounds(int style, bool front, const std::vector<int>& rows, float minRot, float maxRot, float minLen,
                  float maxLen) {
    // Exact comparison works because the bounds are picked from the rows, not computed: a table
    // value and the same literal in a test round to the same float.
    const Bounds b = boundsOf(style, front, rows);
    EXPECT_EQ(b.minRot, minRot);
    EXPECT_EQ(b.maxRot, maxRot);
    EXPECT_EQ(b.minLen, minLen);
    EXPECT_EQ(b.maxLen, maxLen);
}

// The drops of rotation from each row to the next lie within [least, most] and reach both ends.
void expectDrops(int style, const std::vector<std::pair<bool, int>>& before, double least, double most) {
    std::vector<double> drops;
    // Each pair names the row before a drop, so the row after it must exist in the same half. For
    // style 3, front row 77 at 219.17 and row 78 at 139.56 give a drop of 79.61. The subtraction
    // is in double, and the 1e-3 slack below absorbs the rounding already in the floats.
    for (const auto& [front, row] : before) drops.push_back(double(rot(style, front, row)) - double(rot(style, front, row + 1)));
    for (double drop : drops) {
        EXPECT_GE(drop, least - 1e-3);
        EXPECT_LE(drop, most + 1e-3);
    }
    // The loop only proves that no drop lies outside the limits; these two checks prove that the
    // limits are reached, so they cannot be set too wide. The list must not be empty, since the
    // iterators are dereferenced.
    EXPECT_NEAR(*std::min_element(drops.begin(), drops.end()), least, 1e-3);
    EXPECT_NEAR(*std::max_element(drops.begin(), drops.end()), most, 1e-3);
}

TEST(HairStyleTableTest, EveryStyleHasARowPerPieceWithTheConstantColumns) {
    // The row numbers written out in the tests below rely on these sizes, so a change of size
    // stops the build here instead of shifting what they point at.
    static_assert(kFrontRows == 82 && kBackRows == 55 && kStyleCount == 3);
    for (int style = 1; style <= kStyleCount; ++style)
        for (bool front : {true, false}) {
            SCOPED_TRACE(testing::Message() << "style " << style << (front ? " front" : " back"));
            const auto rows = rowsOf(style, front);
            EXPECT_EQ(rows.size(), std::size_t(front ? 82 : 55));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(i);
                const HairStyleRow& r = rows[i];
                EXPECT_EQ(r.HairScaleX, 1.0f);
                EXPECT_EQ(r.HairOpacity, 255);
                EXPECT_EQ(r.HairColor, (engine::Color3B{30, 30, 30}));
                EXPECT_TRUE(r.HairTag >= 1 && r.HairTag <= 3);
                // No piece starts wet.
                EXPECT_NE(r.HairRotation, 180.0f);
                // These limits are the extremes over all three styles: 122.71 is row 11 of style
                // 2's back and 226.81 is row 20 of style 1's back. The shortest length, 0.36, is
                // row 25 of style 2's back.
                EXPECT_GE(r.HairRotation, 122.71f);
                EXPECT_LE(r.HairRotation, 226.81f);
                EXPECT_GE(r.HairScaleY, 0.36f);
                EXPECT_LE(r.HairScaleY, 1.0f);
                // A float can only come close to a number such as 178.39. The helper scales it to
                // about 17839, rounds, divides by 100 and converts back to float, which must give
                // the same value again. A third decimal such as 178.394 would not survive that.
                EXPECT_TRUE(twoDecimals(r.HairRotation)) << r.HairRotation;
                EXPECT_TRUE(twoDecimals(r.HairScaleY)) << r.HairScaleY;
            }
        }
}

struct HalfSummary {
    int style;
    bool front;
    float minRot, maxRot, minLen;
    // Counts the rows whose y scale is exactly 1.
    int fullRows;
    // The numbers of rows tagged 1, 2 and 3, in that order. Together they must make up the half:
    // 60 + 8 + 14 = 82 for style 2's front, 42 + 1 + 12 = 55 for its back.
    int straight, curl, softCurl;
};

class HairStyleSummaryTest : public testing::TestWithParam<HalfSummary> {};

TEST_P(HairStyleSummaryTest, BoundsFullLengthRowsAndKinds) {
    const HalfSummary& s = GetParam();
    const auto rows = rowsOf(s.style, s.front);
    // range includes its last number, hence the size less one.
    const Bounds b = boundsOf(s.style, s.front, range(0, int(rows.size()) - 1));
    EXPECT_EQ(b.minRot, s.minRot);
    EXPECT_EQ(b.maxRot, s.maxRot);
    EXPECT_EQ(b.minLen, s.minLen);
    EXPECT_EQ(b.maxLen, 1.0f);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const HairStyleRow& r) { return r.HairScaleY == 1.0f; }),
              s.fullRows);
    EXPECT_EQ(rowsWithTag(s.style, s.front, 1).size(), std::size_t(s.straight));
    EXPECT_EQ(rowsWithTag(s.style, s.front, 2).size(), std::size_t(s.curl));
    EXPECT_EQ(rowsWithTag(s.style, s.front, 3).size(), std::size_t(s.softCurl));
}

INSTANTIATE_TEST_SUITE_P(Halves, HairStyleSummaryTest,
                         testing::Values(HalfSummary{1, true, 169.89f, 226.38f, 0.41f, 21, 82, 0, 0},
                                         HalfSummary{1, false, 169.72f, 226.81f, 0.42f, 27, 55, 0, 0},
                                         HalfSummary{2, true, 129.06f, 191.46f, 0.37f, 34, 60, 8, 14},
                                         HalfSummary{2, false, 122.71f, 191.06f, 0.36f, 26, 42, 1, 12},
                                         HalfSummary{3, true, 139.56f, 219.17f, 1.0f, 82, 0, 82, 0},
                                         HalfSummary{3, false, 144.69f, 209.53f, 1.0f, 55, 1, 54, 0}));

// One row with its exact values, among them the rows that hold a half's extremes.
struct TellingRow {
    int style;
    bool front;
    int row;
    float rotation, length;
    int tag;
};

class HairStyleTellingRowTest : public testing::TestWithParam<TellingRow> {};

TEST_P(HairStyleTellingRowTest, HoldsItsValues) {
    const TellingRow& t = GetParam();
    const HairStyleRow& r = row(t.style, t.front, t.row);
    EXPECT_EQ(r.HairRotation, t.rotation);
    EXPECT_EQ(r.HairScaleY, t.length);
    EXPECT_EQ(r.HairTag, t.tag);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HairStyleTellingRowTest,
    testing::Values(TellingRow{1, true, 0, 178.39f, 0.45f, 1}, TellingRow{1, true, 2, 183.04f, 0.41f, 1},
                    TellingRow{1, true, 18, 226.38f, 0.94f, 1},
                    TellingRow{1, true, 26, 169.89f, 1, 1}, TellingRow{1, true, 81, 202.62f, 0.56f, 1},
                    TellingRow{1, false, 0, 189.51f, 0.57f, 1}, TellingRow{1, false, 2, 183.51f, 0.42f, 1},
                    TellingRow{1, false, 20, 226.81f, 1, 1}, TellingRow{1, false, 28, 169.72f, 1, 1},
                    TellingRow{1, false, 54, 193.53f, 0.53f, 1}, TellingRow{2, true, 0, 188.22f, 1, 1},
                    TellingRow{2, true, 5, 191.46f, 1, 1}, TellingRow{2, true, 23, 162.18f, 0.37f, 1},
                    TellingRow{2, true, 39, 129.06f, 1, 2}, TellingRow{2, true, 81, 149.53f, 0.59f, 1},
                    TellingRow{2, false, 0, 187.05f, 1, 1}, TellingRow{2, false, 5, 191.06f, 1, 1},
                    TellingRow{2, false, 11, 122.71f, 1, 2}, TellingRow{2, false, 25, 161.09f, 0.36f, 1},
                    TellingRow{2, false, 54, 185.48f, 1, 1}, TellingRow{3, true, 0, 187, 1, 2},
                    TellingRow{3, true, 77, 219.17f, 1, 2}, TellingRow{3, true, 78, 139.56f, 1, 2},
                    TellingRow{3, true, 81, 157.8f, 1, 2}, TellingRow{3, false, 0, 188.22f, 1, 2},
                    TellingRow{3, false, 15, 209.53f, 1, 2}, TellingRow{3, false, 17, 144.69f, 1, 2},
                    TellingRow{3, false, 48, 191.72f, 1, 1}, TellingRow{3, false, 54, 199.45f, 1, 2}),
    [](const testing::TestParamInfo<TellingRow>& param) {
        const TellingRow& r = param.param;
        // Builds names such as Style1Front0. GoogleTest needs each name in a suite to be unique,
        // so the same style, half and row must not be listed twice.
        return "Style" + std::to_string(r.style) + (r.front ? "Front" : "Back") + std::to_string(r.row);
    });

// Row 3's rotation is not a telling value; only its length is.
TEST(HairStyleTableTest, FrontRowThreeOfStyleOneIsAsShortAsRowTwo) { EXPECT_EQ(len(1, true, 3), len(1, true, 2)); }

// Each row's rise over the one before, in hundredths.
void expectRisesBetween(int style, bool front, int from, int to, double least, double most) {
    // Row from is only the base for the first comparison. Unlike expectDrops, this does not ask
    // that the limits be reached; with a positive least it also proves that the rotation climbs at
    // every step.
    for (int i = from + 1; i <= to; ++i) {
        SCOPED_TRACE(i);
        const double rise = double(rot(style, front, i)) - double(rot(style, front, i - 1));
        EXPECT_GE(rise, least - 1e-3);
        EXPECT_LE(rise, most + 1e-3);
    }
}

TEST(HairStyleTableTest, StyleOneIsSweptLeftAndLongOnTheRight) {
    expectBounds(1, true, join({range(0, 9), range(31, 37), range(57, 58)}), 178.33f, 197.86f, 0.41f, 0.59f);
    expectBounds(1, false, range(0, 10), 177.91f, 199.84f, 0.42f, 0.57f);

    // One peak per arc, the rotation climbing to it from the short rows; below 190 soon after.
    struct Arc {
        bool front;
        // climbFrom is the row the climb is measured from, below190 the first row after the peak
        // that is under 190, and end the last row of the arc. For the first arc, rows 10 to 18
        // each exceed the row before, 19 and 20 stay above 190, and 21 is below it.
        int climbFrom, peak, below190, end;
    };
    for (const Arc& arc : {Arc{true, 9, 18, 21, 30}, Arc{true, 37, 46, 50, 56}, Arc{true, 58, 67, 71, 72},
                           Arc{false, 10, 20, 23, 54}}) {
        SCOPED_TRACE(arc.peak);
        for (int i = arc.climbFrom + 1; i <= arc.peak; ++i) EXPECT_GT(rot(1, arc.front, i), rot(1, arc.front, i - 1)) << i;
        for (int i = arc.peak + 1; i < arc.below190; ++i) EXPECT_GT(rot(1, arc.front, i), 190.0f) << i;
        EXPECT_LT(rot(1, arc.front, arc.below190), 190.0f);
        // An arc's first row is worked out from its last: front arcs ending at 30, 56 and 72 start
        // at 0, 31 and 57, and the back ring starts at 0. A front arc with another end would be
        // taken to start at 57, so a new one needs its own case here.
        const int arcStart = arc.front ? (arc.end == 30 ? 0 : arc.end == 56 ? 31 : 57) : 0;
        for (int i = arcStart; i <= arc.end; ++i) {
            if (i == arc.peak) continue;
            // The comparison is strict, so the peak is the single highest row of its arc; the peak
            // itself is skipped because it cannot be below itself.
            EXPECT_LT(rot(1, arc.front, i), rot(1, arc.front, arc.peak)) << i;
        }
    }
    // The innermost arc, from row 73, is not in the loop above. It climbs from its first row to
    // this peak.
    EXPECT_EQ(rot(1, true, 79), 225.0f);
    for (int i = 74; i <= 79; ++i) EXPECT_GT(rot(1, true, i), rot(1, true, i - 1)) << i;
    for (int i : {19, 46, 66, 67, 78}) EXPECT_EQ(len(1, true, i), 1.0f) << i;

    // After each peak, the rows short of full length are 0.52 to 0.82 long.
    const Bounds falling = boundsOf(1, true, join({range(20, 21), range(47, 50), range(68, 71), range(80, 81)}));
    EXPECT_GE(falling.minLen, 0.52f);
    EXPECT_LE(falling.maxLen, 0.82f);
    const Bounds fallingBack = boundsOf(1, false, range(21, 23));
    EXPECT_GE(fallingBack.minLen, 0.52f);
    EXPECT_LE(fallingBack.maxLen, 0.82f);

    // The right ends are full length and hang straight down or a little to the right.
    const auto rightEnds = join({range(22, 30), range(51, 56), {72}});
    expectBounds(1, true, rightEnds, 169.89f, 181.97f, 1, 1);

    // The back ring's right side, bottom and lower left are full length.
    EXPECT_EQ(boundsOf(1, false, range(24, 49)).minLen, 1.0f);
    EXPECT_EQ(rot(1, false, 24), 176.0f);
    for (int i = 25; i <= 28; ++i) EXPECT_LT(rot(1, false, i), rot(1, false, i - 1)) << i;
    // From 169.72 at row 28 to 208 at row 48 is 38.28 over 20 steps, about 1.91 a step, well
    // inside these limits.
    expectRisesBetween(1, false, 28, 48, 0.05, 2.85);
    EXPECT_EQ(rot(1, false, 48), 208.0f);
    // The rotation turns back here, while this row is still full length; the lengths start to
    // shrink at row 50.
    EXPECT_EQ(rot(1, false, 49), 202.66f);
    const std::vector<float> lastLengths{0.81f, 0.73f, 0.63f, 0.58f, 0.53f};
    for (int i = 50; i <= 54; ++i) EXPECT_EQ(len(1, false, i), lastLengths[std::size_t(i - 50)]) << i;
    expectBounds(1, false, range(50, 54), 187.66f, 196.78f, 0.53f, 0.81f);
}

TEST(HairStyleTableTest, StyleTwoIsPartedOnTheLeftWithCurlsAtTheParting) {
    // Comparing whole lists also proves that no other row carries the tag.
    EXPECT_EQ(rowsWithTag(2, true, 2), (std::vector<int>{10, 38, 39, 59, 60, 61, 73, 74}));
    EXPECT_EQ(rowsWithTag(2, true, 3), (std::vector<int>{11, 26, 27, 28, 29, 30, 40, 53, 54, 55, 56, 62, 75, 76}));
    EXPECT_EQ(rowsWithTag(2, false, 2), (std::vector<int>{11}));
    EXPECT_EQ(rowsWithTag(2, false, 3), (std::vector<int>{12, 28, 29, 30, 31, 33, 34, 35, 36, 37, 39, 40}));

    const auto leftFront = join({range(0, 9), range(31, 37), range(57, 58)});
    const Bounds left = boundsOf(2, true, leftFront);
    const Bounds leftBack = boundsOf(2, false, range(0, 10));
    // The smaller minimum and larger maximum of the two halves give one span for the whole left
    // side. The top, 191.46, comes from front row 5; the back reaches only 191.06.
    EXPECT_EQ(std::min(left.minRot, leftBack.minRot), 180.4f);
    EXPECT_EQ(std::max(left.maxRot, leftBack.maxRot), 191.46f);
    EXPECT_EQ(std::min(left.minLen, leftBack.minLen), 1.0f);

    // The drop at the parting.
    expectDrops(2, {{true, 9}, {true, 38}, {true, 59}, {false, 10}}, 52.96, 59.94);
    EXPECT_EQ(rot(2, true, 38), 187.13f);
    EXPECT_EQ(rot(2, true, 59), 189.27f);
    // Front rows 41 and 63 and back row 13 are tagged 1, yet they are full length like the curls
    // before them. The shortening starts one row later, at 42, 64 and 14.
    for (int i : {10, 11, 38, 39, 40, 41, 59, 60, 61, 62, 63, 73, 74, 75, 76}) EXPECT_EQ(len(2, true, i), 1.0f) << i;
    for (int i : {11, 12, 13}) EXPECT_EQ(len(2, false, i), 1.0f) << i;

    // Straight rows right of the parting, shorter toward the right.
    const Bounds straightRight =
        boundsOf(2, true, join({range(12, 25), range(42, 52), range(64, 72), range(77, 81)}));
    const Bounds straightRightBack = boundsOf(2, false, range(14, 27));
    EXPECT_EQ(std::min(straightRight.minRot, straightRightBack.minRot), 133.24f);
    EXPECT_EQ(std::max(straightRight.maxRot, straightRightBack.maxRot), 171.28f);
    struct Run {
        bool front;
        int from, to;
        // The lengths at rows from and to, not rotations.
        float first, last;
    };
    for (const Run& run : {Run{true, 12, 24, 0.96f, 0.37f}, Run{true, 42, 51, 0.86f, 0.45f}, Run{true, 64, 72, 0.85f, 0.48f},
                           Run{true, 77, 81, 0.89f, 0.59f}, Run{false, 14, 25, 0.87f, 0.36f}}) {
        SCOPED_TRACE(run.from);
        EXPECT_EQ(len(2, run.front, run.from), run.first);
        EXPECT_EQ(len(2, run.front, run.to), run.last);
        // Neighbours may be equal: front rows 23 and 24 are both 0.37. The lengths may not grow,
        // which is why the first run stops at 24, as row 25 is 0.39 again.
        for (int i = run.from + 1; i <= run.to; ++i) EXPECT_LE(len(2, run.front, i), len(2, run.front, i - 1)) << i;
        // The outer arcs and the ring swing further right toward their ends; the innermost
        // arc's rows are given one by one below.
        if (run.from == 77) continue;
        // Only the two ends are compared, so the rotation may dip in between. The innermost arc
        // would fail this, since it starts at 150.29 and ends at 149.53.
        EXPECT_GT(rot(2, run.front, run.to), rot(2, run.front, run.from));
    }
    EXPECT_EQ(len(2, true, 23), 0.37f);
    EXPECT_EQ(len(2, true, 25), 0.39f);
    EXPECT_EQ(len(2, true, 50), 0.47f);
    // Rows 25 and 52 of the front and 26 of the back lie just past a run and are slightly longer
    // than its last row, so they are pinned by value.
    EXPECT_EQ(len(2, true, 52), 0.47f);
    EXPECT_EQ(len(2, false, 26), 0.39f);
    EXPECT_EQ(len(2, false, 27), 0.39f);
    const std::vector<float> innermost{150.29f, 145.9f, 144.53f, 142.25f, 149.53f};
    for (int i = 77; i <= 81; ++i) EXPECT_EQ(rot(2, true, i), innermost[std::size_t(i - 77)]) << i;

    // Short soft curls at the right ends.
    expectBounds(2, true, join({range(26, 30), range(53, 56)}), 164.67f, 182.47f, 0.38f, 0.44f);
    // Rows 32 and 38 in this stretch are tagged 1, not 3, but they keep to the same bounds as the
    // soft curls around them.
    expectBounds(2, false, range(28, 40), 158.0f, 183.74f, 0.38f, 0.54f);
    EXPECT_EQ(len(2, false, 41), 0.55f);
    EXPECT_EQ(len(2, false, 42), 0.54f);
    EXPECT_EQ(boundsOf(2, false, range(43, 54)).minLen, 1.0f);
    EXPECT_EQ(rot(2, false, 43), 161.34f);
    // 161.34 at row 43 to 185.48 at row 54 is 24.14 over 11 steps, about 2.19 a step.
    expectRisesBetween(2, false, 43, 54, 1.32, 2.67);
}

TEST(HairStyleTableTest, StyleThreeIsCurlyAndPartedInTheMiddle) {
    EXPECT_EQ(rowsWithTag(3, false, 1), (std::vector<int>{48}));
    // This list and the next together cover all 82 front rows. The lowest rotation here is 185.71
    // and the highest in the next is 172.79, so no front row lies between the two sides.
    expectBounds(3, true, join({range(0, 15), range(31, 43), range(57, 64), range(73, 77)}), 185.71f, 219.17f, 1, 1);
    expectBounds(3, true, join({range(16, 30), range(44, 56), range(65, 72), range(78, 81)}), 139.56f, 172.79f, 1, 1);
    // Each pair is the last row of a left stretch and the first of the right stretch that follows
    // it.
    expectDrops(3, {{true, 15}, {true, 43}, {true, 64}, {true, 77}}, 62.26, 79.61);

    expectBounds(3, false, range(0, 16), 185.93f, 209.53f, 1, 1);
    // The back ring's parting: row 17 is 144.69, so the drop is 50.57. That is less than any drop
    // in the front, so it is not among the pairs above.
    EXPECT_EQ(rot(3, false, 16), 195.26f);
    expectBounds(3, false, range(17, 34), 144.69f, 172.85f, 1, 1);
    EXPECT_EQ(rot(3, false, 35), 157.12f);
    EXPECT_EQ(rot(3, false, 51), 199.49f);
    // 157.12 to 199.49 is 42.37 over 16 steps, about 2.65 a step.
    expectRisesBetween(3, false, 35, 51, 2.5, 2.98);
    // The steady climb ends at row 51. The rotation dips over these two rows and is back at 199.45
    // in row 54, which is checked among the single rows above.
    EXPECT_EQ(rot(3, false, 52), 197.17f);
    EXPECT_EQ(rot(3, false, 53), 193.07f);
}

}  // namespace
