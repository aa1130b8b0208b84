// The hair-design style table: its counts per level and in all, its shape, and the rows that
// players meet at the edges of the styles.

#include <gtest/gtest.h>

#include "jobs/beauty/HairDesignSteps.h"

namespace {

namespace hd = hair_design;
using engine::Point;

struct LevelCounts {
    int level;
    int steps;
    int hairAdvances;
    int lastPicture;
    int toolPlacements;
    int mirrored;
};

// lastPicture starts at 1 because picture 1 shows before any step advances the hair; a level with
// four advances therefore ends on picture 5.
struct Counted {
    int steps = 0, hairAdvances = 0, lastPicture = 1, toolPlacements = 0, mirrored = 0, ends = 0;
};

// Walks the level's rows once. A level outside the table has no rows and returns the starting
// values.
Counted count(int level) {
    Counted c;
    for (const hd::Step& s : hd::stepsOf(level)) {
        ++c.steps;
        if (s.advancesHair()) {
            ++c.hairAdvances;
            c.lastPicture = s.hairPicture;
        }
        if (s.ends()) ++c.ends;
        else ++c.toolPlacements;
        // The end row places no tool, so its scale is kept out of the mirror count.
        if (!s.ends() && s.mirrored()) ++c.mirrored;
    }
    return c;
}

class HairDesignStepsLevelTest : public ::testing::TestWithParam<LevelCounts> {};

TEST_P(HairDesignStepsLevelTest, CountsStepsAdvancesPicturesPlacementsAndMirrors) {
    const LevelCounts& want = GetParam();
    const Counted got = count(want.level);
    EXPECT_EQ(got.steps, want.steps);
    EXPECT_EQ(got.hairAdvances, want.hairAdvances);
    EXPECT_EQ(got.lastPicture, want.lastPicture);
    EXPECT_EQ(got.toolPlacements, want.toolPlacements);
    EXPECT_EQ(got.mirrored, want.mirrored);
    EXPECT_EQ(got.ends, 1);
    EXPECT_TRUE(hd::stepsOf(want.level).back().ends()) << "only the last step ends";
    EXPECT_EQ(hd::stepsOf(want.level).back().hairPicture, want.lastPicture) << "the end shows the last picture";
    // The first picture is already showing when the first step is performed, so that step has
    // nothing to advance.
    EXPECT_FALSE(hd::stepsOf(want.level).front().advancesHair());
}

// In each row steps is toolPlacements plus the one end, and lastPicture is hairAdvances plus one:
// level 2 has 18 + 1 = 19 steps and 6 + 1 = 7 pictures.
INSTANTIATE_TEST_SUITE_P(Levels, HairDesignStepsLevelTest,
                         ::testing::Values(LevelCounts{1, 5, 4, 5, 4, 0}, LevelCounts{2, 19, 6, 7, 18, 4},
                                           LevelCounts{3, 23, 8, 9, 22, 3}, LevelCounts{4, 30, 10, 11, 29, 10},
                                           LevelCounts{5, 31, 12, 13, 30, 10}));

TEST(HairDesignStepsTest, TotalsOverAllLevels) {
    Counted all;
    for (int level = 1; level <= hd::kLevelCount; ++level) {
        const Counted c = count(level);
        all.steps += c.steps;
        all.toolPlacements += c.toolPlacements;
        all.hairAdvances += c.hairAdvances;
        all.mirrored += c.mirrored;
    }
    // The sum of the five levels, 5 + 19 + 23 + 30 + 31. A changed row that alters a level's
    // counts has to be matched here and in the table of level counts.
    EXPECT_EQ(all.steps, 108);
    EXPECT_EQ(all.toolPlacements, 103);
    EXPECT_EQ(all.hairAdvances, 40);
    EXPECT_EQ(all.mirrored, 27);
}

// Every placement mirrors at most one axis, and pictures of a level count up by one from 2.
TEST(HairDesignStepsTest, PlacementsMirrorOneAxisAtMostAndPicturesCountUp) {
    for (int level = 1; level <= hd::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        int picture = 1;
        for (const hd::Step& s : hd::stepsOf(level)) {
            SCOPED_TRACE(s.step);
            // Mirroring both axes equals a half turn, which the rotation can already express.
            EXPECT_FALSE(s.scaleX < 0 && s.scaleY < 0);
            if (s.advancesHair()) {
                // Raised just on advancing rows, so a skipped or repeated picture number fails at
                // the step where it occurs.
                EXPECT_EQ(s.hairPicture, ++picture);
            }
            // The end row carries kEnd in place of a tool number, so the range check does not
            // apply to it.
            if (!s.ends()) {
                EXPECT_GE(s.tool, 1);
                EXPECT_LE(s.tool, hd::kToolCount);
            }
        }
    }
}

struct RowCase {
    int level;
    int step;
    hd::Step row;
};

class HairDesignStepsRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(HairDesignStepsRowTest, ReadsAsTheStyleSheetSays) {
    const RowCase& c = GetParam();
    const hd::Step* row = hd::stepAt(c.level, c.step);
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->step, c.row.step);
    EXPECT_EQ(row->hairPicture, c.row.hairPicture);
    EXPECT_EQ(row->tool, c.row.tool);
    // An end row's position, rotation and scale are not compared; the values given for it in the
    // cases are fillers.
    if (!row->ends()) {
        EXPECT_EQ(row->position, c.row.position);
        EXPECT_EQ(row->rotation, c.row.rotation);
        EXPECT_EQ(row->scaleX, c.row.scaleX);
        EXPECT_EQ(row->scaleY, c.row.scaleY);
    }
}

// Covers a level's first row, a vertical mirror, a negative rotation and two end rows. Steps 29
// and 30 of level 5 share tool and position and differ in the sign of scaleX, so they catch a
// lookup that is one row off.
INSTANTIATE_TEST_SUITE_P(
    EdgeRows, HairDesignStepsRowTest,
    ::testing::Values(RowCase{1, 1, {1, hd::kNoAdvance, 1, Point(582, 647), 55, 1, 1}},
                      RowCase{2, 6, {6, hd::kNoAdvance, 2, Point(599, 536), 0, 1, -1}},
                      RowCase{3, 8, {8, 5, 3, Point(900, 720), -100, 1, 1}},
                      RowCase{5, 29, {29, 12, 2, Point(536, 417), 0, 1, 1}},
                      RowCase{5, 30, {30, hd::kNoAdvance, 2, Point(536, 417), 0, -1, 1}},
                      RowCase{4, 30, {30, 11, hd::kEnd, Point(), 0, 1, 1}},
                      RowCase{5, 31, {31, 13, hd::kEnd, Point(), 0, 1, 1}}));

// Steps and levels count from 1: level 1 has five steps, so 0 and 6 lie just outside on either
// side, as levels 0 and 6 do. A negative level must give an empty range instead of being used as
// an index.
TEST(HairDesignStepsTest, LookupsOutsideTheTableFindNothing) {
    EXPECT_EQ(hd::stepAt(1, 0), nullptr);
    EXPECT_EQ(hd::stepAt(1, 6), nullptr);
    EXPECT_EQ(hd::stepAt(0, 1), nullptr);
    EXPECT_EQ(hd::stepAt(6, 1), nullptr);
    EXPECT_TRUE(hd::stepsOf(-3).empty());
}

}  // namespace
