// Food cooking played as a player plays it: read the wish in a bubble, cook that dish (its
// ingredient, then the common ingredient), plate it from the ready pot and serve it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "jobs/household/FoodCooking.h"
#include "jobs/household/FoodCookingData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace fc = food_cooking;

// One shake of a pot's lid (2.3 s) and a frame to spare.
constexpr double kShake = 2.3 + 1.0 / 60;
// arc4random values: 0 draws dish 1, place 256 and the shortest wait (5.0 s); kLongest the
// longest wait (8.0 s, as 2^32 − 1 gives).
constexpr std::uint32_t kLongest = 0xFFFFFFFFu;
// The price of dress 15.
constexpr int kPrice = 50 + 30 * 14;

class FoodCookingTest : public engine_test::ShellFixture {
protected:
    using ShellFixture::ShellFixture;

    // Job 15 at level L, input registered, the first customer standing (it came at 1.0 s);
    // `randoms` go to the customers, in the order they draw.
    FoodCooking* openJob(int level, std::vector<std::uint32_t> randoms = counting(400)) {
        FoodCooking* job = startJob(level, std::move(randoms));
        advance(2.0);
        return job;
    }
    // The same, one frame after the job opens.
    FoodCooking* startJob(int level, std::vector<std::uint32_t> randoms) {
        whichLevel = 15;
        rewardValue = kPrice;
        settings().setInteger(keys::userLevelAt(15), level - 1);
        scriptRandom(std::move(randoms));
        rt().sceneManager().replaceScene(FoodCooking::createScene());
        frames(1);
        FoodCooking* job = runningLayer<FoodCooking>();
        EXPECT_NE(job, nullptr);
        return job;
    }
    // 0, 1, 2, ...: the wishes go round the dishes, every wait is about 5 s.
    static std::vector<std::uint32_t> counting(int n) {
        std::vector<std::uint32_t> values(std::size_t(n), 0);
        std::iota(values.begin(), values.end(), 0u);
        return values;
    }

    std::vector<engine::Node*> customers(FoodCooking* job) { return job->customerLayer()->getChildren(); }
    std::vector<int> wishes(FoodCooking* job) {
        std::vector<int> out;
        for (engine::Node* customer : customers(job)) out.push_back(customer->getTag());
        return out;
    }
    std::vector<float> placesX(FoodCooking* job) {
        std::vector<float> out;
        for (engine::Node* customer : customers(job)) out.push_back(customer->getPositionX());
        return out;
    }
    int tapItems() { return engine_test::effectsPlayed(audioLog(), "TapItem.mp3"); }
    bool parked(FoodCooking* job, int ring) { return job->ring(ring)->getPosition() == JobScene::kParkPoint; }

    // Dish n into the first free pot, then the common ingredient: both shakes played out.
    void cook(FoodCooking* job, int dish) {
        tapNode(job->ingredient(dish - 1));
        advance(kShake);
        tapNode(job->commonIngredient());
        advance(kShake);
    }
    // Dish n cooked in pot A and put on the plate.
    void cookAndPlate(FoodCooking* job, int dish) {
        cook(job, dish);
        ASSERT_EQ(job->potState(0), fc::kPotReady);
        tapNode(job->pot(0));
    }
    // Serves the first customer's wish; returns that dish.
    int serveFirstWish(FoodCooking* job) {
        const int wish = customers(job).front()->getTag();
        cookAndPlate(job, wish);
        EXPECT_EQ(job->dish()->getTag(), wish);
        EXPECT_EQ(job->bin(), nullptr);
        tapNode(job->plate());
        return wish;
    }
};

// ---- Whole rounds, level by level.

struct LevelCase {
    int level;
    int dishes;
    bool potB;
};

class FoodCookingLevelTest : public FoodCookingTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FoodCookingLevelTest, ServesTwoLPlusOneDishesThenThePopupStoresTheLevel) {
    const LevelCase c = GetParam();
    FoodCooking* job = openJob(c.level);
    ASSERT_EQ(job->level(), c.level);
    EXPECT_EQ(job->background()->getTag(), c.level) << "the counter carries the level";
    EXPECT_EQ(job->pot(1)->isVisible(), c.potB);
    for (int i = 0; i < fc::kDishCount; ++i)
        EXPECT_EQ(job->ingredient(i)->getOpacity(), i < c.level ? 255 : 0) << "ingredient " << i + 1;

