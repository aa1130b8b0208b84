/*
 * Registers a hook that rescales the running and the incoming scene; the ratio is read at each
 * switch, so a newly stored value applies from the next one.
 */
#include "shell/scene_switch.h"

#include "engine/runtime.h"
#include "engine/scene.h"
#include "shell/stored_keys.h"

void installBannerSqueeze() {
    engine::runtime().sceneManager().setSceneSwitchHook([] {
        engine::Runtime& rt = engine::runtime();
        if (engine::Scene* running = rt.sceneManager().getRunningScene()) running->setScaleY(1.0f);
        if (engine::Scene* next = rt.sceneManager().getNextScene())
            next->setScaleY(rt.settings().getFloat(keys::kAdScaleRatio));
    });
}
