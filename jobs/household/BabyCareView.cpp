/*
 * Runs a job in which care tools come to one slot in turn and are dragged onto a baby. setTool
 * slides a tool in, jobTouchBegan makes it the held one, onTouchMoved drags it and tests it
 * against the target its tag selects, and a finished treatment calls setTool with that tag as the
 * next index. Progress is kept in the sprites: a tool's opacity tells whether it is used, a drop's
 * tag and visibility tell what has treated it. Running actions on m_background serve as a timer.
 */
#include "jobs/household/BabyCareView.h"

#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace baby_care;

namespace {

// Opacity doubles as the used mark: setTool counts a tool as used at any value but 255. So 254
// marks the tissue, sponge and powder while they still look opaque on the way back, and 0 marks
// and hides the diaper tool, towel and bottle at once.
constexpr std::uint8_t kUnused = 255;
constexpr std::uint8_t kUsed = 254;
constexpr std::uint8_t kUsedAndHidden = 0;
constexpr int kRubbedTag = 10;
constexpr int kToolZOrder = 10;
constexpr int kCloudZOrder = 9;
constexpr int kHintZOrder = 20;
constexpr float kToolHomeSeconds = 0.45f;
constexpr float kHitLockSeconds = 1.0f;

// Both boxes must be in the same parent's space, as they are for the tools, drops and overlays,
// all children of this scene layer. Opacity plays no part, so an overlay at opacity 0 can still be
// hit.
bool meets(const Sprite* a, const Sprite* b) { return a->getBoundingBox().intersectsRect(b->getBoundingBox()); }

}  // namespace

// The sponge tags each drop it rubs; the powder hides it and puffs a cloud there.
const BabyCareView::DropTreatment BabyCareView::kRub{
    "rubSound_3.mp3", 0.7f, [](BabyCareView&, Sprite* drop) { drop->setTag(kRubbedTag); },
    [](const Sprite* drop) { return drop->getTag() == kRubbedTag; }};
// Visibility is the powder's mark and the tag is the sponge's, so drops already rubbed still count
// as untreated when the powder arrives.
const BabyCareView::DropTreatment BabyCareView::kPowdering{
    "spray.mp3", 0.3f,
    [](BabyCareView& job, Sprite* drop) {
        drop->setVisible(false);
        job.cloudPuff(drop->getPosition());
    },
    [](const Sprite* drop) { return !drop->isVisible(); }};

Scene* BabyCareView::createScene() { return createSceneWith<BabyCareView>(); }

// Sprites at z 0 draw in creation order, so the baby lies over the diaper and the overlays over
// both. The diaper must exist before diaperSmell, which hangs its puff on it.
void BabyCareView::buildJob() {
    m_background = createSprite(this, "BC_Bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_diaper = createSprite(this, "BC_Diaper_0.png", kDiaper, 0, 1, 1);
    diaperSmell();
    m_baby = createSprite(this, "BC_Baby.png", kBaby, 0, 1, 1);

    // Closed for 0.2 s every 3.7 s, from the start.
    Sprite* closedEyes = createSprite(this, "BC_BabyEyeBlink.png", kEyeBlink, 0, 1, 1);
    closedEyes->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0), DelayTime::create(0.2f),
                                                                 FadeOut::create(0), DelayTime::create(3.5f))));

    m_noseDust = createSprite(this, "BC_NoseDust.png", kNoseDust, 0, 1, 1);
    for (int i = 0; i < kDropCount; ++i) {
        Sprite* drop = createSprite(this, "BC_WaterOnBody.png", kDrops[std::size_t(i)], 0, 1, 1);
        drop->setRotation(kDropTurnDegrees * float(i));
        // Opacity 0 is also the state in which treatDrops lets a drop react.
        drop->setOpacity(0);
        m_drops.push_back(drop);
    }
    m_towelOverlay = createSprite(this, "BC_TowelUse.png", kTowelOverlay, 0, 1, 1);
    m_towelOverlay->setOpacity(0);
    m_bottleOverlay = createSprite(this, "BC_KidsNippleUse.png", kBottleOverlay, 0, 1, 1);
    m_bottleOverlay->setOpacity(0);

    m_hintRing = createSprite(this, "RoundIndication.png", kParkPoint, kHintZOrder, 1, 1);
    m_hintRing->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.3f, 1.0f))));

    createPanel();
}

