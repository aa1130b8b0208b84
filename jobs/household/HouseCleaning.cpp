/*
 * Plays a chain of chores: trash into the bin, fallen objects back to their places, then three
 * rubbing chores with a tool each. The touch handlers change one target at a time and, when the
 * last is done, call choreDone, which ends the job if the chore number equals the level and
 * otherwise prepares the next chore. Opacities and tags hold the progress, so the order in which
 * they are set decides which later touches still count. One set of rings is moved from chore to
 * chore to mark the current targets.
 */
#include "jobs/household/HouseCleaning.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace house_cleaning;

namespace {

// Trash states. The three values look alike on screen, so the opacity can double as a flag.
constexpr std::uint8_t kWaiting = 255;
constexpr std::uint8_t kTaken = 254;
constexpr std::uint8_t kBinnedOpacity = 253;
// Tool states, with the same numbers: only a ready tool can be picked up, and only a held one
// rubs.
constexpr std::uint8_t kReady = 255;
constexpr std::uint8_t kHeld = 254;
constexpr std::uint8_t kReturning = 253;

// An object's tag goes from 0 to 1 to 2, and it reacts to a tap only at 1.
constexpr int kFallenTag = 0;
constexpr int kTappableTag = 1;
constexpr int kPutBackTag = 2;

constexpr int kTrashZOrder = 1;
constexpr int kDraggedZOrder = 7;
constexpr int kRingZOrder = 5;
// In front of a dragged item at 7, while the bin's back is at 0, so an item dropped in passes
// between the two halves.
constexpr int kBinFrontZOrder = 10;

constexpr float kDropHoldSeconds = 0.5f;
constexpr float kRubChoreHoldSeconds = 0.2f;

std::uint8_t playedOpacity(bool played) { return played ? 255 : 0; }

// Slot 0 of the target arrays is not looked at; targets are numbered from 1.
bool allCleared(const std::array<Sprite*, kTargetSlots>& targets, int count) {
    for (int i = 1; i <= count; ++i)
        if (targets[std::size_t(i)]->getOpacity() != 0) return false;
    return true;
}

}  // namespace

Scene* HouseCleaning::createScene() { return createSceneWith<HouseCleaning>(); }

Sprite* HouseCleaning::trashItem(int i) const { return i >= 1 && i <= kTrashCount ? m_trash[std::size_t(i)] : nullptr; }
Sprite* HouseCleaning::fallenObject(int i) const {
    return i >= 1 && i <= kFallenCount ? m_fallen[std::size_t(i)] : nullptr;
}
Sprite* HouseCleaning::ring(int i) const { return i >= 1 && i <= kRingCount ? m_rings[std::size_t(i)] : nullptr; }
Sprite* HouseCleaning::rubTarget(int chore, int i) const {
    // The chore is checked first, so rubChore is asked only about a rubbing chore.
    if (!isRubChore(chore) || i < 1 || i > rubChore(chore).count) return nullptr;
    return targetsOf(chore)[std::size_t(i)];
}
Sprite* HouseCleaning::rubTool(int chore) const {
    return isRubChore(chore) ? m_tools[std::size_t(chore - kFirstRubChore)] : nullptr;
}

HouseCleaning::Targets& HouseCleaning::targetsOf(int chore) {
    // Keeps the chore table in the const overload alone. Casting const away is allowed because
    // this overload is reached only through a non-const object.
    return const_cast<Targets&>(static_cast<const HouseCleaning*>(this)->targetsOf(chore));
}
const HouseCleaning::Targets& HouseCleaning::targetsOf(int chore) const {
    switch (chore) {
        case kFallenChore: return m_fallen;
        case kFirstRubChore: return m_webs;
        case kFirstRubChore + 1: return m_spongeDust;
        default: return m_mopDust;
    }
}

