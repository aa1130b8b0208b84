// The dress-up hub played through the harness as a player and the host would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "shell/BridgeClass.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"
#include "shell/StaminaScreen.h"
#include "shell/globals.h"
#include "shell/refusal_notice.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;

// Most checks go through what a player would see or hear, found by image name, tag or class, and
// through the stored values. The lookups search the running screen anew each time, so they follow
// replaced nodes.
class HubTest : public engine_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Another suite may have stood a screen of its own in for the title's Play.
        MainScreen::playSceneFactory = &DressupView::createScene;
    }

    // A hub built on the prepared store, its swing-in over and its input registered.
    DressupView* openHub(int coins, float stamina, int unlocked = 1, int storedLevelOfJob1 = 0) {
        // The hub is built from these four values, so they are stored before its scene is created.
        // The flush lands in the settings log too, so tests that count writes take their starting
        // number after this call.
        settings().setInteger("totalCoins", coins);
        settings().setFloat("girlStamina", stamina);
        settings().setInteger("unLockedLevelNo", unlocked);
        settings().setInteger("userLevelat1", storedLevelOfJob1);
        settings().flush();
        rt().sceneManager().replaceScene(DressupView::createScene());
        // One frame performs the switch; the two seconds after it cover the swing-in, before which
        // taps would miss or be ignored.
        frames(1);
        advance(2.0);
        return runningLayer<DressupView>();
    }

    engine::Node* image(const std::string& name) { return nodeWithImage(name); }
    engine::Node* dress(int n) { return image("DV_Dress_" + std::to_string(n) + ".png"); }
    // The absence of a warning comes back as null, so a test can check for it without failing in
    // the lookup.
    engine::Node* warning() {
        const auto found = nodesWithTag(DressupView::kLessStaminaTag);
        return found.empty() ? nullptr : found.front();
    }
    // The shop carries the same tag as the refusal notices, so an open shop is counted here as
    // well.
    std::vector<engine::Node*> popups() { return nodesWithTag(kPopupTag); }
    StaminaScreen* shop() {
        const auto shops = nodesOfClass<StaminaScreen>();
        return shops.empty() ? nullptr : shops.front();
    }
    // The label is looked up below the coin background because other labels may be on the screen.
    // With no label, at(0) throws and the test fails.
    std::string coinText() { return nodesOfClass<engine::Label>(image("CoinBG.png")).at(0)->getString(); }
    float barPercentage() { return nodesOfClass<engine::ProgressTimer>().at(0)->getPercentage(); }
    int coins() { return settings().getInteger("totalCoins"); }
    // This counts over the whole log since the start of the test, so tests compare with an earlier
    // count or expect the full total.
    int played(const std::string& file) {
        int n = 0;
        for (const auto& call : audioLog())
            if (call.name == "playEffect" && call.file == file) ++n;
        return n;
    }
    // A sparkle may use either sound; only the sum is predictable.
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }

    // A tap at a point of the node's own space.
    void tapIn(const engine::Node* node, Point local) {
        // The conversion includes the hub's squeeze to 0.8 along x, so callers can write the point
        // in the node's own units.
        const Point world = node->convertToWorldSpace(local);
        tap(world.x, world.y);
    }
    // The bar reacts only close to one point of its image, so a tap on its middle would not do.
    void tapStaminaBar() { tapIn(image("DV_prg_Stamina_BG.png"), Point(64, 65)); }
    // Pages down to dress n and taps it.
    void choose(int n) {
        // The count of drags assumes that the pager stands on the first page. For n = 3 it turns
        // two pages; called from page 2 it would go one too far. The pause lets each page come to
        // rest before the next drag or the tap.
        for (int page = 1; page < n; ++page) {
            drag({Point(246, 700), Point(246, 400)}, 0.2);
            advance(0.3);
        }
        tapNode(dress(n));
    }
    // Play grows for 1.0 s after the first choice.
    void tapPlay() {
        // The button starts at scale 0 and cannot be hit until it has grown.
        advance(1.0);
        tapNode(image("Play.png"));
    }
};