void BabyCareView::firstStep() {
    scheduleOnce([this](float) { setTool(0); }, 1.0f, "setTool");
}

// Tools above the job's level are left out of m_tools, so an index there counts open tools, while
// the tag names the kind.
void BabyCareView::createPanel() {
    const int level = readLevel();
    for (const Tool& kind : kTools) {
        if (kind.firstLevel > level) continue;
        Sprite* sprite = createSprite(this, kind.image, layout::screenCentre(), 0, 1, 1);
        sprite->setTag(kind.tag);
        m_tools.push_back(sprite);
    }
    for (Sprite* sprite : m_tools) {
        sprite->setPosition(kWaitingPlace);
        reorderChild(sprite, kToolZOrder);
    }
}

// One puff at a time, at one of eight points (the mask gives 0..7) with image 1 or 2. The point is
// converted to the diaper's space because the puff is its child, which lets a diaper change remove
// it.
void BabyCareView::diaperSmell() {
    const Point at = kSmellPoints[engine::arc4random() & 7];
    const Point onDiaper = m_diaper->convertToNodeSpace(convertToWorldSpace(at));
    const std::string image = "BC_Diaper_Smell_" + std::to_string((engine::arc4random() & 1) + 1) + ".png";
    Sprite* puff = createSprite(m_diaper, image, onDiaper, 0, 1, 1);
    puff->setAnchorPoint(Point(0.5f, 0));
    puff->setScale(0);
    const float seconds = 2 + randomUnit();
    // The next puff is started before this one removes itself, since removal would end the
    // sequence that has to start it.
    puff->runAction(Sequence::create(Spawn::create(ScaleTo::create(seconds, 1.0f), FadeOut::create(seconds)),
                                     CallFunc::create([this] { diaperSmell(); }), RemoveSelf::create()));
}

// Sends every tool to the waiting place and brings in the one at index n; -1 or an index past the
// end brings none. The 1 s lock covers the swap: 0.5 s for the old tool to leave, then 0.5 s for
// the new one to arrive.
void BabyCareView::setTool(int n) {
    lockFor(1.0f);
    int used = 0;
    for (Sprite* sprite : m_tools) {
        if (sprite->getOpacity() != kUnused) ++used;
        sprite->stopAllActions();
        sprite->runAction(MoveTo::create(0.5f, kWaitingPlace));
    }
    if (n != -1 && n < toolCount()) {
        Sprite* next = tool(n);
        next->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, kSlot), CallFunc::create([this, next] {
                                             m_hintRing->setPosition(next->getPosition());
                                         })));
    }
    // The tool just finished is included, because its opacity is changed before the callback that
    // leads here.
    if (used == toolCount()) endJob();
}

void BabyCareView::jobTouchBegan(const Point& point) {
    // Used tools wait off screen, so they are not told apart by their opacity.
    for (int i = 0; i < toolCount(); ++i) {
        if (!tool(i)->getBoundingBox().containsPoint(point)) continue;
        TapItem();
        m_heldToolIndex = i;
        m_heldToolTag = tool(i)->getTag();
        m_hintRing->setPosition(hintTargetOfIndex(i));
        return;
    }
}

// A hit clears m_heldToolTag, so later moves of the same touch leave the returning tool alone.
void BabyCareView::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    if (m_heldToolTag == kNoTool) return;
    Sprite* held = tool(m_heldToolIndex);
    held->setPosition(Point(m_touchPoint.x, m_touchPoint.y + kHoldRaise));
    switch (m_heldToolTag) {
        case kTissue:
            if (meets(held, m_noseDust)) wipeNose(held);
            break;
        case kDiaperTool:
            if (!meets(held, m_diaper)) break;
            parkHint();
            // Removing the puff with its actions ends the puffs' repeat.
            m_diaper->removeAllChildren();
            m_diaper->setTexture("BC_Diaper_1.png");
            sendToolHome(held, kUsedAndHidden, m_diaper->getPosition());
            break;
        case kSponge: treatDrops(held, kRub); break;
        case kPowder: treatDrops(held, kPowdering); break;
        case kTowel:
        case kBottle: {
            Sprite* overlay = m_heldToolTag == kTowel ? m_towelOverlay : m_bottleOverlay;
            if (!meets(held, overlay)) break;
            parkHint();
            overlay->setOpacity(255);
            sendToolHome(held, kUsedAndHidden, overlay->getPosition());
            break;
        }
        default: break;
    }
}

