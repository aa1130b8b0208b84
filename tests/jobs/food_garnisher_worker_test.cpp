// Food garnishing played as a player plays it: each order's dish chosen from the dish plates and
// its garnishes put on from the strip, at every level to the popup; the garnish order that the
// shuffle gives; what completes an order and what does not; the busy locks, the home button and
// the back key at every stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jobs/household/FoodGarnisherWorker.h"
#include "jobs/household/FoodGarnisherWorkerData.h"
#include "tests/jobs/food_job_fixture.h"

namespace {

using engine::Point;
using food_jobs::FoodJobFixture;
namespace fg = food_garnishing;

constexpr int kJob = 16;

// The arc4random values of one new order: the dish (1..4), the shuffle passes (5..15) and the
// number of garnishes asked for (2..2L). The pass count is drawn before the first pass and after
// every pass; a draw of 15 goes on, one of 5 stops once five passes are done.
std::vector<std::uint32_t> orderDraws(int dish, int passes, int garnishes) {
    std::vector<std::uint32_t> values{std::uint32_t(dish - 1)};
    for (int done = 0; done <= passes; ++done) values.push_back(done < passes ? 10u : 0u);
    values.push_back(std::uint32_t(garnishes - 2));
    return values;
}

// The garnish list 1..2L after `passes` shuffles with the generator.
std::vector<int> shuffledGarnishes(std::default_random_engine& generator, int level, int passes) {
    std::vector<int> list(static_cast<std::size_t>(fg::usableGarnishes(level)));
    std::iota(list.begin(), list.end(), 1);
    for (int pass = 0; pass < passes; ++pass) std::shuffle(list.begin(), list.end(), generator);
    return list;
}

class FoodGarnishingTest : public FoodJobFixture {
protected:
    // Job 16 at level L, its first order on the card and input open; `draws` go to that order.
    FoodGarnisherWorker* openWithFirstOrder(int level, std::vector<std::uint32_t> draws = {}) {
        if (!draws.empty()) scriptRandom(std::move(draws));
        FoodGarnisherWorker* job = openJob<FoodGarnisherWorker>(kJob, level);
        advance(2.0);
        return job;
    }
    void chooseDish(FoodGarnisherWorker* job, int dish) { tapNode(job->dishPlate(dish - 1)); }
    void toggle(FoodGarnisherWorker* job, int garnish) { tapItem(job, garnish - 1); }
    // The card's dish and its garnishes, as a player reads them off the card; then the time the
    // order takes to leave and the next one to arrive.
    void serveOrder(FoodGarnisherWorker* job) {
        chooseDish(job, job->card()->getTag());
        const std::vector<int> order = job->order();
        for (int garnish : order) toggle(job, garnish);
        advance(fg::kOrderDoneLockSeconds);
    }
    // The garnishes shown on the card's newest dish, by overlay picture.
    std::vector<int> garnishesOnCard(FoodGarnisherWorker* job) {
        const engine::Node* cardPlate = job->card()->getChildren().back();
        const engine::Node* cardDish = cardPlate->getChildren().front();
        std::vector<int> shown;
        for (const engine::Node* overlay : cardDish->getChildren())
            for (int g = 1; g <= fg::kGarnishCount; ++g)
                if (overlay->imageName() == item_strip::numberedImage(fg::kOverlayPrefix, g)) shown.push_back(g);
        return shown;
    }
    int ordersDone(const FoodGarnisherWorker* job) { return job->background()->getTag(); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
};

class FoodGarnishingLevelTest : public FoodGarnishingTest, public ::testing::WithParamInterface<int> {};

TEST_P(FoodGarnishingLevelTest, ServesTwoLOrdersOfTwoToTwoLGarnishesAndEndsInThePopup) {
    const int level = GetParam();
    FoodGarnisherWorker* job = openWithFirstOrder(level);
    const int usable = fg::usableGarnishes(level);
    ASSERT_EQ(job->strip().count(), fg::kGarnishCount);
    for (int i = 0; i < fg::kGarnishCount; ++i)
        EXPECT_EQ(job->strip().item(i)->getColor(), i < usable ? item_strip::kUsable : item_strip::kUsedUp) << i;

    for (int served = 0; served < fg::ordersOf(level); ++served) {
        SCOPED_TRACE(served);
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(ordersDone(job), served);
        const std::vector<int>& order = job->order();
        ASSERT_GE(order.size(), 2u);
        ASSERT_LE(int(order.size()), usable);
        EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), order.size()) << "no garnish twice";
        EXPECT_GE(*std::min_element(order.begin(), order.end()), 1);
        EXPECT_LE(*std::max_element(order.begin(), order.end()), usable);
        if (level == 1) {
            EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{1, 2}));
        }
        EXPECT_EQ(garnishesOnCard(job), order);
        EXPECT_NEAR(job->card()->getPositionX(), 130 + 1349 - 500.0f, 1e-3f) << "the card is in";
        EXPECT_NEAR(job->servingPlate()->getPositionY(), -425 + 700.0f, 1e-3f) << "the plate is up";
        serveOrder(job);
    }
    EXPECT_EQ(ordersDone(job), fg::ordersOf(level));
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(0.1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->reward(), economy::dressPrice(kJob) + 20 * level);
    EXPECT_EQ(shopAndStoredLevel(kJob), level) << "one more completion stored";
}

