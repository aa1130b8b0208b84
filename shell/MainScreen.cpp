/*
 * Builds the title screen and routes its touches and back key. init places the sprites, starts the
 * looping glows and leaves input unregistered until a timer fires two seconds later. The
 * background sprite doubles as a busy flag: while a DelayTime runs on it, onTouchBegan and
 * onKeyReleased ignore what arrives, so Play, the side buttons and the back key each hold off
 * further input for a set time. An ExitPopup, found by its tag, blocks touches too, but not the
 * back key. Play leaves through playSceneFactory, while the other buttons act in place.
 */
#include "shell/MainScreen.h"

#include <limits>
#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "shell/BridgeClass.h"
#include "shell/DressupView.h"
#include "shell/ExitPopup.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {


std::string soundImage(int music) { return "setting_Sound_" + std::to_string(music) + ".png"; }

// Fades in and out over the seconds, once.
Action* blink(float seconds) { return Sequence::create(FadeIn::create(seconds), FadeOut::create(seconds)); }

}  // namespace

// Called only when Play's spin has ended, so a replacement set before that moment still takes
// effect.
std::function<Scene*()> MainScreen::playSceneFactory = &DressupView::createScene;

Scene* MainScreen::createScene() { return createSceneWith<MainScreen>(); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    m_sideOffset = 0.0f;
    if (isIphone5) {
        m_sideOffset = layout::kSideOffset;
        layout::squeezeWideScreen(this);
    }
    const float x = 55 - m_sideOffset;
    m_background = createSprite(this, "MS_bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_title = createSprite(this, "MS_Title.png", Point(632, 584), 0, 1, 1);
    const Size titleSize = m_title->getContentSize();
    // The glow is a child of the title, so it wobbles with it. Its position is in the title's own
    // space, where half the content size is the middle. It is also the one lasting child that the
    // tap test in onTouchBegan counts on.
    Sprite* titleGlow = createSprite(m_title, "MS_Title.png", Point(titleSize.width / 2, titleSize.height / 2), 0, 1, 1);
    m_play = createSprite(this, "MS_Play.png", Point(673, 213), 0, 1, 1);
    const Size playSize = m_play->getContentSize();
    Sprite* playGlow = createSprite(m_play, "MS_Play.png", Point(playSize.width / 2, playSize.height / 2), 0, 1, 1);
    m_moreApps = createSprite(this, "setting_MoreApp.png", Point(x, layout::byOrientation(713.f, 969.f)), 0, 1, 1);
    m_share = createSprite(this, "setting_Share.png", Point(x, layout::byOrientation(613.f, 869.f)), 0, 1, 1);
    m_rate = createSprite(this, "setting_RateUs.png", Point(155 - m_sideOffset, layout::byOrientation(713.f, 969.f)),
                          0, 1, 1);
    m_sound = createSprite(this, soundImage(Music), Point(x, layout::byOrientation(513.f, 769.f)), 0, 1, 1);

    titleGlow->runAction(RepeatForever::create(blink(1.0f)));
    m_title->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { titleEffect(); })));
    // Two blinks of 0.4 s and a pause of 2.0 s give a cycle of 2.8 s.
    playGlow->runAction(RepeatForever::create(Sequence::create(Repeat::create(blink(0.2f), 2), DelayTime::create(2.0f))));

    m_registered = 0;
    scheduleOnce([this](float) { setTouchRegister(); }, 2.0f, "setTouchRegister");
    return true;
}

void MainScreen::setTouchRegister() {
    registerScreenListeners(
        this, false, &MainScreen::onTouchBegan, &MainScreen::onTouchMoved, &MainScreen::onTouchEnded,
        &MainScreen::onTouchCancelled, &MainScreen::onKeyReleased);
}

void MainScreen::titleEffect() {
    // One wobble takes 0.5 + 1.0 + 0.5 = 2 s and runs twice. The angles are absolute, so the title
    // ends upright whatever angle it started from.
    m_title->runAction(Repeat::create(
        Sequence::create(RotateTo::create(0.5f, -1.0f), RotateTo::create(1.0f, 1.0f), RotateTo::create(0.5f, 0.0f)), 2));
    playSound("TitleTap.mp3");
    const Size size = m_title->getContentSize();
    Sprite* overlay = createSprite(m_title, "MS_Title.png", Point(size.width / 2, size.height / 2), 0, 1, 1);
    // Five blinks of 0.4 s last 2 s. The overlay must then remove itself, since the title accepts
    // a new tap only when its child count is back to 1.
    overlay->runAction(Sequence::create(Repeat::create(blink(0.2f), 5), RemoveSelf::create()));
}

