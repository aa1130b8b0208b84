// The library entry point: the engine's glue calls it once when the host loads the library.

#include "engine/android_log.h"
#include "shell/GameApp.h"

namespace {
constexpr int kDebugPriority = 3;
}

void gameEntryPoint(void* /*nativeEnv*/) {
    engine::androidLog(kDebugPriority, "main", "engineMain");
    GameApp::owner().reset(new GameApp());
}

// The name the engine's glue calls by default.
void engineMain(void* nativeEnv) { gameEntryPoint(nativeEnv); }