// This path uses no prepared store, so it shows what a new player gets: 100 coins, no stamina, and
// therefore the warning from the start.
TEST_F(HubTest, FirstStartFromTheTitleShowsTheWarningAndTheBarOpensTheShop) {
    advance(2.0);
    advance(2.0);
    tapNode(image("MS_Play.png"));
    // The first second covers the way into the fade and the next one the fade itself; the extra
    // frames let the hub become the running scene.
    advance(1.0);
    advance(1.0);
    frames(2);
    DressupView* hub = runningLayer<DressupView>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(whichLevel, 0);
    advance(1.0);
    EXPECT_EQ(image("DV_Dress_Use_0.png")->getPosition(), Point(720, 402));
    EXPECT_EQ(played("EntryExit.mp3"), 1);

    EXPECT_EQ(coinText(), "100");
    EXPECT_EQ(image("CoinVideo.png")->getOpacity(), 0) << "100 coins: no video offer";
    EXPECT_EQ(barPercentage(), 0.0f);
    ASSERT_NE(warning(), nullptr);
    EXPECT_EQ(image("DV_prg_Stamina_BG.png")->getChildrenCount(), 3u);

    // Inside the bar but 50 or more from its point: nothing.
    tapIn(image("DV_prg_Stamina_BG.png"), Point(64, 400));
    EXPECT_EQ(shop(), nullptr);
    // The title's Play button has already made this sound, so only the increase counts.
    const int taps = played("TapButton.mp3");
    tapStaminaBar();
    ASSERT_NE(shop(), nullptr);
    // The shop is a child of the hub and not a scene of its own, which is why the hub's coins and
    // bar can be read while it is open.
    EXPECT_EQ(shop()->getParent(), hub);
    EXPECT_EQ(shop()->getTag(), kPopupTag);
    EXPECT_EQ(shop()->getLocalZOrder(), 9);
    EXPECT_EQ(played("TapButton.mp3"), taps + 1);
}

// The purchases run from 100 coins and no stamina: 10 coins buy 20, then 40 coins buy 80, leaving
// 50 coins and a full bar. Each purchase has to refresh the hub under the shop at once.
TEST_F(HubTest, BuyingStaminaRefreshesTheHubUntilTheOffersGrey) {
    openHub(100, 0.0f);
    tapStaminaBar();
    ASSERT_NE(shop(), nullptr);
    tapNode(image("StaminaItem_4.png"));  // 10 coins, +20
    EXPECT_EQ(coinText(), "90");
    EXPECT_EQ(image("CoinVideo.png")->getOpacity(), 255) << "90 coins: the video is offered at once";
    EXPECT_EQ(barPercentage(), 20.0f);
    EXPECT_NE(warning(), nullptr) << "still below 80";
    // 20 + 90 = 110 is over the limit of 100, so the pack is out of reach although the coins would
    // pay for it.
    tapNode(image("StaminaItem_11.png"));  // +90 would overshoot: greyed since the first purchase
    EXPECT_EQ(coins(), 90);
    // 20 + 80 is exactly 100, which is still allowed.
    tapNode(image("StaminaItem_10.png"));  // 40 coins, +80
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(settings().getFloat("girlStamina"), 100.0f);
    EXPECT_EQ(coinText(), "50");
    EXPECT_EQ(barPercentage(), 100.0f);
    EXPECT_EQ(warning(), nullptr);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(image("StaminaItem_" + std::to_string(k) + ".png")->getColor().r, 100) << "pack " << k;
    // A greyed pack does not react at all.
    const std::size_t writes = settingsLog().size();
    // All the sounds a pack could make are added together, so success, refusal and a mere press
    // would each change the sum.
    const int taps = played("TapButton.mp3") + played("wrongActivity.mp3") + sparkles();
    tapNode(image("StaminaItem_1.png"));
    EXPECT_EQ(settingsLog().size(), writes);
    EXPECT_EQ(played("TapButton.mp3") + played("wrongActivity.mp3") + sparkles(), taps);
}

struct ChoiceCase {
    const char* name;
    float dx, dy;  // in design units on the screen; the hub is squeezed to 0.8 along x
    bool chosen;
};

class HubChoiceTest : public HubTest, public ::testing::WithParamInterface<ChoiceCase> {};