INSTANTIATE_TEST_SUITE_P(Levels, FoodGarnishingLevelTest, ::testing::Range(1, 6));

// A damaged store's level stays within 1..5, so orders never ask past the 10 garnishes.
TEST_F(FoodGarnishingTest, AnyStoredLevelPlaysOneToFive) {
    for (const auto& [stored, level] : {std::pair{99, 5}, std::pair{-7, 1}}) {
        SCOPED_TRACE(stored);
        FoodGarnisherWorker* job = openWithFirstOrder(stored + 1);
        EXPECT_EQ(job->servingPlate()->getTag(), level);
        EXPECT_EQ(job->usableGarnishes(), 2 * level);
        EXPECT_LE(int(job->order().size()), 2 * level);
    }
}

TEST_F(FoodGarnishingTest, TheKitchenAsItOpensAndTheFirstOrderArriving) {
    FoodGarnisherWorker* job = openJob<FoodGarnisherWorker>(kJob, 3);
    EXPECT_EQ(job->background()->imageName(), "FG_Bg.jpg");
    EXPECT_EQ(job->background()->getTag(), 0);
    EXPECT_EQ(job->servingPlate()->getPosition(), fg::kServingPlateStart);
    EXPECT_EQ(job->servingPlate()->getScale(), 0.7f);
    EXPECT_EQ(job->servingPlate()->getTag(), 3);
    EXPECT_EQ(job->dish()->getParent(), job->servingPlate());
    EXPECT_EQ(job->dish()->getPosition(), Point(400, 280));
    EXPECT_EQ(job->dish()->getOpacity(), 0);
    for (int g = 1; g <= fg::kGarnishCount; ++g) {
        EXPECT_EQ(job->overlay(g)->getParent(), job->dish());
        EXPECT_EQ(job->overlay(g)->getPosition(), fg::kOverlayAt);
        EXPECT_EQ(job->overlay(g)->getOpacity(), 0);
    }
    // Dish plates 200 wide, 90 apart at the left edge, each with its dish.
    for (int k = 0; k < fg::kDishCount; ++k) {
        const engine::Sprite* plate = job->dishPlate(k);
        EXPECT_EQ(plate->getPosition(), Point(-20, 110 + 90.0f * float(k)));
        EXPECT_EQ(plate->getBoundingBox().size.width, 200.0f);
        ASSERT_EQ(plate->getChildrenCount(), 1u);
        EXPECT_EQ(plate->getChildren()[0]->imageName(), item_strip::numberedImage(fg::kDishPrefix, k + 1));
        EXPECT_EQ(plate->getChildren()[0]->getPosition(), Point(400, 280));
    }
    EXPECT_EQ(job->usableGarnishes(), 6);
    EXPECT_EQ(job->card()->getPosition(), Point(1479, 250)) << "waiting off the right edge";
    EXPECT_TRUE(job->order().empty());

    advance(1.0);
    ASSERT_FALSE(job->order().empty()) << "the first order 1.0 s after the job opens";
    const engine::Node* cardPlate = job->card()->getChildren().back();
    EXPECT_EQ(cardPlate->getPosition(), Point(182, 150));
    EXPECT_EQ(cardPlate->getScale(), 0.4f);
    EXPECT_EQ(cardPlate->getLocalZOrder(), 1);
    advance(1.0);
    EXPECT_EQ(job->card()->getPosition(), Point(979, 250));
    EXPECT_EQ(job->servingPlate()->getPosition(), Point(445, 275));
}

