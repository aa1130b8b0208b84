#pragma once
// The fade between two screens: a scene that shows the outgoing scene fading out to black, then
// the incoming scene fading in from black, and at its end replaces itself with the incoming
// scene.
//
// Timeline, with d the duration and t the seconds since the transition entered:
// - it enters at a switch (step (6) of frame N); the incoming scene enters with it, so its
//   actions and timers run from frame N + 1; the outgoing scene keeps running;
// - t < d / 2: the outgoing scene is shown under black of opacity 255 · t / (d / 2);
// - d / 2 <= t < d: the incoming scene is shown under black of opacity 255 · (1 − (t − d/2) / (d/2));
//   opacities are truncated to whole bytes (after an allowance of 1/1000 for the rounding of
//   frame times);
// - when t >= d − 1e-9 (a 0 s fade at its first frame) the fade is finished: the incoming and
//   outgoing scenes get their own scale back to 1.0, and on the next frame the transition asks
//   the scene manager to replace it with the incoming scene (unless the transition no longer
//   runs). That switch exits and cleans up the outgoing scene with the transition; the
//   incoming scene stays on stage and is not entered again.
// No touch or key is delivered while the transition is the running scene.
//
// Both scenes are drawn inside the transition's own transform (so the scene switch's squeeze of
// the transition applies to them once); the black covers the whole window.

#include <cstdint>

#include "engine/scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    enum class Phase { FadingOut, FadingIn, Finished };

    // A fade of duration seconds (a negative duration counts as 0) to the scene. A null scene
    // gives one diagnostic and null.
    static TransitionFade* create(float duration, Scene* scene);
    ~TransitionFade() override;

    float getDuration() const { return m_duration; }
    Scene* getInScene() const { return m_in; }
    // The scene that was running when the transition took over, or null.
    Scene* getOutScene() const { return m_out; }

    Phase phase() const;
    // Seconds since the fade entered, over its duration: 0 to 1 (1 once finished).
    float progress() const;
    // The scene drawn now: the outgoing one while fading out, then the incoming one.
    Scene* shownScene() const;
    // The opacity of the black over the shown scene.
    std::uint8_t blackOpacity() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToFrame) override;

private:
    friend class SceneManager;

    TransitionFade(float duration, Scene* scene);
    // The running scene at the switch that started the fade (retained).
    void takeOutgoing(Scene* outgoing);
    void finish();
    // The incoming scene has become the running or the next scene: it is no longer ours to exit.
    bool handedOver() const;

    float m_duration;
    Scene* m_in;
    Scene* m_out = nullptr;
    double m_elapsed = 0.0;
    bool m_finished = false;
};

}  // namespace engine
