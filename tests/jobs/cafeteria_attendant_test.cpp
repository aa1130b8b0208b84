// The cafeteria played as a player plays it: each customer walks in, the ordered item is
// dragged from the shelves onto him, and the last delivery of the level ends in the popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "jobs/household/CafeteriaAttendant.h"
#include "jobs/household/CafeteriaAttendantData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace ca = cafeteria;

// Where the finger brings a copy to hand it over: its box (anchored at the bottom centre) then
// lies over the counter's delivery rectangle.
constexpr Point kOverTheCounter{494, 540};

// The five values genreter draws: red, green and blue (each 50 + value % 206), the mirror (odd:
// mirrored), then the order (value % 47 + 1).
std::vector<std::uint32_t> customer(int order, std::uint32_t mirror = 0, std::uint32_t red = 0, std::uint32_t green = 0,
                                    std::uint32_t blue = 0) {
    return {red, green, blue, mirror, std::uint32_t(order - 1)};
}

class CafeteriaTest : public engine_test::ShellFixture {
protected:
    // Job 9 at level L as the job map starts it; `randoms` go to the first customers (and the
    // sparkle of each delivery between them). With input, 2.0 s later.
    CafeteriaAttendant* openJob(int level, std::vector<std::uint32_t> randoms = {}, bool withInput = true) {
        whichLevel = 9;
        rewardValue = economy::dressPrice(9);
        settings().setInteger(keys::userLevelAt(9), level - 1);
        if (!randoms.empty()) scriptRandom(std::move(randoms));
        rt().sceneManager().replaceScene(CafeteriaAttendant::createScene());
        frames(1);
        CafeteriaAttendant* job = runningLayer<CafeteriaAttendant>();
        EXPECT_NE(job, nullptr);
        if (withInput) advance(2.0);
        return job;
    }
    Point world(CafeteriaAttendant* job, Point layerPoint) { return job->convertToWorldSpace(layerPoint); }
    bool boyWaitsAtTheCounter(CafeteriaAttendant* job) {
        return job->boy()->getPosition() == ca::kCounter && runningActions(job->boy()) == 0;
    }
    void waitForCustomer(CafeteriaAttendant* job) {
        for (int i = 0; i < 600 && !boyWaitsAtTheCounter(job); ++i) frames(1);
        ASSERT_TRUE(boyWaitsAtTheCounter(job));
    }
    // Finger down on the shelf item, then over the counter; the finger stays down.
    void carryToCounter(CafeteriaAttendant* job, int item) {
        const Point from = world(job, ca::itemPoint(item));
        const Point to = world(job, kOverTheCounter);
        down(from.x, from.y);
        move((from.x + to.x) / 2, (from.y + to.y) / 2);
        move(to.x, to.y);
    }
    void release(CafeteriaAttendant* job) {
        const Point at = world(job, kOverTheCounter);
        up(at.x, at.y);
    }
    // The waiting customer gets what he ordered; then the copy's half second and the pause
    // before the next customer.
    void serve(CafeteriaAttendant* job) {
        waitForCustomer(job);
        carryToCounter(job, job->order());
        release(job);
        advance(1.5);
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
};

class CafeteriaLevelTest : public CafeteriaTest, public ::testing::WithParamInterface<int> {};

TEST_P(CafeteriaLevelTest, ServesTheLevelsCustomersAndEndsOnceInThePopup) {
    const int level = GetParam();
    const int customers = ca::customersFor(level);
    CafeteriaAttendant* job = openJob(level);
    ASSERT_EQ(job->level(), level);
    for (int served = 1; served <= customers; ++served) {
        SCOPED_TRACE(served);
        EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
        EXPECT_EQ(job->customers(), served);
        serve(job);
        EXPECT_EQ(sparkles(), served);
    }
    EXPECT_EQ(played("ViewDone.mp3"), 2) << "two big bursts at the same moment";
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_EQ(job->dragCopy()->getPosition(), JobScene::kParkPoint);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->reward(), economy::dressPrice(9) + 20 * level);
    advance(3.0);
    EXPECT_EQ(job->customers(), customers) << "no further customer comes";
    EXPECT_EQ(job->boy()->getPosition(), ca::kBoyOutLeft) << "the last boy walked out";
    EXPECT_EQ(played("ViewDone.mp3"), 2);
    EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);

    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(9)), level);
}

