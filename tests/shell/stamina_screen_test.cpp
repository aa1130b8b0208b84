// The stamina shop over the hub: its offers, purchases, greying, refusals and closing.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/DressupView.h"
#include "shell/StaminaScreen.h"
#include "shell/refusal_notice.h"
#include "shell/screen_factory.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;

// The fixture drives the shop through taps and stepped time, then judges it by what ends up in the
// settings store, the audio and settings logs, and the node tree. Its node helpers search the
// running scene, so they need openShop to have run first. The same call fills hub, which is null
// until then.
class StaminaShopTest : public engine_test::ShellFixture {
protected:
    // A hub on the prepared store with the shop opened over it as the hub opens it.
    StaminaScreen* openShop(int coins, float stamina) {
        // Coins and stamina are stored before the scene is built, so hub and shop start from the
        // amounts of the test.
        settings().setInteger("totalCoins", coins);
        settings().setFloat("girlStamina", stamina);
        settings().flush();
        rt().sceneManager().replaceScene(DressupView::createScene());
        // The new scene gets a frame and then two seconds before the hub is looked up, so the
        // pointer belongs to this scene and not to the one it replaces. Tests that loop over cases
        // call openShop again for each case and rely on that replacement.
        frames(1);
        advance(2.0);
        hub = runningLayer<DressupView>();
        StaminaScreen* shop = createLayer<StaminaScreen>();
        // The refusal notice carries kPopupTag too, but as a descendant of the shop. A search for
        // the notice therefore has to start at the shop, since a search of the whole scene would
        // also return the shop itself.
        hub->addChild(shop, 9, kPopupTag);
        return shop;
    }
    engine::Node* pack(int k) { return nodeWithImage("StaminaItem_" + std::to_string(k) + ".png"); }
    // Grey means exactly (100, 100, 100). Any other colour must be plain white; a third colour is
    // reported as a failure and the pack counts as not greyed.
    std::set<int> greyedPacks() {
        std::set<int> greyed;
        for (int k = 1; k <= StaminaScreen::kPackCount; ++k) {
            const engine::Color3B color = pack(k)->getColor();
            if (color == engine::Color3B{100, 100, 100})
                greyed.insert(k);
            else
                EXPECT_EQ(color, (engine::Color3B{255, 255, 255})) << "pack " << k;
        }
        return greyed;
    }
    // The packs from first up to the last one: packsFrom(1) is all of them, and a first above
    // kPackCount gives an empty set.
    std::set<int> packsFrom(int first) {
        std::set<int> packs;
        for (int k = first; k <= StaminaScreen::kPackCount; ++k) packs.insert(k);
        return packs;
    }
    void tapIn(const engine::Node* node, Point local) {
        const Point world = node->convertToWorldSpace(local);
        tap(world.x, world.y);
    }
    // Counts over the whole log, which also holds sounds from before the action under test. Tests
    // that can't assume silence take the count beforehand and compare the difference.
    int played(const std::string& file) {
        int n = 0;
        for (const auto& call : audioLog())
            if (call.name == "playEffect" && call.file == file) ++n;
        return n;
    }
    // Both amounts are read from the store and not from the labels, so they show what a purchase
    // saved.
    int coins() { return settings().getInteger("totalCoins"); }
    float stamina() { return settings().getFloat("girlStamina"); }
    bool shopOpen() { return !nodesOfClass<StaminaScreen>().empty(); }

    DressupView* hub = nullptr;
};

TEST_F(StaminaShopTest, TwelvePacksWithTheirPrices) {
    openShop(100, 0.0f);
    const int prices[] = {5, 5, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("pack " + std::to_string(k));
        ASSERT_NE(pack(k), nullptr);
        // The price travels as the node's tag, so tag and label text must agree for each pack.
        EXPECT_EQ(pack(k)->getTag(), prices[k - 1]);
        const auto labels = nodesOfClass<engine::Label>(pack(k));
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), "$  " + std::to_string(prices[k - 1]));
    }
}

// The cap is 100 and reaching it exactly is allowed. Pack 1 gives 10: from 90 it lands on 100 and
// stays white, from 90.5 it would reach 100.5 and turns grey.
TEST_F(StaminaShopTest, PacksThatWouldOvershootTheCapAreGreyed) {
    const struct {
        float stamina;
        std::set<int> greyed;
    } cases[] = {
        {0.0f, {}}, {10.0f, {12}}, {10.5f, {11, 12}}, {85.0f, packsFrom(4)}, {90.0f, packsFrom(4)}, {90.5f, packsFrom(1)},
        {95.0f, packsFrom(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stamina " + std::to_string(c.stamina));
        openShop(100, c.stamina);
        EXPECT_EQ(greyedPacks(), c.greyed);
    }
}

TEST_F(StaminaShopTest, APurchaseStoresCoinsThenStaminaAndRefreshesTheHub) {
    openShop(100, 85.0f);
    // openShop writes settings itself, so only entries from this index on belong to the purchase.
    const std::size_t writes = settingsLog().size();
    // A purchase may play either sparkle file, so the two counts are added and the sum must grow
    // by one.
    const int sparkles = played("Sparkle_1.mp3") + played("Sparkle_2.mp3");
    tapNode(pack(1));
    // The two amounts meet at 95 by different sums: 100 coins less the price of 5, and 85 stamina
    // plus the gain of 10.
    EXPECT_EQ(coins(), 95);
    EXPECT_EQ(stamina(), 95.0f);
    using W = engine::SettingsWrite;
    const std::vector<W> expected = {W::set("totalCoins", 95), W::flush(), W::set("girlStamina", 95.0f), W::flush()};
    EXPECT_EQ(std::vector<W>(settingsLog().begin() + std::ptrdiff_t(writes), settingsLog().end()), expected);
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), sparkles + 1);
    EXPECT_EQ(greyedPacks(), packsFrom(1)) << "the room left is 5, less than any gain";
    EXPECT_EQ(nodesOfClass<engine::Label>(nodeWithImage("CoinBG.png")).at(0)->getString(), "95");
    EXPECT_EQ(nodeWithImage("CoinVideo.png")->getOpacity(), 255) << "95 coins: the video is offered at once";
    EXPECT_EQ(nodesOfClass<engine::ProgressTimer>().at(0)->getPercentage(), 95.0f);
}

