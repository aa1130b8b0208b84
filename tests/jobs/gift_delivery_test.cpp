// Gift delivery played as a player plays it: the wished box dragged out of the side panel onto
// the thought bubble, at every level to the popup; the panel shut and opened by its tab.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/sprite.h"
#include "jobs/household/GiftDelivery.h"
#include "jobs/household/GiftDeliveryData.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace gd = gift_delivery;

class GiftDeliveryTest : public engine_test::ShellFixture {
protected:
    // Job 7 at level L as the job table starts it; `randoms` go to the first wishes and places.
    GiftDelivery* openJob(int level, std::vector<std::uint32_t> randoms = {}) {
        whichLevel = 7;
        rewardValue = 230;
        settings().setInteger(keys::userLevelAt(7), level - 1);
        if (!randoms.empty()) scriptRandom(std::move(randoms));
        rt().sceneManager().replaceScene(job_table::createJobScene(7));
        frames(1);
        GiftDelivery* job = runningLayer<GiftDelivery>();
        EXPECT_NE(job, nullptr);
        return job;
    }
    // Opened, with input and the first bubble up and the panel open again.
    GiftDelivery* openJobReady(int level, std::vector<std::uint32_t> randoms = {}) {
        GiftDelivery* job = openJob(level, std::move(randoms));
        advance(2.0);
        return job;
    }
    Point centreOf(const engine::Node* node) const {
        const engine::Rect box = worldBox(node);
        return Point(box.midX(), box.midY());
    }
    Point bubblePoint(GiftDelivery* job) const { return job->convertToWorldSpace(job->bubble()->getPosition()); }
    // Drags box k from the panel to the bubble's point and lifts the finger there.
    void dragBoxToBubble(GiftDelivery* job, int k) { drag({centreOf(job->box(k)), bubblePoint(job)}, 0.3); }
    // Waits for the panel to come back, then delivers the wished box.
    void deliver(GiftDelivery* job) {
        advance(0.3);
        ASSERT_TRUE(job->panelOpen());
        dragBoxToBubble(job, job->wish());
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
};

struct LevelCase {
    int level;
    int deliveries;
};

class GiftDeliveryLevelTest : public GiftDeliveryTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GiftDeliveryLevelTest, DeliversTheLevelsWishesThenThePopupAndShopStoresTheNextLevel) {
    const LevelCase& c = GetParam();
    GiftDelivery* job = openJobReady(c.level);
    ASSERT_EQ(job->level(), c.level);
    for (int k = 1; k <= gd::kBoxCount; ++k) {
        SCOPED_TRACE(k);
        const std::string image = "GD_giftBox_" + std::to_string(k) + ".png";
        EXPECT_EQ(nodesWithImage(image, job->panel()).size(), k <= c.level ? 1u : 0u);
        EXPECT_EQ(job->box(k) != nullptr, k <= c.level);
    }

    for (int delivery = 1; delivery <= c.deliveries; ++delivery) {
        SCOPED_TRACE(delivery);
        EXPECT_GE(job->wish(), 1);
        EXPECT_LE(job->wish(), c.level);
        EXPECT_EQ(job->bubble()->getTag(), delivery);
        EXPECT_EQ(played("ViewDone.mp3"), 0);
        deliver(job);
        EXPECT_EQ(sparkles(), delivery);
    }
    EXPECT_EQ(job->bubble()->getTag(), gd::endingBubble(c.level));
    EXPECT_EQ(played("PopupOpen.mp3"), c.deliveries + 1) << "the last bubble is placed too";
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(0.5);
    EXPECT_EQ(job->bubble()->getScale(), 0.0f) << "the last bubble never pops up";
    EXPECT_FALSE(job->panelOpen());
    EXPECT_EQ(job->panel()->getPosition(), job->panelPosition(false)) << "the panel stays shut";
    advance(0.5);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->reward(), 230 + 20 * c.level);

    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(7)), c.level);
    advance(2.5);
    EXPECT_NE(runningLayer<DressupView>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, GiftDeliveryLevelTest,
                         ::testing::Values(LevelCase{1, 14}, LevelCase{2, 19}, LevelCase{3, 24}, LevelCase{4, 29},
                                           LevelCase{5, 34}),
                         [](const auto& param) { return "Level" + std::to_string(param.param.level); });

