/*
 * Maps window pixels to design space and switches scenes in two stages. A push or replace edits
 * the stack and records the next scene; applyPendingSwitch later makes it the running one and
 * either retires the outgoing scene or hands it to a fade. The stack, m_next and m_running each
 * own a separate reference, so a scene can leave one of them while another still holds it. Exit
 * and cleanup may run game code that switches again, so m_next and m_running are updated before
 * those calls.
 */
#include "engine/scene_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/transition_fade.h"

namespace engine {
namespace {

// Design sizes end up as divisors in the conversions, so zero must not get through; infinity would
// pass the > 0 tests on their own.
bool usableSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0.0f && size.height > 0.0f;
}

}  // namespace

// ---- WindowView

WindowView::WindowView(std::string_view name, Size frameSize)
    : m_name(name), m_frameSize(frameSize), m_designSize(frameSize) {}

WindowView* WindowView::create(std::string_view name) { return createWithFrameSize(name, runtime().frameSize()); }

WindowView* WindowView::createWithFrameSize(std::string_view name, Size frameSize) {
    if (!usableSize(frameSize)) {
        // A string_view need not end in a null character, so its length is passed along.
        diagnosticf("window view \"%.*s\": unusable frame size %g x %g; using 1024 x 768", int(name.size()),
                    name.data(), double(frameSize.width), double(frameSize.height));
        frameSize = Size(1024, 768);
    }
    auto* view = new WindowView(name, frameSize);
    view->autorelease();
    return view;
}

void WindowView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!usableSize(Size(width, height))) {
        diagnosticf("window view \"%s\": unusable design resolution %g x %g; keeping %g x %g", m_name.c_str(),
                    double(width), double(height), double(m_designSize.width), double(m_designSize.height));
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
}

// ---- Window and design space

SceneManager::~SceneManager() {
    // Scenes leave while the view is still installed, so exit code that asks for the design size
    // still gets the view's.
    end();
    setView(nullptr);
}

void SceneManager::setView(WindowView* view) {
    if (view == m_view) return;
    if (view) view->retain();
    if (m_view) m_view->release();
    m_view = view;
}

Size SceneManager::getFrameSize() const { return m_view ? m_view->getFrameSize() : m_hostFrameSize; }

Size SceneManager::getWinSize() const { return m_view ? m_view->getDesignResolutionSize() : m_hostFrameSize; }

// Exact fit: each axis scales on its own. Both sizes are positive (checked where they are set).
Point SceneManager::convertViewToDesign(const Point& viewPixels) const {
    const Size frame = getFrameSize();
    const Size design = getWinSize();
    const float scaleX = frame.width / design.width;
    const float scaleY = frame.height / design.height;
    // With a 1920 x 1080 frame and a 960 x 720 design the scales are 2 and 1.5, so pixel (300,
    // 150) becomes (150, 720 - 100) = (150, 620).
    return {viewPixels.x / scaleX, design.height - viewPixels.y / scaleY};
}

Point SceneManager::convertDesignToView(const Point& design) const {
    const Size frame = getFrameSize();
    const Size size = getWinSize();
    const float scaleX = frame.width / size.width;
    const float scaleY = frame.height / size.height;
    // The inverse flips y before scaling: (150, 620) gives (300, (720 - 620) * 1.5) = (300, 150).
    return {design.x * scaleX, (size.height - design.y) * scaleY};
}

void SceneManager::setAnimationInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        diagnosticf("scene manager: unusable frame interval %g s; keeping %g s", seconds, m_animationInterval);
        return;
    }
    m_animationInterval = seconds;
}

// ---- Scenes

bool SceneManager::isTransitionRunning() const { return dynamic_cast<TransitionFade*>(m_running) != nullptr; }

void SceneManager::runSwitchHook() {
    if (m_switchHook) m_switchHook();
}

void SceneManager::runWithScene(Scene* scene) {
    if (!scene) {
        diagnostic("scene manager: runWithScene without a scene; ignored");
        return;
    }
    if (m_running || m_next) {
        diagnostic("scene manager: runWithScene while a scene runs or is pending; ignored (use replaceScene)");
        return;
    }
    // The switch hook fires inside the push, so it sees this scene as next and no running scene.
    pushScene(scene);
    applyPendingSwitch();
}

