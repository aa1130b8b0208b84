// House cleaning played as a player plays it: trash dragged into the bin, fallen objects tapped
// back, cobwebs, dust and stains rubbed away, at every level to the popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "jobs/household/HouseCleaning.h"
#include "jobs/household/HouseCleaningData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/job_fixture.h"

namespace {

using engine::Point;
namespace hc = house_cleaning;


class HouseCleaningTest : public engine_test::JobFixture<HouseCleaning, 2> {
protected:
    // Random values given to openJob go to the fallen objects: turn, then drop, object by object.
    // Drags trash item i into the bin and waits out the touch hold that follows the drop.
    void binTrash(int i) {
        const Point binCentre(hc::kBinDrop.midX(), hc::kBinDrop.midY());
        downAt(m_job->trashItem(i)->getPosition());
        moveAt(binCentre);
        upAt(binCentre);
        advance(0.5);
    }
    void binAllTrash() {
        for (int i = 1; i <= hc::kTrashCount; ++i) binTrash(i);
    }
    void putBackAllObjects() {
        for (int i = 1; i <= hc::kFallenCount; ++i) tapAt(m_job->fallenObject(i)->getPosition());
    }
    // Takes the chore's tool and holds it over each target for `moves` touch-moved events.
    void rubEveryTarget(int chore, int moves = hc::kMovesPerTarget) {
        const Point toolAt = m_job->rubTool(chore)->getPosition();
        downAt(toolAt);
        Point last = toolAt;
        for (int i = 1; i <= hc::rubChore(chore).count; ++i) {
            last = m_job->rubTarget(chore, i)->getPosition();
            for (int k = 0; k < moves; ++k) moveAt(last);
        }
        upAt(last);
        advance(0.5);  // the next tool slides in; the hold after the chore is over
    }
    // Plays chores 1 .. chore − 1, leaving the job at the start of `chore`.
    void playUpTo(int chore) {
        if (chore > hc::kTrashChore) binAllTrash();
        if (chore > hc::kFallenChore) putBackAllObjects();
        for (int c = hc::kFirstRubChore; c < chore; ++c) rubEveryTarget(c);
    }

    int played(const std::string& file) { return engine_test::effectsPlayed(audioLog(), file); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }

    // A trash image of its own for item `i`, in a folder searched before the placeholder pack.
    void useTrashImage(int i, int width, int height) {
        const std::string folder = writableFolder() + "art/";
        std::filesystem::create_directories(folder);
        const std::vector<std::uint32_t> pixels(std::size_t(width * height), engine::premultipliedPixel(90, 60, 30, 255));
        ASSERT_TRUE(engine::encodePng(folder + hc::numberedImage(hc::kTrashPrefix, i), width, height, pixels.data()));
        rt().fileSystem().setSearchPaths({folder, PLACEHOLDER_DIR});
    }

};

// What each level plays: the targets it shows, the small bursts (one per binned item, put-back
// object and cleared target) and the item and tool picks (one TapItem each).
struct LevelCase {
    int level;
    int trash;
    int objects;
    int cobwebs;
    int dustPatches;
    int floorStains;
    int bursts;
    int picks;
};

class HouseCleaningLevelTest : public HouseCleaningTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(HouseCleaningLevelTest, PlaysTheLevelsChoresInOrderToThePopupAndShopStoresTheLevel) {
    const LevelCase& c = GetParam();
    HouseCleaning* job = openJob(c.level);
    ASSERT_EQ(job->level(), c.level);

