/*
 * Builds a job's layer, gates its input and leads the player out of it. init calls the job's hooks
 * in a fixed order and schedules registerTouch, which binds the handlers below. The home button's
 * opacity is the state they share: pressHome, onKeyReleased and endJob set it to kBusy, and
 * onTouchBegan and onKeyReleased check it before acting. Leaving goes through fadeToJobMap,
 * finishing through the popup.
 */
#include "jobs/JobScene.h"

#include <new>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {

// One step apart, so the eye sees no change while the tests against kIdle fail.
constexpr std::uint8_t kIdle = 255;
constexpr std::uint8_t kBusy = 254;

void fadeToJobMap() {
    runtime().sceneManager().replaceScene(TransitionFade::create(layout::kScreenFadeSeconds, LevelMap::createScene()));
}

}  // namespace

Scene* JobScene::createScene(int job) {
    Scene* scene = Scene::create();
    auto* layer = new (std::nothrow) JobScene(job);
    if (!layer) return scene;
    if (!layer->init()) {
        // Gives up the reference from new; autorelease is only reached once init has succeeded.
        layer->release();
        return scene;
    }
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

bool JobScene::init() {
    if (!Layer::init()) return false;
    iphoneShift = 0.0f;
    if (isIphone5) {
        iphoneShift = layout::kSideOffset;
        layout::squeezeWideScreen(this);
    }
    // Comes after iphoneShift is set, so job positions can use it, and before the home button
    // exists: m_homeButton is still null inside the hook.
    buildJob();
    m_homeButton = createSprite(this, "setting_Menu.png", Point(55 - iphoneShift, layout::byOrientation(713.f, 969.f)),
                                kHomeZOrder, 1, 1);
    firstStep();
    scheduleOnce([this](float) { registerTouch(); }, kInputDelaySeconds, "registerTouch");
    return true;
}

// Being static, it cannot see m_job and takes the job from the global whichLevel.
int JobScene::readLevel() { return economy::jobLevel(runtime().settings(), whichLevel); }

float JobScene::randomUnit() { return float(double(engine::arc4random()) / 4294967296.0); }

void JobScene::registerTouch() {
    const ScreenListeners listeners = registerScreenListeners(
        this, false, &JobScene::onTouchBegan, &JobScene::onTouchMoved, &JobScene::onTouchEnded,
        &JobScene::onTouchCancelled, &JobScene::onKeyReleased);
    m_touchListener = listeners.touch;
    m_keyListener = listeners.key;
}

void JobScene::HoldTouchOFF(float t) {
    if (m_touchListener) m_touchListener->setEnabled(false);
    // Dropping the pending call lets the latest hold decide: a 1 s hold made 1 s into a 3 s hold
    // brings touches back at 2 s, not 3 s.
    unschedule("EnableTouch");
    scheduleOnce([this](float) { EnableTouch(); }, t, "EnableTouch");
}

void JobScene::EnableTouch() {
    if (m_touchListener) m_touchListener->setEnabled(true);
}

void JobScene::recordTouch(Touch* touch) { m_touchPoint = convertToNodeSpace(touch->getLocation()); }

bool JobScene::onTouchBegan(Touch* touch, Event*) {
    recordTouch(touch);
    if (m_homeButton->getOpacity() != kIdle) return true;
    if (m_homeButton->getBoundingBox().containsPoint(m_touchPoint)) {
        pressHome();
        return true;
    }
    // Tested after the home button, so the player can still leave while the background is busy.
    if (usesBackgroundLock() && busyCarrier()->getNumberOfRunningActions() > 0) return true;
    jobTouchBegan(m_touchPoint);
    return true;
}

void JobScene::onTouchMoved(Touch* touch, Event*) { recordTouch(touch); }
void JobScene::onTouchEnded(Touch* touch, Event*) { recordTouch(touch); }
void JobScene::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void JobScene::pressHome() {
    TapButton();
    // Latched before the 0.4 s of scaling, so a second tap or the back key cannot start another
    // fade meanwhile.
    m_homeButton->setOpacity(kBusy);
    m_homeButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                                             CallFunc::create([] { fadeToJobMap(); })));
}

void JobScene::onKeyReleased(KeyCode key, Event*) {
    if (int(key) != layout::kBackKey || m_homeButton->getOpacity() != kIdle) return;
    m_homeButton->setOpacity(kBusy);
    if (m_touchListener) m_touchListener->setEnabled(false);
    if (m_keyListener) m_keyListener->setEnabled(false);
    runtime().audio().stopAllEffects();
    fadeToJobMap();
}

Node* JobScene::busyCarrier() { return m_background ? static_cast<Node*>(m_background) : this; }

void JobScene::endJob() {
    setParticle(this, layout::screenCentre(), true);
    // Latching now rather than with the popup keeps the home button and the back key from leaving
    // during the 1.0 s wait.
    m_homeButton->setOpacity(kBusy);
    busyCarrier()->runAction(
        Sequence::create(DelayTime::create(kEndDelaySeconds), CallFunc::create([this] { addCongratulationPopup(); })));
}

void JobScene::addCongratulationPopup() {
    if (CongratulationPopup* popup = createLayer<CongratulationPopup>()) addChild(popup, kPopupZOrder);
}
