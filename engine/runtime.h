#pragma once
// The runtime owns every engine service and steps one frame. The game reaches it through the
// process-wide accessor runtime(); tests make a fresh runtime per test.
//
// Order inside one frame (fixed; see step()):
//   (1) work handed over from other threads
//   (2) input events queued since the last frame, in arrival order
//   (3) actions
//   (4) per-frame updates
//   (5) timers
//   (6) a pending scene switch
//   (7) drawing, when a renderer is attached
// then the autorelease pool is drained.

#include <cstdint>
#include <functional>
#include <memory>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/action_manager.h"
#include "engine/audio_engine.h"
#include "engine/event_dispatcher.h"
#include "engine/file_system.h"
#include "engine/geometry.h"
#include "engine/java_bridge.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/settings_store.h"
#include "engine/texture_cache.h"

namespace engine {

class FontCache;
class Node;
class Renderer;

class Runtime {
public:
    static constexpr double kFrameInterval = 1.0 / 60.0;

    // The window's frame size in pixels (what the host gave the glue).
    explicit Runtime(Size frameSize = Size(1024, 768));
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that runtime() returns; a new runtime makes itself current when none is.
    static Runtime* current();
    static void setCurrent(Runtime* runtime);

    // Runs one frame of dt seconds in the documented order.
    void step(double dt = kFrameInterval);
    // Frames stepped so far; objects made before the first step belong to frame 0.
    std::uint64_t frame() const { return m_frame; }
    // Simulated seconds stepped so far (paused frames do not count).
    double time() const { return m_time; }

    // Queues work from any thread for step (1) of the next unpaused frame.
    void runOnFrameThread(std::function<void()> work);
    // The hook of step (2); by default the event dispatcher delivers the queued input.
    void setInputStep(std::function<void()> inputStep) { m_inputStep = std::move(inputStep); }
    // A hook for step (7), filled when a renderer is attached.
    void setDrawStep(std::function<void()> drawStep) { m_drawStep = std::move(drawStep); }

    // ---- Drawing (engine/renderer.h). Tests and tools run without drawing every frame.
    // Attaches a renderer of the window's frame size: from now on step (7) draws the running
    // scene into it. Attaching again keeps the same renderer; a change of the window's frame
    // size replaces it at the next drawing.
    Renderer& attachRenderer();
    // Step (7) draws nothing from now on; the renderer and its last frame stay.
    void detachRenderer();
    bool isRendererAttached() const { return m_rendererAttached; }
    // The renderer made by attachRenderer() or renderNow(), or null before either.
    Renderer* renderer() const { return m_renderer.get(); }
    // Draws the running scene now, outside the frame steps, into the renderer (made at the
    // window's frame size on first use) and returns it: the screenshot's "render at once".
    Renderer& renderNow();
    // The drawing threads of the renderer, now and of those made later (Renderer::setThreads);
    // until it is set, each renderer has its default.
    void setRenderThreads(int threads);
    // Draws the node (retained until then) once over the frame that step (7) draws next, with
    // its own transform taken in design space, without joining the scene. With no renderer
    // attached no frame is drawn and the node is let go.
    void drawOnce(Node* node);

    Size frameSize() const { return m_frameSize; }

    AutoreleasePool& autoreleasePool() { return m_pool; }
    ActionManager& actionManager() { return m_actionManager; }
    Scheduler& scheduler() { return m_scheduler; }
    SceneManager& sceneManager() { return m_sceneManager; }
    EventDispatcher& eventDispatcher() { return m_eventDispatcher; }
    SettingsStore& settings() { return m_settings; }
    AudioEngine& audio() { return m_audio; }
    JavaBridge& javaBridge() { return m_javaBridge; }
    FileSystem& fileSystem() { return m_fileSystem; }
    TextureCache& textureCache() { return m_textureCache; }
    RandomSource& random() { return m_random; }
    ShuffleEngine& shuffleEngine() { return m_shuffleEngine; }
    // Fonts of labels, loaded once per file (and size) for the runtime's life.
    FontCache& fontCache();
    // A new seed for each particle emitter's own generator: emitters differ from one another
    // and a run repeats exactly, without touching the game's random source.
    std::uint64_t nextParticleSeed() { return ++m_particleSeeds * 0x2545F4914F6CDD1Dull; }

    // The recorded log: the last kLogLinesKept lines of the game's log and the diagnostic
    // channel, in order; older lines are dropped so that a long run does not grow without end.
    // Lines may be recorded from any thread (the host's callbacks log before their hand-over),
    // so every read takes the log's lock and returns a copy or a count.
    static constexpr std::size_t kLogLinesKept = 4096;
    std::vector<LogLine> logLines() const;
    // The lines recorded after the first `from` of the whole run that are still kept, appended
    // to `out`; returns how many lines the run has recorded, the next call's `from`.
    std::size_t logLinesSince(std::size_t from, std::vector<LogLine>& out) const;
    void recordLog(LogLine line);
    // Diagnostic lines recorded over the whole run, dropped ones included.
    std::size_t diagnosticCount() const;

    // Nodes alive now (for leak checks).
    std::size_t liveNodes() const { return m_liveNodes; }
    void nodeCreated() { ++m_liveNodes; }
    void nodeDestroyed() { --m_liveNodes; }

private:
    void runHandedOverWork();

    Size m_frameSize;
    std::uint64_t m_frame = 0;
    double m_time = 0.0;
    std::size_t m_liveNodes = 0;

    // Declaration order is destruction order in reverse: the scene tree goes first, while the
    // managers that its nodes unregister from still exist.
    FileSystem m_fileSystem;
    // Before everything that holds nodes: a node's destruction unbinds its listeners here.
    EventDispatcher m_eventDispatcher{m_sceneManager};
    SettingsStore m_settings{m_fileSystem};
    AudioEngine m_audio{m_fileSystem};
    JavaBridge m_javaBridge;
    TextureCache m_textureCache;
    std::unique_ptr<FontCache> m_fontCache;  // made on first use; its pages come from the texture cache
    std::uint64_t m_particleSeeds = 0;
    RandomSource m_random;
    ShuffleEngine m_shuffleEngine;
    ActionManager m_actionManager;
    Scheduler m_scheduler;
    AutoreleasePool m_pool;
    SceneManager m_sceneManager;

    std::function<void()> m_inputStep;
    std::function<void()> m_drawStep;
    std::unique_ptr<Renderer> m_renderer;
    bool m_rendererAttached = false;
    int m_renderThreads = 0;  // 0: not set

    std::mutex m_handOverMutex;
    std::vector<std::function<void()>> m_handedOver;

    mutable std::mutex m_logMutex;
    std::deque<LogLine> m_logLines;
    std::size_t m_linesRecorded = 0;
    std::size_t m_diagnosticsRecorded = 0;
};

// The current runtime; there must be one.
Runtime& runtime();

}  // namespace engine
