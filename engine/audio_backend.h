#pragma once
// What the audio engine asks of a sound output, and the headless output that plays nothing and
// records every call. A real output (a mixer library) implements the same interface.

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A sound as the game named it and where the file system found it (path empty when no search
// folder has it: the output then plays nothing for it).
struct SoundFile {
    std::string name;
    std::string path;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces the music that plays, if any.
    virtual void playBackgroundMusic(const SoundFile& file, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    // The volume as the game set it; an output clamps it to what it can play.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    // Started and not stopped or run out (paused counts).
    virtual bool isBackgroundMusicPlaying() const = 0;

    // id: fresh, non-zero, never given before in this process (the audio engine picks it).
    virtual void playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan, float gain) = 0;
    // An id that does not play (0, stopped, run out, unknown) is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Started and not stopped or run out (paused counts).
    virtual bool isEffectPlaying(unsigned id) const = 0;

    // Stops everything and releases every loaded sound; later calls start afresh.
    virtual void end() = 0;
};

// One call that the headless output received. Only the fields of that call are set.
struct AudioCall {
    std::string name{};  // the interface function, e.g. "playEffect"
    std::string file{};  // the sound's name, for the two play calls
    unsigned id = 0;   // playEffect's new id, stopEffect's argument
    bool loop = false;
    float pitch = 0.0f;
    float pan = 0.0f;
    float gain = 0.0f;
    float volume = 0.0f;  // the two volume setters

    bool operator==(const AudioCall&) const = default;
};
// For example: playEffect("TapButton.mp3", loop=false, pitch=1, pan=0, gain=1) -> 7;
// floats are printed so that they read back exactly.
std::string describe(const AudioCall& call);
std::ostream& operator<<(std::ostream& out, const AudioCall& call);

// Plays nothing. An effect or music counts as playing from its start until it is stopped:
// nothing runs out by itself, except a non-looped effect that a test ends with finishEffect().
// A sound whose file was not found does not play at all.
class HeadlessAudioBackend : public AudioBackend {
public:
    void playBackgroundMusic(const SoundFile& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    bool isBackgroundMusicPlaying() const override { return m_musicState != State::Stopped; }

    void playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool isEffectPlaying(unsigned id) const override { return m_effects.count(id) != 0; }

    void end() override;

    // ---- For tests.
    // Every call received, in order.
    const std::vector<AudioCall>& calls() const { return m_calls; }
    // Ends a playing non-looped effect as if its sound had run out (not a call: not logged).
    // False, changing nothing, when the id does not play or loops.
    bool finishEffect(unsigned id);
    bool isBackgroundMusicPaused() const { return m_musicState == State::Paused; }
    const std::string& backgroundMusic() const { return m_musicName; }
    bool isEffectPaused(unsigned id) const;
    std::size_t playingEffectCount() const { return m_effects.size(); }

private:
    enum class State { Stopped, Playing, Paused };
    struct Effect {
        bool loop = false;
        bool paused = false;
    };

    std::vector<AudioCall> m_calls;
    State m_musicState = State::Stopped;
    std::string m_musicName;
    std::map<unsigned, Effect> m_effects;
};

}  // namespace engine