INSTANTIATE_TEST_SUITE_P(Levels, CafeteriaLevelTest, ::testing::Range(1, 6));

TEST_F(CafeteriaTest, TheRoomTheShelvesAndTheHomeButtonStandWhereTheyBelong) {
    CafeteriaAttendant* job = openJob(1, {}, false);
    EXPECT_EQ(job->homeButton()->getPosition(), Point(-75.1f, 713)) << "155 - 1.77 x 130, not -75";
    EXPECT_EQ(job->background()->imageName(), "CA_bg.jpg");
    // The front of the room is drawn over the boy.
    const auto drawn = allNodes(job);
    const auto at = [&](const engine::Node* node) { return std::find(drawn.begin(), drawn.end(), node) - drawn.begin(); };
    EXPECT_LT(at(job->boy()), at(job->foreground()));
    EXPECT_EQ(job->foreground()->imageName(), "CA_bg1.png");
    EXPECT_EQ(job->bubble()->getScale(), 0.0f);
    EXPECT_EQ(job->bubble()->getAnchorPoint(), ca::kBubbleAnchor);
    EXPECT_EQ(job->orderPicture()->getParent(), job->bubble());
    EXPECT_EQ(job->orderPicture()->getPosition(), ca::kOrderPicturePosition);
    for (int i = 1; i <= ca::kItemCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(job->item(i), nullptr);
        EXPECT_EQ(job->item(i)->imageName(), "CA_item_" + std::to_string(i) + ".png");
        EXPECT_EQ(job->item(i)->getPosition(), ca::itemPoint(i));
    }
    EXPECT_EQ(job->item(0), nullptr);
    EXPECT_EQ(job->item(48), nullptr);
    EXPECT_FALSE(job->dragCopy()->isVisible());
    EXPECT_EQ(job->dragCopy()->getAnchorPoint(), Point(0.5f, 0.0f));
}

// The first customer is called at once: he walks in from the right in the look drawn for him and
// reaches the counter when input comes on; only then does his bubble pop up.
TEST_F(CafeteriaTest, TheFirstCustomerWalksInAndHisBubbleShowsWhenHeArrives) {
    CafeteriaAttendant* job = openJob(1, customer(47, 3, 0, 205, 100), false);
    EXPECT_EQ(job->customers(), 1);
    EXPECT_EQ(job->order(), 47);
    EXPECT_EQ(job->orderPicture()->imageName(), "CA_item_47.png");
    advance(0.5);
    EXPECT_EQ(job->boy()->getPosition(), ca::kBoyOutLeft) << "the first time he is already out";
    EXPECT_EQ(job->boy()->getColor(), (engine::Color3B{255, 255, 255}));
    advance(0.55);
    EXPECT_GT(job->boy()->getPositionX(), 1000.0f);
    EXPECT_EQ(job->boy()->getColor(), (engine::Color3B{50, 255, 150}));
    EXPECT_TRUE(job->boy()->isFlippedX());
    EXPECT_EQ(played("PopupOpen.mp3"), 0);
    EXPECT_EQ(job->bubble()->getScale(), 0.0f);
    advance(0.95);
    EXPECT_EQ(job->boy()->getPosition(), ca::kCounter);
    EXPECT_EQ(played("PopupOpen.mp3"), 1);
    advance(0.2);
    EXPECT_EQ(job->bubble()->getScale(), 1.0f);
}

// The order picture is at most 120 units high; the mirror follows each customer's own draw.
TEST_F(CafeteriaTest, EachCustomerGetsHisOwnLookAndOrderPicture) {
    struct Case {
        int order;
        std::uint32_t mirror;
        float pictureScale;
    };
    std::vector<std::uint32_t> randoms;
    const std::vector<Case> cases{{47, 1, 0.8f}, {5, 2, 1.0f}, {12, 7, 1.0f}};
    for (const Case& c : cases) {
        const auto values = customer(c.order, c.mirror, 10, 20, 30);
        randoms.insert(randoms.end(), values.begin(), values.end());
        randoms.push_back(0);  // the delivery's sparkle
    }
    CafeteriaAttendant* job = openJob(1, randoms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        waitForCustomer(job);
        EXPECT_EQ(job->order(), c.order);
        EXPECT_EQ(job->orderPicture()->imageName(), "CA_item_" + std::to_string(c.order) + ".png");
        EXPECT_FLOAT_EQ(job->orderPicture()->getScale(), c.pictureScale);
        EXPECT_EQ(job->boy()->isFlippedX(), (c.mirror & 1u) != 0);
        EXPECT_EQ(job->boy()->getColor(), (engine::Color3B{60, 70, 80}));
        serve(job);
    }
}

