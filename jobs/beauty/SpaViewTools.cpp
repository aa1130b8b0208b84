// The spa's tools at work: picking a tool from the panel, its work on the face while the finger
// moves, its completion and its flight back to the panel; the water drops on the face spots
// and the shower's droplets that count hits on them.

#include <algorithm>
#include <cmath>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/animation.h"
#include "engine/audio_engine.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "jobs/beauty/BeautyToolPanel.h"
#include "jobs/beauty/SpaView.h"
#include "shell/globals.h"
#include "shell/helpers.h"

using namespace engine;
using namespace spa;

namespace {

// Opacity is a panel tool's state as well as its look. pickTool() accepts a tool at exactly 255,
// so 150 or 0 shuts it out without a separate flag.
constexpr std::uint8_t kReady = 255;
constexpr std::uint8_t kWaiting = 150;
// One step under full opacity: the eye sees no change, but the tests for 255 in workTip() treat
// the pimple or hair as taken from that moment, before its fade has begun.
constexpr std::uint8_t kTaken = 254;
constexpr float kAfterWorkBusySeconds = 0.5f;
// Outlasts completePair(): 1 s wait, 1 s slide and 0.4 s for the tools' fade back make 2.4 s.
constexpr float kPairBusySeconds = 2.5f;
constexpr float kFlyBackSeconds = 0.45f;

// arc4random as a float in [0, 1), and scaled to [low, high).
float unitRandom() { return float(double(engine::arc4random()) / 4294967296.0); }
float uniform(float low, float high) { return low + (high - low) * unitRandom(); }

void playLooping(const char* file) { SFX = runtime().audio().playEffect(file, true, 1.0f, 0.0f, 1.0f); }
void stopLoop() { runtime().audio().stopEffect(SFX); }

const char* useImage(int tool) {
    switch (kTools[std::size_t(tool)].role) {
        case Role::Mask: return "Spa_RubHand.png";
        case Role::Shower: return "Spa_Shower_Use.png";
        case Role::Towel: return "Spa_Towel_Use.png";
        case Role::PimpleRemover: return "Spa_PimpleRemover_Use.png";
        case Role::Plucker: return "Spa_Pluker_Use_1.png";
        case Role::EyePatch: return "Spa_Eye_Dark_Part_Remover.png";
        case Role::Cucumber: return nullptr;  // the picture page 4 drew, by the tool's tag
        case Role::Steamer: return "Spa_Steamer_Use.png";
        case Role::FaceGlow: return "Spa_FaceGlow_Use.png";
    }
    return nullptr;
}

// The sum is made in int and clamped before it goes back to a byte: 250 + 13 gives 255 and 5 - 13
// gives 0, where a bare cast would wrap 263 round to 7.
std::uint8_t raised(std::uint8_t opacity, int by) { return std::uint8_t(std::clamp(int(opacity) + by, 0, 255)); }

}  // namespace

bool SpaView::cucumberOnFaceShown() const {
    for (const Sprite* slice : m_slicesOnFace)
        if (slice->getOpacity() == 255) return true;
    return false;
}

void SpaView::openEyesUnlessCucumbers() {
    if (!cucumberOnFaceShown()) m_girl.startEyeBlinkFromStop();
}

// ---- Pick.

