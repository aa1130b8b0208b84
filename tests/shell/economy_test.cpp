// The economy's formulas over the stored progress, as tables.

#include <gtest/gtest.h>

#include <limits>

#include "engine/settings_store.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "tests/support/shell_fixture.h"

namespace {

// Feeds stored coins, stamina and progress into the economy functions and checks what they return
// and write back. Tests that depend on state fill the store first, because the functions look it
// up there by key. A play runs as checkPlay, then payForDress, which leaves its result in the
// globals whichLevel and rewardValue, then collectReward, which takes job, level and price as
// arguments. The cases of a table share one store, so a case has to rewrite every value it depends
// on.
class EconomyTest : public engine_test::UnlaunchedShellFixture {
protected:
    engine::SettingsStore& store() { return settings(); }
    // The userLevelat keys are left alone, so a job keeps the level of an earlier case unless the
    // test sets it as well.
    void setStore(int coins, float stamina, int unlocked) {
        store().setInteger("totalCoins", coins);
        store().setFloat("girlStamina", stamina);
        store().setInteger("unLockedLevelNo", unlocked);
    }
};

TEST_F(EconomyTest, DressPrices) {
    // Dress n costs 50 + 30 * (n - 1), so dress 16 costs 50 + 450 = 500.
    const int expected[] = {50, 80, 110, 140, 170, 200, 230, 260, 290, 320, 350, 380, 410, 440, 470, 500};
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(economy::dressPrice(n), expected[n - 1]) << "dress " << n;
}

TEST_F(EconomyTest, JobLevelFromTheStoredValue) {
    // The level is the stored number plus one, held within 1 to 5: 3 gives 4, while 4, 5 and 9 all
    // give 5. The int maximum catches an addition made before the limit, which would overflow.
    const struct {
        int stored;
        int level;
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 5}, {9, 5}, {-1, 1}, {-1000, 1},
                 {std::numeric_limits<int>::max(), 5}, {std::numeric_limits<int>::min(), 1}};
    for (const auto& c : cases) {
        store().setInteger("userLevelat3", c.stored);
        EXPECT_EQ(economy::jobLevel(store(), 3), c.level) << "stored " << c.stored;
    }
    EXPECT_EQ(economy::jobLevel(store(), 4), 1) << "an absent key reads 0";
}

