#include "engine/scene_manager.h"

#include "engine/scene.h"

namespace engine {

SceneManager::~SceneManager() { end(); }

void SceneManager::runWithScene(Scene* scene) {
    if (!scene || m_running) return;
    scene->retain();
    m_running = scene;
    scene->onEnter();
}

void SceneManager::replaceScene(Scene* scene) {
    if (!scene || scene == m_next) return;
    if (!m_running) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (m_next) m_next->release();
    m_next = scene;
}

void SceneManager::applyPendingSwitch() {
    if (!m_next) return;
    Scene* outgoing = m_running;
    m_running = m_next;
    m_next = nullptr;
    if (outgoing) {
        if (outgoing->isRunning()) outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    if (!m_running->isRunning()) m_running->onEnter();
}

void SceneManager::end() {
    if (m_next) {
        m_next->release();
        m_next = nullptr;
    }
    if (m_running) {
        Scene* scene = m_running;
        m_running = nullptr;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
}

}  // namespace engine
