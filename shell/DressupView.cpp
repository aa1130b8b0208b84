/*
 * Builds the hub where the player picks a dress, pays for it and leaves for the level map, with a
 * coin video and a stamina shop on the side. init slides the parts in and opens input 2 s later.
 * In onTouchesBegan buttons act at once, while a dress is only noted; onTouchesEnded chooses it if
 * the finger hardly moved, which keeps taps apart from scrolling. Home's opacity is the input
 * gate, and a delay action on the background marks the screen as busy. Coins, stamina and video
 * results come from the settings store.
 */
#include "shell/DressupView.h"

#include <algorithm>
#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/animation.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/ref_array.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "shell/BridgeClass.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"
#include "shell/StaminaScreen.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/refusal_notice.h"
#include "shell/screen_factory.h"
#include "shell/stored_keys.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {

constexpr float kSwingSeconds = 2.0f;
constexpr float kSwingPeriod = 2.0f;
// As long as the slide-in, so no touch meets a part that is still swinging into place.
constexpr float kInputDelay = 2.0f;
constexpr float kTapSlop = 20.0f;
constexpr int kStaminaShopZOrder = 9;
constexpr int kHudZOrder = 10;
// The bar's own point near its bottom, around which a tap opens the stamina shop.
constexpr Point kStaminaTapPoint{64, 65};
constexpr float kStaminaTapRadius = 50.0f;
// Where a touch that did not start on a dress is said to have started: far from every dress.
constexpr Point kNoTouchDown{100000, 100000};
constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kChosenTint{150, 150, 150};
constexpr const char* kVideoPoll = "checkVideo";

constexpr Point kChoiceBursts[] = {{165, 456}, {709, 731}, {715, 575}, {717, 447}, {728, 294}, {692, 127}};

std::string numbered(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

SettingsStore& store() { return runtime().settings(); }

// Replaces the running scene with the screen through the game's fade.
void fadeTo(Scene* scene) { runtime().sceneManager().replaceScene(TransitionFade::create(layout::kScreenFadeSeconds, scene)); }

}  // namespace

Scene* DressupView::createScene() { return createSceneWith<DressupView>(); }

DressupView::~DressupView() {
    // Gives back the reference taken by retain in init, which keeps the pointers in m_dresses
    // valid whatever happens to the pages.
    for (Sprite* dress : m_dresses) dress->release();
}