void HouseCleaning::buildJob() {
    m_level = readLevel();
    m_background = createSprite(this, "HC_bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_light = createSprite(this, "HC_light.png", Point(716, 384), 0, 1, 1);
    m_binBack = createSprite(this, "HC_dustben2.png", kBinAway, 0, 1, 1);
    // This loop also builds the other chores' targets, so none of them may have more than
    // kTrashCount; the slots beyond would stay null and the opacity loop below would use them.
    for (int i = 1; i <= kTrashCount; ++i) buildTargets(i);
    layFallenObjects();

    m_binFront = createSprite(this, "HC_dustben1.png", kBinAway, kBinFrontZOrder, 1, 1);
    // Both halves get the same timing and goal, so they move as one bin.
    for (Sprite* bin : {m_binBack, m_binFront})
        bin->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, kBinShown)));

    // The chores the level does not play stay on the picture, fully transparent.
    for (int chore = kFallenChore; chore <= kChoreCount; ++chore) {
        const int count = chore == kFallenChore ? kFallenCount : rubChore(chore).count;
        // Opacity 0 is also the cleared state, so rub() passes over the targets of chores that are
        // not played.
        for (int i = 1; i <= count; ++i) targetsOf(chore)[std::size_t(i)]->setOpacity(playedOpacity(m_level >= chore));
    }

    for (int chore = kFirstRubChore; chore <= kChoreCount; ++chore) {
        Sprite* tool = createSprite(this, rubChore(chore).toolImage, kToolHome, 0, 1, 1);
        tool->setVisible(false);
        m_tools[std::size_t(chore - kFirstRubChore)] = tool;
    }
}

// Target i of every chore that has one, in the picture's drawing order: dust patch, cobweb,
// fallen object, floor stain, trash item, then the trash item's ring.
void HouseCleaning::buildTargets(int i) {
    const auto rubTargetOf = [this, i](int chore) {
        const RubChore& data = rubChore(chore);
        if (i <= data.count)
            targetsOf(chore)[std::size_t(i)] =
                createSprite(this, numberedImage(data.targetPrefix, i), data.points[i], 0, 1, 1);
    };
    // Children with equal z-order are drawn in the order they are added, so the order of these
    // calls decides what overlaps what.
    rubTargetOf(kFirstRubChore + 1);
    rubTargetOf(kFirstRubChore);
    if (i <= kFallenCount)
        m_fallen[std::size_t(i)] = createSprite(this, numberedImage(kFallenPrefix, i), kObjectPoints[std::size_t(i)], 0, 1, 1);
    rubTargetOf(kFirstRubChore + 2);

    Sprite* item = createSprite(this, numberedImage(kTrashPrefix, i), kTrashPoints[std::size_t(i)], kTrashZOrder, 1, 1);
    item->setOpacity(kWaiting);
    m_trash[std::size_t(i)] = item;
    Sprite* ringSprite = createSprite(this, "RoundIndication.png", kTrashPoints[std::size_t(i)], kRingZOrder, 1, 1);
    ringSprite->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f))));
    m_rings[std::size_t(i)] = ringSprite;
}

// The objects lie turned and lower than their homes at every level, also where they are not
// played: the draws are made all the same.
void HouseCleaning::layFallenObjects() {
    for (int i = 1; i <= kFallenCount; ++i) {
        Sprite* object = m_fallen[std::size_t(i)];
        // The remainder is 0 to 190, so the turn is 80 to 270 degrees and no object starts
        // upright.
        object->setRotation(float(80 + engine::arc4random() % 191));
        const Point home = kObjectPoints[std::size_t(i)];
        // Lowers the object by 50 to 150: a draw of 30 puts it 80 below its home.
        object->setPosition(Point(home.x, home.y - float(50 + engine::arc4random() % 101)));
        object->setTag(kFallenTag);
    }
}

void HouseCleaning::jobTouchBegan(const Point& point) {
    // A tool takes the touch before anything lying under it. Otherwise the loop runs through to
    // the end, so one touch can act on several targets.
    if (pickTool(point)) return;
    for (int i = 1; i <= kTrashCount; ++i) {
        if (pickTrash(i, point)) continue;
        if (i <= kFallenCount) tapFallenObject(i, point);
    }
}

bool HouseCleaning::pickTool(const Point& point) {
    for (Sprite* tool : m_tools) {
        // Tools of other chores are hidden and one on its way back is at 253, so neither can be
        // picked up.
        if (!tool->getBoundingBox().containsPoint(point) || !tool->isVisible() || tool->getOpacity() != kReady) continue;
        TapItem();
        tool->setOpacity(kHeld);
        tool->setPosition(point);
        return true;
    }
    return false;
}

