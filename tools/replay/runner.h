#pragma once
// Plays a parsed script on a launched session, line by line.
//
// Lines that queue input (tap, down, move, up, drag, tap-image, back) advance no time: their
// events reach the game in the next frames that wait or frames step (a drag's moves and its
// up land one per frame after its down). Every other line acts between two frames, at once.
// A failed expectation or a line that cannot be carried out (no such image, a file that cannot
// be written) prints one line, "FRAME FAIL line N (SOURCE): WHAT IT SAW", and the script goes
// on. When the game ends the process (its quit confirmation), the end is intercepted and
// printed, and the lines after the one that was running do not run: the first of them fails.
//
// Returns 0 when every line ran and every expectation held, else 1. Input still under way at
// the end of the script (a drag) is played to its end first.

#include <vector>

#include "tools/replay/script.h"
#include "tools/replay/session.h"

namespace replay {

int runScript(Session& session, const std::vector<Command>& commands);

}  // namespace replay