    // The chores the level does not play are there, fully transparent.
    const auto shown = [&](int chore, int i) {
        engine::Sprite* target = chore == hc::kFallenChore ? job->fallenObject(i) : job->rubTarget(chore, i);
        return target->getOpacity() == 255;
    };
    const int counts[] = {0, c.trash, c.objects, c.cobwebs, c.dustPatches, c.floorStains};
    for (int chore = hc::kFallenChore; chore <= hc::kChoreCount; ++chore) {
        SCOPED_TRACE(chore);
        const int all = chore == hc::kFallenChore ? hc::kFallenCount : hc::rubChore(chore).count;
        for (int i = 1; i <= all; ++i) EXPECT_EQ(shown(chore, i), counts[chore] > 0);
    }
    for (int i = 1; i <= hc::kTrashCount; ++i) {
        EXPECT_EQ(job->trashItem(i)->getOpacity(), 255);
        EXPECT_EQ(job->ring(i)->getPosition(), job->trashItem(i)->getPosition());
        EXPECT_TRUE(job->ring(i)->isVisible());
    }
    EXPECT_EQ(job->binBack()->getPosition(), hc::kBinShown) << "slid in during the first 1.5 s";
    EXPECT_EQ(job->binFront()->getPosition(), hc::kBinShown);

    binAllTrash();
    advance(0.1);  // the last item's fall
    for (int i = 1; i <= hc::kTrashCount; ++i) EXPECT_EQ(job->trashItem(i)->getPosition(), hc::kBinned);
    if (c.objects > 0) {
        for (int i = 1; i <= hc::kFallenCount; ++i) {
            EXPECT_EQ(job->ring(i)->getPosition(), job->fallenObject(i)->getPosition()) << "rings on the objects";
            EXPECT_TRUE(job->ring(i)->isVisible());
        }
        advance(1.5);
        EXPECT_EQ(job->binBack()->getPosition(), hc::kBinAway) << "the bin leaves after the trash";
        putBackAllObjects();
    }
    for (int chore = hc::kFirstRubChore; chore <= c.level; ++chore) {
        SCOPED_TRACE(chore);
        EXPECT_TRUE(job->rubTool(chore)->isVisible());
        EXPECT_EQ(job->rubTool(chore)->getPosition(), hc::kToolHome);
        for (int i = 1; i <= counts[chore]; ++i)
            EXPECT_EQ(job->ring(i)->getPosition(), job->rubTarget(chore, i)->getPosition());
        EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
        rubEveryTarget(chore);
        for (int i = 1; i <= counts[chore]; ++i) EXPECT_EQ(job->rubTarget(chore, i)->getOpacity(), 0);
    }
    // Tools of chores past the level never came out.
    for (int chore = c.level + 1; chore <= hc::kChoreCount; ++chore)
        if (chore >= hc::kFirstRubChore) {
            EXPECT_FALSE(job->rubTool(chore)->isVisible());
        }

    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(sparkles(), c.bursts);
    EXPECT_EQ(played("TapItem.mp3"), c.picks);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(1.0);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->reward(), kDressPrice + 20 * c.level);
    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(kJob)), c.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, HouseCleaningLevelTest,
                         ::testing::Values(LevelCase{1, 10, 0, 0, 0, 0, 10, 10}, LevelCase{2, 10, 5, 0, 0, 0, 15, 10},
                                           LevelCase{3, 10, 5, 5, 0, 0, 20, 11}, LevelCase{4, 10, 5, 5, 6, 0, 26, 12},
                                           LevelCase{5, 10, 5, 5, 6, 4, 30, 13}),
                         [](const auto& param) { return "Level" + std::to_string(param.param.level); });


