#pragma once
// Ending the process, as the game's quit confirmation does.

#include <functional>

namespace engine {

// Stops the current runtime's scene manager (the running scene and every scene leave), then
// ends the process with status 0. While an exit hook is set, the hook runs instead of ending
// the process and exitProcess returns.
void exitProcess();

// Installs the hook that intercepts the end of the process (tests); an empty one removes it.
void setExitHook(std::function<void()> hook);

}  // namespace engine
