// The congratulation popup that ends every job: the reward it shows, what Shop stores, Replay
// and the back key.

#include <gtest/gtest.h>

#include "engine/label.h"
#include "engine/sprite.h"
#include "jobs/JobScene.h"
#include "jobs/household/DishWasher.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/globals.h"
#include "shell/screen_factory.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::SettingsWrite;

// The inherited constructors let a derived fixture choose another screen size, as the portrait one
// does.
class CongratulationPopupTest : public engine_test::ShellFixture {
protected:
    using ShellFixture::ShellFixture;

    // A finished job of that number (its bare frame) with the popup added as a job adds it.
    CongratulationPopup* openPopup(int job, int paid, int storedLevel) {
        // The job number, the price and the stored level have to be in place before the popup is
        // built, because its level and reward are worked out from them.
        whichLevel = job;
        rewardValue = paid;
        settings().setInteger(keys::userLevelAt(job), storedLevel);
        rt().sceneManager().replaceScene(JobScene::createScene(job));
        // The scene replacement takes effect on this frame; before it, the running layer would
        // still be the old one.
        frames(1);
        jobLayer = runningLayer<JobScene>();
        EXPECT_NE(jobLayer, nullptr);
        CongratulationPopup* popup = createLayer<CongratulationPopup>();
        jobLayer->addChild(popup, JobScene::kPopupZOrder);
        frames(1);
        return popup;
    }
    // A plain pointer that owns nothing: it holds good only while the job's scene is alive, and a
    // test that leaves the scene must not use it afterwards.
    JobScene* jobLayer = nullptr;
};

// The level is the stored one plus 1, at most 5, and the reward is the price plus 20 for each
// level. Stored 3 with a price of 50 gives level 4 and 50 + 80 = 130.
struct RewardCase {
    int paid;
    int stored;
    int level;
    int reward;
    float labelX;  // where the number starts
    float coinX;
};

class PopupRewardTest : public CongratulationPopupTest, public ::testing::WithParamInterface<RewardCase> {};

// The number and the coin are centred as a pair by a shift that depends on the digits: 70 starts
// at 512 - 20 = 492 and its coin stands at 422, while 130 starts at 512 - 50 = 462 with the coin
// at 392.
TEST_P(PopupRewardTest, ShowsPricePlusTwentyPerLevelWithTheCoinSeventyToTheLeft) {
    const RewardCase c = GetParam();
    CongratulationPopup* popup = openPopup(1, c.paid, c.stored);
    EXPECT_EQ(popup->level(), c.level);
    EXPECT_EQ(popup->reward(), c.reward);
    EXPECT_EQ(popup->rewardLabel()->getString(), std::to_string(c.reward));
    EXPECT_EQ(popup->rewardLabel()->getFontFile(), "BERNHC.ttf");
    // With the anchor at the left edge, the x checked below is where the first digit begins,
    // whatever the width of the text.
    EXPECT_EQ(popup->rewardLabel()->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(popup->rewardLabel()->getPosition(), engine::Point(c.labelX, 334));
    EXPECT_EQ(popup->coin()->getPosition(), engine::Point(c.coinX, 334));
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1) << "requested when built";
}

// The last row stores 7, which would count as level 8 and pay 210. Capped at 5 it pays 50 + 100 =
// 150.
INSTANTIATE_TEST_SUITE_P(Rewards, PopupRewardTest,
                         ::testing::Values(RewardCase{50, 0, 1, 70, 492, 422},   // two digits: shift 20
                                           RewardCase{80, 0, 1, 100, 462, 392},  // three digits: shift 50
                                           RewardCase{50, 3, 4, 130, 462, 392},
                                           RewardCase{50, 7, 5, 150, 462, 392}));  // a damaged store: level 5