TEST_F(CafeteriaTest, ARightItemIsTakenOnlyOnceTheBoyHasArrived) {
    CafeteriaAttendant* job = openJob(1, [] {
        auto values = customer(3);
        values.push_back(0);
        const auto second = customer(30);
        values.insert(values.end(), second.begin(), second.end());
        return values;
    }());
    serve(job);
    // The second customer is on his way in.
    advance(1.5);
    ASSERT_NE(job->boy()->getPosition(), ca::kCounter);
    ASSERT_EQ(job->order(), 30);
    carryToCounter(job, 30);
    EXPECT_EQ(job->dragCopy()->getOpacity(), 254) << "carried on, not taken";
    release(job);
    EXPECT_FALSE(job->dragCopy()->isVisible());
    EXPECT_EQ(sparkles(), 1);

    advance(0.4);
    waitForCustomer(job);
    carryToCounter(job, 30);
    EXPECT_EQ(job->dragCopy()->getOpacity(), 253);
    EXPECT_EQ(job->dragCopy()->getPosition(), ca::kDeliveredCopy);
    EXPECT_EQ(job->order(), 0);
    EXPECT_EQ(sparkles(), 2);
    release(job);
    advance(0.2);
    EXPECT_EQ(job->bubble()->getScale(), 0.0f);
    advance(0.3);
    EXPECT_FALSE(job->dragCopy()->isVisible());
}

TEST_F(CafeteriaTest, AWrongItemIsNotTakenAndItsReleaseHoldsTouchesForFourTenths) {
    CafeteriaAttendant* job = openJob(1, customer(3));
    waitForCustomer(job);
    const int taps = played("TapItem.mp3");
    carryToCounter(job, 4);
    EXPECT_EQ(played("TapItem.mp3"), taps + 1);
    EXPECT_EQ(job->picked(), 4);
    EXPECT_EQ(job->dragCopy()->imageName(), "CA_item_4.png");
    EXPECT_EQ(job->dragCopy()->getOpacity(), 254);
    release(job);
    EXPECT_EQ(sparkles(), 0);
    EXPECT_FALSE(job->dragCopy()->isVisible());
    EXPECT_EQ(job->dragCopy()->getOpacity(), 255);
    EXPECT_EQ(job->dragCopy()->getPosition(), ca::itemPoint(4));
    EXPECT_EQ(job->item(4)->getPosition(), ca::itemPoint(4)) << "the shelf item never moved";
    EXPECT_EQ(job->order(), 3);

    advance(0.3);
    tapNode(job->item(3));
    EXPECT_EQ(played("TapItem.mp3"), taps + 1) << "touches are off for 0.4 s";
    advance(0.1);
    carryToCounter(job, 3);
    EXPECT_EQ(played("TapItem.mp3"), taps + 2);
    EXPECT_EQ(sparkles(), 1);
}

TEST_F(CafeteriaTest, WhereShelfItemsOverlapTheLowerNumberIsPicked) {
    CafeteriaAttendant* job = openJob(1);
    const Point between{570, 370};
    ASSERT_TRUE(job->item(23)->getBoundingBox().containsPoint(between));
    ASSERT_TRUE(job->item(42)->getBoundingBox().containsPoint(between));
    const Point at = world(job, between);
    down(at.x, at.y);
    EXPECT_EQ(job->picked(), 23);
    up(at.x, at.y);
}

TEST_F(CafeteriaTest, NoItemIsPickedBeforeInputComesOn) {
    CafeteriaAttendant* job = openJob(1, {}, false);
    advance(1.9);
    tapNode(job->item(1));
    EXPECT_EQ(played("TapItem.mp3"), 0);
    advance(0.1);
    tapNode(job->item(1));
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(job->picked(), 1);
}