bool SpaView::pickTool(const Point& point) {
    // The lowest index under the finger wins, which settles a touch where the boxes of a pair in
    // one frame overlap. A dimmed or hidden tool, or one with red below 255, is passed over, and
    // with no hit the method returns before it has changed anything.
    int picked = -1;
    for (int i = 0; i < kToolCount; ++i) {
        const Sprite* t = m_tools.at(std::size_t(i));
        if (BeautyToolPanel::hits(t, this, point) && t->getOpacity() == kReady && t->getColor().r == 255) {
            picked = i;
            break;
        }
    }
    if (picked < 0) return false;
    isToolInUse = true;
    TapItem();
    m_selected = picked;
    Sprite* tool = m_tools.at(std::size_t(picked));
    const Role role = kTools[std::size_t(picked)].role;
    if (role == Role::Cucumber)
        m_useSprite->setTexture("Spa_Vegetable_" + std::to_string(tool->getTag()) + ".png");
    else
        m_useSprite->setTexture(useImage(picked));
    switch (role) {
        case Role::Shower:
            // Starts update(), which sheds the droplets until completeTool() or releaseTool()
            // unschedules it.
            scheduleUpdate();
            m_girl.stopEyeBlink(true);
            playLooping("shower.mp3");
            break;
        case Role::Plucker: m_girl.stopEyeBlink(true); break;
        case Role::Cucumber:
            if (!m_girl.eyesClosed()) m_girl.stopEyeBlink(true);
            break;
        case Role::Steamer:
            if (!m_girl.eyesClosed()) m_girl.stopEyeBlink(true);
            m_steam->resetSystem();
            playLooping("steam machine.mp3");
            break;
        // The glow looks for spots that are not yet kTreated. Spots that a mask has treated would
        // be passed over and add no glow, so the pass starts from dry.
        case Role::FaceGlow: setAllSpots(kDry); break;
        default: break;
    }
    m_useSprite->stopAllActions();
    m_pickPoint = point + kAboveFinger;
    m_useSprite->setPosition(m_pickPoint);
    // Hides the tool while its use sprite is out, and also keeps it from being picked: 0 is not
    // kReady. flyBack(), backStep() or completePair() brings it back.
    tool->setOpacity(0);
    return true;
}

// ---- Move.

void SpaView::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    m_girl.followFinger(touchPoint());
    if (m_selected < 0) return;
    const Point p = touchPoint() + kAboveFinger;
    m_useSprite->setPosition(p);
    switch (kTools[std::size_t(m_selected)].role) {
        case Role::PimpleRemover:
        case Role::Plucker: workTip(); break;
        case Role::EyePatch:
        case Role::Cucumber: layOnFace(p); break;
        default: workFaceSpots(p); break;
    }
}

// Carries one pass over the 19 spots. The role sets the state a spot is to reach, a spot near the
// tool changes to it once and shifts the mask, blemish or glow by one step, and the pass completes
// when all spots hold that state. Partial progress stays in m_spotStates, so a mask, shower or
// towel let go early goes on from there at its next pick.
void SpaView::workFaceSpots(const Point& p) {
    const int tool = m_selected;
    const Role role = kTools[std::size_t(tool)].role;
    const MaskPage* page = maskPageOfTool(tool);
    Sprite* mask = page ? maskOf(page->mask) : nullptr;
    int given = kTreated;
    float radius = kSpotRadius;
    const RubSound* sound = nullptr;
    const RubSound rub = maskRub(tool);
    switch (role) {
        case Role::Mask: sound = &rub; break;
        case Role::Shower: given = kWashed; break;
        case Role::Towel:
            given = kDry;
            sound = &kTowelRub;
            break;
        case Role::Steamer:
            radius = kSteamRadius;
            m_steam->setPosition(p);
            break;
        case Role::FaceGlow: sound = &kGlowRub; break;
        default: return;
    }
    // Only the page-1 and page-2 towels take a blemish away.
    Sprite* blemish = tool == 2 ? m_faceDust : tool == kPinkTowel ? m_dots : nullptr;

    for (int i = 0; i < kSpotCount; ++i) {
        const float d = p.distance(kFaceSpots[std::size_t(i)]);
        if (!(d < radius)) continue;
        // The delay on the use sprite is the rub's timer. This stands before the state test, so
        // rubbing over finished spots still sounds.
        if (sound && m_useSprite->getNumberOfRunningActions() == 0) {
            playSFX(sound->file);
            m_useSprite->runAction(DelayTime::create(sound->seconds));
        }
        int& state = m_spotStates[std::size_t(i)];
        // Without this a finger resting near a spot would add a step at each move.
        if (state == given) continue;
        state = given;
        switch (role) {
            case Role::Mask: mask->setOpacity(raised(mask->getOpacity(), kCoverStep)); break;
            case Role::Shower: mask->setOpacity(raised(mask->getOpacity(), -kCoverStep)); break;
            case Role::Towel:
                hideWaterDrop(i);
                if (blemish && blemish->getOpacity() > 0) {
                    // From 255 in steps of 12 the seventeenth spot leaves 51. The eighteenth would
                    // leave 39, below the limit of 49, so the blemish goes to 0 there and the
                    // nineteenth finds nothing to lower.
                    const int left = int(blemish->getOpacity()) - kBlemishStep;
                    blemish->setOpacity(left <= kBlemishGoneAt ? 0 : std::uint8_t(left));
                }
                break;
            case Role::FaceGlow: m_glow->setOpacity(raised(m_glow->getOpacity(), kCoverStep)); break;
            default: break;
        }
    }
    // Tested on each move, even with no spot in reach, because WaterDraw() may have washed the
    // last spots since the previous one and does not complete the tool itself.
    for (int state : m_spotStates)
        if (state != given) return;
    completeTool();
}