// Every item under the finger is taken, and the last one taken is the one that follows it. An
// item in the bin is never taken again: a tall one would reach up onto the screen from its
// parking place below it, and dropping it again would end the trash chore a second time.
bool HouseCleaning::pickTrash(int i, const Point& point) {
    Sprite* item = m_trash[std::size_t(i)];
    // A running action means the item is still sliding back to its place, and it cannot be taken
    // until it gets there.
    if (!item->getBoundingBox().containsPoint(point) || item->getNumberOfRunningActions() > 0 ||
        item->getOpacity() == kBinnedOpacity)
        return false;
    TapItem();
    item->setOpacity(kTaken);
    reorderChild(item, kDraggedZOrder);
    m_rings[std::size_t(i)]->setOpacity(0);
    m_draggedTrash = i;
    return true;
}

void HouseCleaning::tapFallenObject(int i, const Point& point) {
    Sprite* object = m_fallen[std::size_t(i)];
    if (!object->getBoundingBox().containsPoint(point) || object->getTag() != kTappableTag) return;
    const Point home = kObjectPoints[std::size_t(i)];
    setParticle(this, home, false);
    m_rings[std::size_t(i)]->setVisible(false);
    // The turn takes 0.2 s and the move 0.3 s, so the object is upright before it arrives.
    object->runAction(Spawn::create(MoveTo::create(0.3f, home), RotateTo::create(0.2f, 0)));
    // Set at the tap rather than on arrival, so a second tap is ignored and the test below counts
    // this object at once.
    object->setTag(kPutBackTag);
    for (int k = 1; k <= kFallenCount; ++k)
        if (m_fallen[std::size_t(k)]->getTag() != kPutBackTag) return;
    choreDone(kFallenChore);
}

void HouseCleaning::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    // Items are numbered from 1, so 0 means none is dragged. After a drop the number stays until
    // the release, and until then no rubbing starts.
    if (m_draggedTrash >= 1)
        dragTrash(m_draggedTrash);
    else
        rub();
}

void HouseCleaning::dragTrash(int i) {
    Sprite* item = m_trash[std::size_t(i)];
    // Moves that follow the drop within the same touch stop here, so the item is not pulled back
    // out of the bin.
    if (item->getOpacity() != kTaken) return;
    item->setPosition(m_touchPoint);
    if (!item->getBoundingBox().intersectsRect(kBinDrop)) return;
    setParticle(this, kBinBurst, false);
    // Marked before the fall begins, so the release does not send the item home and the completion
    // test below includes it.
    item->setOpacity(kBinnedOpacity);
    m_rings[std::size_t(i)]->setVisible(false);
    HoldTouchOFF(kDropHoldSeconds);
    item->runAction(Sequence::create(JumpTo::create(0.2f, kBinHop, 50, 1), MoveTo::create(0.4f, kBinned)));
    for (int k = 1; k <= kTrashCount; ++k)
        if (m_trash[std::size_t(k)]->getOpacity() != kBinnedOpacity) return;
    choreDone(kTrashChore);
}

// Returns 0 when no tool is held.
int HouseCleaning::heldToolChore() const {
    for (int chore = kFirstRubChore; chore <= kChoreCount; ++chore)
        if (rubTool(chore)->getOpacity() == kHeld) return chore;
    return 0;
}

// Each touch-moved event under the tool takes 5 from every target it covers, so a target takes
// the same number of events however fast the finger goes.
void HouseCleaning::rub() {
    const int chore = heldToolChore();
    if (chore == 0) return;
    const RubChore& data = rubChore(chore);
    Sprite* tool = rubTool(chore);
    // The tool follows the finger even where it covers no target.
    tool->setPosition(m_touchPoint);
    Targets& targets = targetsOf(chore);
    for (int i = 1; i <= data.count; ++i) {
        Sprite* target = targets[std::size_t(i)];
        // The tool has to cover the target's position; touching its edge is not enough.
        if (!tool->getBoundingBox().containsPoint(target->getPosition()) || target->getOpacity() == 0) continue;
        // The background's delay action serves as a timer: while it runs no new sound starts,
        // however many targets are being rubbed.
        if (m_background->getNumberOfRunningActions() == 0) {
            m_background->runAction(DelayTime::create(data.soundSpacing));
            playSound(data.sound);
        }
        m_rings[std::size_t(i)]->setVisible(false);
        // Kept as an int, so a result below zero stays negative and counts as cleared instead of
        // wrapping round to a high opacity.
        const int opacity = target->getOpacity() - kRubStep;
        if (opacity <= kClearedAtOrBelow) {
            // Exactly 0, because both the skip above and allCleared compare with 0.
            target->setOpacity(0);
            setParticle(this, target->getPosition(), false);
        } else {
            target->setOpacity(std::uint8_t(opacity));
        }
    }
    if (allCleared(targets, data.count)) choreDone(chore);
}

