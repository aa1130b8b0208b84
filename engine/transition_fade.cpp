/*
 * Runs a timed change of scene through black, as a scene of its own. takeOutgoing() supplies the
 * scene to leave, update() advances the clock, and visit() works out the shown scene and the black
 * from it. At the end finish() schedules a callback that hands over to the incoming scene. Both
 * scenes are retained without being added as children, so enter, exit, cleanup and drawing are
 * forwarded by hand.
 */
#include "engine/transition_fade.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/runtime.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-9;  // the boundary rule of timers and actions
constexpr const char* kFadeEndKey = "transition fade end";
}  // namespace

TransitionFade::TransitionFade(float duration, Scene* scene) : m_duration(std::max(duration, 0.0f)), m_in(scene) {
    m_in->retain();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    if (!scene) {
        diagnostic("fade transition without an incoming scene; none made");
        return nullptr;
    }
    auto* fade = new TransitionFade(duration, scene);
    fade->init();
    fade->autorelease();
    return fade;
}

TransitionFade::~TransitionFade() {
    m_in->release();
    if (m_out) m_out->release();
}

void TransitionFade::takeOutgoing(Scene* outgoing) {
    // A fade around the scene that runs already has nothing to fade out from.
    if (outgoing == m_in || outgoing == m_out) return;
    outgoing->retain();
    if (m_out) m_out->release();
    m_out = outgoing;
}

// The incoming scene counts as handed over while it is still only the next scene, so onExit() and
// cleanup() leave it alone during the switch.
bool TransitionFade::handedOver() const {
    const SceneManager& scenes = runtime().sceneManager();
    return scenes.getRunningScene() == m_in || scenes.getNextScene() == m_in;
}

TransitionFade::Phase TransitionFade::phase() const {
    if (m_finished) return Phase::Finished;
    // A zero duration skips FadingOut, since 0 < 0 is false: until finish() runs, the incoming
    // scene is shown under full black.
    return m_elapsed < double(m_duration) * 0.5 ? Phase::FadingOut : Phase::FadingIn;
}

float TransitionFade::progress() const {
    if (m_finished || m_duration <= 0.0f) return m_finished ? 1.0f : 0.0f;
    return float(std::min(m_elapsed / double(m_duration), 1.0));
}

// Null during the first half when there is no outgoing scene; visit() then draws just the black.
Scene* TransitionFade::shownScene() const { return phase() == Phase::FadingOut ? m_out : m_in; }

std::uint8_t TransitionFade::blackOpacity() const {
    if (m_finished || m_duration <= 0.0f) return m_finished ? 0 : 255;
    // With a duration of 1 s, 0.25 s gives 255 · 0.5 = 127.5, cut to 127; 0.5 s gives 255, and
    // 0.75 s gives 127 again. The early return above keeps half from being a zero divisor.
    const double half = double(m_duration) * 0.5;
    const double share = phase() == Phase::FadingOut ? m_elapsed / half : 1.0 - (m_elapsed - half) / half;
    // The allowance keeps the rounding of single-precision frame times from costing a whole step.
    return std::uint8_t(std::clamp(255.0 * share + 1e-3, 0.0, 255.0));
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    m_elapsed = 0.0;
    m_finished = false;
    // When the fade wraps the scene that already runs, that scene must not be entered a second
    // time.
    if (!m_in->isRunning()) m_in->onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (m_out && m_out->isRunning()) m_out->onExit();
    if (m_in->isRunning() && !handedOver()) m_in->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (m_out) m_out->cleanup();
    if (!handedOver()) m_in->cleanup();
}

void TransitionFade::update(float dt) {
    if (m_finished) return;
    m_elapsed += double(dt);
    if (m_elapsed >= double(m_duration) - kTimeEpsilon) finish();
}

void TransitionFade::finish() {
    m_finished = true;
    m_elapsed = double(m_duration);
    unscheduleUpdate();
    m_in->setScale(1.0f);
    if (m_out) m_out->setScale(1.0f);
    scheduleOnce(
        [this](float) {
            SceneManager& scenes = runtime().sceneManager();
            // A fade that another switch has already replaced hands nothing over.
            if (scenes.getRunningScene() == this) scenes.replaceScene(m_in);
        },
        0.0f, kFadeEndKey);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToFrame) {
    if (!isVisible()) return;
    const AffineTransform toFrame = parentToFrame * getNodeToParentTransform();
    if (Scene* shown = shownScene()) shown->visit(renderer, toFrame);
    if (const std::uint8_t opacity = blackOpacity()) {
        const Size window = runtime().sceneManager().getWinSize();
        renderer.fillRect(Rect(Point(), window), parentToFrame, Color4B{0, 0, 0, opacity}, kBlendPremultiplied);
    }
}

}  // namespace engine