TEST_F(EconomyTest, PlayChecksRunInOrder) {
    using R = economy::PlayRefusal;
    // Cases that break several conditions at once pin the order of the checks. The stamina needed
    // is 20 per level: stored 1 means level 2 and 40, so 39.9 is refused, and stored 7 is held at
    // level 5 and needs 100.
    const struct {
        const char* name;
        int coins;
        float stamina;
        int unlocked;
        int storedLevel;
        int dress;
        R result;
    } cases[] = {
        {"no dress chosen", 1000, 100, 16, 0, 0, R::NoDressChosen},
        {"coins before the lock", 40, 0, 0, 0, 1, R::NotEnoughCoins},
        {"lock before stamina", 1000, 0, 1, 0, 2, R::JobLocked},
        {"stamina last", 1000, 19.99f, 1, 0, 1, R::NotEnoughStamina},
        {"exactly enough of everything", 50, 20, 1, 0, 1, R::None},
        {"the level raises the cost", 50, 39.9f, 1, 1, 1, R::NotEnoughStamina},
        {"level 5 costs 100", 50, 100, 1, 7, 1, R::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStore(c.coins, c.stamina, c.unlocked);
        store().setInteger("userLevelat1", c.storedLevel);
        store().setInteger("userLevelat2", c.storedLevel);
        EXPECT_EQ(economy::checkPlay(store(), c.dress), c.result);
    }
}

TEST_F(EconomyTest, PayingSetsTheJobAndThePrice) {
    setStore(50, 20, 1);
    economy::payForDress(store(), 1);
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(rewardValue, 50);
    EXPECT_EQ(store().getInteger("totalCoins"), 0);
}

TEST_F(EconomyTest, CollectingAtTheUnlockBoundaries) {
    // Job 4 with 2 unlocked gives 5, so the new value is the job played plus one, not the stored
    // value plus one.
    const struct {
        const char* name;
        int job, level, unlocked, unlockedAfter;
    } cases[] = {
        {"third reward of the highest job unlocks the next", 1, 3, 1, 2},
        {"second reward does not", 1, 2, 1, 1},
        {"a lower job never unlocks", 1, 5, 3, 3},
        {"after job 16 the value is 17", 16, 3, 16, 17},
        {"a job above the unlocked one counts as the highest", 4, 3, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStore(100, 50, c.unlocked);
        economy::collectReward(store(), c.job, c.level, 50);
        EXPECT_EQ(store().getInteger("unLockedLevelNo"), c.unlockedAfter);
        EXPECT_EQ(store().getInteger("userLevelat" + std::to_string(c.job)), c.level);
        // The payout is the base plus 20 per level: level 3 turns 100 coins into 100 + 50 + 60 =
        // 210.
        EXPECT_EQ(store().getInteger("totalCoins"), 100 + 50 + 20 * c.level);
    }
}

TEST_F(EconomyTest, CollectingWritesInOrderEachFlushed) {
    setStore(100, 30, 1);
    const std::size_t before = settingsLog().size();
    economy::collectReward(store(), 1, 3, 50);
    std::vector<std::string> writes;
    for (std::size_t i = before; i < settingsLog().size(); ++i) writes.push_back(engine::describe(settingsLog()[i]));
    ASSERT_EQ(writes.size(), 8u);
    EXPECT_NE(writes[0].find("userLevelat1"), std::string::npos);
    EXPECT_NE(writes[2].find("unLockedLevelNo"), std::string::npos);
    EXPECT_NE(writes[4].find("totalCoins"), std::string::npos);
    EXPECT_NE(writes[6].find("girlStamina"), std::string::npos);
    // Each value is flushed before the next one is set, so a stop midway keeps the earlier ones.
    for (std::size_t i = 1; i < writes.size(); i += 2) EXPECT_EQ(writes[i], "flush");
    EXPECT_EQ(store().getFloat("girlStamina"), 0.0f) << "30 − 60 floors at 0";
}

TEST_F(EconomyTest, TheFirstPlayerPath) {
    // A fresh store, stamina bought to 20 for 10 coins, dress 1 played and collected.
    setStore(100, 0, 1);
    // Coins run 100 - 10 - 50 + 70 = 110. The 20 stamina bought here are what a level 1 play uses
    // up.
    economy::buyStamina(store(), 10);
    EXPECT_EQ(store().getFloat("girlStamina"), 20.0f);
    ASSERT_EQ(economy::checkPlay(store(), 1), economy::PlayRefusal::None);
    economy::payForDress(store(), 1);
    const int level = economy::jobLevel(store(), 1);
    EXPECT_EQ(economy::reward(rewardValue, level), 70);
    economy::collectReward(store(), 1, level, rewardValue);
    EXPECT_EQ(store().getInteger("userLevelat1"), 1);
    EXPECT_EQ(store().getInteger("totalCoins"), 110);
    EXPECT_EQ(store().getFloat("girlStamina"), 0.0f);
    EXPECT_EQ(store().getInteger("unLockedLevelNo"), 1);
}

TEST_F(EconomyTest, StaminaCapsAndGreyingComparesAsFloats) {
    // An offer gives two stamina per coin and greys when the sum would pass 100: 90 + 10 lands on
    // 100 and stays open, 85 + 20 greys. 90.01 fails if the fraction is dropped before comparing.
    const struct {
        float stamina;
        int price;
        bool greyed;
    } cases[] = {{85, 5, false}, {85, 10, true}, {90, 5, false}, {90.01f, 5, true}, {0, 50, false}, {0, 51, true}};
    for (const auto& c : cases) {
        store().setFloat("girlStamina", c.stamina);
        EXPECT_EQ(economy::isOfferGreyed(store(), c.price), c.greyed) << c.stamina << " / " << c.price;
    }
    // 95 + 10 is cut to 100, yet the full 5 coins are taken.
    setStore(100, 95, 1);
    economy::buyStamina(store(), 5);
    EXPECT_EQ(store().getFloat("girlStamina"), 100.0f);
    EXPECT_EQ(store().getInteger("totalCoins"), 95);
}

TEST_F(EconomyTest, TheWarningAndTheShopAndTheVideo) {
    // The first argument is the warning's present state. It comes on at 49.9 and goes off at 80,
    // while 60 keeps whichever state it had.
    EXPECT_TRUE(economy::staminaWarning(false, 49.9f));
    EXPECT_FALSE(economy::staminaWarning(true, 80.0f));
    EXPECT_TRUE(economy::staminaWarning(true, 60.0f));
    EXPECT_FALSE(economy::staminaWarning(false, 60.0f));
    setStore(99, 99.9f, 1);
    EXPECT_TRUE(economy::canOpenStaminaShop(true, store()));
    EXPECT_FALSE(economy::canOpenStaminaShop(false, store()));
    EXPECT_TRUE(economy::offersVideo(store()));
    store().setFloat("girlStamina", 100.0f);
    EXPECT_FALSE(economy::canOpenStaminaShop(true, store()));
    store().setInteger("totalCoins", 100);
    EXPECT_FALSE(economy::offersVideo(store()));
}

TEST_F(EconomyTest, CoinSumsSaturateInsteadOfWrapping) {
    store().setInteger("totalCoins", std::numeric_limits<int>::max() - 10);
    economy::payVideoReward(store());
    EXPECT_EQ(store().getInteger("totalCoins"), std::numeric_limits<int>::max());
    EXPECT_EQ(economy::reward(std::numeric_limits<int>::max(), 5), std::numeric_limits<int>::max());
}

}  // namespace
