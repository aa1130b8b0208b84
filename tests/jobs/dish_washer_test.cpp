// Dish washing played as a player plays it: pick, scrub, rack, at every level to the popup.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "jobs/household/DishWasher.h"
#include "jobs/household/DishWasherData.h"
#include "shell/CongratulationPopup.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace dw = dish_washer;

// Random values: the jitter of 2^31 is 0; a rotation of kRotation180 is 180 degrees, which
// keeps a piece's box as unrotated.
constexpr std::uint32_t kNoJitter = 0x80000000u;
// The value is 0.52 of 2^32, a little past the halfway value 2^31, which gives a rotation of 175
// degrees in the draw order test below.
constexpr std::uint32_t kRotation180 = 2233382994u;

// Opens the job by writing the shell globals and the stored level, then plays it with taps and
// advanced time. Tests read the outcome from the job's accessors, its node tree and the audio log.
class DishWasherTest : public engine_test::ShellFixture {
protected:
    // Job 1 at level L, input registered; `randoms` go to the pile and the first hint.
    DishWasher* openJob(int level, std::vector<std::uint32_t> randoms = {}) {
        // The globals, the stored level and the random script all have to be in place before
        // createScene, because the job takes its level from the store entry that whichLevel
        // selects.
        whichLevel = 1;
        rewardValue = 50;
        // The store holds the level minus one: a stored 0 opens level 1, a stored 4 opens level 5.
        settings().setInteger(keys::userLevelAt(1), level - 1);
        if (!randoms.empty()) scriptRandom(std::move(randoms));
        rt().sceneManager().replaceScene(DishWasher::createScene());
        frames(1);
        DishWasher* job = runningLayer<DishWasher>();
        // EXPECT, since gtest's ASSERT macros return without a value and so cannot be used in a
        // function that returns a pointer.
        EXPECT_NE(job, nullptr);
        // Gets past the first two seconds, in which a job ignores input. The first hint is also
        // placed by then.
        advance(2.0);
        return job;
    }
    // Random values that lay the first `pieces` pieces out without jitter, dishes and bowls
    // turned to 180 degrees.
    static std::vector<std::uint32_t> flatPile(int pieces) {
        // The values must follow the order of the draws: x jitter, y jitter, then rotation, piece
        // by piece. A value too many or too few would shift those of each later piece. Five dishes
        // take three values each, so flatPile(5) returns 15.
        std::vector<std::uint32_t> values;
        for (int k = 1; k <= pieces; ++k) {
            // Pieces of a kind without jitter get no values at all, not even a rotation.
            if (!dw::kindData(k).jitter) continue;
            values.push_back(kNoJitter);
            values.push_back(kNoJitter);
            if (dw::kindData(k).startRotation) values.push_back(kRotation180);
        }
        return values;
    }
    // Piece positions are in the job's own space, which is squeezed horizontally, while tap takes
    // world coordinates.
    void tapInJob(DishWasher* job, Point layerPoint) {
        const Point world = job->convertToWorldSpace(layerPoint);
        tap(world.x, world.y);
    }
    // Counts from the start of the audio log, so tests compare running totals: an ignored tap
    // leaves the number unchanged.
    int tapItems() { return engine_test::effectsPlayed(audioLog(), "TapItem.mp3"); }
};

// The parameter is the level. Range(1, 6) leaves out its end, so levels 1 to 5 are played.
class DishWasherLevelTest : public DishWasherTest, public ::testing::WithParamInterface<int> {};

