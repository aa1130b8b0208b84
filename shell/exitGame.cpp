/*
 * Builds a modal popup of a dimmer, a picture and two buttons, then drives it from touch and
 * back-key events. Each touch position is converted into the picture's space, because the buttons
 * are the picture's children and their boxes are measured there. An accepted press closes the gate
 * before it starts an action sequence, so a second press during the animation starts nothing.
 * Buttons act when the finger goes down; the later touch phases just record the point.
 */
#include "shell/exitGame.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "shell/BridgeClass.h"
#include "shell/DressupView.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {

constexpr std::uint8_t kOpen = 255;
// One step under open, so the gate can close without a visible change in the button.
constexpr std::uint8_t kClosed = 254;

Action* bounce() { return Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f)); }

}  // namespace

bool exitGame::init() {
    if (!Layer::init()) return false;
    m_sideOffset = 130.0f;
    LayerColor* dimmer = LayerColor::create(Color4B{0, 0, 0, 150});
    dimmer->setScale(5.0f);
    addChild(dimmer, 0);
    m_picture = createSprite(this, "exitGame.png", layout::screenCentre(), 0, 1, 1);
    m_cancel = createSprite(m_picture, "exitGameCancel.png", Point(619.5f, 120.5f), 0, 1, 1);
    m_ok = createSprite(m_picture, "exitGameOk.png", Point(275.5f, 120.5f), 0, 1, 1);
    m_cancel->setOpacity(kClosed);
    m_cancel->runAction(FadeTo::create(2.0f, kOpen));
    // Comes last because the handlers dereference the picture and both buttons.
    registerTouch();
    return true;
}

void exitGame::registerTouch() {
    const ScreenListeners listeners = registerScreenListeners(
        this, true, &exitGame::onTouchBegan, &exitGame::onTouchMoved, &exitGame::onTouchEnded,
        &exitGame::onTouchCancelled, &exitGame::onKeyReleased);
    m_touchListener = listeners.touch;
    m_keyListener = listeners.key;
}

void exitGame::recordTouch(Touch* touch) { m_touchPoint = m_picture->convertToNodeSpace(touch->getLocation()); }

bool exitGame::onTouchBegan(Touch* touch, Event*) {
    recordTouch(touch);
    // Returning true while the gate is closed still claims the touch, which keeps it from the map.
    if (m_cancel->getOpacity() != kOpen) return true;
    if (m_cancel->getBoundingBox().containsPoint(m_touchPoint)) {
        TapButton();
        m_cancel->setOpacity(kClosed);
        m_cancel->runAction(Sequence::create(bounce(), CallFunc::create([this] { removeFromParentAndCleanup(true); })));
    } else if (m_ok->getBoundingBox().containsPoint(m_touchPoint)) {
        BridgeClass::RequestFullScreenAd();
        TapButton();
        m_cancel->setOpacity(kClosed);
        // The ad is shown when the 0.4 s bounce ends; the hub scene is built and its fade started
        // 0.5 s later, 0.9 s after the press.
        m_ok->runAction(Sequence::create(bounce(), CallFunc::create([] { BridgeClass::ShowFullScreenAd(); }),
                                         DelayTime::create(0.5f), CallFunc::create([] {
                                             runtime().sceneManager().replaceScene(
                                                 TransitionFade::create(layout::kScreenFadeSeconds, DressupView::createScene()));
                                         })));
    }
    return true;
}

void exitGame::onTouchMoved(Touch* touch, Event*) { recordTouch(touch); }
void exitGame::onTouchEnded(Touch* touch, Event*) { recordTouch(touch); }
void exitGame::onTouchCancelled(Touch* touch, Event*) { recordTouch(touch); }

void exitGame::onKeyReleased(KeyCode key, Event*) {
    if (int(key) != layout::kBackKey || m_cancel->getOpacity() != kOpen) return;
    m_cancel->setOpacity(kClosed);
    runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create()));
}
