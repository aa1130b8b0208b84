/*
 * Keeps a record of audio calls and imitates the player's state without producing sound. Each
 * playback method first appends an AudioCall, then updates the music state or the table of running
 * effects; describe turns such a record into one line of text. Nothing ends by the passing of time
 * here: an effect stays in the table until it is stopped, or until finishEffect removes it.
 */
#include "engine/audio_backend.h"

#include <charconv>
#include <ostream>

namespace engine {
namespace {

std::string number(float value) {
    // to_chars writes the shortest text that reads back as the same float, whatever the locale,
    // and 32 characters are enough for it. It adds no terminating null, hence the explicit end.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string describe(const AudioCall& call) {
    const std::string loop = call.loop ? "loop=true" : "loop=false";
    if (call.name == "playBackgroundMusic") return call.name + "(" + quoted(call.file) + ", " + loop + ")";
    // Reads like playEffect("a.wav", loop=false, pitch=1, pan=0, gain=1) -> 7, where 7 is the id
    // the caller passed in.
    if (call.name == "playEffect")
        return call.name + "(" + quoted(call.file) + ", " + loop + ", pitch=" + number(call.pitch) +
               ", pan=" + number(call.pan) + ", gain=" + number(call.gain) + ") -> " + std::to_string(call.id);
    if (call.name == "stopEffect") return call.name + "(" + std::to_string(call.id) + ")";
    if (call.name == "setBackgroundMusicVolume" || call.name == "setEffectsVolume")
        return call.name + "(" + number(call.volume) + ")";
    return call.name + "()";
}

std::ostream& operator<<(std::ostream& out, const AudioCall& call) { return out << describe(call); }

void HeadlessAudioBackend::playBackgroundMusic(const SoundFile& file, bool loop) {
    m_calls.push_back({.name = "playBackgroundMusic", .file = file.name, .loop = loop});
    m_musicName = file.name;
    // A file without a path is still recorded and named, but counts as not playing.
    m_musicState = file.path.empty() ? State::Stopped : State::Playing;
}

void HeadlessAudioBackend::pauseBackgroundMusic() {
    m_calls.push_back({.name = "pauseBackgroundMusic"});
    // Only playing music can be paused, so a later resume cannot start music that was stopped.
    if (m_musicState == State::Playing) m_musicState = State::Paused;
}

void HeadlessAudioBackend::resumeBackgroundMusic() {
    m_calls.push_back({.name = "resumeBackgroundMusic"});
    if (m_musicState == State::Paused) m_musicState = State::Playing;
}

void HeadlessAudioBackend::stopBackgroundMusic() {
    m_calls.push_back({.name = "stopBackgroundMusic"});
    m_musicState = State::Stopped;
}

void HeadlessAudioBackend::setBackgroundMusicVolume(float volume) {
    m_calls.push_back({.name = "setBackgroundMusicVolume", .volume = volume});
}

void HeadlessAudioBackend::playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan,
                                      float gain) {
    m_calls.push_back(
        {.name = "playEffect", .file = file.name, .id = id, .loop = loop, .pitch = pitch, .pan = pan, .gain = gain});
    // Without a path the effect never enters the table, so finishEffect returns false for a new
    // id.
    if (!file.path.empty()) m_effects[id] = Effect{loop, false};
}

void HeadlessAudioBackend::stopEffect(unsigned id) {
    m_calls.push_back({.name = "stopEffect", .id = id});
    m_effects.erase(id);
}

void HeadlessAudioBackend::pauseAllEffects() {
    m_calls.push_back({.name = "pauseAllEffects"});
    // Marks only the effects running now; one started afterwards begins unpaused.
    for (auto& [id, effect] : m_effects) effect.paused = true;
}

void HeadlessAudioBackend::resumeAllEffects() {
    m_calls.push_back({.name = "resumeAllEffects"});
    for (auto& [id, effect] : m_effects) effect.paused = false;
}

void HeadlessAudioBackend::stopAllEffects() {
    m_calls.push_back({.name = "stopAllEffects"});
    m_effects.clear();
}

void HeadlessAudioBackend::setEffectsVolume(float volume) {
    m_calls.push_back({.name = "setEffectsVolume", .volume = volume});
}

void HeadlessAudioBackend::end() {
    m_calls.push_back({.name = "end"});
    m_musicState = State::Stopped;
    // Stopping the music keeps its name; only here is it cleared. The recorded calls stay.
    m_musicName.clear();
    m_effects.clear();
}

bool HeadlessAudioBackend::finishEffect(unsigned id) {
    const auto it = m_effects.find(id);
    // A looping effect has no natural end, so it is refused just like an unknown id.
    if (it == m_effects.end() || it->second.loop) return false;
    m_effects.erase(it);
    return true;
}

bool HeadlessAudioBackend::isEffectPaused(unsigned id) const {
    const auto it = m_effects.find(id);
    return it != m_effects.end() && it->second.paused;
}

}  // namespace engine