    for (int served = 0; served < c.dishes; ++served) {
        SCOPED_TRACE(served);
        ASSERT_TRUE(nodesOfClass<CongratulationPopup>().empty());
        ASSERT_EQ(job->homeButton()->getOpacity(), 255);
        const int wish = serveFirstWish(job);
        EXPECT_GE(wish, 1);
        EXPECT_LE(wish, c.level);
        EXPECT_EQ(job->plate()->getTag(), served + 1);
        EXPECT_EQ(job->dish()->getOpacity(), 0);
    }
    EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(1.0);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->reward(), kPrice + 20 * c.level);

    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(15)), c.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, FoodCookingLevelTest,
                         ::testing::Values(LevelCase{1, 3, false}, LevelCase{2, 5, false}, LevelCase{3, 7, true},
                                           LevelCase{4, 9, true}, LevelCase{5, 11, true}),
                         [](const auto& tc) { return "Level" + std::to_string(tc.param.level); });

TEST_F(FoodCookingTest, TheKitchenStandsAsLaidOut) {
    FoodCooking* job = openJob(3);
    EXPECT_EQ(nodeWithImage("CA_bg.jpg", 1, job)->getPosition(), Point(512, 384));
    engine::Sprite* counter = job->background();
    EXPECT_EQ(counter->imageName(), "FC_Bg.jpg");
    EXPECT_EQ(counter->getPosition(), Point(512, 0));
    EXPECT_EQ(counter->getAnchorPoint(), Point(0.5f, 0));
    const auto& order = job->getSortedChildren();
    EXPECT_LT(std::find(order.begin(), order.end(), job->customerLayer()), std::find(order.begin(), order.end(), counter))
        << "the counter stands in front of the customers";
    for (int p = 0; p < fc::kPotCount; ++p) {
        EXPECT_EQ(job->pot(p)->getPosition(), fc::kPotPositions[std::size_t(p)]);
        EXPECT_EQ(job->pot(p, fc::kContent)->getPosition(), Point(125, 58.5f));
        EXPECT_EQ(job->pot(p, fc::kContent)->imageName(), "FC_WaterInPot.png");
        EXPECT_EQ(job->pot(p, fc::kContent)->getOpacity(), 0);
        EXPECT_EQ(job->pot(p, fc::kLid)->getOpacity(), 0);
        EXPECT_EQ(job->potState(p), fc::kPotEmpty);
    }
    EXPECT_EQ(job->commonIngredient()->getPosition(), Point(62, 163));
    EXPECT_EQ(job->plate()->getPosition(), Point(524, 477));
    EXPECT_EQ(job->plate()->getTag(), 0);
    EXPECT_EQ(job->dish()->getParent(), job->plate());
    EXPECT_EQ(job->dish()->getOpacity(), 0);
    EXPECT_EQ(nodeWithImage("FC_Plate_1.png", 1, job->plate())->getParent(), job->plate());
    for (int r = 0; r < fc::kRingCount; ++r) EXPECT_EQ(job->ring(r)->getLocalZOrder(), 20);
    EXPECT_EQ(job->ring(9)->getPosition(), JobScene::kParkPoint);

    // The art's sizes let a tap at the centre of each item reach it: no box tested before it
    // (plate, common ingredient, pots, then the ingredients in order) holds that centre.
    std::vector<engine::Node*> tested{job->plate(), job->commonIngredient(), job->pot(0), job->pot(1)};
    for (int i = 0; i < fc::kDishCount; ++i) tested.push_back(job->ingredient(i));
    for (std::size_t k = 0; k < tested.size(); ++k)
        for (std::size_t earlier = 0; earlier < k; ++earlier) {
            const engine::Rect box = worldBox(tested[k]);
            EXPECT_FALSE(worldBox(tested[earlier]).containsPoint(Point(box.midX(), box.midY())))
                << tested[k]->imageName() << " under " << tested[earlier]->imageName();
        }
}