TEST_F(CongratulationPopupTest, LaysOutTitleRaysAndButtons) {
    CongratulationPopup* popup = openPopup(1, 50, 0);
    const auto rays = nodesWithImage("rays.png", popup);
    ASSERT_EQ(rays.size(), 2u);
    for (engine::Node* r : rays) {
        EXPECT_EQ(r->getPosition(), engine::Point(512, 537));
        EXPECT_EQ(r->getScale(), 3.0f);
    }
    // The rays have been turning since the popup was added, so the test compares differences and
    // not absolute angles.
    const float turned[2] = {rays[0]->getRotation(), rays[1]->getRotation()};
    advance(1.0);
    EXPECT_NEAR(rays[0]->getRotation() - turned[0], 10.0f, 1e-3f) << "one way, 10 degrees a second";
    EXPECT_NEAR(rays[1]->getRotation() - turned[1], -10.0f, 1e-3f) << "and the other";
    EXPECT_EQ(nodeWithImage("Congratulations.png", 1, popup)->getAnchorPoint(), engine::Point(0.467f, 0.5f));
    EXPECT_EQ(popup->shopButton()->getPosition(), engine::Point(379, 167));
    EXPECT_EQ(popup->replayButton()->getPosition(), engine::Point(645, 167));
    EXPECT_EQ(popup->shopButton()->getLocalZOrder(), 100);
}

// The writes field is the exact log expected from one press, including the order and the flushes,
// so a value stored twice or in another place fails the case.
struct ShopCase {
    const char* name;
    int job;
    int stored;
    int unlocked;
    int coins;
    float stamina;
    std::vector<SettingsWrite> writes;
};

// Each value is followed by its own flush, so a stop between two values keeps those already
// stored. Three pairs therefore give six log entries.
std::vector<SettingsWrite> storedInOrder(std::initializer_list<std::pair<std::string, engine::SettingsValue>> sets) {
    std::vector<SettingsWrite> out;
    for (const auto& [key, value] : sets) {
        out.push_back(SettingsWrite::set(key, value));
        out.push_back(SettingsWrite::flush());
    }
    return out;
}

class PopupShopTest : public CongratulationPopupTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(PopupShopTest, StoresInOrderAtThePressOnceAndGoesToTheHub) {
    const ShopCase& c = GetParam();
    settings().setInteger(keys::kUnLockedLevelNo, c.unlocked);
    settings().setInteger(keys::kTotalCoins, c.coins);
    settings().setFloat(keys::kGirlStamina, c.stamina);
    // The price follows the job number: 50 for job 1 and 50 + 30 * 15 = 500 for job 16.
    CongratulationPopup* popup = openPopup(c.job, 50 + 30 * (c.job - 1), c.stored);
    // Taken after the setup, whose own writes would otherwise be counted as the popup's.
    const std::size_t before = settingsLog().size();

    tapNode(popup->shopButton());
    EXPECT_EQ(engine_test::writesSince(settingsLog(), before), c.writes) << "stored at the press";
    // None of these three may act, because the first press closed the gate shared by both buttons
    // and the back key. A second run would pay the reward again.
    tapNode(popup->shopButton());
    tapNode(popup->replayButton());
    backKey();
    EXPECT_EQ(engine_test::writesSince(settingsLog(), before), c.writes) << "once, whatever follows";
    EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "TapButton.mp3"), 1);

    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 0);
    // The taps above have used up part of the bounce, so 0.45 s more is enough to finish it.
    advance(0.45);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1) << "after the 0.5 s bounce";
    advance(1.6);
    EXPECT_NE(runningLayer<DressupView>(), nullptr);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
}