bool DressupView::init() {
    if (!Layer::init()) return false;
    m_sideOffset = 0.0f;
    if (isIphone5) {
        m_sideOffset = layout::kSideOffset;
        layout::squeezeWideScreen(this);
    }
    // Zero except when isIphone5 is set; then it moves Home further left and the bar, the coins
    // and the offer further right.
    const float side = m_sideOffset;
    const float winHeight = layout::byOrientation(768.0f, 1024.0f);

    m_background = createSprite(this, "DV_bg.jpg", layout::screenCentre(), 0, 1, 1);

    // Starts far to the right and swings in to x 720; the sound is a separate action that plays
    // after 1 s, halfway through.
    m_girl = createSprite(this, "DV_Dress_Use_0.png", Point(2220, 402), 0, 1, 1);
    m_girl->runAction(
        Sequence::create(DelayTime::create(1.0f), CallFunc::create([] { playSFX("EntryExit.mp3"); })));
    m_girl->runAction(EaseElasticOut::create(MoveTo::create(kSwingSeconds, Point(720, 402)), kSwingPeriod));

    const Size girlSize = m_girl->getContentSize();
    Sprite* eyes = createSprite(m_girl, "DV_Girl_EyeLash.png", Point(girlSize.width / 2, girlSize.height / 2), 0, 1, 1);
    // 25 eyelash frames and one closed frame at 0.2 s each give a blink of 0.2 s in every 5.2 s.
    std::vector<std::string> blinkFrames(25, "DV_Girl_EyeLash.png");
    blinkFrames.push_back("DV_Girl_EyeClose.png");
    eyes->runAction(RepeatForever::create(Animate::create(Animation::create(std::move(blinkFrames), 0.2f))));

    m_staminaBar = createSprite(this, "DV_prg_Stamina_BG.png", Point(side + 962, 474), kHudZOrder, 1, 1);
    const Size barSize = m_staminaBar->getContentSize();
    createSprite(m_staminaBar, "DV_prg_Stamina_Up.png", Point(barSize.width / 2, barSize.height / 2), 2, 1, 1);
    m_staminaProgress = ProgressTimer::create(Sprite::create("DV_prg_Stamina.png"));
    m_staminaProgress->setType(ProgressTimer::Type::Bar);
    // Change rate (0, 1) lets only the height vary and midpoint y 0 fixes the bottom edge, so the
    // bar fills upwards.
    m_staminaProgress->setBarChangeRate(Point(0, 1));
    m_staminaProgress->setMidpoint(Point(1, 0));
    m_staminaProgress->setPosition(Point(63.5f, 247.5f));
    m_staminaProgress->setPercentage(0.0f);
    m_staminaBar->addChild(m_staminaProgress);
    updateStamina();

    m_coinBox = createSprite(this, "CoinBG.png", Point(side + 900, 708), kHudZOrder, 1, 1);
    m_coinLabel = Label::createWithTTF("0", "BERNHC.ttf", 30);
    m_coinLabel->setPosition(Point(174, 66));
    m_coinLabel->enableShadow(Color4B{0, 0, 0, 255}, Size(2, -3), 2);
    m_coinBox->addChild(m_coinLabel);

    Sprite* panel = createSprite(this, "DV_Panel.png", Point(-1485, winHeight / 2), 0, 1, 1);
    panel->runAction(EaseElasticOut::create(MoveBy::create(kSwingSeconds, Point(1500, 0)), kSwingPeriod));

    RefArray* pages = RefArray::create();
    for (int n = 1; n <= economy::kDressCount; ++n) {
        Layer* page = Layer::create();  // a plain full-window page
        Sprite* dress = createSprite(page, numbered("DV_Dress_", n, ".png"), Point(180, 356), 0, 1, 1);
        dress->retain();
        // Entry i of m_dresses is dress i + 1; play and chooseDress convert between the two.
        m_dresses.push_back(dress);
        // Behind the dress, so the tag hangs from its edge.
        Sprite* token = Sprite::create("DV_PriceToken.png");
        dress->addChild(token, -1);
        token->setPosition(Point(287, 693));
        token->setAnchorPoint(Point(0.34f, 0.85f));
        const int price = economy::dressPrice(n);
        dress->setTag(price);
        Label* priceLabel = Label::createWithBMFont("ScroFont.fnt", "$  " + std::to_string(price), TextHAlignment::Center);
        priceLabel->setPosition(Point(74, 52));
        token->addChild(priceLabel);
        pages->addObject(page);
    }

    ScrollLayer* pager = ScrollLayer::create(pages, 0);
    if (pager) {
        pager->setTouchRect(Rect(0, 0, 360, winHeight));
        addChild(pager);
        pager->setPosition(Point(-1500, 0));
        pager->runAction(EaseElasticOut::create(MoveTo::create(kSwingSeconds, Point(0, 0)), kSwingPeriod));
    }

    m_home = createSprite(this, "setting_Home.png", Point(55 - side, layout::byOrientation(713.f, 969.f)), 0, 1, 1);
    // Scale 0 keeps Play invisible until chooseDress starts its pulse.
    m_play = createSprite(this, "Play.png", Point(480, 104), 2, 0, 0);
    m_videoOffer = createSprite(this, "CoinVideo.png", layout::byOrientation(Point(side + 954, 180), Point(side + 698, 180)),
                                0, 1, 1);
    m_videoOffer->runAction(RepeatForever::create(
        Sequence::create(Spawn::create(RotateTo::create(0.5f, -5.0f), JumpBy::create(0.5f, Point(0, 0), 30, 1)),
                         Spawn::create(RotateTo::create(0.5f, 5.0f), JumpBy::create(0.5f, Point(0, 0), 30, 1)))));
    // Hidden until updateCoins finds that the offer applies; 255 means it can be tapped, 254 that
    // a video was requested.
    m_videoOffer->setOpacity(0);

    updateCoins(false);
    whichLevel = 0;
    m_chosenDress = 0;
    scheduleOnce([this](float) { registerTouch(); }, kInputDelay, "registerTouch");
    return true;
}