// Each pass is the standard shuffle over a default-constructed standard engine that the job
// uses for nothing else: a fresh launch (here, the test's fresh runtime) starts it from its
// fixed seed, so the first orders come out as they do from a fresh engine of the test's own,
// and the engine runs on from order to order and from one visit of the job to the next.
TEST_F(FoodGarnishingTest, TheGarnishOrderComesFromTheFixedSeedShuffle) {
    std::default_random_engine fresh;
    FoodGarnisherWorker* job = openWithFirstOrder(5, orderDraws(3, 7, 6));
    EXPECT_EQ(job->card()->getTag(), 3);
    std::vector<int> expected = shuffledGarnishes(fresh, 5, 7);
    expected.resize(6);
    EXPECT_EQ(job->order(), expected);
    EXPECT_EQ(garnishesOnCard(job), expected);

    chooseDish(job, 3);
    for (int garnish : expected) toggle(job, garnish);
    scriptRandom(orderDraws(1, 15, 10));
    advance(fg::kOrderDoneLockSeconds);
    ASSERT_EQ(ordersDone(job), 1);
    expected = shuffledGarnishes(fresh, 5, 15);
    EXPECT_EQ(job->order(), expected) << "the engine runs on: 15 more passes from where it stood";
    EXPECT_EQ(job->card()->getTag(), 1);

    // Back to the map and into the job again, as the same launch: still the same engine.
    backKey();
    advance(1.5);
    scriptRandom(orderDraws(4, 5, 2));
    job = openWithFirstOrder(5);
    expected = shuffledGarnishes(fresh, 5, 5);
    expected.resize(2);
    EXPECT_EQ(job->order(), expected);
}