void HouseCleaning::showRingsOn(const Targets& targets, int count) {
    for (int i = 1; i <= count; ++i) {
        Sprite* ringSprite = m_rings[std::size_t(i)];
        // Uses the target's present position, so a fallen object is marked where it lies and not
        // at its home.
        ringSprite->setPosition(targets[std::size_t(i)]->getPosition());
        ringSprite->setVisible(true);
        // Both visibility and opacity are restored, since picking up trash sets a ring's opacity
        // to 0 while finished targets hide theirs.
        ringSprite->setOpacity(255);
    }
}

void HouseCleaning::startTool(int chore) {
    Sprite* tool = rubTool(chore);
    tool->setVisible(true);
    tool->runAction(MoveTo::create(0.5f, kToolHome));
}

void HouseCleaning::choreDone(int chore) {
    if (chore == m_level) {
        // Null for the trash and fallen-object chores, which have no tool to put away.
        if (Sprite* tool = rubTool(chore)) {
            HoldTouchOFF(kRubChoreHoldSeconds);
            tool->setOpacity(kReturning);
            tool->setVisible(false);
            tool->runAction(Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.5f, kParkPoint)));
        }
        endJob();
        return;
    }
    switch (chore) {
        case kTrashChore:
            showRingsOn(m_fallen, kFallenCount);
            // Reached only when the level goes on past the trash, so at a level that ends there
            // the objects never become tappable.
            for (int i = 1; i <= kFallenCount; ++i) m_fallen[std::size_t(i)]->setTag(kTappableTag);
            for (Sprite* bin : {m_binBack, m_binFront})
                bin->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, kBinAway)));
            break;
        case kFallenChore:
            showRingsOn(m_webs, rubChore(kFirstRubChore).count);
            startTool(kFirstRubChore);
            break;
        default: {
            // Stays within the rubbing chores as long as the level is no higher than kChoreCount,
            // because the level's last chore has returned above.
            const int next = chore + 1;
            showRingsOn(targetsOf(next), rubChore(next).count);
            HoldTouchOFF(kRubChoreHoldSeconds);
            Sprite* finished = rubTool(chore);
            // No longer held, so later moves of the same touch find no tool and cannot finish the
            // chore again.
            finished->setOpacity(kReturning);
            finished->setVisible(false);
            startTool(next);
            break;
        }
    }
}

void HouseCleaning::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    if (m_draggedTrash >= 1) {
        const int i = m_draggedTrash;
        // Cleared before the binned test returns, so the next touch can rub or drag afresh.
        m_draggedTrash = 0;
        Sprite* item = m_trash[std::size_t(i)];
        if (item->getOpacity() != kTaken) return;
        reorderChild(item, kTrashZOrder);
        Sprite* ringSprite = m_rings[std::size_t(i)];
        // The item counts as waiting, and its ring shows again, only once it is back in its place.
        item->runAction(Sequence::create(MoveTo::create(0.3f, kTrashPoints[std::size_t(i)]),
                                         CallFunc::create([item] { item->setOpacity(kWaiting); }),
                                         CallFunc::create([ringSprite] { ringSprite->setOpacity(255); })));
        return;
    }
    const int chore = heldToolChore();
    if (chore == 0) return;
    Sprite* tool = rubTool(chore);
    // Not ready until the 0.3 s return ends; a touch during it cannot grab the tool and fight with
    // the move.
    tool->setOpacity(kReturning);
    tool->runAction(
        Sequence::create(MoveTo::create(0.3f, kToolHome), CallFunc::create([tool] { tool->setOpacity(kReady); })));
}