void DressupView::registerTouch() {
    const ScreenListeners listeners = registerScreenListeners(
        this, false, &DressupView::onTouchesBegan, &DressupView::onTouchesMoved, &DressupView::onTouchesEnded,
        &DressupView::onTouchesCancelled, &DressupView::onKeyReleased);
    m_touchListener = listeners.touch;
    m_keyListener = listeners.key;
}

void DressupView::updateCoins(bool noOffer) {
    m_coinLabel->setString(std::to_string(store().getInteger(keys::kTotalCoins)));
    // Only raises a hidden offer: one at 254, with a request under way, is left alone, and a shown
    // one is not hidden here. With noOffer true just the number is updated.
    if (economy::offersVideo(store()) && m_videoOffer->getOpacity() == 0 && !noOffer) m_videoOffer->setOpacity(255);
}

bool DressupView::staminaWarningShown() const { return m_staminaBar->getChildByTag(kLessStaminaTag) != nullptr; }

void DressupView::addStaminaWarning() {
    Sprite* warning = Sprite::create("LessStamina.png");
    m_staminaBar->addChild(warning, 5, kLessStaminaTag);
    warning->setPosition(Point(41, 57));
    warning->setScale(0.0f);
    warning->setAnchorPoint(Point(1, 1));
    // One pulse takes 4 s: 1 s growing, 1 s shrinking, 2 s at scale 0. The anchor (1, 1) makes it
    // grow from its upper right corner.
    warning->runAction(RepeatForever::create(
        Sequence::create(EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f), 1.0f),
                         EaseElasticIn::create(ScaleTo::create(1.0f, 0.0f), 1.0f), DelayTime::create(2.0f))));
}

void DressupView::updateStamina() {
    const float stamina = store().getFloat(keys::kGirlStamina);
    m_staminaProgress->setPercentage(stamina);
    const bool shown = staminaWarningShown();
    // The present state goes into the decision, and the sprite is touched only on a change, so a
    // running pulse is not restarted.
    const bool show = economy::staminaWarning(shown, stamina);
    if (show && !shown)
        addStaminaWarning();
    else if (!show && shown)
        m_staminaBar->removeChildByTag(kLessStaminaTag, true);
}

// Asked by touches and the back key alike. Home drops to 254 when an exit or a video starts, and
// an open stamina shop carries kPopupTag.
bool DressupView::inputOpen() const { return m_home->getOpacity() == 255 && !getChildByTag(kPopupTag); }

void DressupView::storePoint(Touch* touch) { m_touchPoint = convertToNodeSpace(touch->getLocation()); }

