/*
 * Plays one piece of music and many overlapping effects on the default sound device through
 * SDL_mixer; a build without it gets only a factory that returns null. The factory claims a
 * process-wide flag, opens the device and then builds the backend, whose destructor undoes all of
 * that. An effect goes from its file path to a cached decoded chunk, then to a free mixer channel,
 * and two maps tie its id to that channel. Channels are reused, so both maps must change together
 * to keep an old id from touching a newer sound.
 */
#include "engine/sdl_audio_backend.h"

#if defined(ENGINE_HAVE_SDL_MIXER)

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannelsOut = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency
constexpr int kFirstChannelCount = 32;
// Every channel busy: the channel count doubles up to this, then new effects are dropped.
constexpr int kMaxChannelCount = 256;

std::atomic<bool> g_deviceOpen{false};

// 0..1 (NaN and negatives are 0) as the mixer's 0..128.
int mixerLevel(float volume) {
    if (!(volume > 0.0f)) return 0;
    if (volume >= 1.0f) return MIX_MAX_VOLUME;
    return int(std::lround(double(volume) * MIX_MAX_VOLUME));
}

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend() { Mix_AllocateChannels(kFirstChannelCount); }

    ~SdlAudioBackend() override {
        // Chunks and music are freed while the mixer is still open, and the rest is undone in the
        // reverse order of the factory's calls. The flag is cleared last, so no new output can
        // open during the teardown.
        end();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen.store(false);
    }

    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void playBackgroundMusic(const SoundFile& file, bool loop) override {
        // The old music goes first, so an empty path or a file that fails to load still ends it
        // and leaves silence.
        releaseMusic();
        if (file.path.empty()) return;
        // Loaded from a stream so that the mixer looks at the content: it trusts a file
        // name's extension otherwise.
        m_music = Mix_LoadMUS_RW(SDL_RWFromFile(file.path.c_str(), "rb"), 1);
        if (!m_music) {
            reportUndecodable(file, Mix_GetError());
            return;
        }
        Mix_VolumeMusic(mixerLevel(m_musicVolume));
        // The two play calls count differently: here 1 means one pass, while Mix_PlayChannel takes
        // the number of repeats, so 0 is one pass there. In both, -1 loops until halted.
        if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
            diagnosticf("audio: the music \"%s\" does not start: %s", file.name.c_str(), Mix_GetError());
            releaseMusic();
        }
    }

    void pauseBackgroundMusic() override {
        if (m_music) Mix_PauseMusic();
    }
    void resumeBackgroundMusic() override {
        if (m_music) Mix_ResumeMusic();
    }
    void stopBackgroundMusic() override { releaseMusic(); }

    void setBackgroundMusicVolume(float volume) override {
        m_musicVolume = volume;
        Mix_VolumeMusic(mixerLevel(volume));
    }

    bool isBackgroundMusicPlaying() const override { return m_music && Mix_PlayingMusic() != 0; }

    void playEffect(unsigned id, const SoundFile& file, bool loop, float /*pitch*/, float pan, float gain) override {
        if (file.path.empty()) return;
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk) return;
        const int channel = freeChannel();
        if (channel < 0) {
            diagnosticf("audio: %d effects play at once; \"%s\" is dropped", kMaxChannelCount, file.name.c_str());
            return;
        }
        // The channel's last effect (run out by now) loses it for good.
        if (const auto previous = m_idOnChannel.find(channel); previous != m_idOnChannel.end())
            m_effects.erase(previous->second);
        // Volume and pan are set before the sound starts, so that no first buffer plays with
        // the channel's previous settings.
        Mix_Volume(channel, mixerLevel(clampedGain(gain) * clampedVolume(m_effectsVolume)));
        setPan(channel, pan);
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            diagnosticf("audio: the effect \"%s\" does not start: %s", file.name.c_str(), Mix_GetError());
            m_idOnChannel.erase(channel);
            return;
        }
        m_idOnChannel[channel] = id;
        m_effects[id] = Effect{channel, gain};
    }

    void stopEffect(unsigned id) override {
        const auto it = m_effects.find(id);
        if (it == m_effects.end()) return;
        // Copied out because the erase below ends the iterator. An id whose channel went to a
        // newer effect has already left m_effects, so the halt cannot cut that effect short.
        const int channel = it->second.channel;
        m_effects.erase(it);
        m_idOnChannel.erase(channel);
        Mix_HaltChannel(channel);
    }

    // A paused channel still counts as playing in the mixer, so freeChannel never hands it out and
    // isEffectPlaying stays true.
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        m_effects.clear();
        m_idOnChannel.clear();
    }

    void setEffectsVolume(float volume) override {
        m_effectsVolume = volume;
        // Ids whose sound has run out may still be listed; the level set on their channel does not
        // carry over, as playEffect sets it again before the next start.
        for (const auto& [id, effect] : m_effects)
            Mix_Volume(effect.channel, mixerLevel(clampedGain(effect.gain) * clampedVolume(volume)));
    }

    bool isEffectPlaying(unsigned id) const override {
        // Nothing removes an id when its sound runs out, so finding it is not enough and the mixer
        // is asked too.
        const auto it = m_effects.find(id);
        return it != m_effects.end() && Mix_Playing(it->second.channel) != 0;
    }

    void end() override {
        // Every channel is halted before the chunks are freed, since a playing channel reads its
        // chunk's samples. m_undecodable is kept, so later plays do not report the same paths
        // again.
        stopAllEffects();
        releaseMusic();
        for (auto& [path, chunk] : m_chunks) Mix_FreeChunk(chunk);
        m_chunks.clear();
    }