// What lies over what: the light over the room, the targets under the trash, the rings over the
// trash, and the bin's two pieces around a binned item, so that it drops into the bin between its
// back and its front. The tools, once out, lie over the targets they rub.
TEST_F(HouseCleaningTest, TheBinnedTrashFallsBetweenTheBinsBackAndFront) {
    HouseCleaning* job = openJob(5);
    engine::Node* light = nodeWithImage("HC_light.png", 1, job);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getPosition(), Point(716, 384));
    EXPECT_EQ(job->binBack()->getLocalZOrder(), 0);
    EXPECT_EQ(job->binFront()->getLocalZOrder(), 10);
    EXPECT_EQ(job->ring(1)->getLocalZOrder(), 5);

    const auto order = [&](const engine::Node* node) {
        const auto drawn = allNodes(job);
        return std::find(drawn.begin(), drawn.end(), node) - drawn.begin();
    };
    EXPECT_LT(order(job->background()), order(light));
    EXPECT_LT(order(light), order(job->binBack()));
    for (int chore = hc::kFirstRubChore; chore <= hc::kChoreCount; ++chore)
        EXPECT_LT(order(job->rubTarget(chore, 1)), order(job->rubTool(chore))) << chore;
    EXPECT_LT(order(job->fallenObject(5)), order(job->trashItem(1)));
    EXPECT_LT(order(job->trashItem(10)), order(job->ring(1)));

    engine::Sprite* item = job->trashItem(4);
    downAt(item->getPosition());
    moveAt(Point(120, 140));
    ASSERT_EQ(item->getOpacity(), 253);
    EXPECT_LT(order(job->binBack()), order(item));
    EXPECT_LT(order(item), order(job->binFront()));
    EXPECT_LT(order(job->binFront()), order(job->homeButton()));
}
// The rings pulse forever, down to 0.9 over 0.15 s and back to 1.0 over 0.15 s.
TEST_F(HouseCleaningTest, TheRingsPulseBetweenNineTenthsAndFullSizeEveryThreeTenthsOfASecond) {
    HouseCleaning* job = openJob(1);
    std::vector<float> scales;
    for (int k = 0; k < 36; ++k) {
        frames(1);
        scales.push_back(job->ring(4)->getScale());
    }
    EXPECT_NEAR(*std::min_element(scales.begin(), scales.end()), 0.9f, 1e-4f);
    EXPECT_NEAR(*std::max_element(scales.begin(), scales.end()), 1.0f, 1e-4f);
    for (int k = 0; k < 18; ++k) EXPECT_NEAR(scales[std::size_t(k)], scales[std::size_t(k + 18)], 1e-4f) << k;
    EXPECT_EQ(job->ring(4)->getScale(), job->ring(9)->getScale()) << "all in step";
}

TEST_F(HouseCleaningTest, NoTouchReachesTheJobBeforeTwoSeconds) {
    HouseCleaning* job = openJob(1, {}, false);
    advance(1.9);
    downAt(job->trashItem(3)->getPosition());
    moveAt(Point(500, 500));
    EXPECT_EQ(job->trashItem(3)->getOpacity(), 255);
    EXPECT_EQ(job->draggedTrash(), 0);
    upAt(Point(500, 500));
    backKey();
    EXPECT_EQ(runningLayer<HouseCleaning>(), job);

    advance(0.1);
    downAt(job->trashItem(3)->getPosition());
    EXPECT_EQ(job->draggedTrash(), 3);
    EXPECT_EQ(played("TapItem.mp3"), 1);
}

TEST_F(HouseCleaningTest, TrashDroppedInTheBinHopsInFallsOutOfSightAndHoldsTouchesHalfASecond) {
    HouseCleaning* job = openJob(2);
    engine::Sprite* item = job->trashItem(3);
    downAt(item->getPosition());
    EXPECT_EQ(item->getOpacity(), 254);
    EXPECT_EQ(item->getLocalZOrder(), 7);
    EXPECT_EQ(job->ring(3)->getOpacity(), 0) << "the ring fades while the item is held";

    moveAt(Point(400, 300));
    EXPECT_EQ(item->getPosition(), Point(400, 300)) << "follows the finger";
    moveAt(Point(120, 140));
    EXPECT_EQ(item->getOpacity(), 253);
    EXPECT_FALSE(job->ring(3)->isVisible());
    EXPECT_EQ(sparkles(), 1);
    const auto bursts = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), hc::kBinBurst);
    EXPECT_FALSE(job->touchListener()->isEnabled());

    // The lift after the drop reaches no handler: the item stays the dragged one.
    upAt(Point(120, 140));
    EXPECT_EQ(job->draggedTrash(), 3);
    frames(11);  // 0.2 s after the drop
    EXPECT_EQ(item->getPosition(), hc::kBinHop);
    advance(0.4);
    EXPECT_EQ(item->getPosition(), hc::kBinned);

    // Touches come back 0.5 s after the drop; the next lift clears the dragged item.
    EXPECT_TRUE(job->touchListener()->isEnabled());
    tapAt(Point(600, 600));
    EXPECT_EQ(job->draggedTrash(), 0);
    EXPECT_EQ(item->getOpacity(), 253);
}

