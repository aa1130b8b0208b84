#pragma once
// The game's process-wide values. They live for the whole process, are never stored, and are
// reset only by tests (resetGlobals) to their load-time values.

#include <cstdint>

// Number 1..16 of the job being played; the hub sets it to 0 when it opens.
extern int whichLevel;
// Price paid for the chosen dress; the congratulation popup pays it back with the reward.
extern int rewardValue;
// Id of the current stoppable or looping sound effect.
extern std::uint32_t SFX;
// The sound switch: 1 on, 0 off; every process starts with sound on.
extern int Music;
// The wide-screen layout switch; launch sets it true and nothing clears it.
extern bool isIphone5;
// An interstitial has been requested from the host and not yet shown.
extern bool isAdRequested;
// The host activity's class path, slash-separated (a setting of the build).
extern const char* const hostActivityClassPath;

// Puts every global back to its value at load.
void resetGlobals();