void SpaView::workTip() {
    const int tool = m_selected;
    // The use sprite's own pull or pluck animation paces the work: 0.6 s after a pimple, 0.2 s
    // after a hair. The done flag keeps a tool picked again after its work from completing twice.
    if (m_useSprite->getNumberOfRunningActions() > 0 || m_doneFlags[std::size_t(tool)]) return;
    const bool pimples = tool == kPimpleRemover;
    // The tip is given in the picture's own space. Going through world space brings in the
    // sprite's place and scale, and yields a point comparable with the targets' positions in this
    // layer.
    const Point tip = convertToNodeSpace(m_useSprite->convertToWorldSpace(pimples ? kPimpleTip : kPluckerTip));
    const RetainedSprites& targets = pimples ? m_pimples : m_hairs;
    for (Sprite* target : targets) {
        if (!(target->getPosition().distance(tip) < kTipRadius) || target->getOpacity() != 255) continue;
        target->setOpacity(kTaken);
        if (pimples) {
            playSound("PimpleRemove.mp3");
            target->runAction(Sequence::create(ScaleTo::create(0.3f, 0.5f),
                                               Spawn::create(ScaleTo::create(0.3f, 1.5f), FadeTo::create(0.3f, 0))));
            m_useSprite->runAction(Sequence::create(MoveBy::create(0.15f, Point(-10, 10)), MoveBy::create(0.3f, Point(20, -20)),
                                                    MoveBy::create(0.15f, Point(-10, 10))));
        } else {
            playSound("plucker hair pick.mp3");
            const float turn = (engine::arc4random() & 1) ? -360.0f : 360.0f;
            const float fall = 200 + 100 * unitRandom();
            target->runAction(Sequence::create(
                ScaleTo::create(0.1f, 1.1f), Spawn::create(ScaleTo::create(1.0f, 0.8f), FadeTo::create(1.0f, 0),
                                                           RotateBy::create(1.0f, turn), MoveBy::create(1.0f, Point(0, -fall)))));
            m_useSprite->runAction(
                Animate::create(Animation::create({"Spa_Pluker_Use_2.png", "Spa_Pluker_Use_1.png"}, 0.1f)));
        }
    }
    for (const Sprite* target : targets)
        if (target->getOpacity() == 255) return;
    completeTool();
}

