/*
 * Serves customers one after another: genreter walks the boy in with a random order, the player
 * drags a copy of a shelf item to him, and deliver, then afterDelivery, lead to the next genreter
 * or to endOfJob. The shelf sprites stay in place; the single drag copy takes the picture of the
 * picked item, and its opacity tells the touch methods what state it is in. A delivery needs the
 * right item, the copy touching the delivery area and the boy standing still at the counter.
 */
#include "jobs/household/CafeteriaAttendant.h"

#include <algorithm>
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
using namespace cafeteria;

namespace {

// Three opacities that look alike serve as the state of the drag copy. Only at 254 does it follow
// the finger and react to a release.
constexpr std::uint8_t kCopyIdle = 255;
constexpr std::uint8_t kCopyDragged = 254;
constexpr std::uint8_t kCopyDelivered = 253;
constexpr float kReleaseHoldSeconds = 0.4f;
constexpr float kNextCustomerSeconds = 1.0f;
constexpr float kDeliveredShowSeconds = 0.5f;
constexpr float kBubbleSeconds = 0.2f;
constexpr const char* kNextCustomerKey = "genreter";

std::string itemImage(int item) { return "CA_item_" + std::to_string(item) + ".png"; }

std::uint8_t tintChannel() { return std::uint8_t(kTintBase + int(engine::arc4random() % kTintSpan)); }

}  // namespace

Scene* CafeteriaAttendant::createScene() { return createSceneWith<CafeteriaAttendant>(); }

// Items are numbered from 1, so slot 0 of the array is not filled here and any number outside the
// range gives null.
Sprite* CafeteriaAttendant::item(int i) const { return i >= 1 && i <= kItemCount ? m_items[std::size_t(i)] : nullptr; }

void CafeteriaAttendant::buildJob() {
    m_level = readLevel();
    m_background = createSprite(this, "CA_bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_boy = createSprite(this, "CA_boy.png", kBoyOutLeft, 0, 1, 1);
    // Built after the boy, so that the front of the room is drawn over him.
    m_foreground = createSprite(this, "CA_bg1.png", layout::screenCentre(), 0, 1, 1);

    m_bubble = createSprite(this, "CA_popup.png", kBubblePosition, 0, 0, 0);
    // The bubble opens and closes by scaling, and the anchor is the point that stays fixed
    // meanwhile. The order picture is its child and scales with it.
    m_bubble->setAnchorPoint(kBubbleAnchor);
    m_orderPicture = createSprite(m_bubble, itemImage(1), kOrderPicturePosition, 0, 1, 1);

    for (int i = 1; i <= kItemCount; ++i) m_items[std::size_t(i)] = createSprite(this, itemImage(i), itemPoint(i), 0, 1, 1);

    m_dragCopy = createSprite(this, itemImage(1), layout::screenCentre(), 0, 1, 1);
    m_dragCopy->setVisible(false);
    // Anchored at the middle of its bottom edge, so the item stands above the finger instead of
    // under it.
    m_dragCopy->setAnchorPoint(Point(0.5f, 0.0f));
}

void CafeteriaAttendant::firstStep() {
    // This job's home button stands further right than the frame's, by its own rule.
    m_homeButton->setPositionX(float(homeX(iphoneShift)));
    genreter();
}

void CafeteriaAttendant::genreter() {
    // Counts customers as they are sent for, not as they are served; afterDelivery relies on this.
    ++m_customers;
    // The look is drawn now (red, green, blue, then the mirror), before the order, and put on
    // while the boy is off screen.
    const std::uint8_t red = tintChannel();
    const std::uint8_t green = tintChannel();
    const std::uint8_t blue = tintChannel();
    const bool mirrored = (engine::arc4random() & 1u) != 0;
    Sprite* boySprite = m_boy;
    Sprite* bubbleSprite = m_bubble;
    // The first customer already stands at the left exit, so his first walk is just a pause of the
    // same length. Later ones leave the counter, jump to the right side unseen and come back with
    // the new look.
    m_boy->runAction(Sequence::create(
        MoveTo::create(kWalkSeconds, kBoyOutLeft), Place::create(kBoyOutRight), CallFunc::create([=] {
            boySprite->setColor(Color3B{red, green, blue});
            boySprite->setFlippedX(mirrored);
        }),
        MoveTo::create(kWalkSeconds, kCounter), CallFunc::create([bubbleSprite] {
            playSound("PopupOpen.mp3");
            bubbleSprite->runAction(ScaleTo::create(kBubbleSeconds, 1.0f));
        })));

    m_order = int(engine::arc4random() % std::uint32_t(kItemCount)) + 1;
    // The picture can change at once because the bubble is closed: it shrinks in 0.2 s, and after
    // a delivery this runs about 1.5 s later.
    m_orderPicture->setTexture(itemImage(m_order));
    // Read after the new texture is set, as the size differs per item. A picture twice the allowed
    // height gets scale 0.5, a smaller one stays at 1, and a height of 0 skips the division.
    const float height = m_orderPicture->getContentSize().height;
    m_orderPicture->setScale(height > 0 ? std::min(1.0f, kOrderPictureMaxHeight / height) : 1.0f);
}

void CafeteriaAttendant::jobTouchBegan(const Point& point) {
    // Shelf items are never used up; the lowest number under the finger is picked.
    for (int i = 1; i <= kItemCount; ++i) {
        if (!m_items[std::size_t(i)]->getBoundingBox().containsPoint(point)) continue;
        TapItem();
        m_picked = i;
        m_dragCopy->setTexture(itemImage(i));
        m_dragCopy->setPosition(point);
        m_dragCopy->setVisible(true);
        m_dragCopy->setOpacity(kCopyDragged);
        return;
    }
}

void CafeteriaAttendant::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    if (m_dragCopy->getOpacity() != kCopyDragged) return;
    m_dragCopy->setPosition(m_touchPoint);
    // The whole box of the copy counts, not just the finger. A wrong item gets no reaction and
    // stays in the hand.
    if (!m_dragCopy->getBoundingBox().intersectsRect(kDeliveryRect) || m_picked != m_order) return;
    // A boy still walking, or one already served and waiting to leave, takes nothing.
    if (m_boy->getPosition() != kCounter || m_boy->getNumberOfRunningActions() > 0) return;
    deliver();
}

