/*
 * Runs the make-up job: a tap on a tool steps it through its variants on the girl, and the job is
 * won when the choices match a hint picture. Each button's tag holds its chosen variant, 0 for
 * none, and testWin compares those tags with the targets drawn in HintCharacter. onTouchMoved
 * keeps the largest drag of a touch, and onTouchEnded uses it to decide whether to call tapButton.
 * buildJob must build the girl before the hint, which copies her look, and firstStep creates the
 * Done button that testWin and jobTouchBegan use.
 */
#include "jobs/beauty/MakeUpView.h"

#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/clipping_node.h"
#include "engine/layer.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "jobs/beauty/BeautyToolPanel.h"
#include "shell/ScrollLayer.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace make_up;
using Part = GirlCharacter::Part;

namespace {

constexpr std::uint8_t kHomeBusy = 254;
constexpr std::uint8_t kShown = 255;
constexpr std::uint8_t kHidden = 0;
constexpr int kDoneZOrder = 100;
// A touch is a tap while the finger stays closer than this to where it went down.
constexpr float kTapDistance = 20.0f;
// The largest drag of a touch that did not begin on a button: never a tap.
constexpr float kNoTap = 100.0f;

// The make-up items over each girl part, in the order they are created (button numbers).
struct ItemsOver {
    Part part;
    // With a count of 1 the second entry is a filler and is not read; button numbers start at 1.
    int buttons[2];
    int count;
};
constexpr ItemsOver kItemsOver[] = {
    {Part::Face, {3, 0}, 1},
    {Part::EyeLayer, {4, 0}, 1},
    {Part::Lips, {5, 6}, 2},
    {Part::Hair, {7, 0}, 1},
};

const Button& buttonData(int b) { return kButtons[std::size_t(b - 1)]; }

std::string variantImage(int b, int variant) { return buttonData(b).imagePrefix + std::to_string(variant) + ".png"; }

Point backgroundPosition() { return layout::byOrientation(Point(512, 384), Point(384, 512)); }

}  // namespace

Scene* MakeUpView::createScene() { return createSceneWith<MakeUpView>(); }

void MakeUpView::buildJob() {
    const int look = GirlCharacter::drawLook();
    m_background = createSprite(this, "HSM_bg.jpg", backgroundPosition(), 0, 1, 1);
    // Building the girl runs the callback that fills m_items from button 3 on, so the opacity loop
    // below has to come after it.
    m_girl.build(this, GirlCharacter::Host::MakeUp, look,
                 [this](Part part, Sprite*) { addItemsOver(part, this, false); });
    m_items[0] = m_girl.irises();
    m_items[1] = m_girl.eyeLayer();
    for (int b = 3; b <= kButtonCount; ++b) m_items[std::size_t(b - 1)]->setOpacity(kHidden);
    HintCharacter();
    createPanel();
}

void MakeUpView::firstStep() {
    const Point at = layout::byOrientation(Point(iphoneShift + kDoneLong, kDoneShort), Point(iphoneShift + kDoneShort, kDoneLong));
    m_done = createSprite(this, "setting_Done.png", at, kDoneZOrder, 1, 1);
    // Scale 0 keeps Done invisible and, through the scale test in jobTouchBegan, deaf to touches
    // until testWin starts its pulse.
    m_done->setScale(0.0f);
}

Sprite* MakeUpView::addItem(Node* parent, int b, int variant) {
    const Button& data = buttonData(b);
    // The lip colour is one picture per look; its variants are tints.
    const std::string image = variantImage(b, data.shows == Shows::Tint ? m_girl.look() : variant);
    return createSprite(parent, image, data.position, 0, 1, 1);
}

void MakeUpView::addItemsOver(Part part, Node* parent, bool hint) {
    for (const ItemsOver& over : kItemsOver) {
        if (over.part != part) continue;
        for (int i = 0; i < over.count; ++i) {
            const int b = over.buttons[i];
            if (!hint) {
                // On the girl each item starts as its first variant, hidden until a tap shows it.
                m_items[std::size_t(b - 1)] = addItem(parent, b, 1);
                continue;
            }
            const int wanted = target(buttonData(b).target);
            // A target of 0 means the item is not asked, so the hint leaves it off.
            if (wanted == 0) continue;
            Sprite* sprite = addItem(parent, b, wanted);
            if (buttonData(b).shows == Shows::Tint) sprite->setColor(kLipPalette[std::size_t(wanted - 1)]);
        }
    }
}

// Draws each target as a remainder plus 1, so a range of 3 gives 1 to 3, then clears those this
// level does not ask; level 1 reads row 0 of kAsked. The hint girl must be built after that, as
// her items are picked by target.
void MakeUpView::HintCharacter() {
    for (int t = 0; t < kTargetCount; ++t)
        m_target[std::size_t(t)] = int(engine::arc4random() % std::uint32_t(kTargetRange[std::size_t(t)])) + 1;
    // The completions of the job so far decide how many items are asked.
    const int completions = readLevel() - 1;
    for (int t = 0; t < kTargetCount; ++t)
        if (!kAsked[std::size_t(completions)][std::size_t(t)]) m_target[std::size_t(t)] = 0;

    Sprite* stencil = Sprite::create("clipMask.png");
    stencil->setPosition(kHintWindow);
    m_hintWindow = ClippingNode::create(stencil);
    m_hintWindow->setAlphaThreshold(0.0f);
    addChild(m_hintWindow, 0);
    m_hintLayer = Layer::create();
    m_hintLayer->setScale(kHintScale);
    m_hintLayer->setPosition(kHintLayerPosition);
    m_hintWindow->addChild(m_hintLayer, 0);

    createSprite(m_hintLayer, "HSM_bg.jpg", backgroundPosition(), 0, 1, 1);
    m_hintGirl.build(m_hintLayer, GirlCharacter::Host::MakeUp, m_girl.look(), [this](Part part, Sprite* sprite) {
        if (part == Part::Irises && target(kIrises) > 0) sprite->setTexture(variantImage(1, target(kIrises)));
        if (part == Part::EyeLayer && target(kEyeLayer) > 0) sprite->setTexture(variantImage(2, target(kEyeLayer)));
        addItemsOver(part, m_hintLayer, true);
    });
    createSprite(this, "clipMaskBorder.png", kHintWindow, 0, 1, 1);
}