void MainScreen::pressSideButton(Sprite* button, std::function<void()> action) {
    // The one-second wait outlasts the 0.4 s bounce, so the button's action runs while further
    // input is still held off.
    m_background->runAction(DelayTime::create(1.0f));
    TapButton();
    button->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                                       CallFunc::create(std::move(action))));
}

bool MainScreen::onTouchBegan(Touch* touch, Event*) {
    recordTouch(touch);
    // Returning true still claims the touch; it is merely not acted on.
    if (getChildByTag(kExitPopupTag) || m_background->getNumberOfRunningActions() > 0) return true;
    const Point p = m_touchPoint;
    if (m_play->getBoundingBox().containsPoint(p)) {
        // Ten seconds outlasts the one-second spin, so no second tap or back key gets in before
        // the scene change begins.
        m_background->runAction(DelayTime::create(10.0f));
        setParticle(this, m_play->getPosition(), false);
        m_play->runAction(Sequence::create(RotateBy::create(1.0f, 360.0f), CallFunc::create([] {
            runtime().sceneManager().replaceScene(TransitionFade::create(layout::kScreenFadeSeconds, playSceneFactory()));
        })));
    } else if (m_moreApps->getBoundingBox().containsPoint(p)) {
        pressSideButton(m_moreApps, [] { BridgeClass::openURL(); });
    } else if (m_rate->getBoundingBox().containsPoint(p)) {
        pressSideButton(m_rate, [] { BridgeClass::RateUs(); });
    } else if (m_share->getBoundingBox().containsPoint(p)) {
        pressSideButton(m_share, [this] {
            // The share dialog is opened with the layer at scale 1, and both factors are put back
            // as soon as the call returns. They are saved separately because the layer may be
            // scaled differently in width and height.
            const float scaleX = getScaleX();
            const float scaleY = getScaleY();
            setScale(1.0f);
            BridgeClass::openShareDialog();
            setScale(scaleX, scaleY);
        });
    } else if (m_sound->getBoundingBox().containsPoint(p)) {
        // This branch starts no wait on the background, so the sound can be switched again at
        // once.
        TapButton();
        m_sound->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f)));
        float volume = 1.0f;
        if (Music == 1) {
            Music = 0;
            // For a float, min() is the smallest positive normal value, about 1.2e-38, not the
            // most negative one. The volume is thus inaudible without being exactly zero.
            volume = std::numeric_limits<float>::min();
        } else {
            Music = 1;
        }
        runtime().audio().setEffectsVolume(volume);
        runtime().audio().setBackgroundMusicVolume(volume);
        // Must follow the change of Music, because the picture's name is made from the new value.
        m_sound->setTexture(soundImage(Music));
    } else if (m_title->getBoundingBox().containsPoint(p)) {
        // A count of 1 means only the glow is there. While an overlay from titleEffect is blinking
        // the count is 2, and the tap is ignored.
        if (m_title->getChildrenCount() == 1) titleEffect();
    }
    return true;
}

// The buttons are direct children of this layer, so a point in the layer's space can be compared
// with their bounding boxes as it is.
void MainScreen::recordTouch(Touch* touch) { m_touchPoint = convertToNodeSpace(touch->getLocation()); }

void MainScreen::onTouchMoved(Touch* touch, Event*) { recordTouch(touch); }
void MainScreen::onTouchEnded(Touch* touch, Event*) { recordTouch(touch); }
void MainScreen::onTouchCancelled(Touch* touch, Event*) { recordTouch(touch); }

void MainScreen::onKeyReleased(KeyCode key, Event*) {
    if (int(key) != layout::kBackKey) return;
    if (m_background->getNumberOfRunningActions() > 0) return;
    // Half a second of waiting keeps a quick second press from undoing the first, as the key opens
    // the popup on one press and closes it on the next.
    m_background->runAction(DelayTime::create(0.5f));
    if (Node* popup = getChildByTag(kExitPopupTag)) {
        popup->removeFromParentAndCleanup(true);
    } else if (ExitPopup* exitPopup = createLayer<ExitPopup>()) {
        addChild(exitPopup, 1000, kExitPopupTag);
    }
}
