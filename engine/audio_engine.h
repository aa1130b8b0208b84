#pragma once
// Background music and sound effects, played through a sound output (by default the headless
// one, which plays nothing and records every call).
//
// Contract:
// - Sound names are looked up through the file system's search folders, so a name missing
//   from the assets is remembered there; such a sound plays nothing and gives one diagnostic
//   per name.
// - playEffect returns an id that is non-zero and never returned before in this process, over
//   every audio engine (ids are 32-bit, so this holds for 2^32 - 1 plays). Stopping 0, or an
//   id that no longer plays, does nothing: it can never stop another sound.
// - Volumes read back exactly as set (no clamping here; the output clamps what it plays).
// - Every command is passed to the output, in call order; queries are not.
// - Used from the frame thread.

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio_backend.h"

namespace engine {

class FileSystem;

class AudioEngine {
public:
    explicit AudioEngine(FileSystem& fileSystem);
    AudioEngine(FileSystem& fileSystem, std::unique_ptr<AudioBackend> backend);
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    ~AudioEngine();

    // Changes the sound output; the old one is ended first. Volumes carry over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }
    const AudioBackend& backend() const { return *m_backend; }
    // The output as the headless one, or null when another output is installed.
    HeadlessAudioBackend* headless() { return dynamic_cast<HeadlessAudioBackend*>(m_backend.get()); }

    // ---- Background music: one at a time; playing replaces what plays.
    void playBackgroundMusic(std::string_view file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    bool isBackgroundMusicPlaying() const { return m_backend->isBackgroundMusicPlaying(); }

    // ---- Effects.
    unsigned playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    bool isEffectPlaying(unsigned id) const { return id != 0 && m_backend->isEffectPlaying(id); }

    // Stops everything and releases every sound (the game's shutdown); the engine stays usable.
    void end();

private:
    SoundFile resolve(std::string_view name);

    FileSystem& m_fileSystem;
    std::unique_ptr<AudioBackend> m_backend;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::set<std::string, std::less<>> m_reportedMissing;
};

}  // namespace engine