void MakeUpView::createPanel() {
    BeautyToolPanel panel(this);
    for (int b = 1; b <= kButtonCount; ++b) {
        // Odd numbers open a page: buttons 1 and 2 share the first, 3 and 4 the second.
        if (b % 2 == 1) panel.addPage();
        const float y = b == kButtonCount ? kLastPageSlotY : (b % 2 == 1 ? kUpperSlotY : kLowerSlotY);
        Sprite* button = BeautyToolPanel::addTool(panel.addSlot(y), "MV_PanelTool_" + std::to_string(b) + ".png");
        button->setTag(0);
        m_buttons[std::size_t(b - 1)] = button;
    }
    m_pager = panel.createPager();
}

bool MakeUpView::onTouchBegan(Touch* touch, Event* event) {
    // Reset before the base class handles the touch, so that the values jobTouchBegan stores for a
    // hit button are not overwritten.
    m_largestDrag = kNoTap;
    m_touchDown = kParkPoint;
    return JobScene::onTouchBegan(touch, event);
}

void MakeUpView::jobTouchBegan(const Point& point) {
    // Done is tested first, and returning keeps the same touch from also selecting a tool under
    // it.
    if (m_done->getScale() > 0.0f && m_done->getBoundingBox().containsPoint(point)) {
        pressDone();
        return;
    }
    for (int b = 1; b <= kButtonCount; ++b) {
        if (!BeautyToolPanel::hits(button(b), this, point)) continue;
        m_selected = b - 1;
        m_largestDrag = 0.0f;
        m_touchDown = point;
        return;
    }
}

void MakeUpView::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    m_girl.followFinger(touchPoint());
    const float d = m_touchDown.distance(touchPoint());
    // Only the maximum counts: a finger that strays 25 away and comes back has made a drag, not a
    // tap.
    if (d > m_largestDrag) m_largestDrag = d;
}

void MakeUpView::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    m_girl.returnIrises();
    if (m_largestDrag >= kTapDistance) return;
    m_largestDrag = kNoTap;
    const int b = m_selected + 1;
    // The finger must also lift on the button it went down on. A touch that began elsewhere has a
    // drag of at least 100 and has already returned above, so an old m_selected is not used.
    if (!BeautyToolPanel::hits(button(b), this, touchPoint())) return;
    tapButton(b);
}

void MakeUpView::pressDone() {
    TapButton();
    homeButton()->setOpacity(kHomeBusy);
    // The endless pulse has to stop first, or it would go on changing the scale against the press
    // animation; the popup follows 0.4 seconds later.
    m_done->stopAllActions();
    m_done->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                                       CallFunc::create([this] { addCongratulationPopup(); })));
}

void MakeUpView::tapButton(int b) {
    TapItem();
    Sprite* pressed = button(b);
    pressed->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f)));
    // With a lastVariant of 3, taps give 1, 2, 3 and then 0 again.
    const int v = pressed->getTag() >= buttonData(b).lastVariant ? 0 : pressed->getTag() + 1;
    pressed->setTag(v);
    showVariant(b, v);
    const Button& data = buttonData(b);
    for (int i = 0; i < data.burstCount; ++i) setParticle(this, data.bursts[std::size_t(i)], false);
    testWin();
}

void MakeUpView::showVariant(int b, int v) {
    const Button& data = buttonData(b);
    Sprite* shown = item(b);
    if (data.shows == Shows::GirlPart) {
        // A part of the girl herself is not hidden at variant 0; it gets back the picture of her
        // own look.
        shown->setTexture(variantImage(b, v > 0 ? v : m_girl.look()));
        return;
    }
    shown->setOpacity(kShown);
    if (v == 0)
        shown->setOpacity(kHidden);
    else if (data.shows == Shows::Tint)
        shown->setColor(kLipPalette[std::size_t(v - 1)]);
    else
        shown->setTexture(variantImage(b, v));
}

// An unasked target is 0, so a tool tried there must be tapped round to 0 again before the job can
// be won.
void MakeUpView::testWin() {
    // Tags against targets, not pictures: a target equal to the girl's own look still needs
    // its button set to it.
    for (int b = 1; b <= kButtonCount; ++b)
        if (button(b)->getTag() != target(buttonData(b).target)) return;
    // A running action means the pulse has already started; without this test a further matching
    // tap would add particles and a second endless action.
    if (m_done->getNumberOfRunningActions() > 0) return;
    setParticle(this, layout::screenCentre(), true);
    m_done->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.0f), ScaleTo::create(0.3f, 0.9f))));
}