// Five passes at least, fifteen at most: the count is drawn anew after every pass, and the
// passes stop once the count of passes done reaches the latest draw.
struct PassCase {
    const char* name;
    std::vector<std::uint32_t> passDraws;  // the draws of the pass count, in order
    int passes;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class FoodGarnishingPassTest : public FoodGarnishingTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(FoodGarnishingPassTest, ShufflesAsOftenAsTheDrawsSay) {
    const PassCase& c = GetParam();
    std::vector<std::uint32_t> draws{0};
    draws.insert(draws.end(), c.passDraws.begin(), c.passDraws.end());
    draws.push_back(8);  // 10 garnishes: the whole list
    FoodGarnisherWorker* job = openWithFirstOrder(5, draws);
    std::default_random_engine fresh;
    EXPECT_EQ(job->order(), shuffledGarnishes(fresh, 5, c.passes));
    EXPECT_EQ(rt().random().pending(), 0u) << "every draw taken";
}

INSTANTIATE_TEST_SUITE_P(
    Draws, FoodGarnishingPassTest,
    ::testing::Values(PassCase{"Fewest", {0, 0, 0, 0, 0, 0}, 5},
                      PassCase{"OneMoreAfterTheFifth", {2, 0, 0, 0, 0, 3, 0}, 6},
                      PassCase{"Most", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 15}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FoodGarnishingTest, ExtraGarnishesDoNotStopAnOrder) {
    FoodGarnisherWorker* job = openWithFirstOrder(3, orderDraws(2, 5, 2));
    const std::vector<int> order = job->order();
    ASSERT_EQ(order.size(), 2u);
    int extra = 1;
    while (std::count(order.begin(), order.end(), extra)) ++extra;
    chooseDish(job, 2);
    toggle(job, extra);
    toggle(job, order[0]);
    EXPECT_EQ(runningActions(job->background()), 0u);
    toggle(job, order[1]);
    EXPECT_EQ(runningActions(job->background()), 1u) << "done: the lock runs";
    advance(0.9);
    EXPECT_EQ(job->servingPlate()->getPositionY(), 275 - 700.0f) << "the plate sinks";
    advance(0.1);
    EXPECT_EQ(ordersDone(job), 1);
    EXPECT_EQ(job->dish()->getOpacity(), 0);
    for (int g = 1; g <= fg::kGarnishCount; ++g) {
        EXPECT_EQ(job->overlay(g)->getOpacity(), 0) << g;
        EXPECT_EQ(job->strip().item(g - 1)->getOpacity(), 255) << g;
    }
    for (int k = 0; k < fg::kDishCount; ++k) EXPECT_EQ(job->dishPlate(k)->getColor(), item_strip::kUsable);
}

TEST_F(FoodGarnishingTest, TheRightDishChosenLastCompletesAtOnceAndKeepsTheGarnishes) {
    FoodGarnisherWorker* job = openWithFirstOrder(2, orderDraws(4, 5, 3));
    chooseDish(job, 1);
    EXPECT_EQ(job->dish()->imageName(), item_strip::numberedImage(fg::kDishPrefix, 1));
    EXPECT_EQ(job->dish()->getTag(), 1);
    EXPECT_EQ(job->dishPlate(0)->getColor(), item_strip::kLocked);
    for (int garnish : job->order()) toggle(job, garnish);
    EXPECT_EQ(ordersDone(job), 0);

    chooseDish(job, 1);
    EXPECT_EQ(played("TapItem.mp3"), 1) << "the plate of the dish on the serving plate cannot be chosen again";
    chooseDish(job, 3);
    EXPECT_EQ(job->dish()->getTag(), 3) << "another plate swaps the dish";
    EXPECT_EQ(job->dishPlate(0)->getColor(), item_strip::kUsable);
    EXPECT_EQ(job->dishPlate(2)->getColor(), item_strip::kLocked);
    for (int garnish : job->order()) EXPECT_EQ(job->overlay(garnish)->getOpacity(), 255) << "kept";
    EXPECT_EQ(runningActions(job->background()), 0u);

    chooseDish(job, 4);
    EXPECT_EQ(runningActions(job->background()), 1u) << "complete at the dish choice";
    EXPECT_EQ(job->dishPlate(3)->getColor(), item_strip::kLocked);
}

TEST_F(FoodGarnishingTest, AGarnishToggledTwiceComesOffAgain) {
    FoodGarnisherWorker* job = openWithFirstOrder(2, orderDraws(1, 5, 4));
    chooseDish(job, 2);  // not the card's dish: nothing completes
    const int before = sparkles();
    toggle(job, 3);
    EXPECT_EQ(job->strip().item(2)->getOpacity(), 254);
    EXPECT_EQ(job->overlay(3)->getOpacity(), 255);
    EXPECT_EQ(sparkles(), before + 1);
    EXPECT_EQ(played("TapItem.mp3"), 1) << "the dish choice's only";
    toggle(job, 3);
    EXPECT_EQ(job->strip().item(2)->getOpacity(), 255);
    EXPECT_EQ(job->overlay(3)->getOpacity(), 0);
    EXPECT_EQ(sparkles(), before + 1);
    EXPECT_EQ(played("TapItem.mp3"), 2);
}

TEST_F(FoodGarnishingTest, GarnishesWaitForADishAndThoseBeyondTwoLNeverReact) {
    FoodGarnisherWorker* job = openWithFirstOrder(2);
    toggle(job, 1);
    EXPECT_EQ(job->strip().item(0)->getOpacity(), 255) << "no dish chosen yet";
    EXPECT_EQ(job->overlay(1)->getOpacity(), 0);
    dragInJob(job, Point(1050, 600), Point(50, 600));
    EXPECT_EQ(stripX(job), 130 - 1027.0f) << "the strip still scrolls";

    chooseDish(job, 1);
    for (int garnish = 5; garnish <= fg::kGarnishCount; ++garnish) {
        toggle(job, garnish);
        EXPECT_EQ(job->strip().item(garnish - 1)->getOpacity(), 255) << garnish;
        EXPECT_EQ(job->overlay(garnish)->getOpacity(), 0) << garnish;
    }
}

TEST_F(FoodGarnishingTest, TouchesWaitForTheFirstOrderAndForTheNextOne) {
    FoodGarnisherWorker* job = openJob<FoodGarnisherWorker>(kJob, 1);
    advance(1.9);
    chooseDish(job, 1);
    EXPECT_EQ(job->dish()->getOpacity(), 0) << "no input in the first 2.0 s";
    advance(0.1);
    chooseDish(job, job->card()->getTag());
    for (int garnish : job->order()) toggle(job, garnish);
    EXPECT_EQ(ordersDone(job), 0);
    advance(1.8);
    ASSERT_EQ(ordersDone(job), 1);
    chooseDish(job, job->card()->getTag());
    EXPECT_EQ(job->dish()->getOpacity(), 0) << "locked until 2.0 s after the order";
    advance(0.2);
    chooseDish(job, job->card()->getTag());
    EXPECT_EQ(job->dish()->getOpacity(), 255);
}

// The stages of an order, and the home button or the back key pressed there: both leave for
// the job map, busy lock or not, and nothing is stored. Once the last order has left, the job is
// finished and both are ignored.
enum class Stage { ChoosingDish, Dressing, OrderDone, NextArriving, Finished };
struct LeaveCase {
    const char* name;
    Stage stage;
    bool backKey;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class FoodGarnishingLeaveTest : public FoodGarnishingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FoodGarnishingLeaveTest, LeavesForTheMapAndStoresNothing) {
    const LeaveCase& c = GetParam();
    FoodGarnisherWorker* job = openWithFirstOrder(1);
    auto dressAll = [&] {
        chooseDish(job, job->card()->getTag());
        for (int garnish : job->order()) toggle(job, garnish);
    };
    switch (c.stage) {
        case Stage::ChoosingDish: break;
        case Stage::Dressing:
            chooseDish(job, job->card()->getTag());
            toggle(job, job->order()[0]);
            break;
        case Stage::OrderDone: dressAll(); break;
        case Stage::NextArriving:
            dressAll();
            advance(1.2);
            break;
        case Stage::Finished:
            serveOrder(job);
            dressAll();
            advance(1.2);
            ASSERT_EQ(job->homeButton()->getOpacity(), 254);
            break;
    }
    const bool leaves = c.stage != Stage::Finished;
    const std::size_t writes = settingsLog().size();
    if (c.backKey)
        backKey();
    else
        tapNode(job->homeButton());
    EXPECT_EQ(played("TapButton.mp3"), leaves && !c.backKey ? 1 : 0);
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), leaves && c.backKey ? 1 : 0);
    advance(0.4);
    EXPECT_EQ(leavingToMap(), leaves);
    advance(1.5);
    EXPECT_EQ(runningLayer<LevelMap>() != nullptr, leaves);
    EXPECT_EQ(settingsLog().size(), writes);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, FoodGarnishingLeaveTest,
    ::testing::Values(LeaveCase{"HomeChoosingDish", Stage::ChoosingDish, false},
                      LeaveCase{"BackChoosingDish", Stage::ChoosingDish, true},
                      LeaveCase{"HomeDressing", Stage::Dressing, false}, LeaveCase{"BackDressing", Stage::Dressing, true},
                      LeaveCase{"HomeOrderDone", Stage::OrderDone, false}, LeaveCase{"BackOrderDone", Stage::OrderDone, true},
                      LeaveCase{"HomeNextArriving", Stage::NextArriving, false},
                      LeaveCase{"BackNextArriving", Stage::NextArriving, true},
                      LeaveCase{"HomeFinished", Stage::Finished, false}, LeaveCase{"BackFinished", Stage::Finished, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
