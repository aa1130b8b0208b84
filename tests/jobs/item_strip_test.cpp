// The scrolling item strip of the two food jobs, driven by the finger in each job: how far it
// drags, where a drag may start and follow, what counts as a tap on an item; and a strip or
// plate picture that fails to load.

#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <ostream>
#include <string>

#include "jobs/household/FoodGarnisherWorker.h"
#include "jobs/household/FoodPreparationWorker.h"
#include "tests/jobs/food_job_fixture.h"

namespace {

using engine::Point;
using food_jobs::FoodJobFixture;

struct StripCase {
    const char* name;
    int job;
    float clampWidth;
    int items;
    int usableAtLevel1;
    // What to tap before the strip's items take taps (the garnishes want a dish), or null.
    const engine::Node* (*readyForTaps)(ItemStripJob*);
    // Whether the job acted on a tap on item i.
    bool (*tapped)(ItemStripJob*, int);
};
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class ItemStripTest : public FoodJobFixture, public ::testing::WithParamInterface<StripCase> {
protected:
    ItemStripJob* openReady() {
        const StripCase& c = GetParam();
        ItemStripJob* job = openJob<ItemStripJob>(c.job, 1);
        advance(2.0);
        if (c.readyForTaps) tapNode(c.readyForTaps(job));
        return job;
    }
    Point itemCentre(ItemStripJob* job, int i) {
        return job->strip().item(i)->getPosition() + job->strip().layer()->getPosition();
    }
};

TEST_P(ItemStripTest, StandsAtZeroUntilTheFirstDragThenKeepsWithinItsRange) {
    const StripCase& c = GetParam();
    ItemStripJob* job = openReady();
    ASSERT_EQ(job->strip().count(), c.items);
    EXPECT_EQ(stripX(job), 0.0f);

    // The first move of the first drag, one unit to the left, puts the strip in its range.
    downInJob(job, Point(600, 600));
    EXPECT_EQ(stripX(job), 0.0f) << "a touch alone does not move it";
    moveInJob(job, Point(599, 600));
    EXPECT_EQ(stripX(job), -130.0f);
    upInJob(job, Point(599, 600));

    dragInJob(job, Point(1050, 600), Point(50, 600));
    dragInJob(job, Point(1050, 600), Point(50, 600));
    EXPECT_EQ(stripX(job), 130 - c.clampWidth) << "the far end";
    dragInJob(job, Point(300, 600), Point(500, 600));
    EXPECT_FLOAT_EQ(stripX(job), 130 - c.clampWidth + 200) << "follows the finger inside the range";
    dragInJob(job, Point(50, 600), Point(1050, 600));
    dragInJob(job, Point(50, 600), Point(1050, 600));
    EXPECT_EQ(stripX(job), -130.0f) << "the near end";
    EXPECT_EQ(job->strip().layer()->getPositionY(), 0.0f) << "never vertically";
}

TEST_P(ItemStripTest, DragsOnlyFromAbove530AndFollowsOnlyThere) {
    ItemStripJob* job = openReady();
    dragInJob(job, Point(800, 530), Point(300, 650));
    EXPECT_EQ(stripX(job), 0.0f) << "a touch that starts at 530 never scrolls";

    downInJob(job, Point(800, 531));
    moveInJob(job, Point(700, 600));
    EXPECT_EQ(stripX(job), -130.0f);
    moveInJob(job, Point(500, 600));
    EXPECT_EQ(stripX(job), -300.0f);
    moveInJob(job, Point(300, 530));
    EXPECT_EQ(stripX(job), -300.0f) << "not while the finger is at 530 or below";
    moveInJob(job, Point(400, 700));
    EXPECT_EQ(stripX(job), -400.0f) << "and again once it is back above";
    upInJob(job, Point(400, 700));
}

// A touch is a tap on an item when it began on a usable item and the finger never went 20
// units (of the job's unsqueezed space) from where it went down.
TEST_P(ItemStripTest, ATapIsAFingerThatStaysWithin20UnitsOfAUsableItem) {
    const StripCase& c = GetParam();
    ItemStripJob* job = openReady();
    Point first = itemCentre(job, 0);
    downInJob(job, first);
    moveInJob(job, first + Point(20, 0));
    EXPECT_EQ(stripX(job), -130.0f) << "the move also drags the strip into its range";
    moveInJob(job, first);
    upInJob(job, first);
    EXPECT_FALSE(c.tapped(job, 0)) << "20 units away and back";

    first = itemCentre(job, 0);
    downInJob(job, Point(first.x, 480));
    moveInJob(job, first);
    upInJob(job, first);
    EXPECT_FALSE(c.tapped(job, 0)) << "began off the strip";

    tapInJob(job, itemCentre(job, c.usableAtLevel1));
    EXPECT_FALSE(c.tapped(job, c.usableAtLevel1)) << "an item beyond the usable ones";

    downInJob(job, first);
    moveInJob(job, first + Point(0, -19));
    EXPECT_FALSE(c.tapped(job, 0)) << "nothing before the finger lifts";
    upInJob(job, first + Point(0, -19));
    EXPECT_TRUE(c.tapped(job, 0)) << "within 20 units";
}

bool preparedOnBoard(ItemStripJob* job, int i) {
    auto* preparation = static_cast<FoodPreparationWorker*>(job);
    return preparation->board()->getOpacity() == 255 && preparation->background()->getTag() == i + 1;
}

bool garnishOn(ItemStripJob* job, int i) {
    auto* garnishing = static_cast<FoodGarnisherWorker*>(job);
    return garnishing->strip().item(i)->getOpacity() == 254 && garnishing->overlay(i + 1)->getOpacity() == 255;
}

// Any dish but the card's, so that no toggle completes the order.
const engine::Node* anotherDishThanTheCards(ItemStripJob* job) {
    auto* garnishing = static_cast<FoodGarnisherWorker*>(job);
    return garnishing->dishPlate(garnishing->card()->getTag() % 4);
}

INSTANTIATE_TEST_SUITE_P(
    FoodJobs, ItemStripTest,
    ::testing::Values(StripCase{"FoodPreparation", 14, 2242, 16, 4, nullptr, &preparedOnBoard},
                      StripCase{"FoodGarnishing", 16, 1027, 10, 2, &anotherDishThanTheCards, &garnishOn}),
    [](const auto& param) { return std::string(param.param.name); });

// A picture that fails to load has no width: what is shown 200 wide keeps scale 1 instead of an
// infinite one, the missing picture is reported, and the job goes on.
struct MissingCase {
    const char* name;
    int job;
    const char* missing;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingPictureTest : public FoodJobFixture, public ::testing::WithParamInterface<MissingCase> {
protected:
    // The placeholder pack without the one picture.
    void dropFromPack(const std::string& name) {
        const std::filesystem::path folder = writableFolder() + "pack_without_one";
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(PLACEHOLDER_DIR))
            if (entry.path().filename() != name)
                std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
        rt().fileSystem().setSearchPaths({folder.string()});
        expectMissingAsset(name);
    }
};

TEST_P(MissingPictureTest, KeepsScaleOneAndPlaysOn) {
    const MissingCase& c = GetParam();
    dropFromPack(c.missing);
    const std::size_t before = diagnostics();
    ItemStripJob* job = openJob<ItemStripJob>(c.job, 1);
    advance(2.0);
    EXPECT_GT(diagnostics(), before);
    bool named = false;
    for (const std::string& line : diagnosticLines()) named = named || line.find(c.missing) != std::string::npos;
    EXPECT_TRUE(named) << "the diagnostic names the picture";

    for (const engine::Node* node : allNodes(job)) {
        EXPECT_TRUE(std::isfinite(node->getScaleX()) && std::isfinite(node->getScaleY())) << node->imageName();
    }
    int missingShown = 0;
    for (int i = 0; i < job->strip().count(); ++i) {
        const engine::Sprite* item = job->strip().item(i);
        if (item->getContentSize().width == 0) {
            ++missingShown;
            EXPECT_EQ(item->getScale(), 1.0f);
        } else {
            EXPECT_EQ(item->getBoundingBox().size.width, 200.0f);
        }
    }
    EXPECT_EQ(missingShown, c.job == 14 ? 1 : 0);
    if (c.job == 16) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<FoodGarnisherWorker*>(job)->dishPlate(k)->getScale(), 1.0f) << k;
    }

    // The strip still scrolls and the other items still take taps.
    dragInJob(job, Point(800, 600), Point(600, 600));
    EXPECT_EQ(stripX(job), -200.0f);
    dragInJob(job, Point(600, 600), Point(800, 600));
    if (c.job == 14) {
        tapItem(job, 0);
        EXPECT_EQ(static_cast<FoodPreparationWorker*>(job)->board()->getOpacity(), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MissingPictureTest,
                         ::testing::Values(MissingCase{"StripItem", 14, "FP_Items_2.png"},
                                           MissingCase{"DishPlate", 16, "FG_Plate.png"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