// ---- Customers.

TEST_F(FoodCookingTest, ACustomerPopsUpWithHisWishAndItsRingAfterTheBubble) {
    // Customer 1: dish 3, place 768 (drawn 2), wait 5 s.
    FoodCooking* job = openJob(3, {2, 2, 0, 0, kLongest});
    ASSERT_EQ(customers(job).size(), 1u);
    engine::Node* customer = customers(job).front();
    EXPECT_EQ(customer->getTag(), 3);
    EXPECT_EQ(customer->getPosition(), Point(768, 517));
    EXPECT_EQ(customer->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(customer->getScale(), 1.0f);
    engine::Node* bubble = nodeWithImage("CA_popup.png", 1, customer);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getScale(), 1.0f);
    EXPECT_EQ(nodeWithImage("FC_Plate_0.png", 1, bubble)->getPosition(), Point(143, 85.5f));
    EXPECT_NE(nodeWithImage("FC_Plate_Item_3.png", 1, bubble), nullptr);
    EXPECT_EQ(job->ring(2)->getPosition(), job->ingredient(2)->getPosition());

    // The next comes 5 s after the first (at 6 s), to the first free place, with nothing drawn
    // for the place: its wait is the next value.
    advance(3.9);
    EXPECT_EQ(customers(job).size(), 1u);
    advance(0.2);
    ASSERT_EQ(customers(job).size(), 2u);
    EXPECT_EQ(wishes(job), (std::vector<int>{3, 1}));
    EXPECT_EQ(placesX(job), (std::vector<float>{768, 512}));
    advance(7.8);
    EXPECT_EQ(customers(job).size(), 2u) << "this one waits 8 s";
    advance(0.3);
    EXPECT_EQ(customers(job).size(), 3u);
}

// The bubble stands at full size from the start and grows with its customer; only the ring on
// the wished ingredient waits for the bubble's 0.5 s.
TEST_F(FoodCookingTest, TheBubbleGrowsWithItsCustomerAndTheRingFollowsHalfASecondLater) {
    FoodCooking* job = startJob(3, {1, 0, 0});
    advance(1.1);
    ASSERT_EQ(customers(job).size(), 1u);
    engine::Node* customer = customers(job).front();
    engine::Node* bubble = nodeWithImage("CA_popup.png", 1, customer);
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(customer->getScale(), 1.0f) << "the customer is still popping up";
    EXPECT_EQ(bubble->getScale(), 1.0f);
    EXPECT_TRUE(parked(job, 1));
    advance(0.45);
    EXPECT_EQ(bubble->getScale(), 1.0f);
    EXPECT_EQ(job->ring(1)->getPosition(), job->ingredient(1)->getPosition());
}

// With nobody standing the place is drawn; otherwise the first free one of 768, 512, 256 is
// taken and nothing is drawn.
struct PlaceCase {
    const char* name;
    std::uint32_t firstPlace;  // the value drawn for the first customer's place
    std::vector<float> places;  // where the first three stand
};