// A finger may travel less than 20 units of the hub's space. Along y, 19 passes and 20 does not.
// Along x the squeeze divides by 0.8, so 15 on the screen counts as 18.75 and passes, while 16
// counts as 20 and fails.
TEST_P(HubChoiceTest, ADressIsChosenByATapNotByADrag) {
    const ChoiceCase& c = GetParam();
    openHub(100, 0.0f);
    const engine::Rect box = worldBox(dress(1));
    const Point start(box.midX(), box.midY());
    const int sparklesBefore = sparkles();
    down(start.x, start.y);
    // The finger goes down, moves once and lifts at the same place, so the whole distance is the
    // offset of the case.
    move(start.x + c.dx, start.y + c.dy);
    up(start.x + c.dx, start.y + c.dy);
    advance(0.3);
    DressupView* hub = runningLayer<DressupView>();
    if (c.chosen) {
        EXPECT_EQ(hub->chosenDress(), 1);
        EXPECT_NE(image("DV_Dress_Use_1.png"), nullptr);
        // The darker tint marks the dress that is being worn; the others keep 255.
        EXPECT_EQ(dress(1)->getColor().r, 150);
        EXPECT_EQ(sparkles(), sparklesBefore + 6);
        EXPECT_EQ(played("buttonShow.mp3"), 1);
        // Only 0.3 s of the one-second growth has passed, so the scale is above 0 but not yet
        // full.
        EXPECT_GT(image("Play.png")->getScale(), 0.0f) << "Play grows out of nothing";
    } else {
        EXPECT_EQ(hub->chosenDress(), 0);
        EXPECT_NE(image("DV_Dress_Use_0.png"), nullptr);
        EXPECT_EQ(dress(1)->getColor().r, 255);
        EXPECT_EQ(sparkles(), sparklesBefore);
        EXPECT_EQ(image("Play.png")->getScale(), 0.0f);
    }
}