private:
    struct Effect {
        int channel = -1;
        float gain = 1.0f;
    };

    static float clampedVolume(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }
    static float clampedGain(float g) { return g > 0.0f ? std::min(g, 1.0f) : 0.0f; }

    static void setPan(int channel, float pan) {
        // NaN would pass through clamp, so it is made centre. Only the far side is lowered: pan
        // 0.5 gives left 127.5, rounded to 128, and right 255; pan -1 gives 255 and 0.
        const double p = std::isnan(pan) ? 0.0 : std::clamp(double(pan), -1.0, 1.0);
        const auto left = Uint8(std::lround(255.0 * std::min(1.0, 1.0 - p)));
        const auto right = Uint8(std::lround(255.0 * std::min(1.0, 1.0 + p)));
        // Full on both sides unregisters the panning effect, so a centred effect costs nothing.
        Mix_SetPanning(channel, left, right);
    }

    int freeChannel() {
        int channel = Mix_GroupAvailable(-1);
        while (channel < 0) {
            // An argument of -1 only asks for the count. With all channels busy it goes 32, 64,
            // 128, 256, and at 256 the caller gets -1.
            const int count = Mix_AllocateChannels(-1);
            if (count >= kMaxChannelCount) return -1;
            Mix_AllocateChannels(std::min(count * 2, kMaxChannelCount));
            channel = Mix_GroupAvailable(-1);
        }
        return channel;
    }

    Mix_Chunk* chunkFor(const SoundFile& file) {
        if (const auto it = m_chunks.find(file.path); it != m_chunks.end()) return it->second;
        if (m_undecodable.count(file.path)) return nullptr;
        // The final 1 makes the mixer close the stream. The chunk belongs to m_chunks and serves
        // later plays of the path until end() frees it.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(file.path.c_str(), "rb"), 1);
        if (!chunk) {
            reportUndecodable(file, Mix_GetError());
            return nullptr;
        }
        m_chunks.emplace(file.path, chunk);
        return chunk;
    }

    void reportUndecodable(const SoundFile& file, const char* why) {
        if (m_undecodable.insert(file.path).second)
            diagnosticf("audio: \"%s\" (%s) cannot be decoded, it plays nothing: %s", file.name.c_str(),
                        file.path.c_str(), why);
    }

    void releaseMusic() {
        if (!m_music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }

    Mix_Music* m_music = nullptr;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::set<std::string> m_undecodable;
    std::map<unsigned, Effect> m_effects;  // ids that may still play
    std::map<int, unsigned> m_idOnChannel;  // the id that last started on each channel
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend(std::string* whyNot) {
    auto fail = [whyNot](std::string why) -> std::unique_ptr<AudioBackend> {
        if (whyNot) *whyNot = std::move(why);
        return nullptr;
    };
    // The exchange tests and claims in one step. This failure must leave the flag set, since it
    // belongs to the output already open; the later failures clear it.
    if (g_deviceOpen.exchange(true)) return fail("a sound output is open already");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_deviceOpen.store(false);
        return fail(std::string("no sound system: ") + SDL_GetError());
    }
    // MP3 and Ogg decoders for real asset folders; WAV needs none. A missing decoder only
    // makes those files undecodable.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kChannelsOut, kBufferFrames) != 0) {
        std::string why = std::string("no sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen.store(false);
        return fail(std::move(why));
    }
    return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine

#else  // no SDL2_mixer in this build

namespace engine {

std::unique_ptr<AudioBackend> createSdlAudioBackend(std::string* whyNot) {
    if (whyNot) *whyNot = "this build has no SDL2_mixer";
    return nullptr;
}

}  // namespace engine

#endif