class FoodCookingPlaceTest : public FoodCookingTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(FoodCookingPlaceTest, TheFirstPlaceIsDrawnTheOthersAreTheFirstFree) {
    const PlaceCase& c = GetParam();
    // wish, place, wait for the first; then wish, wait.
    FoodCooking* job = openJob(1, {0, c.firstPlace, 0, 0, 0, 0, 0});
    advance(5.0);
    advance(5.0);
    EXPECT_EQ(placesX(job), c.places);
    EXPECT_EQ(rt().random().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Places, FoodCookingPlaceTest,
                         ::testing::Values(PlaceCase{"Left", 0, {256, 768, 512}}, PlaceCase{"Middle", 4, {512, 768, 256}},
                                           PlaceCase{"Right", 5, {768, 512, 256}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FoodCookingTest, WithThreeStandingNobodyComesUntilTheNextServe) {
    FoodCooking* job = openJob(1);
    advance(10.5);
    ASSERT_EQ(customers(job).size(), 3u);
    const std::size_t drawnBefore = rt().random().pending();
    advance(30.0);
    EXPECT_EQ(customers(job).size(), 3u);
    EXPECT_EQ(rt().random().pending(), drawnBefore) << "no arrival is armed";
    EXPECT_EQ(runningActions(job->customerLayer()), 0u);

    const std::vector<float> before = placesX(job);
    serveFirstWish(job);
    EXPECT_EQ(customers(job).size(), 3u) << "the serve calls the next customer at once";
    EXPECT_EQ(placesX(job).back(), before.front()) << "into the place just left";
    EXPECT_EQ(runningActions(job->customerLayer()), 1u);
}

// ---- The Part's touch tests, in the order touch began applies them.

TEST_F(FoodCookingTest, ADishNobodyWishesGetsTheBinWhichEmptiesThePlate) {
    // Level 2: the customers wish dish 1; dish 2 goes onto the plate.
    FoodCooking* job = openJob(2, std::vector<std::uint32_t>(20, 0));
    cookAndPlate(job, 2);
    ASSERT_NE(job->bin(), nullptr);
    EXPECT_EQ(job->bin()->getParent(), job->dish());
    EXPECT_EQ(job->bin()->imageName(), "HC_dustben2.png");
    EXPECT_EQ(job->bin()->getScale(), 0.4f);
    EXPECT_EQ(job->bin()->getPosition(), Point(90 + 150, 55));
    EXPECT_EQ(job->bin()->getLocalZOrder(), 1);
    EXPECT_EQ(runningActions(job->bin()), 1u) << "rocking";
    EXPECT_EQ(job->ring(fc::kPlateRing)->getPosition(), Point(524 + 150, 477));
    EXPECT_EQ(job->dish()->imageName(), "FC_Plate_Item_2.png");
    EXPECT_EQ(job->dish()->getOpacity(), 255);

    const int taps = tapItems();
    tapNode(job->plate());
    EXPECT_EQ(tapItems(), taps) << "the plate cannot be served";
    EXPECT_EQ(job->plate()->getTag(), 0);

    tapNode(job->bin());
    EXPECT_EQ(tapItems(), taps + 1);
    EXPECT_EQ(job->bin(), nullptr);
    EXPECT_EQ(nodesWithImage("HC_dustben2.png", job).size(), 0u);
    EXPECT_EQ(job->dish()->getOpacity(), 0) << "thrown away";
    EXPECT_TRUE(parked(job, fc::kPlateRing));
    EXPECT_EQ(job->plate()->getTag(), 0);
    EXPECT_EQ(customers(job).size(), 2u) << "nobody was sent away";
}

TEST_F(FoodCookingTest, ACustomerWhoWishesTheBinnedDishTakesTheBinAwayButNotItsRing) {
    // Level 2: customer 1 wishes dish 1 (place 256, wait 5 s), customer 2 at 6 s dish 1 (wait
    // 8 s), customer 3 at 14 s dish 2; then dish 1 (the serve's customer) and its sparkle.
    FoodCooking* job = openJob(2, {0, 0, 0, 0, kLongest, 1, kLongest, 0, kLongest, 0});
    cookAndPlate(job, 2);
    ASSERT_NE(job->bin(), nullptr);
    advance(7.0);
    EXPECT_NE(job->bin(), nullptr);
    advance(0.5);  // 14.2 s
    ASSERT_EQ(wishes(job), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(job->bin(), nullptr);
    EXPECT_EQ(job->ring(fc::kPlateRing)->getPosition(), Point(524 + 150, 477)) << "the ring stays where the bin stood";

    tapNode(job->plate());
    EXPECT_EQ(job->plate()->getTag(), 1);
    EXPECT_EQ(wishes(job), (std::vector<int>{1, 1, 1})) << "the dish-2 customer went, another came";
    EXPECT_TRUE(parked(job, fc::kPlateRing));
}

TEST_F(FoodCookingTest, AServeSendsAwayTheFirstWhoWishedTheDishWithASparkle) {
    // Level 2: wishes 2 (first), 1, 2; every wait 5 s.
    FoodCooking* job = openJob(2, {1, 0, 0, 0, 0, 1, 0, 0, 0});
    advance(10.1);
    ASSERT_EQ(wishes(job), (std::vector<int>{2, 1, 2}));
    const std::vector<float> places = placesX(job);
    cookAndPlate(job, 2);
    EXPECT_EQ(job->ring(fc::kPlateRing)->getPosition(), Point(524, 477));
    const int sparkles = engine_test::effectsPlayed(audioLog(), "Sparkle_1.mp3") +
                         engine_test::effectsPlayed(audioLog(), "Sparkle_2.mp3");
    tapNode(job->plate());
    EXPECT_EQ(job->plate()->getTag(), 1);
    EXPECT_EQ(job->dish()->getOpacity(), 0);
    EXPECT_TRUE(parked(job, fc::kPlateRing));
    EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "Sparkle_1.mp3") +
                  engine_test::effectsPlayed(audioLog(), "Sparkle_2.mp3"),
              sparkles + 1);
    const std::vector<float> after = placesX(job);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], places[1]);
    EXPECT_EQ(after[1], places[2]) << "the later dish-2 customer stays";
    EXPECT_EQ(after[2], places[0]) << "the new one takes the place left";