// Either item of a pair fits either place. The places of a pair are 165 or 173 apart against radii
// of 40 and 50, so at most one is in reach, and one that already shows its item is skipped.
void SpaView::layOnFace(const Point& p) {
    const int tool = m_selected;
    const bool patch = kTools[std::size_t(tool)].role == Role::EyePatch;
    const auto& places = patch ? kEyePatchTargets : kCucumberTargets;
    const RetainedSprites& onFace = patch ? m_patchesOnFace : m_slicesOnFace;
    for (std::size_t k = 0; k < places.size(); ++k) {
        Sprite* target = onFace.at(k);
        if (!(p.distance(places[k]) < (patch ? kPatchRadius : kSliceRadius)) || target->getOpacity() != 0) continue;
        playSound(patch ? "EyeBlackRemover.mp3" : "CucumberPut.mp3");
        target->setOpacity(255);
        // A slice pops from its own scale (always 1.0), a patch from 1.1 to 1.0.
        const float rest = patch ? 1.0f : target->getScale();
        target->setScale(rest + 0.1f);
        target->runAction(ScaleTo::create(0.2f, rest));
        m_background->runAction(DelayTime::create(kAfterWorkBusySeconds));
        m_useSprite->setPosition(kParkPoint);
        // Cleared at once, so that the lift of this touch finds nothing to fly back. The panel
        // tool stays at opacity 0 until the pair is complete.
        m_selected = -1;
        isToolInUse = false;
        if (onFace.at(0)->getOpacity() == 255 && onFace.at(1)->getOpacity() == 255)
            completePair(patch ? kFirstEyePatch : kFirstCucumber);
        return;
    }
}

void SpaView::completePair(int first) {
    const bool patches = first == kFirstEyePatch;
    isToolInUse = true;
    if (patches)
        for (Sprite* circle : m_darkCircles) circle->setOpacity(0);
    m_background->runAction(DelayTime::create(kPairBusySeconds));
    m_doneFlags[std::size_t(first)] = true;
    m_doneFlags[std::size_t(first + 1)] = true;
    checkViewDone();
    setParticle(this, kFaceCentre, false);
    const RetainedSprites& onFace = patches ? m_patchesOnFace : m_slicesOnFace;
    const auto& places = patches ? kEyePatchTargets : kCucumberTargets;
    for (std::size_t k = 0; k < onFace.size(); ++k) {
        Sprite* item = onFace.at(k);
        // The item waits, slides off while fading, and is put back on its place unseen. Its
        // opacity of 0 is what marks the place as free to layOnFace() next time.
        item->runAction(Sequence::create(
            DelayTime::create(1.0f),
            Spawn::create(MoveBy::create(1.0f, Point(0, patches ? -200.0f : -800.0f)), FadeTo::create(1.0f, 0)),
            CallFunc::create([this, first, patches] {
                if (!patches) m_girl.startEyeBlinkFromStop();
                // This runs once for each item of the pair. The tools become pickable when their
                // fade reaches 255, at which point isToolInUse is cleared as well.
                m_tools.at(std::size_t(first))->runAction(
                    Sequence::create(FadeTo::create(0.4f, 255), CallFunc::create([this] { isToolInUse = false; })));
                m_tools.at(std::size_t(first + 1))->runAction(FadeTo::create(0.4f, 255));
            }),
            Place::create(places[k])));
    }
}

// ---- Completion, release and the flight back.

void SpaView::completeTool() {
    const int tool = m_selected;
    const Role role = kTools[std::size_t(tool)].role;
    const bool faceSpotTool = role != Role::PimpleRemover && role != Role::Plucker;
    if (faceSpotTool) stopLoop();
    switch (role) {
        case Role::Shower:
            unscheduleUpdate();
            m_girl.startEyeBlinkFromStop();
            break;
        case Role::PimpleRemover:
        case Role::Plucker:
        case Role::FaceGlow:
            m_doneFlags[std::size_t(tool)] = true;
            checkViewDone();
            break;
        case Role::Steamer:
            m_doneFlags[std::size_t(tool)] = true;
            checkViewDone();
            openEyesUnlessCucumbers();
            m_steam->stopSystem();
            // The steamer leaves kTreated on the spots, the very state a mask works towards. Left
            // so, the next mask would complete at its first move.
            setAllSpots(kDry);
            break;
        default: break;
    }
    setParticle(this, kFaceCentre, false);
    if (role == Role::Plucker) m_girl.startEyeBlinkFromStop();
    if (role == Role::FaceGlow) m_glow->runAction(FadeTo::create(kFlyBackSeconds, 0));
    flyBack(tool, true);
}