TEST_F(HouseCleaningTest, TrashReleasedOutsideTheBinFliesBackAndItsRingReturns) {
    HouseCleaning* job = openJob(1);
    engine::Sprite* item = job->trashItem(9);
    const Point home = hc::kTrashPoints[9];
    downAt(home);
    moveAt(Point(600, 600));
    upAt(Point(600, 600));
    EXPECT_EQ(job->draggedTrash(), 0);
    EXPECT_EQ(item->getLocalZOrder(), 1);
    EXPECT_EQ(item->getOpacity(), 254) << "still taken while it flies back";

    // While it flies back it cannot be taken.
    const Point midway = item->getPosition();
    tapAt(midway);
    EXPECT_EQ(played("TapItem.mp3"), 1);
    advance(0.3);
    EXPECT_EQ(item->getPosition(), home);
    EXPECT_EQ(item->getOpacity(), 255);
    EXPECT_EQ(job->ring(9)->getOpacity(), 255);
    EXPECT_TRUE(job->ring(9)->isVisible());

    downAt(home);
    EXPECT_EQ(job->draggedTrash(), 9) << "it can be taken again";
}

// A binned item parks at (99, −150); an image taller than 300 reaches up onto the screen from
// there. It is not taken again, so dropping it cannot end the trash chore a second time.
TEST_F(HouseCleaningTest, ABinnedItemTallEnoughToReachTheScreenIsNotTakenAgain) {
    useTrashImage(1, 90, 400);
    HouseCleaning* job = openJob(3);
    engine::Sprite* tall = job->trashItem(1);
    ASSERT_EQ(tall->getContentSize(), engine::Size(90, 400));
    binAllTrash();
    ASSERT_GT(tall->getBoundingBox().maxY(), 0.0f);
    const Point showing(hc::kBinned.x, 25);
    ASSERT_TRUE(tall->getBoundingBox().containsPoint(showing));
    const int picks = played("TapItem.mp3");
    advance(1.5);  // the bin has left
    tapAt(Point(600, 300));  // the lift after the last drop reached no handler; this one does

    downAt(showing);
    EXPECT_EQ(job->draggedTrash(), 0);
    EXPECT_EQ(tall->getOpacity(), 253);
    moveAt(Point(100, 130));
    upAt(Point(100, 130));
    EXPECT_EQ(played("TapItem.mp3"), picks);
    EXPECT_EQ(tall->getPosition(), hc::kBinned);
    EXPECT_EQ(runningActions(job->binBack()), 0u) << "the trash chore's end does not run again";
    EXPECT_EQ(job->binBack()->getPosition(), hc::kBinAway);

    // The chores go on as before.
    putBackAllObjects();
    EXPECT_TRUE(job->rubTool(hc::kFirstRubChore)->isVisible());
    EXPECT_EQ(job->fallenObject(1)->getTag(), 2);
}

// Every item under the finger is taken; only the highest-numbered follows it. The other stays
// where it is, taken and without its ring, until it is dragged itself.
TEST_F(HouseCleaningTest, TwoTrashItemsUnderTheFingerAreBothTakenAndTheHigherOneFollows) {
    useTrashImage(1, 90, 400);  // item 1's box now covers item 8
    HouseCleaning* job = openJob(1);
    ASSERT_TRUE(job->trashItem(1)->getBoundingBox().containsPoint(hc::kTrashPoints[8]));
    downAt(hc::kTrashPoints[8]);
    EXPECT_EQ(played("TapItem.mp3"), 2);
    EXPECT_EQ(job->draggedTrash(), 8);
    moveAt(Point(600, 600));
    upAt(Point(600, 600));
    advance(0.3);
    EXPECT_EQ(job->trashItem(8)->getPosition(), hc::kTrashPoints[8]);
    EXPECT_EQ(job->trashItem(1)->getPosition(), hc::kTrashPoints[1]);
    EXPECT_EQ(job->trashItem(1)->getOpacity(), 254);
    EXPECT_EQ(job->ring(1)->getOpacity(), 0);

    const Point onItem1Only(153, 450);
    downAt(onItem1Only);
    EXPECT_EQ(job->draggedTrash(), 1);
    moveAt(Point(700, 500));
    EXPECT_EQ(job->trashItem(1)->getPosition(), Point(700, 500));
}