TEST_F(StaminaShopTest, TheLargestPackFillsTheBarAndGreysEverything) {
    openShop(100, 0.0f);
    tapNode(pack(12));
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(stamina(), 100.0f);
    EXPECT_EQ(greyedPacks(), packsFrom(1));
    EXPECT_TRUE(nodesWithTag(DressupView::kLessStaminaTag).empty());
}

TEST_F(StaminaShopTest, WithoutTheCoinsEveryTapShowsTheNoticeOnceAtATime) {
    // Four coins are one short of the cheapest pack, while zero stamina leaves room for every
    // pack. Greying follows the room left and not the coins, so the packs stay white and can be
    // tapped.
    StaminaScreen* shop = openShop(4, 0.0f);
    const engine::Rect box = worldBox(pack(1));
    tap(box.midX(), box.midY());
    const auto notices = nodesWithTag(kPopupTag, shop);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->imageName(), "LessCoins.png");
    // The notice is a child of the shop, so the tapped world point is converted into the shop's
    // space before the positions are compared.
    EXPECT_EQ(notices[0]->getPosition(), shop->convertToNodeSpace(Point(box.midX(), box.midY())));
    EXPECT_EQ(played("wrongActivity.mp3"), 1);
    tapNode(pack(5));
    EXPECT_EQ(played("wrongActivity.mp3"), 1) << "the notice closes the shop's gate";
    // Two seconds are enough for the notice to go, and the gate opens with it: the next tap is
    // refused aloud again.
    advance(2.0);
    EXPECT_TRUE(nodesWithTag(kPopupTag, shop).empty());
    tapNode(pack(5));
    EXPECT_EQ(played("wrongActivity.mp3"), 2);
    EXPECT_EQ(coins(), 4);
    EXPECT_EQ(stamina(), 0.0f);
    EXPECT_TRUE(greyedPacks().empty()) << "a refused pack stays buyable";
}

TEST_F(StaminaShopTest, OnlyThePacksOwnTapRectangleBuys) {
    const struct {
        Point inPack;
        // The points close in on each edge from both sides: x between 20 and 40 and between 182
        // and 200, y between 2 and 6 and between 194 and 198.
        bool buys;
    } cases[] = {{{111, 100}, true}, {{20, 100}, false}, {{200, 100}, false}, {{111, 2}, false},
                 {{111, 198}, false}, {{40, 6}, true}, {{182, 194}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("at (" + std::to_string(c.inPack.x) + ", " + std::to_string(c.inPack.y) + ")");
        openShop(100, 0.0f);
        tapIn(pack(1), c.inPack);
        EXPECT_EQ(coins(), c.buys ? 95 : 100);
    }
}

// One way to close the shop. removedAfter is the delay in seconds until the shop leaves the tree,
// tapSounds the number of button sounds that closing adds, and name becomes part of the test's
// name, so it must be unique and free of spaces.
struct CloseCase {
    const char* name;
    bool backKey;
    bool withNotice;
    double removedAfter;
    int tapSounds;
};

class StaminaShopCloseTest : public StaminaShopTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(StaminaShopCloseTest, ClosesAndOpensTheHubAgain) {
    const CloseCase& c = GetParam();
    openShop(c.withNotice ? 4 : 100, 0.0f);
    if (c.withNotice) tapNode(pack(1));
    // Counted after the tap that brings up the notice, so only sounds of the closing itself are
    // compared.
    const int taps = played("TapButton.mp3");
    if (c.backKey)
        backKey();
    else
        tapNode(nodeWithImage("setting_Back.png"));
    EXPECT_EQ(played("TapButton.mp3"), taps + c.tapSounds);
    backKey();  // closing already: a second press changes nothing
    // Brackets the removal: for 0.5 s the shop must still be there after 0.45 s and be gone 0.1 s
    // later.
    advance(c.removedAfter - 0.05);
    EXPECT_TRUE(shopOpen());
    advance(0.1);
    EXPECT_FALSE(shopOpen());
    EXPECT_EQ(runningLayer<DressupView>(), hub);
    // The hub answers a back key with an interstitial request, so a count of zero shows that
    // neither press reached it while the shop was closing.
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 0);
    // The hub takes its own input again.
    backKey();
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, StaminaShopCloseTest,
                         ::testing::Values(CloseCase{"BackBounces", false, false, 0.5, 1},
                                           CloseCase{"BackKeyWaits", true, false, 0.2, 0},
                                           CloseCase{"BackKeyDespiteANotice", true, true, 0.2, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
