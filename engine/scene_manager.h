#pragma once
// The running scene and the switch between scenes. A replace is queued and applied at step (6)
// of the frame; the outgoing scene leaves the tree and is cleaned up then.

#include "engine/geometry.h"

namespace engine {

class Scene;

class SceneManager {
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    // Design space size (what scenes and layers are sized to).
    Size getWinSize() const { return m_winSize; }
    void setWinSize(Size size) { m_winSize = size; }

    // Starts the first scene at once.
    void runWithScene(Scene* scene);
    // Queues the switch for step (6) of the frame; the latest request wins.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }
    Scene* getNextScene() const { return m_next; }

    // While paused, a frame runs no actions, timers, updates, input or drawing.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    // Leaves the running scene and drops every scene.
    void end();

    // Step (6) of the frame.
    void applyPendingSwitch();

private:
    Size m_winSize{1024, 768};
    Scene* m_running = nullptr;
    Scene* m_next = nullptr;
    bool m_paused = false;
};

}  // namespace engine
