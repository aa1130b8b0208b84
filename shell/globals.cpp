/*
 * Defines the shared values; the reset repeats the initial values by hand, so a changed default
 * has to be changed in both places.
 */
#include "shell/globals.h"

#ifndef HOST_ACTIVITY_CLASS_PATH
#error "HOST_ACTIVITY_CLASS_PATH must be set by the build"
#endif

int whichLevel = 1;
int rewardValue = 0;
std::uint32_t SFX = 0;
int Music = 1;
bool isIphone5 = false;
bool isAdRequested = false;
const char* const hostActivityClassPath = HOST_ACTIVITY_CLASS_PATH;

void resetGlobals() {
    whichLevel = 1;
    rewardValue = 0;
    SFX = 0;
    Music = 1;
    isIphone5 = false;
    isAdRequested = false;
}