TEST_P(DishWasherLevelTest, PlaysEveryPieceToTheRackAndEndsInThePopup) {
    const int level = GetParam();
    DishWasher* job = openJob(level);
    ASSERT_EQ(job->level(), level);
    for (int kind = 1; kind <= dw::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const auto& data = dw::kPieceKinds[std::size_t(kind - 1)];
        // Each level adds one kind of five pieces. Level 3 shows five each of kinds 1 to 3 and
        // none of kinds 4 and 5, so its pieces are 1 to 15 and piece(16) is null.
        EXPECT_EQ(nodesWithImage(data.image, job).size(), kind <= level ? 5u : 0u);
        EXPECT_EQ(nodesWithImage(data.dirtImage, job).size(), kind <= level ? 5u : 0u);
    }
    EXPECT_EQ(job->piece(5 * level + 1), nullptr);

    // Goes from the highest index down, because a tap where pieces overlap picks the highest one.
    // Counting up, a tap meant for a lower piece could select its neighbour.
    for (int k = 5 * level; k >= 1; --k) {
        SCOPED_TRACE(k);
        // Checked before each piece, the last one included, so a popup that comes early fails
        // here.
        EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
        washPiece(job, k);
        engine::Sprite* piece = job->piece(k);
        EXPECT_EQ(piece->getOpacity(), 254);
        EXPECT_EQ(piece->getPosition(), dw::rackPosition(k));
        EXPECT_EQ(piece->getScale(), dw::kindData(k).rackScale);
        EXPECT_EQ(piece->getLocalZOrder(), 1);
        EXPECT_EQ(job->dirt(k)->getOpacity(), 0);
        EXPECT_EQ(job->selected(), 0);
    }
    // Racking the last piece ends the job at once with the sound and the latched home button; the
    // popup follows within the next second.
    EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(1.0);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    // The reward is the 50 set by openJob plus 20 for each level, so level 3 pays 110.
    EXPECT_EQ(popups[0]->reward(), 50 + 20 * level);
    // Longer than the two second hint delay, so a hint still pending at the end would have shown
    // by now.
    advance(3.0);
    EXPECT_FALSE(job->hintRing()->isVisible()) << "the ring is not shown again after the end";
}

INSTANTIATE_TEST_SUITE_P(Levels, DishWasherLevelTest, ::testing::Range(1, 6));

TEST_F(DishWasherTest, ThePileDrawsJitterXThenYThenTheRotation) {
    // The lowest value gives -5, so x is 107. The highest falls just short of +5, which is why y
    // is compared with a tolerance. The third value is the rotation here, and its halfway point is
    // 175 degrees.
    DishWasher* job = openJob(1, {0u, 0xFFFFFFFFu, kNoJitter});
    engine::Sprite* dish = job->piece(1);
    EXPECT_EQ(dish->getPosition().x, 112 - 5.0f);
    EXPECT_NEAR(dish->getPosition().y, 541 + 5.0f, 1e-4f);
    EXPECT_EQ(dish->getRotation(), 175.0f);
    EXPECT_EQ(dish->getScale(), 0.6f);
    EXPECT_EQ(dish->getTag(), 1);
    EXPECT_EQ(job->dirt(1)->getParent(), dish);
    EXPECT_EQ(job->dirt(1)->getPosition(), Point(158.17f, 151.83f));

    EXPECT_EQ(job->sponge()->getPosition(), dw::kSpongeHome);
    EXPECT_EQ(job->sponge()->getOpacity(), 150);
    const auto bubbles = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0]->getTotalParticles(), 30);
    EXPECT_EQ(bubbles[0]->getPosVar(), Point(500, 300));
    EXPECT_EQ(bubbles[0]->getLife(), 3.0f);
    ASSERT_NE(bubbles[0]->getTexture(), nullptr);
}

TEST_F(DishWasherTest, OnePieceAtATimeAndEachStepOnlyOnce) {
    DishWasher* job = openJob(2);
    tapNode(job->sponge());
    EXPECT_EQ(tapItems(), 0) << "no piece picked: the sponge is not usable";

    tapNode(job->piece(10));
    EXPECT_EQ(job->selected(), 10);
    EXPECT_EQ(tapItems(), 1);
    // Gives the picked piece time to reach the sink before the other pieces are tried.
    advance(0.5);
    tapNode(job->piece(5));
    tapNode(job->piece(10));  // at the sink, not yet washed
    EXPECT_EQ(job->selected(), 10);
    EXPECT_EQ(tapItems(), 1);

    tapNode(job->sponge());
    tapNode(job->sponge());
    EXPECT_EQ(tapItems(), 2) << "the sponge works once";
    advance(1.3);
    // Opacity tells the stages apart: 150 is washed and waiting at the sink, 254 is on the rack.
    EXPECT_EQ(job->piece(10)->getOpacity(), 150);
    EXPECT_EQ(job->piece(10)->getScale(), dw::kWashedScale);
    tapNode(job->sponge());
    EXPECT_EQ(tapItems(), 2);

    tapNode(job->piece(10));
    advance(0.8);
    tapNode(job->piece(10));  // on the rack
    EXPECT_EQ(tapItems(), 3);
    EXPECT_EQ(job->selected(), 0);
}

