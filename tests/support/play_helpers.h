#pragma once
// Small queries over the harness's logs that the screen and job tests share.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/java_bridge.h"
#include "engine/settings_store.h"

namespace engine_test {

// How often the effect was started, over the whole log.
inline int effectsPlayed(const std::vector<engine::AudioCall>& log, const std::string& file) {
    return int(std::count_if(log.begin(), log.end(),
                             [&](const engine::AudioCall& call) { return call.name == "playEffect" && call.file == file; }));
}

// How often the audio engine was told to do this (e.g. "stopAllEffects").
inline int audioCalls(const std::vector<engine::AudioCall>& log, const std::string& name) {
    return int(std::count_if(log.begin(), log.end(), [&](const engine::AudioCall& call) { return call.name == name; }));
}

// The settings writes from index `from` on.
inline std::vector<engine::SettingsWrite> writesSince(const std::vector<engine::SettingsWrite>& log, std::size_t from) {
    return std::vector<engine::SettingsWrite>(log.begin() + std::ptrdiff_t(std::min(from, log.size())), log.end());
}

}  // namespace engine_test