// 16 screen units along x are 20 of the hub's own; the distance counts in the hub's space.
INSTANTIATE_TEST_SUITE_P(Moves, HubChoiceTest,
                         ::testing::Values(ChoiceCase{"StillFinger", 0, 0, true}, ChoiceCase{"Up19", 0, 19, true},
                                           ChoiceCase{"Up20", 0, 20, false}, ChoiceCase{"Across15", 15, 0, true},
                                           ChoiceCase{"Across16", 16, 0, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Sixteen unlocked jobs and plenty of coins and stamina keep every refusal out of the way, so only
// the rules of choosing are at work.
TEST_F(HubTest, OnlyAnotherDressCanBeChosenAndPlayWaitsForTheFirst) {
    openHub(1000, 100.0f, 16);
    tapNode(image("Play.png"));  // invisible at scale 0: nothing
    EXPECT_EQ(played("TapButton.mp3"), 0);
    choose(1);
    const int sparklesAfterFirst = sparkles();
    // Choosing the worn dress again must stay silent, or repeated taps would replay the whole
    // effect.
    tapNode(dress(1));
    EXPECT_EQ(sparkles(), sparklesAfterFirst) << "the dress on the girl is not chosen again";
    // The pager is still on the first page here, as the helper needs.
    choose(2);
    DressupView* hub = runningLayer<DressupView>();
    EXPECT_EQ(hub->chosenDress(), 2);
    EXPECT_EQ(dress(1)->getColor().r, 255);
    EXPECT_EQ(dress(2)->getColor().r, 150);
    EXPECT_NE(image("DV_Dress_Use_2.png"), nullptr);
    EXPECT_EQ(played("buttonShow.mp3"), 1) << "Play appears once";
}

// A case with a notice expects an image that stands for a while and shuts the hub. A null notice
// expects the warning at the stamina bar, which shuts nothing.
struct RefusalCase {
    const char* name;
    int coins;
    float stamina;
    int unlocked;
    int storedLevel;
    int dress;
    const char* notice;  // null: the low-stamina warning
    Point at;            // where the notice stands in the hub
};

class HubRefusalTest : public HubTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HubRefusalTest, RefusesWithItsNoticeAndStoresNothing) {
    const RefusalCase& c = GetParam();
    DressupView* hub = openHub(c.coins, c.stamina, c.unlocked, c.storedLevel);
    choose(c.dress);
    // Read before Play is pressed, because the refusal itself puts up a warning.
    const bool warnedBefore = warning() != nullptr;
    const std::size_t writes = settingsLog().size();
    tapPlay();
    EXPECT_EQ(played("wrongActivity.mp3"), 1);
    EXPECT_EQ(settingsLog().size(), writes);
    // The job number is set only when a play is paid for, so it must still be 0 after a refusal.
    EXPECT_EQ(whichLevel, 0);
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 0);

    if (c.notice) {
        ASSERT_EQ(popups().size(), 1u);
        engine::Node* notice = popups().front();
        EXPECT_EQ(notice->imageName(), c.notice);
        EXPECT_EQ(notice->getParent(), hub);
        EXPECT_EQ(notice->getPosition(), c.at);
        EXPECT_EQ(notice->getLocalZOrder(), 100);
        tapNode(image("Play.png"));  // the gate is closed while the notice shows
        EXPECT_EQ(played("wrongActivity.mp3"), 1);
        // The notice removes itself within two seconds and reopens the gate. The second refusal
        // sound below proves that the button works again.
        advance(2.0);
        EXPECT_TRUE(popups().empty());
        tapNode(image("Play.png"));
        EXPECT_EQ(played("wrongActivity.mp3"), 2);
    } else {
        // A stamina of 10 brings the warning with the hub and 60 does not, so the two stamina
        // cases cover both replacing an old warning and adding a first one.
        EXPECT_EQ(warnedBefore, c.stamina < 50);
        // Exactly one: the new warning replaces the old one and does not lie on top of it.
        ASSERT_EQ(nodesWithTag(DressupView::kLessStaminaTag).size(), 1u);
        // An old warning would be resting at scale 0 now, between its pulses.
        const float scale = warning()->getScale();
        EXPECT_GT(scale, 0.0f) << "a new warning starts its pulse";
        EXPECT_LT(scale, 0.5f) << "a new warning starts its pulse";
        // This refusal leaves the gate open, so the player can go straight to the shop for
        // stamina.
        tapStaminaBar();
        EXPECT_NE(shop(), nullptr);
    }
    advance(2.0);
    EXPECT_EQ(runningLayer<DressupView>(), hub);
}

// The checks run in the order coins, lock, stamina. Dress 2 costs 80: with 60 coins the coin
// notice wins although the job is locked too, and with 100 the lock is reported. Dress 1 costs 50,
// so 40 coins fail. A stored level of 3 makes the next round level 4, for which 60 stamina is too
// little; 10 is too little even for level 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, HubRefusalTest,
    ::testing::Values(RefusalCase{"NotEnoughCoins", 40, 100, 1, 0, 1, "LessCoins.png", Point(308, 584)},
                      RefusalCase{"LockedJob", 100, 100, 1, 0, 2, "LevelLess.png", Point(512, 384)},
                      RefusalCase{"CoinsBeforeTheLock", 60, 100, 1, 0, 2, "LessCoins.png", Point(308, 584)},
                      RefusalCase{"StaminaFor60OnALevel4Job", 100, 60, 1, 3, 1, nullptr, Point()},
                      RefusalCase{"StaminaBelowTheFirstLevel", 100, 10, 1, 0, 1, nullptr, Point()}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Stamina of 20 is just enough for level 1. The price of 50 is stored at the press, before the hub
// is left, while the stamina stays at 20 until the reward is taken.
TEST_F(HubTest, APaidPlayStoresTheCoinsShowsTheInterstitialAndOpensTheMap) {
    openHub(100, 20.0f);
    choose(1);
    const int taps = played("TapButton.mp3");
    tapPlay();
    EXPECT_EQ(played("TapButton.mp3"), taps + 1);
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(rewardValue, 50);
    EXPECT_EQ(coins(), 50);
    ASSERT_GE(settingsLog().size(), 2u);
    // The last two log entries are the new coin total and its flush, so the payment is on record
    // before the interstitial can interrupt the game.
    EXPECT_EQ(settingsLog()[settingsLog().size() - 2], engine::SettingsWrite::set("totalCoins", 50));
    EXPECT_EQ(settingsLog().back(), engine::SettingsWrite::flush());
    EXPECT_EQ(settings().getFloat("girlStamina"), 20.0f) << "stamina is paid with the reward";
    EXPECT_EQ(coinText(), "50");
    EXPECT_EQ(image("CoinVideo.png")->getOpacity(), 0) << "50 coins, but no video offer on the way out";
    // Six sparkles come from choosing the dress and two more from paying.
    EXPECT_EQ(nodesOfClass<engine::ParticleSystem>().size(), 6u + 2u);
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);

    // Leaving shuts the hub: no second Play, no back key.
    tapNode(image("Play.png"));
    backKey();
    EXPECT_EQ(played("TapButton.mp3"), taps + 1);

    // The button bounces for half a second before the interstitial is shown, so the count changes
    // between 0.4 and 0.5 s.
    advance(0.4);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 0);
    advance(0.1);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
    advance(0.5);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr);
    advance(1.0);
    frames(2);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_EQ(whichLevel, 1);
}

// Both ways out share the same path after the press. Home adds a sound and the bounce of half a
// second; the back key goes on after a tenth.
struct LeaveCase {
    const char* name;
    bool backKey;
    double showAfter;  // seconds from the press to the interstitial
    int tapSounds;
};

