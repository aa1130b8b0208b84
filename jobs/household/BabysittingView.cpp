/*
 * Runs the number games: the level picks the kind, ten numbers are laid out, and a touch that
 * misses Done goes from jobTouchBegan through tapNumber, and from level 3 on through answer, to
 * checkGoal. createLevel draws a question and leaves its answer in the board's tag, where answer
 * compares it with the tapped number. A right answer puts a 1.0 s delay on the background, which
 * locks the numbers and then calls createLevel again. Progress lives in sprite tags and
 * running-action counts, so an extra action on a number, the background or the Done button changes
 * how touches are handled.
 */
#include "jobs/household/BabysittingView.h"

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
using namespace babysitting;

namespace {

constexpr std::uint8_t kBusy = 254;
constexpr int kDoneZOrder = 100;
constexpr int kStripZOrder = 1;
constexpr float kRightLockSeconds = 1.0f;

// Builds a new 0.8 s action on each call, because a running action belongs to one sprite and
// cannot be shared.
Action* flash(const Flash& colours) {
    return Sequence::create(TintTo::create(0.2f, colours[0]), TintTo::create(0.2f, colours[1]),
                            TintTo::create(0.2f, colours[2]), TintTo::create(0.2f, colours[3]));
}

std::string numberSound(int i) { return "Numbers_" + std::to_string(i) + ".mp3"; }

// One group of 1 to 8.
int drawGroup() { return int(engine::arc4random() & 7) + 1; }

}  // namespace

Scene* BabysittingView::createScene() { return createSceneWith<BabysittingView>(); }

Point BabysittingView::getPositionInPanel(int index, int count) {
    // Out-of-range input is pulled to the nearest ball: index 7 of a group of 3 gives ball 2 at
    // (504, 368). The inner max keeps the upper bound at 0 for an empty group, since std::clamp
    // needs its bounds in order.
    count = std::clamp(count, 0, kMaxBalls);
    index = std::clamp(index, 0, std::max(count, 1) - 1);
    return kBallLayouts[std::size_t(count)][std::size_t(index)];
}

void BabysittingView::buildJob() {
    m_background = createSprite(this, "BS_Bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_board = createSprite(this, "BS_BgPanel.jpg", layout::screenCentre(), 0, 1, 1);
    // Must come last: createGame tags the background, and flips and fills the board.
    createGame();
}

void BabysittingView::firstStep() {
    const Point done = layout::byOrientation(kDone, kDonePortrait);
    // Touch handling uses this pointer without a null test, so the button has to exist before the
    // first touch, even at levels where it stays hidden for long.
    m_doneButton = createSprite(this, "setting_Done.png", Point(iphoneShift + done.x, done.y), kDoneZOrder, 0, 0);
}

void BabysittingView::createGame() {
    m_level = readLevel();
    m_gameKind = m_level;
    if (m_gameKind == kLearn) {
        for (int i = 0; i < kNumberCount; ++i) {
            Sprite* sprite = createSprite(this, "BS_Number_" + std::to_string(i) + ".png", learnPosition(i), 0, 1, 1);
            // One bounce of each number every 11 s, in turn.
            sprite->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(float(i)), ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 0.9f),
                ScaleTo::create(0.25f, 1.05f), ScaleTo::create(0.25f, 1.0f), DelayTime::create(float(10 - i)))));
            const Size size = sprite->getContentSize();
            Sprite* ring = createSprite(sprite, "RoundIndication.png", Point(size.width / 2, size.height / 2), 0, 1, 1);
            // The pulse runs on the ring and not on the number, whose own count of running actions
            // must stay at 1 for it to accept a tap.
            ring->runAction(
                RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.3f, 1.0f))));
            // Pushed in counting order, so that the list index is also the digit; taps, sounds and
            // answers all rely on this.
            m_numbers.push_back(sprite);
        }
        return;
    }
    // createLevel raises the counter before it draws, so starting from 0 makes the first question
    // number 1.
    m_background->setTag(0);
    m_board->setFlippedY(true);
    for (int i = 0; i < kNumberCount; ++i) {
        Sprite* sprite = createSprite(this, "BS_Number_" + std::to_string(i) + ".png", stripPosition(i), kStripZOrder,
                                      kStripScale, kStripScale);
        // A colour wave through the strip every 11 s, one number a second.
        sprite->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(float(i)), TintTo::create(0.3f, kRed), TintTo::create(0.3f, kGreen),
            TintTo::create(0.3f, kBlue), TintTo::create(0.1f, kWhite), DelayTime::create(float(10 - i)))));
        m_numbers.push_back(sprite);
    }
    createLevel();
}