void CafeteriaAttendant::deliver() {
    setParticle(this, kDeliveryBurst, false);
    // No item has number 0, so nothing matches until genreter draws the next order.
    m_order = 0;
    m_bubble->runAction(ScaleTo::create(kBubbleSeconds, 0.0f));
    // Leaving the dragged state makes later moves and the release of this same touch ignore the
    // copy, which stays on show for 0.5 s.
    m_dragCopy->setOpacity(kCopyDelivered);
    m_dragCopy->setPosition(kDeliveredCopy);
    m_dragCopy->runAction(Sequence::create(DelayTime::create(kDeliveredShowSeconds), Hide::create(),
                                           CallFunc::create([this] { afterDelivery(); })));
}

void CafeteriaAttendant::afterDelivery() {
    // The current customer is already in the count, so with a quota of 3 the job ends on the third
    // delivery.
    if (m_customers == customersFor(m_level)) {
        endOfJob();
        return;
    }
    scheduleOnce([this](float) { genreter(); }, kNextCustomerSeconds, kNextCustomerKey);
}

void CafeteriaAttendant::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    if (m_dragCopy->getOpacity() != kCopyDragged) return;
    HoldTouchOFF(kReleaseHoldSeconds);
    // Reached only when nothing was delivered. The copy jumps back to its shelf place and is
    // hidden in the same step, so no return is seen.
    if (const Sprite* shelfItem = item(m_picked)) m_dragCopy->setPosition(shelfItem->getPosition());
    m_dragCopy->setOpacity(kCopyIdle);
    m_dragCopy->setVisible(false);
}

void CafeteriaAttendant::endOfJob() {
    // The last customer leaves without a successor, as genreter is not scheduled again. His bubble
    // has closed by now, 0.5 s after the delivery.
    m_boy->runAction(MoveTo::create(kEndWalkSeconds, kBoyOutLeft));
    m_dragCopy->setPosition(kParkPoint);
    m_dragCopy->setVisible(true);
    // This job starts the big burst twice, one right after the other; the frame's end starts
    // the second one.
    setParticle(this, layout::screenCentre(), true);
    endJob();
}