TEST_F(GiftDeliveryTest, TheFirstBubblePopsUpASecondInWithTheDrawnWishAtTheDrawnPlace) {
    // Wish (7 mod 3) + 1 = 2 at place 43 mod 30 = 13.
    GiftDelivery* job = openJob(3, {7, 43});
    engine::Sprite* bubble = job->bubble();
    EXPECT_EQ(bubble->getPosition(), JobScene::kParkPoint);
    EXPECT_EQ(bubble->getScale(), 0.0f);
    EXPECT_EQ(bubble->getAnchorPoint(), gd::kBubbleAnchor);
    EXPECT_EQ(bubble->getTag(), 0);
    advance(0.95);
    EXPECT_EQ(played("PopupOpen.mp3"), 0);
    advance(0.1);
    EXPECT_EQ(played("PopupOpen.mp3"), 1);
    EXPECT_EQ(job->wish(), 2);
    EXPECT_EQ(bubble->getPosition(), gd::kPlaces[13]);
    EXPECT_EQ(bubble->getTag(), 1);
    EXPECT_EQ(job->wishBox()->imageName(), "GD_giftBox_2.png");
    EXPECT_EQ(job->wishBox()->getParent(), bubble);
    EXPECT_EQ(job->wishBox()->getPosition(), gd::kWishBoxPosition);
    EXPECT_EQ(job->wishBox()->getScale(), gd::kWishBoxScale);
    EXPECT_LT(bubble->getScale(), 1.0f);
    advance(0.2);
    EXPECT_EQ(bubble->getScale(), 1.0f);
    drag({centreOf(job->box(2)), bubblePoint(job)}, 0.3);
    EXPECT_EQ(played("TapItem.mp3"), 0) << "no input before 2.0 s";
    EXPECT_EQ(bubble->getTag(), 1);
    // The place is the bubble's point near its bottom, 31 % from its left.
    const engine::Rect box = bubble->getBoundingBox();
    EXPECT_NEAR(box.minX() + 0.31f * box.size.width, gd::kPlaces[13].x, 0.01f);
    EXPECT_NEAR(box.minY() + 0.032f * box.size.height, gd::kPlaces[13].y, 0.01f);
}

// The tab shuts and opens the panel; shut, the tab stays on screen. While the panel slides, a
// touch on the tab is no tab tap.
TEST_F(GiftDeliveryTest, TheTabShutsAndOpensThePanel) {
    GiftDelivery* job = openJobReady(2);
    EXPECT_EQ(job->panel()->getPosition(), Point(130 + 919, 384));
    EXPECT_EQ(job->panel()->getOpacity(), 150);
    EXPECT_EQ(job->panel()->getLocalZOrder(), 1);
    EXPECT_EQ(job->tab()->getParent(), job->panel());
    EXPECT_EQ(job->tab()->getPosition(), gd::kTabPosition);
    EXPECT_TRUE(job->panelOpen());

    tapNode(job->tab());
    EXPECT_EQ(played("TapButton.mp3"), 1);
    EXPECT_FALSE(job->panelOpen());
    EXPECT_TRUE(job->tab()->isFlippedX());
    tapNode(job->tab());  // the panel is still sliding
    EXPECT_EQ(played("TapButton.mp3"), 1);
    EXPECT_FALSE(job->panelOpen());
    advance(0.2);
    EXPECT_EQ(job->panel()->getPosition(), Point(130 + 1119, 384));
    const engine::Rect shutTab = worldBox(job->tab());
    EXPECT_GE(shutTab.minX(), 0.0f);
    EXPECT_LE(shutTab.maxX(), 1024.0f) << "the shut panel's tab is on screen";
    EXPECT_GE(worldBox(job->box(1)).minX(), 1024.0f) << "the boxes are off screen";

    tapNode(job->tab());
    EXPECT_EQ(played("TapButton.mp3"), 2);
    EXPECT_TRUE(job->panelOpen());
    EXPECT_FALSE(job->tab()->isFlippedX());
    advance(0.2);
    EXPECT_EQ(job->panel()->getPosition(), job->panelPosition(true));
    EXPECT_EQ(played("TapItem.mp3"), 0);
}

TEST_F(GiftDeliveryTest, AWrongBoxDoesNothingAndAReleaseWithoutDeliveryPutsItBack) {
    // Wish 2 at place 13; after the right delivery, the sparkle's sound, then wish 1 at place 13.
    GiftDelivery* job = openJobReady(3, {7, 43, 0, 3, 13});
    ASSERT_EQ(job->wish(), 2);
    engine::Sprite* copy = job->dragCopy();
    EXPECT_EQ(copy->getLocalZOrder(), 2);

    down(centreOf(job->box(1)).x, centreOf(job->box(1)).y);
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(copy->imageName(), "GD_giftBox_1.png");
    EXPECT_EQ(copy->getOpacity(), 254);
    EXPECT_FALSE(job->panelOpen()) << "shut at the pick";
    const Point target = bubblePoint(job);
    move(target.x, target.y);
    EXPECT_EQ(copy->getPosition(), job->bubble()->getPosition()) << "the copy follows the finger";
    EXPECT_EQ(job->bubble()->getTag(), 1) << "a wrong box over the bubble does nothing";
    EXPECT_EQ(sparkles(), 0);
    up(target.x, target.y);
    EXPECT_EQ(copy->getPosition(), JobScene::kParkPoint);
    EXPECT_EQ(copy->getOpacity(), 255);
    EXPECT_TRUE(job->panelOpen()) << "opened again at the release";

    advance(0.2);
    down(centreOf(job->box(2)).x, centreOf(job->box(2)).y);
    EXPECT_EQ(copy->imageName(), "GD_giftBox_2.png");
    move(target.x + 40, target.y - 40);
    EXPECT_EQ(job->bubble()->getTag(), 2) << "delivered during the drag, the finger still down";
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(copy->getPosition(), JobScene::kParkPoint);
    EXPECT_EQ(job->wish(), 1);
    EXPECT_EQ(job->bubble()->getPosition(), gd::kPlaces[13]) << "the same place may come twice";
    EXPECT_EQ(job->bubble()->getScale(), 0.0f) << "popping up afresh";
    up(target.x + 40, target.y - 40);
    EXPECT_FALSE(job->panelOpen()) << "the release after a delivery leaves the panel to the bubble";
    advance(0.2);
    EXPECT_TRUE(job->panelOpen()) << "opened when the new bubble has popped up";
    EXPECT_EQ(job->bubble()->getScale(), 1.0f);
}

