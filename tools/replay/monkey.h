#pragma once
// The monkey: random play instead of a script, to shake out faults that no planned path finds.
//
// For `seconds` of game time (frames stepped while the game is not paused) it plays, a few
// frames apart: taps, mostly at a random point inside the world box of a random visible node
// of the running scene (small nodes and nodes with running actions are picked more often)
// and sometimes anywhere; drags; back keys; and a trip to the background and back. Everything follows from the seed: the monkey's own choices and the values of the
// game's arc4random stand-in, so a run repeats exactly.
//
// When the game ends the process through its quit confirmation, the monkey intercepts the
// end, launches the game again on the same store and counts the relaunch.
//
// After every frame it checks the invariants of the stored progress: "totalCoins" >= 0,
// "girlStamina" in 0..100, every "userLevelat%d" in 0..5 and "unLockedLevelNo" in 1..17 (read
// as the store reads them). The first broken one ends the run: it prints the key, the value
// and the monkey's last actions, and the run returns 1. Otherwise it prints a summary, with
// the class names of every layer that was on screen and the frames it was there for
// ("monkey: screens reached: A:frames B:frames ..."), and returns 0. Before it plays it prints
// the command line that replays the run (window size and folders aside).

#include <cstdint>

#include "tools/replay/session.h"

namespace replay {

int runMonkey(Session& session, double seconds, std::uint64_t seed);

}  // namespace replay
