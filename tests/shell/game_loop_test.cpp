// The whole loop from a fresh store, played as a new player plays it: title, hub, stamina
// shop, dress 1, job map, house 1, dish washing, the popup's Shop and back on the hub; then the
// next trip to the map shows the star that the first one earned.

#include <gtest/gtest.h>

#include <string>

#include "engine/sprite.h"
#include "jobs/household/DishWasher.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/StaminaScreen.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;

class GameLoopTest : public engine_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MainScreen::playSceneFactory = &DressupView::createScene;
    }

    void tapIn(const engine::Node* node, Point local) {
        const Point world = node->convertToWorldSpace(local);
        tap(world.x, world.y);
    }
    int coins() { return settings().getInteger(keys::kTotalCoins); }
    float stamina() { return settings().getFloat(keys::kGirlStamina); }

    // On the hub with its input registered: buys 20 stamina for 10 coins, `packs` times, in
    // the shop behind the stamina bar, then pays for dress 1 and rides the fade to the map.
    LevelMap* buyStaminaAndPayForDress1(int packs) {
        EXPECT_NE(runningLayer<DressupView>(), nullptr);
        tapIn(nodeWithImage("DV_prg_Stamina_BG.png"), Point(64, 65));
        EXPECT_FALSE(nodesOfClass<StaminaScreen>().empty()) << "the warning shows, so the bar opens the shop";
        for (int k = 0; k < packs; ++k) tapNode(nodeWithImage("StaminaItem_4.png"));
        backKey();
        advance(0.3);
        EXPECT_TRUE(nodesOfClass<StaminaScreen>().empty());
        tapNode(nodeWithImage("DV_Dress_1.png"));
        advance(1.0);
        tapNode(nodeWithImage("Play.png"));
        advance(0.5 + 0.5 + 1.0);
        frames(2);
        LevelMap* map = runningLayer<LevelMap>();
        EXPECT_NE(map, nullptr);
        return map;
    }
};

TEST_F(GameLoopTest, AFirstPlayOfDishWashingPaysItsRewardAndEarnsHouseOnesStar) {
    // Splash, title, Play's spin and the fade to the hub; then the hub's input.
    advance(2.0 + 2.0);
    tapNode(nodeWithImage("MS_Play.png"));
    advance(1.0 + 1.0);
    frames(2);
    ASSERT_NE(runningLayer<DressupView>(), nullptr);
    advance(2.0);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(stamina(), 0.0f);

    LevelMap* map = buyStaminaAndPayForDress1(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(coins(), 100 - 10 - 50);
    EXPECT_EQ(stamina(), 20.0f);
    EXPECT_TRUE(nodesWithImage("LM_Star.png", map->house(1)).empty());

    advance(LevelMap::kIntroSeconds);
    tapNode(map->house(1));
    advance(1.0 + 1.0);
    frames(2);
    DishWasher* job = runningLayer<DishWasher>();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->level(), 1);
    advance(2.0);
    washEveryPiece(job);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->reward(), 70);

    tapNode(popups[0]->shopButton());
    advance(0.5 + 0.5 + 1.0);
    frames(2);
    ASSERT_NE(runningLayer<DressupView>(), nullptr);
    EXPECT_EQ(whichLevel, 0) << "a fresh hub";
    EXPECT_EQ(coins(), 100 - 10 - 50 + 70);
    EXPECT_EQ(stamina(), 0.0f);
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(1)), 1);
    EXPECT_EQ(settings().getInteger(keys::kUnLockedLevelNo), 1);

    // Job 1 is at level 2 now: its play needs 40 stamina.
    advance(2.0);
    LevelMap* next = buyStaminaAndPayForDress1(2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(nodesWithImage("LM_Star.png", next->house(1)).size(), 1u);
    EXPECT_EQ(coins(), 110 - 20 - 50);
}

}  // namespace