// Common end of a finished and an abandoned use. When the sprite arrives, a finished tool goes
// through backStep() and an abandoned one is simply ready again.
void SpaView::flyBack(int toolIndex, bool completed) {
    m_background->runAction(DelayTime::create(kAfterWorkBusySeconds));
    m_selected = -1;
    auto arrived = [this, toolIndex, completed] {
        if (completed) {
            backStep(toolIndex);
            return;
        }
        m_tools.at(std::size_t(toolIndex))->setOpacity(kReady);
        isToolInUse = false;
    };
    m_useSprite->runAction(Sequence::create(MoveTo::create(kFlyBackSeconds, m_pickPoint), CallFunc::create(arrived),
                                            Place::create(kParkPoint)));
}

// Moves a mask page round its cycle of mask, shower and towel by making the next tool ready and
// dimming the one just used. Tools outside the mask pages are ready again at once. Also settles
// the mask's opacity, since 19 steps of 13 make 247, not 255, on the way up and leave 8 on the way
// down.
void SpaView::backStep(int toolIndex) {
    isToolInUse = false;
    const MaskPage* page = maskPageOfTool(toolIndex);
    if (!page) {
        m_tools.at(std::size_t(toolIndex))->setOpacity(kReady);
        return;
    }
    Sprite* mask = maskOf(page->mask);
    switch (kTools[std::size_t(toolIndex)].role) {
        case Role::Mask:
            m_heads.at(std::size_t(page->head))->setOpacity(kWaiting);
            m_tools.at(std::size_t(page->mask))->setOpacity(kWaiting);
            m_tools.at(std::size_t(page->shower))->setOpacity(kReady);
            mask->setOpacity(255);
            break;
        case Role::Shower:
            m_tools.at(std::size_t(page->shower))->setOpacity(kWaiting);
            m_tools.at(std::size_t(page->towel))->setOpacity(kReady);
            mask->setOpacity(0);
            break;
        default:
            m_heads.at(std::size_t(page->head))->setOpacity(kReady);
            m_tools.at(std::size_t(page->mask))->setOpacity(kReady);
            m_tools.at(std::size_t(page->towel))->setOpacity(toolIndex == kPinkTowel ? kPinkTowelRest : kWaiting);
            for (int i : {page->mask, page->shower, page->towel}) m_doneFlags[std::size_t(i)] = true;
            checkViewDone();
            break;
    }
}

void SpaView::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    m_girl.returnIrises();
    stopLoop();
    releaseTool();
}

void SpaView::releaseTool() {
    if (m_selected < 0) return;
    unscheduleUpdate();
    m_steam->stopSystem();
    if (m_girl.eyesClosed()) openEyesUnlessCucumbers();
    // Read before flyBack(), which clears m_selected.
    const bool glowing = kTools[std::size_t(m_selected)].role == Role::FaceGlow;
    flyBack(m_selected, false);
    if (glowing) m_glow->runAction(FadeTo::create(kFlyBackSeconds, 0));
}

// ---- The water drops and the shower.