class HubLeaveTest : public HubTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(HubLeaveTest, GoesBackToTheTitleThroughTheInterstitial) {
    const LeaveCase& c = GetParam();
    openHub(100, 0.0f);
    if (c.backKey)
        backKey();
    else
        tapNode(image("setting_Home.png"));
    EXPECT_EQ(played("TapButton.mp3"), c.tapSounds);
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
    EXPECT_EQ(image("setting_Home.png")->getOpacity(), 254);
    // The two steps check 0.05 s on either side of the expected moment: for Home, nothing at 0.45
    // s and one call at 0.55 s.
    advance(c.showAfter - 0.05);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 0);
    advance(0.1);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
    advance(0.5);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr);
    advance(1.0);
    frames(2);
    EXPECT_NE(runningLayer<MainScreen>(), nullptr);
    // Still one after the title is back: leaving asked for the interstitial once, and nothing on
    // the way asked again.
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, HubLeaveTest,
                         ::testing::Values(LeaveCase{"HomeBouncesFirst", false, 0.5, 1},
                                           LeaveCase{"BackKeyWithoutSoundOrBounce", true, 0.1, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The offer appears below 100 coins. Each round builds a new hub on its own coins, so no state of
// the previous one decides the result.
TEST_F(HubTest, TheVideoIsOfferedAt99CoinsAndNotAt100) {
    const struct {
        int coins;
        std::uint8_t opacity;
    } cases[] = {{99, 255}, {100, 0}, {0, 255}};
    for (const auto& c : cases) {
        openHub(c.coins, 0.0f);
        EXPECT_EQ(image("CoinVideo.png")->getOpacity(), c.opacity) << c.coins << " coins";
    }
}

// A completion pays 50 coins. From 99 that gives 149 and the offer goes away; from 40 it gives 90,
// still below 100, so the offer returns.
struct VideoCase {
    const char* name;
    int coins;
    int completionFrame;  // frames after the one that sees the close; -1: never completed
    int paidCoins;
    std::uint8_t offerOpacity;
};

class HubVideoTest : public HubTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(HubVideoTest, PaysACompletionOnceAndNothingElse) {
    const VideoCase& c = GetParam();
    DressupView* hub = openHub(c.coins, 0.0f);
    engine::Node* offer = image("CoinVideo.png");
    tapNode(offer);
    EXPECT_EQ(hostCallCount("ShowRewardedVideo"), 1);
    EXPECT_FALSE(settings().getBool("isVideoClosed"));
    EXPECT_FALSE(settings().getBool("isVideoCompleted"));
    EXPECT_EQ(offer->getOpacity(), 254);
    // However long the video runs, waiting alone must pay nothing; the hub keeps polling for the
    // close.
    advance(3.0);
    EXPECT_EQ(coins(), c.coins) << "nothing is paid before the host reports";

    BridgeClass::callSetRewardedVideoClosed(true);
    // Both reports are queued before the same frame, so the poll sees the close and the completion
    // together.
    if (c.completionFrame == 0) BridgeClass::callSetRewardedVideoCompleted(true);
    frames(1);
    if (c.completionFrame > 0) {
        // The completion is queued one frame early because it takes effect during the next one.
        // For 54 that means 53 frames, the callback, and one more frame.
        frames(c.completionFrame - 1);
        BridgeClass::callSetRewardedVideoCompleted(true);
        frames(1);
    }
    // Enough time for the grace period to run out when no completion comes, after which the poll
    // must have stopped itself.
    advance(2.0);
    EXPECT_EQ(coins(), c.paidCoins);
    EXPECT_EQ(coinText(), std::to_string(c.paidCoins));
    EXPECT_EQ(offer->getOpacity(), c.offerOpacity);
    EXPECT_FALSE(hub->isScheduled("checkVideo")) << "the poll has ended";

    // A late or repeated report pays nothing more.
    BridgeClass::callSetRewardedVideoCompleted(true);
    // The first frame lets the callback store its flag; the second gives a poll that was still
    // running the chance to pay for it.
    frames(2);
    EXPECT_EQ(coins(), c.paidCoins);
}

// The grace after a close ends somewhere between 54 and 72 frames: a completion at 54 is paid, one
// at 72 is not, and the offer comes back unpaid.
INSTANTIATE_TEST_SUITE_P(
    Reports, HubVideoTest,
    ::testing::Values(VideoCase{"ClosedAndCompletedInOneFrame", 99, 0, 149, 0},
                      VideoCase{"PaidAndStillLow", 40, 0, 90, 255},
                      VideoCase{"CompletedOneFrameAfterTheClose", 99, 1, 149, 0},
                      VideoCase{"CompletedWithinTheGrace", 99, 54, 149, 0},
                      VideoCase{"CompletedAfterTheGrace", 99, 72, 99, 255},
                      VideoCase{"ClosedWithoutCompletion", 99, -1, 99, 255}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(HubTest, AVideoRequestClosesTheHubForTwoSecondsAndANewOneStartsItsOwnPoll) {
    DressupView* hub = openHub(99, 0.0f);
    engine::Node* offer = image("CoinVideo.png");
    tapNode(offer);
    advance(1.0);
    // One second into the two for which the request closes the hub, so neither Home nor the offer
    // may react.
    tapNode(image("setting_Home.png"));
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 0);
    tapNode(offer);
    EXPECT_EQ(hostCallCount("ShowRewardedVideo"), 1) << "the offer is not tappable while requested";

    advance(1.1);
    BridgeClass::callSetRewardedVideoClosed(true);
    frames(1);
    // The close makes the offer available again at once, even though the poll goes on waiting for
    // a late completion.
    EXPECT_EQ(offer->getOpacity(), 255);
    advance(0.3);
    tapNode(offer);  // within the grace of the first video
    EXPECT_EQ(hostCallCount("ShowRewardedVideo"), 2);
    // The new request clears the first video's close. Otherwise the new poll would take it for its
    // own and stop while the second video is still playing.
    EXPECT_FALSE(settings().getBool("isVideoClosed"));
    // By now 1.8 s have passed since the first close. A poll left over from that video would have
    // run out, so the one still scheduled belongs to the second.
    advance(1.5);
    EXPECT_TRUE(hub->isScheduled("checkVideo")) << "the new poll waits for its own close";
    BridgeClass::callSetRewardedVideoClosed(true);
    BridgeClass::callSetRewardedVideoCompleted(true);
    frames(1);
    EXPECT_EQ(coins(), 149);
}

TEST_F(HubTest, ANoticeShutsTheHubsTouchesAndBackKey) {
    // The price of 50 is more than the 40 coins, which brings up the coin notice.
    openHub(40, 100.0f);
    choose(1);
    tapPlay();
    ASSERT_EQ(popups().size(), 1u);
    backKey();
    tapNode(image("setting_Home.png"));
    // The drag and the tap of this helper both have to be swallowed, so it checks paging and
    // choosing in one step.
    choose(2);
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 0);
    EXPECT_EQ(runningLayer<DressupView>()->chosenDress(), 1);
    advance(2.0);
    // The same key works once the notice has gone, so it was the notice that had stopped it
    // before.
    backKey();
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
}

TEST_F(HubTest, TheOpenShopTakesEveryTouchAndTheBackKey) {
    DressupView* hub = openHub(100, 0.0f);
    // The pager is kept so that its page and position can be read while the shop covers it.
    ScrollLayer* pager = nodesOfClass<ScrollLayer>().at(0);
    tapStaminaBar();
    ASSERT_NE(shop(), nullptr);

    // A drag over the dresses neither pages nor chooses; a tap beside the packs chooses nothing.
    drag({Point(246, 700), Point(246, 300)}, 0.2);
    advance(0.3);
    // Page and position are checked separately: a pager that had followed the finger and sprung
    // back part of the way could still report page 1.
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_EQ(pager->getPosition(), Point(0, 0));
    tap(246, 650);
    EXPECT_EQ(hub->chosenDress(), 0);

    // The back key closes the shop, not the hub.
    backKey();
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 0);
    // A quarter of a second is enough for the shop to close, and the hub must not have started its
    // own way out.
    advance(0.25);
    EXPECT_EQ(shop(), nullptr);

    // Home lies under the shop's Back: the tap closes the shop only.
    tapStaminaBar();
    ASSERT_NE(shop(), nullptr);
    // Both buttons share one place on the screen, so a touch passed on to the hub would also press
    // Home and ask for an interstitial.
    tapNode(image("setting_Back.png"));
    advance(0.6);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 0);
    EXPECT_EQ(image("setting_Home.png")->getOpacity(), 255);
    // With the shop gone the same place now reaches Home, which shows that closing the shop gives
    // the hub its input back.
    tapNode(image("setting_Home.png"));
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
}

}  // namespace