// The objects lie turned by 80 + r % 191 degrees and lowered by 50 + r % 101 from their homes,
// drawn turn first, at every level, also where they are not played.
TEST_F(HouseCleaningTest, FallenObjectsLieTurnedAndLoweredAtEveryLevel) {
    const std::vector<std::uint32_t> draws{0, 0, 190, 100, 191, 101, 5, 7, 381, 302};
    const float turns[] = {0, 80, 270, 80, 85, 270};
    const float drops[] = {0, 50, 150, 50, 57, 150};
    for (int level : {1, 2, 5}) {
        SCOPED_TRACE(level);
        HouseCleaning* job = openJob(level, draws);
        for (int i = 1; i <= hc::kFallenCount; ++i) {
            engine::Sprite* object = job->fallenObject(i);
            EXPECT_EQ(object->getRotation(), turns[i]);
            EXPECT_EQ(object->getPosition(), hc::kObjectPoints[std::size_t(i)] - Point(0, drops[i]));
            EXPECT_EQ(object->getTag(), 0);
            EXPECT_EQ(object->getOpacity(), level >= 2 ? 255 : 0);
        }
    }
}

TEST_F(HouseCleaningTest, AFallenObjectIsTappableOnlyAfterTheTrashAndFliesHomeOnce) {
    HouseCleaning* job = openJob(2);
    engine::Sprite* object = job->fallenObject(2);
    const Point lying = object->getPosition();
    tapAt(lying);
    EXPECT_EQ(object->getTag(), 0) << "not during the trash chore";
    EXPECT_EQ(object->getPosition(), lying);
    EXPECT_EQ(sparkles(), 0);

    binAllTrash();
    for (int i = 1; i <= hc::kFallenCount; ++i) EXPECT_EQ(job->fallenObject(i)->getTag(), 1);
    const int burstsBefore = sparkles();
    tapAt(lying);
    EXPECT_EQ(object->getTag(), 2);
    EXPECT_EQ(sparkles(), burstsBefore + 1);
    EXPECT_FALSE(job->ring(2)->isVisible());
    const auto bursts = nodesOfClass<engine::ParticleSystem>(job);
    EXPECT_EQ(bursts.back()->getPosition(), hc::kObjectPoints[2]) << "the burst is at its home";
    advance(0.2);
    EXPECT_EQ(object->getRotation(), 0.0f);
    advance(0.1);
    EXPECT_EQ(object->getPosition(), hc::kObjectPoints[2]);
    tapAt(object->getPosition());
    EXPECT_EQ(sparkles(), burstsBefore + 1) << "put back once";
}

// One case per rub chore: its tool, its sound and the sound's spacing in frames of 1/60 s.
struct RubCase {
    int chore;
    const char* tool;
    const char* sound;
    int spacingFrames;
};

class HouseCleaningRubTest : public HouseCleaningTest, public ::testing::WithParamInterface<RubCase> {};