void BabysittingView::createLevel() {
    m_board->removeAllChildren();
    m_background->setTag(m_background->getTag() + 1);
    // Kinds 5 and 6 both pass this test, so the draw is repeated for each question whichever of
    // the two came up last.
    if (m_gameKind >= kSubtraction) m_gameKind = kSubtraction + int(engine::arc4random() & 1);
    // Level 2 has no question to answer: the board stays empty until a number is tapped, and the
    // counter stays at 1.
    if (m_gameKind == kShowCount) return;

    int answer = 0;
    int a = 0;
    int b = 0;
    switch (m_gameKind) {
        case kCountBalls:
            // Gives 1 to 9, never 0. The previous answer starts at 0, so the first draw is
            // accepted at once.
            do answer = int(engine::arc4random() % 9) + 1;
            while (answer == m_previousAnswer);
            showBalls(m_board, answer);
            break;
        case kAddition:
        case kMixedAddition:
            createSprite(m_board, "BS_plus.png", kSign, 0, 1, 1);
            do {
                a = drawGroup();
                b = drawGroup();
                // No sum above 9: the larger group gives way, b when they are equal.
                while (a + b > kMaxBalls) {
                    // Groups 8 and 7 step down through 7+7, 7+6, 6+6, 6+5 and 5+5 to 5+4. Neither
                    // group can reach 0 this way.
                    if (a > b)
                        --a;
                    else
                        --b;
                }
                answer = a + b;
            } while (answer == m_previousAnswer);
            break;
        case kSubtraction:
            createSprite(m_board, "BS_minus.png", kSign, 0, 1, 1);
            do {
                a = drawGroup();
                b = drawGroup();
                // Raises a to b when it is smaller, so the answer is never negative: 3 and 5
                // become 5 and 5, answer 0. An answer of 0 cannot open the level, because it
                // equals the starting previous answer and is drawn again.
                a = std::max(a, b);
                answer = a - b;
            } while (answer == m_previousAnswer);
            break;
        default: return;
    }
    m_previousAnswer = answer;
    m_board->setTag(answer);
    if (m_gameKind == kCountBalls) return;
    for (std::size_t g = 0; g < kGroupPanels.size(); ++g) {
        Sprite* panel = createSprite(m_board, "BS_BgPanel.jpg", kGroupPanels[g], 0, 1, 1);
        // The balls are placed in the panel's own space and shrink with it: two balls 160 units
        // apart stand 112 apart on the board.
        showBalls(panel, g == 0 ? a : b);
        // Only the group's balls show.
        panel->setScale(kGroupScale);
        panel->setOpacity(0);
    }
}

void BabysittingView::showBalls(Node* panel, int count) {
    for (int k = 0; k < count; ++k) createSprite(panel, "BS_Ball.png", getPositionInPanel(k, count), 0, 1, 1);
}

void BabysittingView::jobTouchBegan(const Point& point) {
    // Done reacts even while a right answer locks the numbers.
    if (m_doneButton->getBoundingBox().containsPoint(point)) {
        pressDone();
        return;
    }
    // During the lock the goal is not checked either, so a touch then has no effect at all.
    if (m_background->getNumberOfRunningActions() > 0) return;
    for (int i = 0; i < kNumberCount; ++i) {
        const Sprite* sprite = number(i);
        // A count of 1 means that only the endless action runs. A flash or squash makes it 2, so a
        // number ignores taps until its feedback is over, while the others still react.
        if (sprite->getBoundingBox().containsPoint(point) && sprite->getNumberOfRunningActions() == 1) tapNumber(i);
    }
    // Comes after the tap, but a right answer raises the counter only 1.0 s later. The tap that
    // answers question 3 × L is therefore still checked against that question, and the counter
    // cannot slip past the goal unnoticed.
    checkGoal();
}