// A served boy waits 1.5 s at the counter before he turns to go. Neither then, nor in the frame
// in which the next customer is called and the boy has not yet moved, does a copy over him count
// as a delivery: one customer takes one item, and the last customer ends the job once.
TEST_F(CafeteriaTest, AServedBoyTakesNothingMoreAndTheLastDeliveryEndsTheJobOnce) {
    std::vector<std::uint32_t> randoms;
    for (int k = 1; k <= ca::customersFor(1); ++k) {
        const auto values = customer(12);
        randoms.insert(randoms.end(), values.begin(), values.end());
        randoms.push_back(0);
    }
    CafeteriaAttendant* job = openJob(1, randoms);
    serve(job);
    ASSERT_EQ(sparkles(), 1);

    // Second customer, same order: served, then the same item brought again at once.
    waitForCustomer(job);
    carryToCounter(job, 12);
    release(job);
    ASSERT_EQ(sparkles(), 2);
    carryToCounter(job, 12);
    EXPECT_EQ(job->dragCopy()->getOpacity(), 254) << "the served boy takes no second copy";
    // Held over him until the next customer is called: the boy still stands at the counter.
    const int called = job->customers();
    for (int i = 0; i < 120 && job->customers() == called; ++i) frames(1);
    ASSERT_EQ(job->customers(), called + 1);
    ASSERT_EQ(job->boy()->getPosition(), ca::kCounter);
    ASSERT_EQ(job->order(), 12);
    const Point over = world(job, kOverTheCounter + Point(1, 0));
    move(over.x, over.y);
    EXPECT_EQ(job->dragCopy()->getOpacity(), 254) << "the boy who turns to go takes nothing";
    EXPECT_EQ(sparkles(), 2);
    release(job);

    while (job->customers() < ca::customersFor(1)) serve(job);
    waitForCustomer(job);
    carryToCounter(job, 12);
    release(job);
    carryToCounter(job, 12);
    release(job);
    advance(0.5);
    carryToCounter(job, 12);
    release(job);
    advance(3.0);
    EXPECT_EQ(played("ViewDone.mp3"), 2) << "one end, with its two bursts";
    EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
    backKey();
    advance(0.1 + 0.5 + 1.0);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
}

// Home and the back key lead to the map at any point of play, and store nothing.
class CafeteriaLeaveTest : public CafeteriaTest, public ::testing::WithParamInterface<std::tuple<double, bool>> {};

TEST_P(CafeteriaLeaveTest, HomeAndTheBackKeyLeaveForTheMap) {
    const auto [seconds, backKeyUsed] = GetParam();
    CafeteriaAttendant* job = openJob(2);
    advance(seconds);
    const std::size_t writes = settingsLog().size();
    if (backKeyUsed) {
        backKey();
        EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 1);
        frames(1);
    } else {
        tapNode(job->homeButton());
        EXPECT_EQ(played("TapButton.mp3"), 1);
        EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0);
        advance(0.4);
    }
    EXPECT_TRUE(fadingTo<LevelMap>());
    advance(1.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_TRUE(engine_test::writesSince(settingsLog(), writes).empty());
}

// At input, while the boy waits, mid-way through the next customer's walk.
INSTANTIATE_TEST_SUITE_P(Moments, CafeteriaLeaveTest,
                         ::testing::Combine(::testing::Values(0.0, 0.7, 4.0), ::testing::Bool()));

// The end latches the job: the back key during the end's bursts neither leaves nor ends it again.
TEST_F(CafeteriaTest, TheBackKeyDuringTheEndIsIgnored) {
    CafeteriaAttendant* job = openJob(1);
    for (int k = 1; k < ca::customersFor(1); ++k) serve(job);
    waitForCustomer(job);
    carryToCounter(job, job->order());
    release(job);
    advance(0.6);
    ASSERT_EQ(job->homeButton()->getOpacity(), 254);
    backKey();
    frames(1);
    EXPECT_FALSE(fadingTo<LevelMap>());
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0);
    advance(1.0);
    EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
    EXPECT_EQ(runningLayer<CafeteriaAttendant>(), job);
}

}  // namespace
