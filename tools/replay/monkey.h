#pragma once
// The monkey: random play instead of a script, to shake out faults that no planned path finds.
//
// For `seconds` of game time (frames stepped while the game is not paused) it plays like a child
// with one finger, a few frames apart and now and then after a longer look: taps, mostly at a
// random point inside the world box of a random visible, not fully transparent node of the running
// scene, and sometimes anywhere; drags, played out before the next action; back keys; and a trip
// to the background and back. A node weighs more when it is small (down to a fingertip), has just
// started to move, or has just appeared, taken a new image or opacity or come to rest; it weighs
// less once at least half of the touches it answered (by starting to move at once) came shortly
// before a return to an earlier screen: a way back, learned in play. After a while on one screen
// the back key and the background trip become rare. When the game asks the host for a rewarded
// video, the monkey watches it for a while, touching nothing, and the video closes as a host
// reports it: watched to the end (before or after the close) or skipped. Everything follows from
// the seed: the monkey's own choices and the values of the game's arc4random stand-in, so a run
// repeats exactly.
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
//
// With a job (1..16) the monkey plays inside that job: once the splash has gone it starts the
// job through the job table, as the job map does (the dress price as the reward), and starts it
// again each time the game has left it for another screen (the map by home or back, the hub by
// the popup's Shop). Everything else stays as above.

#include <cstdint>

#include "tools/replay/session.h"

namespace replay {

// job 0: the whole game; 1..16: inside that job.
int runMonkey(Session& session, double seconds, std::uint64_t seed, int job = 0);

}  // namespace replay