void SpaView::createWaterDrops() {
    for (int i = 0; i < kSpotCount; ++i) {
        const Point spot = kFaceSpots[std::size_t(i)];
        Sprite* drop = createSprite(this, "waterDrop.png", spot, kWaterDropZOrder, 1, 1);
        drop->setScale(0.5f);
        drop->setAnchorPoint(Point(0.5f, 1.0f));
        drop->setVisible(false);
        drop->setOpacity(0);
        // Drawn in this order, once per drop.
        const float t1 = uniform(1.0f, 2.0f);
        const float d1 = uniform(0.5f, 1.0f);
        const float d2 = uniform(0.5f, 1.0f);
        const float d3 = uniform(0.5f, 1.0f);
        const float s = uniform(0.3f, 0.5f);
        const float m = uniform(10.0f, 30.0f);
        // Each round starts back at the spot; without Place the slide of 10 to 30 would carry the
        // drop further down the face each time. The loop runs from its creation, unseen until
        // WaterDraw() makes the drop visible.
        drop->runAction(RepeatForever::create(Sequence::create(
            Place::create(spot), DelayTime::create(t1), Spawn::create(ScaleTo::create(d1, s), FadeTo::create(d1, 255)),
            Spawn::create(MoveBy::create(d2, Point(0, -m)), FadeTo::create(d3, 0)))));
        m_waterDrops.push_back(drop);
        m_spotStates[std::size_t(i)] = kDry;
    }
}


void SpaView::update(float) {
    for (int k = 0; k < kDropletsPerFrame; ++k) spawnDroplet();
}

void SpaView::spawnDroplet() {
    const Point nozzle = kNozzles[std::size_t(engine::arc4random() % std::uint32_t(kNozzleCount))];
    const Point n = convertToNodeSpace(m_useSprite->convertToWorldSpace(nozzle));
    Sprite* droplet = Sprite::createWithTexture(m_dropletBatch->getTexture());
    addChild(droplet, m_useSprite->getLocalZOrder() + 1);
    droplet->setAnchorPoint(Point(0.5f, 1.0f));
    droplet->setPosition(n);
    droplet->setScale(0.1f);
    droplet->setRotation(50);
    // Drawn in this order.
    const float d = uniform(0.3f, 0.6f);
    const float dx = uniform(-150, -80);
    const float dy = uniform(-200, -130);
    const float height = uniform(10, 30);
    const float s1 = uniform(0.5f, 0.75f);
    const float s2 = uniform(1.5f, 2.0f);
    droplet->runAction(Sequence::create(
        Spawn::create(JumpBy::create(d, Point(dx, dy), height, 1), RotateTo::create(d, 0), ScaleTo::create(d, s1),
                      FadeTo::create(d, 100)),
        Spawn::create(FadeTo::create(0.1f, 0), ScaleTo::create(0.1f, s2)),
        CallFunc::create([this, droplet] { WaterDraw(droplet->getPosition()); }), FadeTo::create(0.2f, 0),
        RemoveSelf::create()));
}

void SpaView::WaterDraw(const Point& point) {
    Sprite* mark = Sprite::create("brush.png");
    // The source adds nothing and the target is multiplied by 1 - alpha. At an opacity of 50 to
    // 100 one mark takes away at most 100/255, about 39 %, so the effect builds up over many
    // landings.
    mark->setBlendFunc(BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    // Drawn by itself, outside the layer: placed where the landing shows on the screen.
    mark->setPosition(convertToWorldSpace(point));
    mark->setScaleX(1.0f);
    mark->setScaleY(0.5f);
    mark->setRotation(-80);
    mark->setOpacity(std::uint8_t(50 + engine::arc4random() % 51u));
    runtime().drawOnce(mark);

    for (int i = 0; i < kSpotCount; ++i) {
        Sprite* drop = m_waterDrops.at(std::size_t(i));
        // The distance is taken to where the running slide has the drop, up to 30 below its spot.
        // From a tag of 1 the third hit makes it 4; after that the drop takes no more hits.
        if (!(drop->getPosition().distance(point) < kHitRadius) || drop->getTag() > kDropShownTag - 1) continue;
        drop->setTag(drop->getTag() + 1);
        if (drop->getTag() == kDropShownTag) {
            drop->setVisible(true);
            // The spot is washed without a step off the mask; backStep() clears what remains of
            // the mask when the shower ends.
            m_spotStates[std::size_t(i)] = kWashed;
        }
    }
}
