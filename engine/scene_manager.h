#pragma once
// The window view and design space, the running scene and the switch between scenes.
//
// Scenes: the running scene, the next scene (the one that becomes running at step (6) of the
// frame), the scene stack and the cleanup flag.
// - push: clears the cleanup flag, puts the scene on top of the stack and makes it the next
//   scene;
// - replace: with no scene running and none pending, runs the scene at once (as runWithScene);
//   with the scene that is already next, does nothing at all; otherwise a pending next scene
//   leaves the stage (when it runs) and is cleaned up and dropped, the cleanup flag is set, the
//   scene takes the place of the top of the stack and becomes the next scene;
// - both end with the scene-switch hook (the game's banner squeeze), which reads the running
//   and the next scene.
// At step (6) the outgoing scene leaves the stage and, when the cleanup flag is set, is
// cleaned up (its actions, timers and listeners go); it is destroyed once its last reference
// goes. A fade transition (engine/transition_fade.h) takes the outgoing scene over instead:
// it keeps running until the fade's end, when the transition replaces itself with its
// incoming scene by the same rule.
//
// Design space: the exact-fit policy stretches the design resolution over the whole window on
// both axes (no borders, no cropping, the aspect ratio not kept). View pixels have their origin
// at the top left with y down; design space has its origin at the bottom left with y up.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Scene;

enum class ResolutionPolicy { ExactFit };
enum class Projection { ThreeD, TwoD };

// The drawing surface's bits per channel, depth and stencil bits and multisampling count that
// the application asks for before the surface exists. The defaults are what a surface gets
// when the application asks for nothing.
struct ContextAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    int multisamplingCount = 0;
    bool operator==(const ContextAttributes&) const = default;
};

// The window the game draws into: a name and a frame size in pixels, and the design resolution
// laid over it.
class WindowView : public Ref {
public:
    // A view of the frame size that the host gave the glue (the current runtime's frame size).
    static WindowView* create(std::string_view name);
    // A view of the given frame size; a size that is not positive and finite gives one
    // diagnostic and the default 1024 × 768.
    static WindowView* createWithFrameSize(std::string_view name, Size frameSize);

    const std::string& getViewName() const { return m_name; }
    Size getFrameSize() const { return m_frameSize; }

    // A width or height that is not positive and finite gives one diagnostic and keeps the
    // previous design resolution.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The frame size until a design resolution is set.
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

private:
    WindowView(std::string_view name, Size frameSize);

    std::string m_name;
    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
};

class SceneManager {
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    // ---- Window and design space.
    // The frame size the host gave (the runtime sets it); views made by name take it.
    void setHostFrameSize(Size size) { m_hostFrameSize = size; }
    Size getHostFrameSize() const { return m_hostFrameSize; }
    // Installs the window view (retained); null removes it.
    void setView(WindowView* view);
    WindowView* getView() const { return m_view; }
    // The window's size in pixels: the view's frame size, or the host's before a view exists.
    Size getFrameSize() const;
    // Design space size (what scenes and layers are sized to): the view's design resolution,
    // or the frame size while there is none.
    Size getWinSize() const;
    // View pixels (origin top left, y down) to design space (origin bottom left, y up), and back.
    Point convertViewToDesign(const Point& viewPixels) const;
    Point convertDesignToView(const Point& design) const;

    // Stored and reported; the frame step itself always advances by the runtime's dt.
    void setProjection(Projection projection) { m_projection = projection; }
    Projection getProjection() const { return m_projection; }
    // Seconds between frames; a value that is not positive and finite gives one diagnostic and
    // keeps the previous one.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }
    void setContextAttributes(const ContextAttributes& attributes) { m_contextAttributes = attributes; }
    const ContextAttributes& getContextAttributes() const { return m_contextAttributes; }

    // ---- Scenes.
    // Starts the first scene at once: a push, applied now. Ignored (one diagnostic) when a
    // scene already runs or is pending.
    void runWithScene(Scene* scene);
    // See the header comment. A null scene, or pushing or replacing with the running scene
    // itself, gives one diagnostic and changes nothing.
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }
    Scene* getNextScene() const { return m_next; }
    // Bottom first; the stack holds a reference to each.
    const std::vector<Scene*>& getSceneStack() const { return m_stack; }
    // Whether the outgoing scene is cleaned up at the next switch (set by replace, cleared by push).
    bool isSendCleanupToScene() const { return m_sendCleanup; }
    // Runs as the last step of every push and replace (not of a replace that does nothing).
    void setSceneSwitchHook(std::function<void()> hook) { m_switchHook = std::move(hook); }
    // True while a fade transition is the running scene; no input is delivered then.
    bool isTransitionRunning() const;

    // While paused, a frame runs no actions, timers, updates, input or drawing. Any thread may
    // read the flag.
    void pause() { m_paused.store(true); }
    void resume() { m_paused.store(false); }
    bool isPaused() const { return m_paused.load(); }

    // Every scene leaves the stage and is cleaned up; the scene manager drops them all.
    void end();

    // Step (6) of the frame.
    void applyPendingSwitch();

    // Draws the running scene now, outside the frame steps (the screenshot). The runtime
    // installs what drawing means; without it this does nothing.
    void renderAtOnce();
    void setRenderAtOnceHook(std::function<void()> hook) { m_renderAtOnce = std::move(hook); }

private:
    void runSwitchHook();

    Size m_hostFrameSize{1024, 768};
    WindowView* m_view = nullptr;
    Projection m_projection = Projection::ThreeD;
    double m_animationInterval = 1.0 / 60.0;
    bool m_displayStats = false;
    ContextAttributes m_contextAttributes;

    Scene* m_running = nullptr;  // each of the three holds its own reference
    Scene* m_next = nullptr;
    std::vector<Scene*> m_stack;
    bool m_sendCleanup = true;
    std::atomic<bool> m_paused{false};
    std::function<void()> m_switchHook;
    std::function<void()> m_renderAtOnce;
};

}  // namespace engine