    tapNode(job->plate());
    EXPECT_EQ(job->plate()->getTag(), 1) << "an empty plate serves nothing";
}

TEST_F(FoodCookingTest, TheCommonIngredientServesPotAThenPotBAndNothingElse) {
    FoodCooking* job = openJob(3);
    const int taps = tapItems();
    tapNode(job->commonIngredient());
    EXPECT_EQ(tapItems(), taps) << "no pot waits";

    tapNode(job->ingredient(0));
    tapNode(job->ingredient(1));
    EXPECT_EQ(job->potState(0), fc::kPotFilling);
    EXPECT_EQ(job->potState(1), fc::kPotFilling);
    tapNode(job->commonIngredient());
    EXPECT_EQ(tapItems(), taps + 2) << "while the lids shake nothing waits";
    advance(kShake);
    EXPECT_EQ(job->ring(fc::kCommonRing)->getPosition(), job->commonIngredient()->getPosition());
    EXPECT_EQ(job->pot(0, fc::kFront)->getTag(), 0);
    EXPECT_EQ(job->pot(1, fc::kFront)->getTag(), 1);
    EXPECT_EQ(job->pot(0, fc::kContent)->imageName(), "FC_Plate_Item_1.png");
    EXPECT_TRUE(job->pot(0, fc::kContent)->isFlippedY());

    tapNode(job->commonIngredient());
    EXPECT_EQ(job->potState(0), fc::kPotCooking);
    EXPECT_EQ(job->potState(1), fc::kPotWaiting);
    EXPECT_TRUE(parked(job, fc::kCommonRing)) << "hidden though pot B still waits";
    tapNode(job->commonIngredient());
    EXPECT_EQ(job->potState(1), fc::kPotCooking);
    EXPECT_EQ(tapItems(), taps + 4);
    advance(kShake);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(job->potState(p), fc::kPotReady);
        EXPECT_FALSE(job->pot(p, fc::kContent)->isFlippedY());
        EXPECT_EQ(job->ring(fc::kPotRing + p)->getPosition(), job->pot(p)->getPosition());
        EXPECT_EQ(job->pot(p, fc::kLid)->getOpacity(), 0);
        EXPECT_EQ(job->pot(p, fc::kLid)->getRotation(), 0.0f);
    }
    EXPECT_EQ(job->pot(1, fc::kContent)->imageName(), "FC_Plate_Item_2.png");
}

