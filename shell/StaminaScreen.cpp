/*
 * Runs the stamina shop as a dimmed panel with a grid of packs. Each pack's tag holds its price,
 * and that number drives the greying, the check of the coins and the purchase. A touch passes the
 * gate in onTouchesBegan, then packAt, then the coin check, and ends in buy or a refusal notice.
 * Sprite properties carry state here: a pack's colour tells whether it can be bought, and Back's
 * opacity tells whether the shop is closing.
 */
#include "shell/StaminaScreen.h"

#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "shell/DressupView.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/refusal_notice.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {

constexpr float kPanelScale = 0.8f;
// The red part must stay below 255, because packAt recognises a greyed pack by it.
constexpr Color3B kGreyed{100, 100, 100};
constexpr int kPrices[StaminaScreen::kPackCount] = {5, 5, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
// One height for each row: twelve packs in rows of four need three entries.
constexpr float kRowY[] = {614.5f, 417.5f, 221.5f};
// A pack takes taps only inside this rectangle of its own picture (the picture's margins and
// its price tag do not count).
constexpr Point kPackTapOrigin{39, 5};
constexpr Size kPackTapSize{144, 190};

SettingsStore& store() { return runtime().settings(); }

}  // namespace

// A number outside 1 to 12 gives 0 instead of reading past the table.
int StaminaScreen::packPrice(int pack) { return pack >= 1 && pack <= kPackCount ? kPrices[pack - 1] : 0; }

StaminaScreen::~StaminaScreen() {
    // Balances the retain that init makes for each pack.
    for (Sprite* pack : m_packs) pack->release();
}

bool StaminaScreen::init() {
    if (!Layer::init()) return false;
    m_sideOffset = isIphone5 ? layout::kSideOffset : 0.0f;

    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 200});
    dim->setScale(5.0f);
    addChild(dim);

    m_panel = createSprite(this, "StaminaPanel.png", layout::byOrientation(Point(462, 334), Point(334, 462)), 0,
                           kPanelScale, kPanelScale);
    for (int k = 1; k <= kPackCount; ++k) {
        // Pack 6, for example, falls in column 1 and row 1, which puts it at (385, 417.5) in the
        // panel's space.
        const int column = (k - 1) % 4;
        const int row = (k - 1) / 4;
        Sprite* pack = createSprite(m_panel, "StaminaItem_" + std::to_string(k) + ".png",
                                    Point(140.0f + 245.0f * float(column), kRowY[row]), 0, 1, 1);
        // m_packs holds plain pointers, so the extra reference keeps each pack valid until the
        // destructor, whatever the panel does with its children.
        pack->retain();
        m_packs.push_back(pack);
        pack->setTag(packPrice(k));
        Label* price = Label::createWithBMFont("ScroFont.fnt", "$  " + std::to_string(packPrice(k)),
                                               TextHAlignment::Center);
        price->setPosition(Point(111, 28));
        pack->addChild(price);
    }

    m_back = createSprite(this, "setting_Back.png",
                          Point(55 - m_sideOffset, layout::byOrientation(713.f, 969.f)), 0, 1, 1);
    m_back->setFlippedX(true);

    // Needs the packs and their tags in place, so it comes after the loop.
    compareStamina();
    registerTouch();
    return true;
}

void StaminaScreen::registerTouch() {
    const ScreenListeners listeners = registerScreenListeners(
        this, true, &StaminaScreen::onTouchesBegan, &StaminaScreen::onTouchesMoved, &StaminaScreen::onTouchesEnded,
        &StaminaScreen::onTouchesCancelled, &StaminaScreen::onKeyReleased);
    m_touchListener = listeners.touch;
    m_keyListener = listeners.key;
}

void StaminaScreen::compareStamina() {
    for (Sprite* pack : m_packs)
        if (economy::isOfferGreyed(store(), pack->getTag())) pack->setColor(kGreyed);
}

void StaminaScreen::storePoint(Touch* touch) { m_touchPoint = convertToNodeSpace(touch->getLocation()); }

void StaminaScreen::close(Action* before) {
    // One step below full opacity is hardly visible, but it shuts the gate for touches and the
    // back key at once, while the closing actions are still running.
    m_back->setOpacity(254);
    m_back->runAction(Sequence::create(before, CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}

Sprite* StaminaScreen::packAt(Touch* touch) const {
    const Point inPanel = m_panel->convertToNodeSpace(touch->getLocation());
    // The tap size is in the pack's own units, so it is scaled by the panel's factor: at 0.8, 144
    // by 190 becomes 115.2 by 152.
    const Size tapSize(kPackTapSize.width * m_panel->getScaleX(), kPackTapSize.height * m_panel->getScaleY());
    for (Sprite* pack : m_packs) {
        if (!pack->getBoundingBox().containsPoint(inPanel)) continue;
        // The bounding box above is tested in the panel's space, this smaller rectangle in the
        // layer's. It is compared with m_touchPoint, so storePoint must have run for the same
        // touch.
        const Point tapOrigin = convertToNodeSpace(pack->convertToWorldSpace(kPackTapOrigin));
        if (!Rect(tapOrigin, tapSize).containsPoint(m_touchPoint)) continue;
        if (pack->getColor().r != 255) continue;
        return pack;
    }
    return nullptr;
}

void StaminaScreen::buy(Sprite* pack) {
    // The pack's position is in the panel's space and goes through world space to reach the
    // layer's, where the particles are placed.
    setParticle(this, convertToNodeSpace(m_panel->convertToWorldSpace(pack->getPosition())), false);
    economy::buyStamina(store(), pack->getTag());
    // Under any other parent the purchase still stands; only the refresh of the display is left
    // out.
    if (auto* hub = dynamic_cast<DressupView*>(getParent())) {
        hub->updateCoins(false);
        hub->updateStamina();
    }
    // The purchase has reduced the room. At stamina 60 a pack of price 20 just fits with its gain
    // of 40; after buying one of price 5 the room is 30, and it turns grey.
    compareStamina();
}

bool StaminaScreen::onTouchesBegan(Touch* touch, Event*) {
    storePoint(touch);
    if (m_back->getOpacity() != 255 || getChildByTag(kPopupTag)) return true;
    if (m_back->getBoundingBox().containsPoint(m_touchPoint)) {
        TapButton();
        close(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.2f, 1.0f)));
    }
    if (Sprite* pack = packAt(touch)) {
        if (!economy::canAffordOffer(store(), pack->getTag()))
            showRefusalNotice(this, "LessCoins.png", m_touchPoint);
        else
            buy(pack);
    }
    return true;
}

void StaminaScreen::onTouchesMoved(Touch* touch, Event*) { storePoint(touch); }
void StaminaScreen::onTouchesEnded(Touch* touch, Event*) { storePoint(touch); }
void StaminaScreen::onTouchesCancelled(Touch* touch, Event* event) { onTouchesEnded(touch, event); }

void StaminaScreen::onKeyReleased(KeyCode key, Event*) {
    // The opacity test also keeps a second key press from starting another close.
    if (int(key) != layout::kBackKey || m_back->getOpacity() != 255) return;
    close(DelayTime::create(0.2f));
}
