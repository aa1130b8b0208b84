/*
 * Shows the reward of a finished job and leaves it in one of three ways. init requests the
 * interstitial, fixes level and reward once and registers the listeners; a press on a button or
 * the back key then closes the gate and starts a timed sequence that shows the ad and moves on.
 * Only the shop path stores the reward, and it does so before its sequence starts. Nothing here
 * reopens the gate, so one popup serves for one exit.
 */
#include "shell/CongratulationPopup.h"

#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "shell/BridgeClass.h"
#include "shell/DressupView.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/job_table.h"
#include "shell/layout.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {

constexpr int kButtonZOrder = 100;
constexpr std::uint8_t kOpen = 255;
// One step below full opacity: the player sees no difference, but the tests for kOpen fail.
constexpr std::uint8_t kClosed = 254;

void fadeToHub() {
    // Building the hub sets whichLevel to 0, so whatever still needs the job number must run
    // before this.
    runtime().sceneManager().replaceScene(TransitionFade::create(layout::kScreenFadeSeconds, DressupView::createScene()));
}

// Shrinks and returns a pressed button, then shows the interstitial.
Action* bounceThenShowAd() {
    return Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                            CallFunc::create([] { BridgeClass::ShowFullScreenAd(); }));
}

}  // namespace

bool CongratulationPopup::init() {
    if (!Layer::init()) return false;
    BridgeClass::RequestFullScreenAd();

    LayerColor* dimmer = LayerColor::create(Color4B{0, 0, 0, 200});
    dimmer->setScale(5.0f);
    addChild(dimmer);
    const Point centre(layout::byOrientation(512.f, 384.f), 537);
    Sprite* rays = createSprite(this, "rays.png", centre, 0, 3, 3);
    rays->runAction(RepeatForever::create(RotateBy::create(1.0f, 10.0f)));
    Sprite* raysBack = createSprite(this, "rays.png", centre, 0, 3, 3);
    // The two copies turn against each other at 10 degrees a second, a full turn in 36 s.
    raysBack->runAction(RepeatForever::create(RotateBy::create(1.0f, -10.0f)));
    Sprite* title = createSprite(this, "Congratulations.png", centre, 0, 1, 1);
    title->setAnchorPoint(Point(0.467f, 0.5f));

    // Read once and kept, so the reward shown and the level handed to collectReward belong
    // together.
    m_level = economy::jobLevel(runtime().settings(), whichLevel);
    m_reward = economy::reward(rewardValue, m_level);
    // The coin stands 70 units left of where the number begins; a three-digit number starts
    // further left.
    const float shift = m_reward > 99 ? 50.0f : 20.0f;
    const float y = layout::byOrientation(334.f, 462.f);
    m_rewardLabel = Label::createWithTTF(std::to_string(m_reward), "BERNHC.ttf", 150);
    // Anchored at its left edge, so the x below is where the number begins: in landscape a reward
    // of 80 puts it at 492 and the coin at 422, a reward of 120 at 462 and 392.
    m_rewardLabel->setAnchorPoint(Point(0, 0.5f));
    m_rewardLabel->setPosition(Point(layout::byOrientation(512.f, 384.f) - shift, y));
    m_rewardLabel->enableGlow(Color4B{255, 255, 255, 255});
    addChild(m_rewardLabel);
    m_coin = createSprite(this, "goldCoin.png", Point(layout::byOrientation(442.f, 314.f) - shift, y), 0, 1, 1);
    m_coin->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 0.9f, 1.0f), ScaleTo::create(1.0f, 1.0f, 1.0f))));

    m_shop = createSprite(this, "setting_Shop.png", Point(379, 167), kButtonZOrder, 1, 1);
    m_replay = createSprite(this, "setting_Replay.png", Point(layout::byOrientation(645.f, 389.f), 167), kButtonZOrder, 1, 1);

    registerTouch();
    return true;
}

void CongratulationPopup::registerTouch() {
    const ScreenListeners listeners = registerScreenListeners(
        this, true, &CongratulationPopup::onTouchesBegan, &CongratulationPopup::onTouchesMoved, &CongratulationPopup::onTouchesEnded,
        &CongratulationPopup::onTouchesCancelled, &CongratulationPopup::onKeyReleased);
    m_touchListener = listeners.touch;
    m_keyListener = listeners.key;
}

void CongratulationPopup::recordTouch(Touch* touch) { m_touchPoint = convertToNodeSpace(touch->getLocation()); }

bool CongratulationPopup::onTouchesBegan(Touch* touch, Event*) {
    recordTouch(touch);
    // With the gate closed the touch is still claimed, so the listener goes on swallowing touches
    // while an exit runs.
    if (m_shop->getOpacity() != kOpen) return true;
    if (m_shop->getBoundingBox().containsPoint(m_touchPoint))
        shop();
    else if (m_replay->getBoundingBox().containsPoint(m_touchPoint))
        replay();
    return true;
}

void CongratulationPopup::shop() {
    TapButton();
    m_shop->setOpacity(kClosed);
    // Stored at the press, before the bounce, with the level the popup was built with.
    economy::collectReward(runtime().settings(), whichLevel, m_level, rewardValue);
    // The ad comes at 0.5 s, after the bounce, and the fade starts at 1.0 s.
    m_shop->runAction(Sequence::create(bounceThenShowAd(), DelayTime::create(0.5f), CallFunc::create([] { fadeToHub(); })));
}

void CongratulationPopup::replay() {
    TapButton();
    // Shop's opacity is the gate for both buttons, so it changes here although the bounce runs on
    // Replay.
    m_shop->setOpacity(kClosed);
    // A whichLevel outside the table starts nothing and leaves the popup locked.
    m_replay->runAction(Sequence::create(bounceThenShowAd(), DelayTime::create(0.5f),
                                         CallFunc::create([] { job_table::startChosenJob(); })));
}

void CongratulationPopup::onTouchesMoved(Touch* touch, Event*) { recordTouch(touch); }
void CongratulationPopup::onTouchesEnded(Touch* touch, Event*) { recordTouch(touch); }
void CongratulationPopup::onTouchesCancelled(Touch* touch, Event* event) { onTouchesEnded(touch, event); }

void CongratulationPopup::onKeyReleased(KeyCode key, Event*) {
    // The key shares the gate with the buttons: whichever comes first locks out the other.
    if (int(key) != layout::kBackKey || m_shop->getOpacity() != kOpen) return;
    m_shop->setOpacity(kClosed);
    m_shop->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([] { BridgeClass::ShowFullScreenAd(); }),
                                       DelayTime::create(0.5f), CallFunc::create([] { fadeToHub(); })));
}