bool DressupView::onTouchesBegan(Touch* touch, Event*) {
    storePoint(touch);
    // Set before the gate test: unless a dress is hit below, the end of this touch sees 100, above
    // the slop of 20, and chooses nothing.
    m_largestMove = 100.0f;
    m_touchDownPoint = kNoTouchDown;
    if (!inputOpen()) return true;
    const Point p = m_touchPoint;

    if (m_home->getBoundingBox().containsPoint(p)) {
        TapButton();
        m_home->setOpacity(254);
        // Shows nothing; it outlasts the 1 s until the fade and makes the running-action test
        // below stop this same touch.
        m_background->runAction(DelayTime::create(10.0f));
        BridgeClass::RequestFullScreenAd();
        m_home->runAction(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                                           CallFunc::create([] { BridgeClass::ShowFullScreenAd(); }),
                                           DelayTime::create(0.5f),
                                           CallFunc::create([] { fadeTo(MainScreen::createScene()); })));
    } else if (m_videoOffer->getOpacity() == 255 && m_videoOffer->getBoundingBox().containsPoint(p)) {
        requestVideo();
    } else if (m_chosenDress != 0 && m_play->getBoundingBox().containsPoint(p)) {
        TapButton();
        play();
    }

    // True after Home, a video request or a paid play. A refused play starts no action on the
    // background, so its touch goes on to the tests below.
    if (m_background->getNumberOfRunningActions() > 0) return true;

    if (m_staminaBar->getBoundingBox().containsPoint(p) &&
        economy::canOpenStaminaShop(staminaWarningShown(), store())) {
        // The point is given in the bar's space and the touch in this layer's, so it goes through
        // world space to be comparable.
        const Point tapPoint = convertToNodeSpace(m_staminaBar->convertToWorldSpace(kStaminaTapPoint));
        if (tapPoint.distance(p) < kStaminaTapRadius) {
            TapButton();
            if (StaminaScreen* shop = createLayer<StaminaScreen>()) addChild(shop, kStaminaShopZOrder, kPopupTag);
        }
        return true;
    }

    for (std::size_t i = 0; i < m_dresses.size(); ++i) {
        Sprite* dress = m_dresses[i];
        // Pages move with the pager, so the hit is tested in the page's own space. Red 255 means
        // untinted: the chosen dress has 150 and is passed over.
        const Point inPage = dress->getParent()->convertToNodeSpace(touch->getLocation());
        if (dress->getBoundingBox().containsPoint(inPage) && dress->getColor().r == 255) {
            m_dressCandidate = int(i);
            m_touchDownPoint = p;
            m_largestMove = 0.0f;
            break;
        }
    }
    return true;
}

void DressupView::requestVideo() {
    TapButton();
    m_videoOffer->setOpacity(254);
    m_home->setOpacity(254);
    // The fade ends at 255 and so opens the gate again after 2 s, just as the background stops
    // being busy.
    m_home->runAction(FadeIn::create(2.0f));
    m_background->runAction(DelayTime::create(2.0f));
    m_videoOffer->runAction(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.2f, 1.0f)));
    // A new request ends the grace of an earlier one: its flags are cleared and it polls anew.
    unschedule(kVideoPoll);
    m_videoCloseSeen = false;
    // Must come before the polling starts: it clears the stored flags, and an old completion would
    // otherwise be paid for this video.
    BridgeClass::ShowRewardedVideo();
    schedule([this](float) { checkVideo(); }, 0.0f, kVideoPoll);
}

void DressupView::checkVideo() {
    // Close and completion may be seen in either order. After a close the poll goes on for
    // kVideoGraceSeconds, so a late completion is still paid; if none comes, it ends unpaid.
    if (m_videoCloseSeen) {
        // Frame times do not add up to the grace exactly; a thousandth of a second of slack
        // keeps the frame that ends the grace inside it.
        if (runtime().time() - m_videoClosedAt > double(kVideoGraceSeconds) + 0.001) {
            unschedule(kVideoPoll);
            m_videoCloseSeen = false;
            return;
        }
    } else if (BridgeClass::checkRewardedVideoClosed()) {
        m_videoOffer->setOpacity(255);
        m_videoCloseSeen = true;
        m_videoClosedAt = runtime().time();
    }
    if (BridgeClass::checkRewardedVideoCompleted()) {
        // Hidden before updateCoins, which raises the offer only from opacity 0, so it reappears
        // if it still applies. Unscheduling the poll makes one completion pay once.
        m_videoOffer->setOpacity(0);
        unschedule(kVideoPoll);
        m_videoCloseSeen = false;
        economy::payVideoReward(store());
        updateCoins(false);
    }
}