void BabysittingView::pressDone() {
    TapButton();
    m_homeButton->setOpacity(kBusy);
    // The pulse never ends by itself and would fight the press over the scale. Stopping everything
    // also drops the pending callback of an earlier press, so a quick second press restarts the
    // 0.4 s wait instead of opening two popups.
    m_doneButton->stopAllActions();
    m_doneButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                                             CallFunc::create([this] { addCongratulationPopup(); })));
}

void BabysittingView::tapNumber(int i) {
    Sprite* sprite = number(i);
    switch (m_gameKind) {
        case kLearn:
            // Takes the ring away, so the numbers still to be tapped are the ones that have it. A
            // repeated tap finds no child to remove and just plays the feedback again.
            sprite->removeAllChildren();
            playSound(numberSound(i));
            sprite->runAction(flash(kLearnFlash));
            sprite->setTag(kTappedTag);
            break;
        case kShowCount: {
            playSound(numberSound(i));
            setParticle(this, layout::byOrientation(kMiddleBurst, kMiddleBurstPortrait), false);
            m_board->removeAllChildren();
            // Ends at 0.85, a little above the strip's 0.8, so a tapped number stays slightly
            // larger than the rest.
            sprite->runAction(Sequence::create(ScaleTo::create(0.2f, kSquash[0]), ScaleTo::create(0.2f, kSquash[1]),
                                               ScaleTo::create(0.2f, kSquash[2]), ScaleTo::create(0.2f, kSquash[3]),
                                               ScaleTo::create(0.2f, kSquash[4])));
            sprite->setTag(kTappedTag);
            if (i == 0)
                createSprite(m_board, "BS_minus.png", kSign, 0, 1, 1);
            else
                showBalls(m_board, i);
            break;
        }
        default: answer(i); break;
    }
}

void BabysittingView::answer(int i) {
    Sprite* sprite = number(i);
    // A wrong tap changes neither the question nor the counter; the player may go on trying.
    if (i != m_board->getTag()) {
        playSound("wrongActivity.mp3");
        sprite->runAction(flash(kWrongFlash));
        return;
    }
    playSound(numberSound(i));
    setParticle(this, layout::byOrientation(kMiddleBurst, kMiddleBurstPortrait), false);
    if (m_gameKind != kCountBalls)
        for (const Point& at : layout::byOrientation(kGroupBursts, kGroupBurstsPortrait)) setParticle(this, at, false);
    sprite->runAction(flash(kRightFlash));
    // The lock outlasts the 0.8 s flash, so the tapped number is ready again when the next
    // question appears.
    m_background->runAction(
        Sequence::create(DelayTime::create(kRightLockSeconds), CallFunc::create([this] { createLevel(); })));
}

void BabysittingView::checkGoal() {
    // The button is already pulsing or being pressed. Without this test each further touch would
    // stack another endless pulse on it.
    if (m_doneButton->getNumberOfRunningActions() > 0) return;
    if (m_gameKind == kLearn || m_gameKind == kShowCount) {
        // All ten must carry the tag, in whatever order they were tapped; repeats count for
        // nothing.
        for (int i = 0; i < kNumberCount; ++i)
            if (number(i)->getTag() != kTappedTag) return;
        if (m_gameKind == kLearn) setParticle(this, layout::screenCentre(), true);
        pulseDone();
        return;
    }
    // Tested on every touch that gets this far, whatever it hit: the button comes up at the first
    // touch while question 3 × L is on show.
    if (questionNumber() == 3 * m_level) pulseDone();
}

void BabysittingView::pulseDone() {
    // From scale 0 it first grows to full size.
    m_doneButton->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.0f), ScaleTo::create(0.3f, 0.9f))));
}