// A slide that starts while another runs takes over from it: the panel ends where its tab says,
// after a quick tap on a box (shut, then open at once) and after a pick during an opening.
TEST_F(GiftDeliveryTest, ThePanelEndsWhereItsTabSaysWhenSlidesOverlap) {
    GiftDelivery* job = openJobReady(2);
    tapNode(job->box(2));
    EXPECT_TRUE(job->panelOpen());
    advance(0.3);
    EXPECT_EQ(job->panel()->getPosition(), job->panelPosition(true));

    tapNode(job->tab());
    advance(0.3);
    tapNode(job->tab());
    frames(3);
    ASSERT_TRUE(job->panelOpen());
    const Point box = centreOf(job->box(1));
    down(box.x, box.y);
    EXPECT_FALSE(job->panelOpen());
    advance(0.3);
    EXPECT_EQ(job->panel()->getPosition(), job->panelPosition(false));
    up(box.x, box.y);
    advance(0.3);
    EXPECT_EQ(job->panel()->getPosition(), job->panelPosition(true));

    // A child's quick taps on a box, one a frame: were the slides added up, the panel would end
    // with its tab and its boxes past the right edge, and nothing could open it again.
    for (int k = 0; k < 3; ++k) {
        down(box.x, box.y);
        up(box.x, box.y);
    }
    advance(0.3);
    EXPECT_TRUE(job->panelOpen());
    EXPECT_EQ(job->panel()->getPosition(), job->panelPosition(true));
    EXPECT_LE(worldBox(job->tab()).maxX(), 1024.0f);
    EXPECT_LE(worldBox(job->box(1)).maxX(), 1024.0f);
}

TEST_F(GiftDeliveryTest, AtLevelOneEveryWishIsBoxOne) {
    GiftDelivery* job = openJobReady(1, {0xFFFFFFFFu, 5});
    EXPECT_EQ(job->wish(), 1);
    EXPECT_EQ(job->bubble()->getPosition(), gd::kPlaces[5]);
    EXPECT_EQ(job->box(2), nullptr);
    EXPECT_EQ(job->wishBox()->imageName(), "GD_giftBox_1.png");
}

// Home and the back key at moments of play: before input, with the first bubble up, while a box
// is dragged, with the panel shut by its tab, and once the job is over.
enum class Moment { BeforeInput, BubbleUp, Dragging, PanelShut, AfterTheEnd };

struct LeaveCase {
    const char* name;
    Moment moment;
    bool byHome;
    bool leaves;
};

class GiftDeliveryLeaveTest : public GiftDeliveryTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Plays level 1 up to the moment.
    void playUntil(GiftDelivery* job, Moment moment) {
        advance(1.5);
        if (moment == Moment::BeforeInput) return;
        advance(0.5);
        if (moment == Moment::BubbleUp) return;
        if (moment == Moment::Dragging) {
            down(centreOf(job->box(1)).x, centreOf(job->box(1)).y);
            move(500, 700);  // no place is this close
            return;
        }
        if (moment == Moment::PanelShut) {
            tapNode(job->tab());
            advance(0.3);
            return;
        }
        for (int delivery = 1; delivery <= gd::deliveriesAtLevel(1); ++delivery) deliver(job);
        ASSERT_EQ(played("ViewDone.mp3"), 1);
    }
};

TEST_P(GiftDeliveryLeaveTest, LeavesForTheMapOnlyWhileTheJobTakesInput) {
    const LeaveCase& c = GetParam();
    GiftDelivery* job = openJob(1);
    expectLeavingForTheMap(job, c.byHome, c.leaves, [&] { playUntil(job, c.moment); });
}

INSTANTIATE_TEST_SUITE_P(Moments, GiftDeliveryLeaveTest,
                         ::testing::Values(LeaveCase{"HomeBeforeInput", Moment::BeforeInput, true, false},
                                           LeaveCase{"BackBeforeInput", Moment::BeforeInput, false, false},
                                           LeaveCase{"HomeWithTheBubbleUp", Moment::BubbleUp, true, true},
                                           LeaveCase{"BackWithTheBubbleUp", Moment::BubbleUp, false, true},
                                           LeaveCase{"BackWhileDragging", Moment::Dragging, false, true},
                                           LeaveCase{"HomeWithThePanelShut", Moment::PanelShut, true, true},
                                           LeaveCase{"BackWithThePanelShut", Moment::PanelShut, false, true},
                                           LeaveCase{"HomeAfterTheEnd", Moment::AfterTheEnd, true, false},
                                           LeaveCase{"BackAfterTheEnd", Moment::AfterTheEnd, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