void SceneManager::pushScene(Scene* scene) {
    if (!scene || scene == m_running || scene == m_next) {
        diagnostic(scene ? "scene manager: pushing a scene that already runs or is pending; ignored"
                         : "scene manager: pushScene without a scene; ignored");
        return;
    }
    // The running scene stays on the stack below the new one, so the coming switch must not strip
    // its actions and timers.
    m_sendCleanup = false;
    // One reference for the stack and, below, a second for m_next.
    scene->retain();
    m_stack.push_back(scene);
    scene->retain();
    // An earlier pending scene loses only m_next's reference here; its stack entry stays.
    if (m_next) m_next->release();
    m_next = scene;
    runSwitchHook();
}

void SceneManager::replaceScene(Scene* scene) {
    if (!scene) {
        diagnostic("scene manager: replaceScene without a scene; ignored");
        return;
    }
    // Checked before the first-scene rule, so that a pending first scene is never stacked twice.
    if (scene == m_next) return;
    if (!m_running && !m_next) {
        runWithScene(scene);
        return;
    }
    if (scene == m_running) {
        diagnostic("scene manager: replacing the running scene with itself; ignored");
        return;
    }
    if (m_next) {
        // A pending scene that is already on stage is the incoming scene of a finished fade.
        Scene* dropped = std::exchange(m_next, nullptr);
        // m_next is already null, so exit code does not find the dropped scene there; its
        // reference goes last, after both calls.
        if (dropped->isRunning()) dropped->onExit();
        dropped->cleanup();
        dropped->release();
    }
    // With stack [A, B], B running and nothing pending, replacing with C gives [A, C]; the switch
    // then exits and cleans up B and leaves A alone.
    m_sendCleanup = true;
    scene->retain();
    if (m_stack.empty()) {
        m_stack.push_back(scene);
    } else {
        Scene* old = std::exchange(m_stack.back(), scene);
        // If this was the running scene, m_running's reference keeps it alive until the switch.
        old->release();
    }
    scene->retain();
    m_next = scene;
    runSwitchHook();
}

// Leaves the stack alone, since push and replace have already arranged it. An incoming scene that
// is already on stage, as after a fade, is not entered a second time.
void SceneManager::applyPendingSwitch() {
    if (!m_next) return;
    Scene* incoming = std::exchange(m_next, nullptr);  // its reference moves to m_running
    // m_running changes before the outgoing scene exits, so exit code already sees the incoming
    // scene as the running one.
    Scene* outgoing = std::exchange(m_running, incoming);
    if (outgoing) {
        if (auto* fade = dynamic_cast<TransitionFade*>(incoming)) {
            // The outgoing scene keeps running until the fade's end; the transition exits and
            // cleans it up then.
            fade->takeOutgoing(outgoing);
        } else {
            if (outgoing->isRunning()) outgoing->onExit();
            if (m_sendCleanup) outgoing->cleanup();
        }
        // Gives up the reference m_running held; a scene that was pushed over lives on through the
        // stack's.
        outgoing->release();
    }
    // The outgoing scene's exit may have run game code that switched again.
    if (m_running == incoming && !incoming->isRunning()) incoming->onEnter();
}

// With stack [A, B] and B running, B leaves first, then A; B is then released twice, for m_running
// and the stack, and A once.
void SceneManager::end() {
    // Every reference is dropped only after every scene has left, so none dies half-way.
    std::vector<Scene*> references;
    if (m_next) references.push_back(std::exchange(m_next, nullptr));
    if (m_running) references.push_back(std::exchange(m_running, nullptr));
    std::vector<Scene*> stack;
    // The member is emptied before any exit code runs, so a push from there cannot disturb the
    // loops below.
    stack.swap(m_stack);
    std::vector<Scene*> scenes;
    // A scene may be running, pending and stacked at once; the search lets it exit and be cleaned
    // up a single time.
    for (Scene* scene : references)
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scenes.push_back(scene);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (std::find(scenes.begin(), scenes.end(), *it) == scenes.end()) scenes.push_back(*it);
    for (Scene* scene : scenes) {
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    }
    for (Scene* scene : references) scene->release();
    for (Scene* scene : stack) scene->release();
}

void SceneManager::renderAtOnce() {
    if (m_renderAtOnce) m_renderAtOnce();
}

}  // namespace engine