TEST_F(FoodCookingTest, AReadyPotWaitsForAnEmptyPlate) {
    FoodCooking* job = openJob(3, std::vector<std::uint32_t>(40, 0));  // everybody wishes dish 1
    tapNode(job->ingredient(0));
    tapNode(job->ingredient(0));
    advance(kShake);
    tapNode(job->commonIngredient());
    tapNode(job->commonIngredient());
    advance(kShake);

    tapNode(job->pot(1));
    EXPECT_EQ(job->dish()->getTag(), 1);
    EXPECT_EQ(job->potState(1), fc::kPotEmpty);
    EXPECT_EQ(job->pot(1, fc::kContent)->getOpacity(), 0);
    EXPECT_EQ(job->pot(1, fc::kContent)->imageName(), "FC_WaterInPot.png");
    EXPECT_TRUE(parked(job, fc::kPotRing + 1));

    const int taps = tapItems();
    tapNode(job->pot(0));
    EXPECT_EQ(tapItems(), taps) << "a dish lies on the plate";
    EXPECT_EQ(job->potState(0), fc::kPotReady);
    tapNode(job->plate());
    tapNode(job->pot(0));
    EXPECT_EQ(job->potState(0), fc::kPotEmpty);
    EXPECT_EQ(job->dish()->getOpacity(), 255);
}

TEST_F(FoodCookingTest, AnIngredientGoesIntoTheFirstFreePotOnlyWhileOneIsFree) {
    FoodCooking* job = openJob(1);
    ASSERT_EQ(job->ring(0)->getPosition(), job->ingredient(0)->getPosition()) << "every customer wishes dish 1";
    const int taps = tapItems();
    tapNode(job->ingredient(1));
    EXPECT_EQ(tapItems(), taps) << "level 1 offers ingredient 1 alone";
    EXPECT_FALSE(job->pot(1)->isVisible());

    tapNode(job->ingredient(0));
    EXPECT_EQ(tapItems(), taps + 1);
    EXPECT_EQ(job->potState(0), fc::kPotFilling);
    EXPECT_EQ(job->pot(0, fc::kContent)->getOpacity(), 255);
    EXPECT_EQ(job->pot(0, fc::kLid)->getOpacity(), 255);
    EXPECT_TRUE(parked(job, 0));

    advance(4.6);  // the second customer's bubble put the ring back at 6.5 s; the pot waits
    ASSERT_EQ(job->potState(0), fc::kPotWaiting);
    ASSERT_EQ(job->ring(0)->getPosition(), job->ingredient(0)->getPosition());
    tapNode(job->ingredient(0));
    EXPECT_EQ(tapItems(), taps + 1) << "the only pot is busy";
    EXPECT_EQ(job->ring(0)->getPosition(), job->ingredient(0)->getPosition()) << "the ring stays";
}

TEST_F(FoodCookingTest, TheRingOnAWishedIngredientStaysAfterTheServeUntilItGoesIntoAPot) {
    // Level 3: the first two customers wish dish 2 (at 1 s and 6 s), then everybody dish 1.
    std::vector<std::uint32_t> randoms{1, 0, 0, 1, kLongest};
    randoms.resize(40, 0);
    FoodCooking* job = openJob(3, randoms);
    tapNode(job->ingredient(1));
    tapNode(job->ingredient(1));
    EXPECT_TRUE(parked(job, 1));
    advance(kShake);
    tapNode(job->commonIngredient());
    tapNode(job->commonIngredient());
    advance(kShake);
    ASSERT_EQ(wishes(job), (std::vector<int>{2, 2}));
    EXPECT_EQ(job->ring(1)->getPosition(), job->ingredient(1)->getPosition()) << "put back by the second bubble";

    for (int p = 0; p < 2; ++p) {
        tapNode(job->pot(p));
        tapNode(job->plate());
    }
    ASSERT_EQ(job->plate()->getTag(), 2);
    const std::vector<int> left = wishes(job);
    ASSERT_EQ(std::count(left.begin(), left.end(), 2), 0) << "nobody wishes dish 2 now";
    advance(10.0);
    EXPECT_EQ(job->ring(1)->getPosition(), job->ingredient(1)->getPosition());
    tapNode(job->ingredient(1));
    EXPECT_EQ(job->potState(0), fc::kPotFilling);
    EXPECT_TRUE(parked(job, 1));
}

// ---- The frame: leaving, input, and what goes on under the popup.

