/*
 * Turns the game's sound requests into calls on the installed output. A sound name is resolved to
 * a path just before each play call, while the other commands pass straight through. Effect ids
 * come from one counter shared by every engine in the process, and both volumes are kept here so
 * that a newly installed output can be given them.
 */
#include "engine/audio_engine.h"

#include <atomic>

#include "engine/file_system.h"
#include "engine/log.h"

namespace engine {
namespace {
// Process-wide, so that no id is handed out twice even when runtimes (and their audio engines)
// come and go while an output or the host lives on.
std::atomic<unsigned> g_lastEffectId{0};
}  // namespace

AudioEngine::AudioEngine(FileSystem& fileSystem)
    : AudioEngine(fileSystem, std::make_unique<HeadlessAudioBackend>()) {}

AudioEngine::AudioEngine(FileSystem& fileSystem, std::unique_ptr<AudioBackend> backend)
    : m_fileSystem(fileSystem), m_backend(std::move(backend)) {
    // A null output is replaced here and in setBackend, so the other methods use m_backend without
    // a check.
    if (!m_backend) m_backend = std::make_unique<HeadlessAudioBackend>();
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend->end();
    m_backend = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
    // Only the volumes are handed on: music and effects that played on the old output do not start
    // again on the new one.
    m_backend->setBackgroundMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

SoundFile AudioEngine::resolve(std::string_view name) {
    SoundFile file{std::string(name), m_fileSystem.fullPathForFilename(name)};
    // insert().second is true only for a name not yet in the set, so a repeated miss stays quiet.
    if (file.path.empty() && m_reportedMissing.insert(file.name).second)
        diagnosticf("audio: no sound file \"%s\" in the asset folders; it plays nothing", file.name.c_str());
    return file;
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    m_backend->playBackgroundMusic(resolve(file), loop);
}
void AudioEngine::pauseBackgroundMusic() { m_backend->pauseBackgroundMusic(); }
void AudioEngine::resumeBackgroundMusic() { m_backend->resumeBackgroundMusic(); }
void AudioEngine::stopBackgroundMusic() { m_backend->stopBackgroundMusic(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = volume;
    m_backend->setBackgroundMusicVolume(volume);
}

unsigned AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    // fetch_add gives the value before the addition, so the first effect gets 0 + 1 = 1.
    unsigned id = g_lastEffectId.fetch_add(1, std::memory_order_relaxed) + 1;
    // After 4294967295 the sum wraps to 0, and the second draw gives 1.
    if (id == 0) id = g_lastEffectId.fetch_add(1, std::memory_order_relaxed) + 1;  // 0 means "no effect"
    m_backend->playEffect(id, resolve(file), loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopEffect(unsigned id) { m_backend->stopEffect(id); }
void AudioEngine::pauseAllEffects() { m_backend->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { m_backend->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { m_backend->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    m_backend->setEffectsVolume(volume);
}

void AudioEngine::end() { m_backend->end(); }

}  // namespace engine