// The next job opens when the new level is at least 3 and this job is the highest one unlocked.
// Job 1 going from 2 to 3 opens job 2, but not when 3 is already unlocked. Coins grow by the
// reward: 10 + 500 + 20 * 5 = 610 for the last job. Level 3 takes 60 stamina, 100 down to 40, and
// a smaller supply stops at 0, as 30 does in the last case.
INSTANTIATE_TEST_SUITE_P(
    Progress, PopupShopTest,
    ::testing::Values(
        ShopCase{"FirstPlay", 1, 0, 1, 40, 20.0f,
                 storedInOrder({{"userLevelat1", 1}, {"totalCoins", 110}, {"girlStamina", 0.0f}})},
        ShopCase{"ThirdRewardUnlocks", 1, 2, 1, 0, 100.0f,
                 storedInOrder({{"userLevelat1", 3}, {"unLockedLevelNo", 2}, {"totalCoins", 110}, {"girlStamina", 40.0f}})},
        ShopCase{"LowerJobNeverUnlocks", 1, 2, 3, 0, 100.0f,
                 storedInOrder({{"userLevelat1", 3}, {"totalCoins", 110}, {"girlStamina", 40.0f}})},
        ShopCase{"LastJobAtFive", 16, 4, 16, 10, 30.0f,
                 storedInOrder({{"userLevelat16", 5}, {"unLockedLevelNo", 17}, {"totalCoins", 610}, {"girlStamina", 0.0f}})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CongratulationPopupTest, ReplayStoresNothingAndStartsTheSameJobAtTheSameLevel) {
    CongratulationPopup* popup = openPopup(1, 50, 0);
    const std::size_t before = settingsLog().size();
    tapNode(popup->replayButton());
    tapNode(popup->shopButton());  // the gate is closed
    advance(0.45);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
    advance(1.6);
    // Job 1 is the dish washer. Its level is still 1 because Replay did not store the finished
    // round.
    DishWasher* job = runningLayer<DishWasher>();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->level(), 1);
    EXPECT_TRUE(engine_test::writesSince(settingsLog(), before).empty());
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(rewardValue, 50);

    // The new popup takes the price from rewardValue, which Replay left alone, so 50 + 20 gives 70
    // again.
    CongratulationPopup* again = createLayer<CongratulationPopup>();
    job->addChild(again, JobScene::kPopupZOrder);
    EXPECT_EQ(again->reward(), 70) << "the replayed job pays the same reward";
}

TEST_F(CongratulationPopupTest, ReplayOfAJobOutsideTheTableStartsNothingAndStaysLocked) {
    // Job 0 has no scene to start, which makes Replay's last step come to nothing while the gate
    // has already closed.
    CongratulationPopup* popup = openPopup(0, 50, 0);
    tapNode(popup->replayButton());
    advance(3.0);
    EXPECT_EQ(runningLayer<JobScene>(), jobLayer);
    // An opacity of 254 instead of 255 marks a button as locked; the eye cannot tell the two
    // apart, but the tests can.
    EXPECT_EQ(popup->shopButton()->getOpacity(), 254);
    // The one tap sound counted below belongs to Replay, so this tap was ignored.
    tapNode(popup->shopButton());
    EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "TapButton.mp3"), 1);
}

TEST_F(CongratulationPopupTest, TheBackKeyStoresNothingAndGoesToTheHub) {
    CongratulationPopup* popup = openPopup(1, 50, 0);
    const std::size_t before = settingsLog().size();
    backKey();
    EXPECT_EQ(popup->shopButton()->getOpacity(), 254);
    // A second back key and a tap on Shop find the gate closed. The single interstitial counted at
    // the end shows that only one exit was started.
    backKey();
    tapNode(popup->shopButton());
    EXPECT_TRUE(engine_test::writesSince(settingsLog(), before).empty());
    EXPECT_EQ(engine_test::effectsPlayed(audioLog(), "TapButton.mp3"), 0) << "no sound";
    // No button was pressed, so there is no bounce to wait for and the interstitial comes almost
    // at once.
    advance(0.1);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
    advance(1.6);
    EXPECT_NE(runningLayer<DressupView>(), nullptr);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
}

TEST_F(CongratulationPopupTest, TheJobBeneathGetsNoTouchWhileThePopupShows) {
    openPopup(3, 110, 0);
    advance(2.0);  // the job's own input is registered by now
    // The tap lands on the place of the job's Home button, but the popup above takes it. Full
    // opacity afterwards means that the button never locked.
    tapNode(jobLayer->homeButton());
    advance(0.5);
    EXPECT_EQ(jobLayer->homeButton()->getOpacity(), 255);
    EXPECT_EQ(runningLayer<JobScene>(), jobLayer);
}

class PortraitPopupTest : public CongratulationPopupTest {
protected:
    // Width and height are swapped here, so the horizontal centre moves from 512 to 384.
    PortraitPopupTest() : CongratulationPopupTest(engine::Size(768, 1024)) {}
};

// The same shift counts from the new centre: 80 + 20 = 100 has three digits, so it starts at 384 -
// 50 = 334 with the coin at 264.
TEST_F(PortraitPopupTest, UsesThePortraitPlaces) {
    CongratulationPopup* popup = openPopup(2, 80, 0);
    EXPECT_EQ(popup->rewardLabel()->getPosition(), engine::Point(334, 462));
    EXPECT_EQ(popup->coin()->getPosition(), engine::Point(264, 462));
    EXPECT_EQ(popup->replayButton()->getPosition(), engine::Point(389, 167));
    EXPECT_EQ(nodeWithImage("rays.png", 1, popup)->getPosition(), engine::Point(384, 537));
}

}  // namespace