// The serve that ends the job still calls a customer, who pops in with the end burst, and the
// arrivals already armed keep running under the popup.
TEST_F(FoodCookingTest, CustomersStillComeAtTheEndAndUnderThePopup) {
    FoodCooking* job = openJob(1);
    for (int served = 1; served < fc::dishesToServe(1); ++served) serveFirstWish(job);
    cookAndPlate(job, 1);
    const std::size_t standing = customers(job).size();
    tapNode(job->plate());
    ASSERT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_EQ(customers(job).size(), standing);
    EXPECT_LT(customers(job).back()->getScale(), 1.0f) << "a new customer pops in";
    advance(1.0);
    ASSERT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
    EXPECT_GE(runningActions(job->customerLayer()), 1u) << "an arrival is armed under the popup";

    const int taps = tapItems();
    tapNode(job->ingredient(0));
    backKey();
    EXPECT_EQ(tapItems(), taps) << "the job is latched";
    EXPECT_EQ(job->potState(0), fc::kPotEmpty);
    EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
}

// Leaving at any point of play stores nothing; the home press bounces first, the back key
// leaves at once.
struct LeaveCase {
    const char* name;
    double playFor;  // seconds of play after input comes, 0 for none
    bool cookFirst;
    bool byBackKey;
};

class FoodCookingLeaveTest : public FoodCookingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FoodCookingLeaveTest, HomeAndBackLeaveForTheMapStoringNothing) {
    const LeaveCase& c = GetParam();
    FoodCooking* job = openJob(3);
    if (c.cookFirst) tapNode(job->ingredient(0));
    advance(c.playFor);
    const std::size_t writes = settingsLog().size();
    if (c.byBackKey) {
        backKey();
    } else {
        tapNode(job->homeButton());
        EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "TapButton.mp3"), 1);
        advance(0.45);
    }
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    auto* fade = dynamic_cast<engine::TransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    bool toMap = false;
    for (engine::Node* child : fade->getInScene()->getChildren()) toMap = toMap || dynamic_cast<LevelMap*>(child);
    EXPECT_TRUE(toMap);
    EXPECT_EQ(settingsLog().size(), writes);
}

INSTANTIATE_TEST_SUITE_P(Leaves, FoodCookingLeaveTest,
                         ::testing::Values(LeaveCase{"HomeAtOnce", 0, false, false}, LeaveCase{"BackAtOnce", 0, false, true},
                                           LeaveCase{"HomeWhileTheLidShakes", 1.0, true, false},
                                           LeaveCase{"BackWhileTheLidShakes", 1.0, true, true},
                                           LeaveCase{"BackWithThreeStanding", 12.0, true, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FoodCookingTest, NothingReachesTheJobInItsFirstTwoSeconds) {
    whichLevel = 15;
    rt().sceneManager().replaceScene(job_table::createJobScene(15));
    frames(1);
    FoodCooking* job = runningLayer<FoodCooking>();
    ASSERT_NE(job, nullptr) << "the job table starts food cooking";
    advance(1.5);
    tapNode(job->ingredient(0));
    backKey();
    EXPECT_EQ(job->potState(0), fc::kPotEmpty);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    advance(0.5);
    tapNode(job->ingredient(0));
    EXPECT_EQ(job->potState(0), fc::kPotFilling);
}

// In a portrait window the back wall, the counter and the customers' places move.
class FoodCookingPortraitTest : public FoodCookingTest {
protected:
    FoodCookingPortraitTest() : FoodCookingTest(engine::Size(768, 1024)) {}
};

TEST_F(FoodCookingPortraitTest, ThePlacesFollowThePortraitLayout) {
    FoodCooking* job = openJob(1, {0, 1, 0, 0, 0, 0, 0});
    advance(10.1);
    EXPECT_EQ(nodeWithImage("CA_bg.jpg", 1, job)->getPosition(), Point(384, 512));
    EXPECT_EQ(job->background()->getPosition(), Point(384, 0));
    EXPECT_EQ(placesX(job), (std::vector<float>{384, 640, 128}));
}

}  // namespace
