/*
 * Shows a dimmed picture with two buttons and acts on the touch that lands on either. Touch points
 * are converted into the picture's space, where the buttons are placed, so they can be compared
 * directly with the buttons' bounding boxes. The choice is made at touch-down and carried out 0.2
 * s later, either removing the popup or ending the process; moves and lifts only record the point.
 */
#include "shell/ExitPopup.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/process_exit.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {
// Measured from the picture's left edge for No and from its right edge for Yes: a picture 600 wide
// puts them at x 147 and 453.
constexpr float kButtonInset = 147.0f;
}

bool ExitPopup::init() {
    if (!Layer::init()) return false;
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 150});
    dim->setScale(5.0f);
    addChild(dim, 0);
    m_picture = createSprite(this, "Exit_Popup.png", layout::screenCentre(), 0, 1, 1);
    const float width = m_picture->getContentSize().width;
    m_no = createSprite(m_picture, "Exit_Popup_No.png", Point(kButtonInset, 90), 0, 1, 1);
    m_yes = createSprite(m_picture, "Exit_Popup_Yes.png", Point(width - kButtonInset, 90), 0, 1, 1);
    m_state = 0;
    // The popup reacts to no touch in its first 0.1 s.
    scheduleOnce([this](float) { registerListeners(); }, 0.1f, "registerListeners");
    return true;
}

void ExitPopup::registerListeners() {
    // The title screen handles the back key; the popup's own key listener does nothing.
    registerScreenListeners(
        this, false, &ExitPopup::onTouchBegan, &ExitPopup::onTouchMoved, &ExitPopup::onTouchEnded,
        &ExitPopup::onTouchCancelled, nullptr);
}

void ExitPopup::recordTouch(Touch* touch) { m_touchPoint = m_picture->convertToNodeSpace(touch->getLocation()); }

bool ExitPopup::onTouchBegan(Touch* touch, Event*) {
    recordTouch(touch);
    if (m_no->getBoundingBox().containsPoint(m_touchPoint)) {
        TapButton();
        // The action runs on the popup, so RemoveSelf removes the whole layer, picture and buttons
        // included.
        runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create()));
    }
    if (m_yes->getBoundingBox().containsPoint(m_touchPoint)) {
        TapButton();
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] { exitProcess(); })));
    }
    return true;
}

void ExitPopup::onTouchMoved(Touch* touch, Event*) { recordTouch(touch); }
void ExitPopup::onTouchEnded(Touch* touch, Event*) { recordTouch(touch); }
void ExitPopup::onTouchCancelled(Touch* touch, Event*) { recordTouch(touch); }
