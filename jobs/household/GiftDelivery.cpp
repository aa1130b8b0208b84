/*
 * Runs a delivery loop that starts with ChangePlace, which draws a wish, moves the bubble and
 * leaves the end test to LevelDone. A touch on a box turns the single drag copy into that box and
 * shuts the panel; the moves that follow compare the copy with the bubble, and a match calls
 * ChangePlace again. The panel reopens from the tab, from a release without a delivery, or when a
 * new bubble has popped up. Box numbers start at 1, while the arrays behind them start at 0.
 */
#include "jobs/household/GiftDelivery.h"

#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace gift_delivery;

namespace {

constexpr std::uint8_t kPanelOpacity = 150;
constexpr std::uint8_t kTabOpen = 255;
// One step below 255 cannot be told apart on screen, so the opacity can carry a flag without
// changing the picture.
constexpr std::uint8_t kTabShut = 254;
constexpr std::uint8_t kDragging = 254;
constexpr std::uint8_t kNotDragging = 255;
constexpr int kPanelZOrder = 1;
constexpr int kDragZOrder = 2;
constexpr float kPanelSlideSeconds = 0.2f;
constexpr float kBubblePopSeconds = 0.2f;
constexpr float kFirstWishDelaySeconds = 1.0f;

std::string boxImage(int k) { return "GD_giftBox_" + std::to_string(k) + ".png"; }

}  // namespace

Scene* GiftDelivery::createScene() { return createSceneWith<GiftDelivery>(); }

Sprite* GiftDelivery::box(int k) const { return k >= 1 && k <= m_level ? m_boxes[std::size_t(k - 1)] : nullptr; }

bool GiftDelivery::panelOpen() const { return m_tab->getOpacity() == kTabOpen; }

Point GiftDelivery::panelPosition(bool open) const {
    return Point((open ? kPanelOpenX : kPanelShutX) + iphoneShift, kPanelY);
}

void GiftDelivery::buildJob() {
    // Read first, because the box loop below and the draw in ChangePlace depend on it.
    m_level = readLevel();
    m_background = createSprite(this, "GD_bg.jpg", layout::screenCentre(), 0, 1, 1);

    m_panel = createSprite(this, "comman_panel.png", panelPosition(true), kPanelZOrder, 1, 1);
    m_panel->setOpacity(kPanelOpacity);
    m_tab = createSprite(m_panel, "GD_Panel_btn.png", kTabPosition, 0, 1, 1);
    for (int k = 1; k <= m_level; ++k)
        m_boxes[std::size_t(k - 1)] = createSprite(m_panel, boxImage(k), kBoxPositions[std::size_t(k - 1)], 0, 1, 1);

    m_places.assign(kPlaces.begin(), kPlaces.end());
    m_boxPositions.assign(kBoxPositions.begin(), kBoxPositions.end());

    m_bubble = createSprite(this, "Thinking_popup.png", kParkPoint, 0, 1, 1);
    m_bubble->setScale(0);
    m_bubble->setAnchorPoint(kBubbleAnchor);
    // A child of the bubble, so it shrinks and pops up together with it.
    m_wishBox = createSprite(m_bubble, boxImage(1), kWishBoxPosition, 0, 1, 1);
    m_wishBox->setScale(kWishBoxScale);
    // ChangePlace adds one before LevelDone compares, so the first bubble counts as 1.
    m_bubble->setTag(0);

    m_dragCopy = createSprite(this, boxImage(1), kParkPoint, kDragZOrder, 1, 1);
}

void GiftDelivery::firstStep() {
    scheduleOnce([this](float) { ChangePlace(); }, kFirstWishDelaySeconds, "ChangePlace");
}

void GiftDelivery::openPanel() { slidePanel(true); }
void GiftDelivery::shutPanel() { slidePanel(false); }

void GiftDelivery::slidePanel(bool open) {
    // The flag changes before the slide starts, so panelOpen() tells where the panel is heading,
    // not where it is.
    m_tab->setOpacity(open ? kTabOpen : kTabShut);
    // Moves add up in the engine: a slide still running would carry the panel past or short of
    // this one's end (a quick tap on a box would leave it nearly shut with its tab showing open),
    // so the new slide replaces it and the panel always ends where the tab says.
    m_panel->stopAllActions();
    m_panel->runAction(MoveTo::create(kPanelSlideSeconds, panelPosition(open)));
    m_tab->setFlippedX(!open);
}

void GiftDelivery::parkDragCopy() {
    m_dragCopy->setOpacity(kNotDragging);
    m_dragCopy->setPosition(kParkPoint);
}

void GiftDelivery::ChangePlace() {
    // The remainder is 0 to L − 1 and the added one makes it 1 to L. At level 3 a draw of 7 gives
    // 7 % 3 + 1 = 2. The same wish or place can come up twice running.
    m_wish = int(engine::arc4random() % std::uint32_t(m_level)) + 1;
    m_bubble->setScale(0);
    m_bubble->setTag(m_bubble->getTag() + 1);
    m_bubble->setPosition(m_places[std::size_t(engine::arc4random() % std::uint32_t(m_places.size()))]);
    m_wishBox->setTexture(boxImage(m_wish));
    playSound("PopupOpen.mp3");
    m_bubble->runAction(
        Sequence::create(ScaleTo::create(kBubblePopSeconds, 1.0f), CallFunc::create([this] { openPanel(); })));
    // Called after the pop has been started, so that at the ending bubble LevelDone can stop it
    // together with the callback that would open the panel.
    LevelDone();
}

void GiftDelivery::LevelDone() {
    if (m_bubble->getTag() != endingBubble(m_level)) return;
    // The last bubble stays at scale 0 and the panel stays shut.
    m_bubble->stopAllActions();
    endJob();
}

void GiftDelivery::jobTouchBegan(const Point& point) {
    // The tab and the boxes are children of the panel, so their bounding boxes are in its space
    // and the touch has to be converted, also in the middle of a slide.
    const Point inPanel = m_panel->convertToNodeSpace(convertToWorldSpace(point));
    // While the panel slides, a touch on the tab is taken for a touch on the boxes.
    if (m_tab->getBoundingBox().containsPoint(inPanel) && m_panel->getNumberOfRunningActions() == 0) {
        TapButton();
        if (panelOpen())
            shutPanel();
        else
            openPanel();
        return;
    }
    for (int k = 1; k <= m_level; ++k) {
        if (!m_boxes[std::size_t(k - 1)]->getBoundingBox().containsPoint(inPanel)) continue;
        TapItem();
        m_pickedBox = k;
        m_dragCopy->setTexture(boxImage(k));
        m_dragCopy->setOpacity(kDragging);
        m_dragCopy->setPosition(point);
        shutPanel();
        return;
    }
}

void GiftDelivery::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    if (m_dragCopy->getOpacity() != kDragging) return;
    m_dragCopy->setPosition(m_touchPoint);
    // Only the bubble's anchored point counts, not its whole picture. A wrong box can pass over it
    // without effect and stays on the finger.
    if (!m_dragCopy->getBoundingBox().containsPoint(m_bubble->getPosition()) || m_pickedBox != m_wish) return;
    setParticle(this, m_bubble->getPosition(), false);
    // Parking clears the dragging flag, so further moves and the release of this touch do nothing;
    // the panel is reopened by the new bubble instead.
    parkDragCopy();
    ChangePlace();
}

void GiftDelivery::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    if (m_dragCopy->getOpacity() != kDragging) return;
    parkDragCopy();
    openPanel();
}
