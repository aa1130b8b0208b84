#pragma once
// The economy's one home: every formula over the stored progress. Screens call these and
// compute nothing of their own. Every write is flushed at once, write by write.

namespace engine {
class SettingsStore;
}

namespace economy {

inline constexpr int kDressCount = 16;
inline constexpr int kMaxLevel = 5;
inline constexpr float kMaxStamina = 100.0f;
inline constexpr int kVideoReward = 50;
inline constexpr int kVideoOfferMaxCoins = 99;

// Job level 1..5 of job n: stored level + 1 while the stored value is 4 or less, else 5. A
// negative stored value (a damaged store) counts as 0, so a level is never below 1.
int jobLevel(const engine::SettingsStore& store, int job);
// 50 + 30 × (n − 1) coins for dress n.
constexpr int dressPrice(int dress) { return 50 + 30 * (dress - 1); }
// The stamina a play of the job costs at its level: 20 × level.
int staminaCost(int level);

// The first Play check that fails, in the order they are made.
enum class PlayRefusal { None, NoDressChosen, NotEnoughCoins, JobLocked, NotEnoughStamina };
PlayRefusal checkPlay(const engine::SettingsStore& store, int dress);
// Pays for the dress once checkPlay passed: whichLevel = dress, rewardValue = price, and the
// price is taken from "totalCoins".
void payForDress(engine::SettingsStore& store, int dress);

// The reward the congratulation popup shows and pays: rewardValue + 20 × level.
int reward(int rewardValue, int level);
// The popup's Shop: stores the level, maybe the unlock, the coins and the stamina, in that
// order, each flushed. level and rewardValue are the ones the popup was built with.
void collectReward(engine::SettingsStore& store, int job, int level, int rewardValue);

// An offer of price p is greyed when its gain 2p exceeds the room 100 − stamina (as floats).
bool isOfferGreyed(const engine::SettingsStore& store, int price);
// Buying needs the coins; the gain is capped at 100.
bool canAffordOffer(const engine::SettingsStore& store, int price);
void buyStamina(engine::SettingsStore& store, int price);

// The hub's low-stamina warning: shown below 50, hidden from 80, kept in between.
bool staminaWarning(bool shownNow, float stamina);
// The stamina shop opens only while the warning shows and stamina is below 100.
bool canOpenStaminaShop(bool warningShown, const engine::SettingsStore& store);

// The rewarded video is offered while coins are 99 or fewer.
bool offersVideo(const engine::SettingsStore& store);
// A completed video: +50 coins, flushed.
void payVideoReward(engine::SettingsStore& store);

// a + b for coin sums, held at the largest int instead of wrapping.
int addCoins(int a, int b);

}  // namespace economy