void DressupView::play() {
    const int dress = m_chosenDress;
    // Each refusal returns before anything is paid or the gate is closed, so the player can go on
    // choosing.
    switch (economy::checkPlay(store(), dress)) {
        case economy::PlayRefusal::NoDressChosen:
            return;
        case economy::PlayRefusal::NotEnoughCoins:
            showRefusalNotice(this, "LessCoins.png", Point(308, 584));
            return;
        case economy::PlayRefusal::JobLocked:
            showRefusalNotice(this, "LevelLess.png", layout::screenCentre());
            return;
        case economy::PlayRefusal::NotEnoughStamina:
            // A fresh warning, so its pulse starts from nothing again.
            if (staminaWarningShown()) m_staminaBar->removeChildByTag(kLessStaminaTag, true);
            playSound("wrongActivity.mp3");
            addStaminaWarning();
            return;
        case economy::PlayRefusal::None:
            break;
    }
    Sprite* dressSprite = m_dresses[std::size_t(dress - 1)];
    const Point dressPoint = convertToNodeSpace(dressSprite->getParent()->convertToWorldSpace(dressSprite->getPosition()));
    economy::payForDress(store(), dress);
    setParticle(this, dressPoint, false);
    setParticle(this, m_play->getPosition(), false);
    // Passing true keeps the video offer from appearing while the screen is about to leave.
    updateCoins(true);
    m_background->runAction(DelayTime::create(10.0f));
    BridgeClass::RequestFullScreenAd();
    // Closes the gate in the same call as the payment, so a further tap cannot pay again. The ad
    // follows at 0.5 s and the fade at 1.0 s.
    m_home->setOpacity(254);
    m_home->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] { BridgeClass::ShowFullScreenAd(); }),
                                       DelayTime::create(0.5f),
                                       CallFunc::create([] { fadeTo(LevelMap::createScene()); })));
}

void DressupView::onTouchesMoved(Touch* touch, Event*) {
    storePoint(touch);
    // Keeps the furthest distance, not the last: a drag of 35 units that returns to its start
    // still counts as 35 and chooses no dress.
    m_largestMove = std::max(m_largestMove, m_touchDownPoint.distance(m_touchPoint));
}

void DressupView::onTouchesEnded(Touch* touch, Event*) {
    storePoint(touch);
    if (m_largestMove >= kTapSlop) return;
    // A value below the slop means the touch began on a dress, so m_dressCandidate was set by this
    // same touch.
    Sprite* candidate = m_dresses[std::size_t(m_dressCandidate)];
    if (!candidate->getBoundingBox().containsPoint(candidate->getParent()->convertToNodeSpace(touch->getLocation())))
        return;
    chooseDress();
}

void DressupView::onTouchesCancelled(Touch* touch, Event* event) { onTouchesEnded(touch, event); }

void DressupView::chooseDress() {
    for (const Point& burst : kChoiceBursts) setParticle(this, burst, false);
    // From index to dress number: candidate 2 is dress 3, with the picture DV_Dress_Use_3.png.
    m_chosenDress = m_dressCandidate + 1;
    m_girl->setTexture(numbered("DV_Dress_Use_", m_chosenDress, ".png"));
    for (Sprite* dress : m_dresses) dress->setColor(kWhite);
    // The tint marks the dress on the girl and keeps it from being chosen again.
    m_dresses[std::size_t(m_chosenDress - 1)]->setColor(kChosenTint);
    // The pulse repeats forever, so only the first choice starts it and plays the sound; its first
    // step grows Play from 0 to 1.0.
    if (m_play->getNumberOfRunningActions() == 0) {
        playSound("buttonShow.mp3");
        m_play->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 1.0f), ScaleTo::create(1.0f, 0.9f))));
    }
}

void DressupView::onKeyReleased(KeyCode key, Event*) {
    if (int(key) != layout::kBackKey || !inputOpen()) return;
    m_home->setOpacity(254);
    BridgeClass::RequestFullScreenAd();
    // Quicker than the Home button: no bounce, the ad at 0.1 s and the fade at 0.6 s.
    m_home->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([] { BridgeClass::ShowFullScreenAd(); }),
                                       DelayTime::create(0.5f),
                                       CallFunc::create([] { fadeTo(MainScreen::createScene()); })));
}