void BabyCareView::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    // Nothing is held after a hit, so the lift does not add a second move to a tool already going
    // home.
    if (m_heldToolTag == kNoTool) return;
    lockFor(0.5f);
    m_heldToolTag = kNoTool;
    Sprite* held = tool(m_heldToolIndex);
    held->runAction(Sequence::create(MoveTo::create(kToolHomeSeconds, kSlot), CallFunc::create([this, held] {
                                         m_hintRing->setPosition(held->getPosition());
                                     })));
}

// Each call runs its own delay beside the others, so the latest end counts: sendToolHome's 1 s
// from time 0 and setTool's 1 s from 0.45 s keep the background busy until 1.45 s.
void BabyCareView::lockFor(float seconds) { m_background->runAction(DelayTime::create(seconds)); }

void BabyCareView::parkHint() { m_hintRing->setPosition(kParkPoint); }

void BabyCareView::wipeNose(Sprite* tissue) {
    parkHint();
    playSound("HairStraightnerCurler.mp3");
    lockFor(2.0f);
    m_noseDust->runAction(FadeOut::create(1.2f));
    m_heldToolTag = kNoTool;
    tissue->setPosition(m_noseDust->getPosition());
    tissue->setOpacity(kUsed);
    const Point dust = m_noseDust->getPosition();
    // Seven wipes of 0.2 s and the 0.45 s return take 1.85 s, inside the 2 s lock; setTool then
    // starts its own.
    tissue->runAction(Sequence::create(
        Repeat::create(Sequence::create(RotateTo::create(0.1f, -5), RotateTo::create(0.1f, 5)), 7),
        CallFunc::create([this, dust] { setParticle(this, dust, false); }), MoveTo::create(kToolHomeSeconds, kSlot),
        CallFunc::create([this] { setTool(kTissue); })));
}

// Treats every drop under the tool and sends the tool home once all drops carry the treatment's
// mark, however many moves or touches that takes.
void BabyCareView::treatDrops(Sprite* held, const DropTreatment& treatment) {
    for (Sprite* drop : m_drops) {
        // A treated drop flashes to 255 and fades for 1 s; until it is back at 0 it is skipped, so
        // a tool resting on it does not treat it every move.
        if (drop->getOpacity() != 0 || !meets(held, drop)) continue;
        parkHint();
        // One sound per window at most; the drag goes on meanwhile.
        if (m_background->getNumberOfRunningActions() == 0) {
            lockFor(treatment.soundWindowSeconds);
            playSound(treatment.sound);
        }
        treatment.treat(*this, drop);
        drop->setOpacity(255);
        drop->runAction(FadeOut::create(1.0f));
    }
    for (const Sprite* drop : m_drops)
        if (!treatment.isTreated(drop)) return;
    sendToolHome(held, kUsed, layout::screenCentre());
}

// Emits for 0.5 s with particles living 0.5 s, spread up to 100 either way from the point. It sits
// one z step below the tools, so the powder stays in front.
void BabyCareView::cloudPuff(const Point& at) {
    ParticleSystem* cloud = ParticleSystem::createFlower(50);
    addChild(cloud, kCloudZOrder);
    cloud->setTexture(runtime().textureCache().addImage("LM_Cloud.png"));
    cloud->setPosition(at);
    cloud->setPosVar(Point(100, 100));
    cloud->setLife(0.5f);
    cloud->setDuration(0.5f);
    cloud->setStartSize(150);
    cloud->setEndSize(300);
    const Color4F faintWhite{1, 1, 1, 100.0f / 255.0f};
    cloud->setStartColor(faintWhite);
    cloud->setStartColorVar(faintWhite);
    cloud->setEndColor(faintWhite);
    cloud->setEndColorVar(faintWhite);
    // Not removed when it stops: spent clouds stay until the job goes.
}

// Must be called while the tool is still held: the tag is copied before it is cleared, and the
// callback needs it to choose the next tool.
void BabyCareView::sendToolHome(Sprite* tool, std::uint8_t usedOpacity, const Point& burstAt) {
    lockFor(kHitLockSeconds);
    const int tag = m_heldToolTag;
    m_heldToolTag = kNoTool;
    setParticle(this, burstAt, false);
    tool->setOpacity(usedOpacity);
    tool->runAction(Sequence::create(MoveTo::create(kToolHomeSeconds, kSlot), CallFunc::create([this, tag] { setTool(tag); })));
}