// A target loses 5 per touch-moved event under the tool, whatever the time between events: 47
// events clear it. The rub sound starts at most once per the chore's spacing.
TEST_P(HouseCleaningRubTest, EachTargetTakesFortySevenMovesUnderItsToolWithSpacedRubSounds) {
    const RubCase& c = GetParam();
    HouseCleaning* job = openJob(5);
    playUpTo(c.chore);
    engine::Sprite* tool = job->rubTool(c.chore);
    ASSERT_EQ(tool->imageName(), c.tool);
    ASSERT_EQ(tool->getPosition(), hc::kToolHome);
    engine::Sprite* target = job->rubTarget(c.chore, 1);
    const Point at = target->getPosition();
    const int picks = played("TapItem.mp3");
    const int bursts = sparkles();

    downAt(tool->getPosition() + Point(30, -20));
    EXPECT_EQ(tool->getOpacity(), 254);
    EXPECT_EQ(played("TapItem.mp3"), picks + 1);
    // Move k goes to target 1 until it is clean, then to target 2.
    const Point next = job->rubTarget(c.chore, 2)->getPosition();
    const int last = std::max(hc::kMovesPerTarget, c.spacingFrames + 2) + 1;
    for (int k = 1; k <= last; ++k) {
        SCOPED_TRACE(k);
        moveAt(k <= hc::kMovesPerTarget ? at : next);
        if (k == 1) {
            EXPECT_EQ(tool->getPosition(), at);
            EXPECT_EQ(target->getOpacity(), 250);
            EXPECT_EQ(played(c.sound), 1);
            EXPECT_FALSE(job->ring(1)->isVisible());
        }
        if (k == c.spacingFrames + 1) {
            EXPECT_EQ(played(c.sound), 1) << "none while the spacing delay runs";
        }
        if (k == c.spacingFrames + 2) {
            EXPECT_EQ(played(c.sound), 2);
        }
        if (k == hc::kMovesPerTarget - 1) {
            EXPECT_EQ(target->getOpacity(), 25);
            EXPECT_EQ(sparkles(), bursts);
        }
        if (k == hc::kMovesPerTarget) {
            EXPECT_EQ(target->getOpacity(), 0) << "20 clears to 0";
            EXPECT_EQ(sparkles(), bursts + 1);
            EXPECT_EQ(nodesOfClass<engine::ParticleSystem>(job).back()->getPosition(), at);
        }
    }
    EXPECT_EQ(sparkles(), bursts + 1);
    EXPECT_EQ(job->rubTarget(c.chore, 2)->getOpacity(), 255 - 5 * (last - hc::kMovesPerTarget));
}

INSTANTIATE_TEST_SUITE_P(Chores, HouseCleaningRubTest,
                         ::testing::Values(RubCase{3, "HC_web_remover.png", "towel RUB.mp3", 42},
                                           RubCase{4, "HC_sponge.png", "rubSound_2.mp3", 48},
                                           RubCase{5, "HC_mop.png", "rubSound_1.mp3", 42}),
                         [](const auto& param) { return "Chore" + std::to_string(param.param.chore); });

// A host that sends fewer move events takes longer: the same second of rubbing with half the
// events leaves the target half cleaned.
TEST_F(HouseCleaningTest, RubbingCountsMoveEventsNotTime) {
    struct Case {
        int moves;
        int framesBetween;
        int opacity;
    };
    for (const Case c : {Case{46, 1, 25}, Case{47, 1, 0}, Case{30, 2, 105}}) {
        SCOPED_TRACE(c.moves);
        HouseCleaning* job = openJob(3);
        playUpTo(3);
        const Point at = job->rubTarget(3, 2)->getPosition();
        downAt(job->rubTool(3)->getPosition());
        for (int k = 0; k < c.moves; ++k) {
            moveAt(at);
            frames(c.framesBetween - 1);
        }
        EXPECT_EQ(job->rubTarget(3, 2)->getOpacity(), c.opacity);
        upAt(at);
    }
}

