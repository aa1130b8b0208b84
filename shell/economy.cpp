/*
 * Computes job levels, prices, refusals and rewards from the stored progress and writes the
 * results back. A play runs through checkPlay, payForDress and collectReward in that order: coins
 * are taken at the start, stamina only at the end. payForDress leaves the dress and its price in
 * the globals whichLevel and rewardValue. The stamina shop's functions work on the same two
 * balances.
 */
#include "shell/economy.h"

#include <algorithm>
#include <limits>

#include "engine/settings_store.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"

namespace economy {
namespace {

void setInteger(engine::SettingsStore& store, const char* key, int value) {
    store.setInteger(key, value);
    store.flush();
}

void setFloat(engine::SettingsStore& store, const char* key, float value) {
    store.setFloat(key, value);
    store.flush();
}

int coins(const engine::SettingsStore& store) { return store.getInteger(keys::kTotalCoins); }
float stamina(const engine::SettingsStore& store) { return store.getFloat(keys::kGirlStamina); }

}  // namespace

int jobLevel(const engine::SettingsStore& store, int job) {
    const int stored = std::max(0, store.getInteger(keys::userLevelAt(job)));
    // The comparison comes before the addition, so even the largest stored int cannot overflow.
    return stored <= kMaxLevel - 1 ? stored + 1 : kMaxLevel;
}

int staminaCost(int level) { return 20 * level; }

PlayRefusal checkPlay(const engine::SettingsStore& store, int dress) {
    // The range is checked first because the price formula means something only for dresses 1 to
    // 16.
    if (dress < 1 || dress > kDressCount) return PlayRefusal::NoDressChosen;
    if (dressPrice(dress) > coins(store)) return PlayRefusal::NotEnoughCoins;
    if (dress > store.getInteger(keys::kUnLockedLevelNo)) return PlayRefusal::JobLocked;
    // Having exactly the cost is enough: level 3 needs 60, and a stamina of 60 passes.
    if (stamina(store) < float(staminaCost(jobLevel(store, dress)))) return PlayRefusal::NotEnoughStamina;
    return PlayRefusal::None;
}

void payForDress(engine::SettingsStore& store, int dress) {
    whichLevel = dress;
    rewardValue = dressPrice(dress);
    setInteger(store, keys::kTotalCoins, coins(store) - dressPrice(dress));
}

// Dress 3 at level 2 brings back its price of 110 plus 40, so 150 coins.
int reward(int paid, int level) { return addCoins(paid, 20 * level); }

void collectReward(engine::SettingsStore& store, int job, int level, int paid) {
    store.setInteger(keys::userLevelAt(job), level);
    store.flush();
    // Replaying an earlier job leaves the unlock alone. With 4 stored, job 2 changes nothing,
    // while job 4 at level 3 stores 5.
    if (job >= store.getInteger(keys::kUnLockedLevelNo) && level >= 3)
        setInteger(store, keys::kUnLockedLevelNo, job + 1);
    setInteger(store, keys::kTotalCoins, addCoins(coins(store), reward(paid, level)));
    // The level must be the one passed in. After the write above jobLevel would already give the
    // next one, so a play at level 2 would cost 60 instead of 40.
    const float left = stamina(store) - float(staminaCost(level));
    setFloat(store, keys::kGirlStamina, left <= 0.0f ? 0.0f : left);
}

bool isOfferGreyed(const engine::SettingsStore& store, int price) {
    // At stamina 85 the room is 15: a price of 5 gains 10 and fits, a price of 10 gains 20 and is
    // greyed.
    return float(2 * price) > kMaxStamina - stamina(store);
}

bool canAffordOffer(const engine::SettingsStore& store, int price) { return price <= coins(store); }

void buyStamina(engine::SettingsStore& store, int price) {
    setInteger(store, keys::kTotalCoins, coins(store) - price);
    setFloat(store, keys::kGirlStamina, std::min(stamina(store) + float(2 * price), kMaxStamina));
}

bool staminaWarning(bool shownNow, float value) {
    if (value < 50.0f) return true;
    if (value >= 80.0f) return false;
    // Between the two limits the earlier state holds, so a value moving around 50 or 80 does not
    // make the warning flicker.
    return shownNow;
}

bool canOpenStaminaShop(bool warningShown, const engine::SettingsStore& store) {
    return warningShown && stamina(store) < kMaxStamina;
}

bool offersVideo(const engine::SettingsStore& store) { return coins(store) <= kVideoOfferMaxCoins; }

void payVideoReward(engine::SettingsStore& store) {
    setInteger(store, keys::kTotalCoins, addCoins(coins(store), kVideoReward));
}

int addCoins(int a, int b) {
    int sum = 0;
    // A sum can overflow only when both numbers have the same sign, so the sign of b alone tells
    // which end to hold.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

}  // namespace economy