TEST_F(DishWasherTest, WherePiecesOverlapTheHighestIndexIsPicked) {
    DishWasher* job = openJob(1);
    // Without this overlap the tap on piece 4 would not touch piece 5, and the test would prove
    // nothing about the order.
    ASSERT_TRUE(worldBox(job->piece(5)).containsPoint(Point(worldBox(job->piece(4)).midX(), worldBox(job->piece(4)).midY())));
    tapNode(job->piece(4));
    EXPECT_EQ(job->selected(), 5);
}

TEST_F(DishWasherTest, TheHintRingPointsAtTheNextTapTwoSecondsAfterEachAction) {
    DishWasher* job = openJob(1);
    engine::Sprite* ring = job->hintRing();
    EXPECT_TRUE(ring->isVisible()) << "placed at once";
    EXPECT_EQ(ring->getPosition(), job->piece(1)->getPosition());

    tapNode(job->piece(5));
    EXPECT_FALSE(ring->isVisible());
    // The stray touch comes 1.5 s after the pick. One second later the pick is 2.5 s old, so an
    // uncancelled hint would be visible.
    advance(1.5);
    tap(900, 700);  // nothing there, but the touch cancels the pending hint
    advance(1.0);
    EXPECT_FALSE(ring->isVisible());

    tapNode(job->sponge());
    EXPECT_FALSE(ring->isVisible());
    // Checks both sides of the delay: still hidden 1.9 s after the sponge tap, shown at 2.0 s.
    advance(1.9);
    EXPECT_FALSE(ring->isVisible());
    advance(0.1);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->getPosition(), dw::kSink) << "on the washed piece";

    tapNode(job->piece(5));
    advance(0.8);
    EXPECT_FALSE(ring->isVisible());
    advance(2.0);
    EXPECT_TRUE(ring->isVisible());
    // Dish 5 is clean and nothing is selected, so the ring goes back to the first dish, which is
    // still dirty.
    EXPECT_EQ(ring->getPosition(), job->piece(1)->getPosition());
}

// Once the first dish is clean and nothing is selected, the hint looks only at the first piece
// of each kind up to the level: at level 1 there is none left, at level 2 the bowls are next.
TEST_F(DishWasherTest, TheHintLooksOnlyAtKindsUpToTheLevel) {
    struct Case {
        int level;
        int ringAt;  // piece index, 0 for no ring
    };
    for (const Case c : {Case{1, 0}, Case{2, 6}}) {
        SCOPED_TRACE(c.level);
        DishWasher* job = openJob(c.level, flatPile(5 * c.level));
        engine::Sprite* first = job->piece(1);
        // Fails early if the scripted values did not reach the pile, since the strip computed
        // below relies on unjittered positions.
        ASSERT_EQ(first->getPosition(), dw::pilePosition(1));
        // The strip of dish 1 below dish 2, in the job's space.
        const engine::Rect box = first->getBoundingBox();
        // The tap lands 2 units above the lower edge of dish 1. Dish 2 must start higher than
        // that, or the tap would pick dish 2 instead.
        ASSERT_LT(box.minY() + 2, job->piece(2)->getBoundingBox().minY());
        tapInJob(job, Point(box.midX(), box.minY() + 2));
        ASSERT_EQ(job->selected(), 1);
        advance(0.5);
        tapNode(job->sponge());
        advance(1.3);
        tapNode(first);
        // 0.8 s for the move to the rack, then the two second hint delay.
        advance(0.8 + 2.0);
        EXPECT_EQ(job->hintRing()->isVisible(), c.ringAt != 0);
        if (c.ringAt) {
            // Piece 6 is the first of the second kind, after the five dishes. At level 1 there is
            // no ring although dishes 2 to 5 are still dirty.
            EXPECT_EQ(job->hintRing()->getPosition(), job->piece(c.ringAt)->getPosition());
        }
    }
}

}  // namespace
