#include "engine/runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
std::atomic<Runtime*> g_current{nullptr};
}

Runtime::Runtime(Size frameSize) : m_frameSize(frameSize) {
    m_sceneManager.setWinSize(frameSize);
    Runtime* none = nullptr;
    g_current.compare_exchange_strong(none, this);
}

Runtime::~Runtime() {
    // The scene tree goes first, while the managers its nodes unregister from still exist.
    Runtime* previous = g_current.load();
    g_current.store(this);
    m_sceneManager.end();
    m_pool.drain();
    m_textureCache.removeAll();
    m_pool.drain();
    g_current.store(previous == this ? nullptr : previous);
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

void Runtime::recordLog(LogLine line) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_logLines.push_back(std::move(line));
}

std::size_t Runtime::diagnosticCount() const {
    return std::size_t(std::count_if(m_logLines.begin(), m_logLines.end(),
                                     [](const LogLine& l) { return l.channel == LogChannel::Diagnostic; }));
}

}  // namespace engine
