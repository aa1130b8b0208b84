/*
 * Steps the engine frame by frame and holds the state its services share. step() runs handed-over
 * work, input, actions, updates, timers, the scene switch and drawing in a fixed order. Other
 * threads get in through two mutex-guarded queues, one for work and one for log lines; the rest of
 * the frame state has no lock. Drawing goes through one renderer, made on demand and replaced when
 * the frame size changes.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/label.h"
#include "engine/renderer.h"
#include "engine/scene.h"

namespace engine {
namespace {
std::atomic<Runtime*> g_current{nullptr};
}

Runtime::Runtime(Size frameSize) : m_frameSize(frameSize) {
    m_sceneManager.setHostFrameSize(frameSize);
    m_inputStep = [this] { m_eventDispatcher.dispatchQueuedEvents(); };
    m_sceneManager.setRenderAtOnceHook([this] { renderNow(); });
    Runtime* none = nullptr;
    // Succeeds only while no runtime is current, so a second runtime leaves the first one in place
    // until setCurrent().
    g_current.compare_exchange_strong(none, this);
}

Runtime::~Runtime() {
    // The scene tree goes first, while the managers its nodes unregister from still exist.
    Runtime* previous = g_current.load();
    // Code reached during the teardown may call runtime(), which must find this object and neither
    // abort nor return another runtime.
    g_current.store(this);
    m_renderer.reset();  // lets go of nodes queued to be drawn once
    m_sceneManager.end();
    m_pool.drain();
    m_fontCache.reset();  // holds page textures
    m_textureCache.removeAll();
    m_pool.drain();
    // A different runtime that was current before becomes current again; if it was this one, the
    // pointer is cleared so that it does not dangle.
    g_current.store(previous == this ? nullptr : previous);
}

FontCache& Runtime::fontCache() {
    if (!m_fontCache) m_fontCache = std::make_unique<FontCache>();
    return *m_fontCache;
}

Runtime* Runtime::current() { return g_current.load(); }
void Runtime::setCurrent(Runtime* runtime) { g_current.store(runtime); }

Runtime& runtime() {
    Runtime* rt = g_current.load();
    if (!rt) {
        std::fputs("engine: no runtime exists\n", stderr);
        std::abort();
    }
    return *rt;
}

void Runtime::runOnFrameThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(m_handOverMutex);
    m_handedOver.push_back(std::move(work));
}

void Runtime::runHandedOverWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(m_handOverMutex);
        // Swapping the list out lets the items run without the lock, so an item may itself call
        // runOnFrameThread(); what it adds waits for the next unpaused frame.
        work.swap(m_handedOver);
    }
    for (auto& item : work) item();
}

void Runtime::step(double dt) {
    if (m_sceneManager.isPaused()) {
        // A paused frame runs nothing; handed-over work waits for the resume.
        m_pool.drain();
        return;
    }
    // Counted before any work, so the first frame passes 1 to the managers and 0 stays for objects
    // made earlier.
    ++m_frame;
    m_time += dt;
    runHandedOverWork();                                  // (1)
    if (m_inputStep) m_inputStep();                       // (2)
    m_actionManager.update(dt, m_frame);                  // (3)
    m_scheduler.runUpdates(float(dt), m_frame);           // (4)
    m_scheduler.runTimers(dt, m_frame);                   // (5)
    m_sceneManager.applyPendingSwitch();                  // (6)
    if (m_drawStep) m_drawStep();                         // (7)
    m_pool.drain();
}

namespace {
// The renderer always matches the window's current frame size.
Renderer& fitRenderer(std::unique_ptr<Renderer>& renderer, Size frame, int threads) {
    const int w = int(frame.width), h = int(frame.height);
    // A replacement destroys the old renderer, so a reference from attachRenderer() or renderNow()
    // must not be kept across a change of frame size.
    if (!renderer || renderer->width() != w || renderer->height() != h) {
        renderer = std::make_unique<Renderer>(w, h);
        if (threads != 0) renderer->setThreads(threads);
    }
    return *renderer;
}
}  // namespace

Renderer& Runtime::attachRenderer() {
    m_rendererAttached = true;
    m_drawStep = [this] {
        fitRenderer(m_renderer, m_sceneManager.getFrameSize(), m_renderThreads)
            .drawScene(m_sceneManager.getRunningScene(), m_sceneManager.getWinSize());
    };
    // Making the renderer here, not at the first draw, is what lets drawOnce() use m_renderer with
    // only the attached flag checked.
    return fitRenderer(m_renderer, m_sceneManager.getFrameSize(), m_renderThreads);
}

void Runtime::detachRenderer() {
    // Without an attached renderer, a hook given to setDrawStep() is left alone.
    if (!m_rendererAttached) return;
    m_rendererAttached = false;
    m_drawStep = nullptr;
}

Renderer& Runtime::renderNow() {
    Renderer& renderer = fitRenderer(m_renderer, m_sceneManager.getFrameSize(), m_renderThreads);
    renderer.drawScene(m_sceneManager.getRunningScene(), m_sceneManager.getWinSize());
    return renderer;
}

void Runtime::setRenderThreads(int threads) {
    m_renderThreads = threads;
    if (m_renderer) m_renderer->setThreads(threads);
}

void Runtime::drawOnce(Node* node) {
    if (m_rendererAttached && node) m_renderer->drawOnce(node);
}

void Runtime::recordLog(LogLine line) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    ++m_linesRecorded;
    if (line.channel == LogChannel::Diagnostic) ++m_diagnosticsRecorded;
    m_logLines.push_back(std::move(line));
    if (m_logLines.size() > kLogLinesKept) m_logLines.pop_front();
}

std::vector<LogLine> Runtime::logLines() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return std::vector<LogLine>(m_logLines.begin(), m_logLines.end());
}

std::size_t Runtime::logLinesSince(std::size_t from, std::vector<LogLine>& out) const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    // The line numbered m_linesRecorded - size() is the oldest still kept.
    const std::size_t oldest = m_linesRecorded - m_logLines.size();
    // With 5000 lines recorded and 4096 kept, oldest is 904: a from of 100 is raised to 904 and
    // copies all 4096, while 4990 starts at offset 4086 and copies the last ten.
    const std::size_t first = std::max(from, oldest);
    if (first < m_linesRecorded)
        out.insert(out.end(), m_logLines.begin() + std::ptrdiff_t(first - oldest), m_logLines.end());
    return m_linesRecorded;
}

std::size_t Runtime::diagnosticCount() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_diagnosticsRecorded;
}

}  // namespace engine