TEST_F(HouseCleaningTest, AReleasedToolReturnsToItsPlaceAndIsReadyOnlyThere) {
    HouseCleaning* job = openJob(3);
    playUpTo(3);
    engine::Sprite* remover = job->rubTool(3);
    downAt(hc::kToolHome);
    moveAt(Point(600, 450));
    upAt(Point(600, 450));
    EXPECT_EQ(remover->getOpacity(), 253) << "returning";
    advance(0.1);
    const int picks = played("TapItem.mp3");
    downAt(remover->getPosition());
    EXPECT_EQ(played("TapItem.mp3"), picks) << "not taken while it returns";
    moveAt(Point(500, 500));
    EXPECT_NE(remover->getPosition(), Point(500, 500));
    upAt(Point(500, 500));
    advance(0.2);
    EXPECT_EQ(remover->getPosition(), hc::kToolHome);
    EXPECT_EQ(remover->getOpacity(), 255);
    downAt(hc::kToolHome);
    EXPECT_EQ(remover->getOpacity(), 254);
}

// The last target of a rub chore that is not the level's last: touches held for 0.2 s, the
// finished tool gone, the next one out with the rings on its targets.
TEST_F(HouseCleaningTest, AFinishedRubChoreHandsOverToTheNextTool) {
    HouseCleaning* job = openJob(5);
    playUpTo(3);
    engine::Sprite* remover = job->rubTool(3);
    downAt(hc::kToolHome);
    for (int i = 1; i <= 5; ++i)
        for (int k = 0; k < hc::kMovesPerTarget; ++k) moveAt(job->rubTarget(3, i)->getPosition());
    EXPECT_EQ(remover->getOpacity(), 253);
    EXPECT_FALSE(remover->isVisible());
    EXPECT_FALSE(job->touchListener()->isEnabled());
    EXPECT_TRUE(job->rubTool(4)->isVisible());
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(job->ring(i)->getPosition(), job->rubTarget(4, i)->getPosition());
        EXPECT_TRUE(job->ring(i)->isVisible());
        EXPECT_EQ(job->ring(i)->getOpacity(), 255);
    }
    upAt(job->rubTarget(3, 5)->getPosition());
    EXPECT_EQ(remover->getOpacity(), 253) << "the lift reaches no handler";
    advance(0.2);
    EXPECT_TRUE(job->touchListener()->isEnabled());
    downAt(hc::kToolHome);
    EXPECT_EQ(job->rubTool(4)->getOpacity(), 254);
}

TEST_F(HouseCleaningTest, TheEndAfterARubChoreParksTheToolAndLocksTheJob) {
    HouseCleaning* job = openJob(3);
    playUpTo(3);
    engine::Sprite* remover = job->rubTool(3);
    downAt(hc::kToolHome);
    for (int i = 1; i <= 5; ++i)
        for (int k = 0; k < hc::kMovesPerTarget; ++k) moveAt(job->rubTarget(3, i)->getPosition());
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_FALSE(remover->isVisible());
    advance(0.7);
    EXPECT_EQ(remover->getPosition(), JobScene::kParkPoint);
    backKey();
    tapNode(job->homeButton());
    EXPECT_EQ(runningLayer<HouseCleaning>(), job);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    advance(0.3);
    EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
}

// Home and the back key at points of play: mid-drag, during the objects, with a tool held.
struct LeaveCase {
    const char* name;
    int chore;
    bool holding;
};

class HouseCleaningLeaveTest : public HouseCleaningTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(HouseCleaningLeaveTest, HomeAndBackLeaveToTheMapAtAnyPointOfPlay) {
    const LeaveCase& c = GetParam();
    for (bool byHome : {true, false}) {
        SCOPED_TRACE(byHome);
        HouseCleaning* job = openJob(5);
        playUpTo(c.chore);
        if (c.holding) {
            const Point from = c.chore == hc::kTrashChore ? job->trashItem(2)->getPosition() : hc::kToolHome;
            downAt(from);
            moveAt(Point(500, 420));
        }
        if (byHome && c.holding) upAt(Point(500, 420));
        leaveAndExpectTheMap(byHome);
    }
}

INSTANTIATE_TEST_SUITE_P(PointsOfPlay, HouseCleaningLeaveTest,
                         ::testing::Values(LeaveCase{"DraggingTrash", 1, true}, LeaveCase{"FallenObjects", 2, false},
                                           LeaveCase{"HoldingTheSponge", 4, true}, LeaveCase{"Mopping", 5, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
