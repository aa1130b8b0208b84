/*
 * Runs the wash as a chain of stages whose state lives in the sprites' opacity, visibility and
 * tags. Once the scene is built, a touch marks one tool as held; each move event finds that tool
 * again by its opacity and applies it to the spots. When no spot is left to work, the stage
 * retires its tool and unlocks the next, until the spray's stage brings the popup. The sound loops
 * share the one id in SFX, so one must stop before another starts.
 */
#include "jobs/household/VehicleCleaning.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "shell/CongratulationPopup.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace vehicle_cleaning;

namespace {

// These opacities are compared for equality; 253 and 254 look like 255 on screen but keep the
// states apart.
constexpr std::uint8_t kNotYetUsable = 0;
constexpr std::uint8_t kUsable = 255;
constexpr std::uint8_t kHeld = 254;
constexpr std::uint8_t kStageDone = 253;
constexpr std::uint8_t kHomeBusy = 254;

constexpr int kRinsedTag = 2;
constexpr int kPolishedTag = 5;
constexpr float kDropScale = 0.3f;

constexpr float kReleaseHoldSeconds = 0.3f;

// A looping effect as the job's loops are started; its id goes into SFX for the stop.
void startLoop(const char* file) { SFX = runtime().audio().playEffect(file, true, 1.0f, 0.0f, 1.0f); }
void stopLoop() { runtime().audio().stopEffect(SFX); }

}  // namespace

Scene* VehicleCleaning::createScene() { return createSceneWith<VehicleCleaning>(); }

Sprite* VehicleCleaning::spot(int i) const { return i >= 0 && i < spotCount() ? m_spots[std::size_t(i)] : nullptr; }

Point VehicleCleaning::pipeStart() const { return layout::byOrientation(kPipeStartLandscape, kPipeStartPortrait); }

// The level's data must be chosen first, because spotCount and buildSpot read it. At equal
// z-orders, creation order puts the dirt over the vehicle and the foam over the dirt.
void VehicleCleaning::buildJob() {
    m_level = readLevel();
    m_vehicleData = &vehicleOf(m_level);
    m_background = createSprite(this, "VC_bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_vehicle = createSprite(this, m_vehicleData->image, kVehicleAt, 0, 1, 1);
    m_dirt = createSprite(this, m_vehicleData->dirtImage, kVehicleAt, 0, 1, 1);
    for (int i = 0; i < spotCount(); ++i) buildSpot(i);
    buildTools();
}

// A hidden foam bubble, turned at random, pulsing after its own random pause.
void VehicleCleaning::buildSpot(int i) {
    Sprite* foam = createSprite(this, "VC_tool_Liquid_bubble.png", m_vehicleData->spots[i], 0, 1, 1);
    foam->setRotation(float(engine::arc4random() % 361));
    // Gives 0.1 to 1 second: a draw of 2147483648, half the range, makes 0.1 + 0.45 = 0.55. The
    // pause is inside the repeated sequence, so it comes before each pulse.
    const float pause = float(0.1 + 0.9 * double(engine::arc4random()) / 4294967295.0);
    foam->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(pause), ScaleTo::create(0.3f, 1.05f), ScaleTo::create(0.3f, 1.0f))));
    foam->setVisible(false);
    m_spots[std::size_t(i)] = foam;
}

// The tools lie over the spots and the vehicle: equal z-orders draw in the order of creation.
void VehicleCleaning::buildTools() {
    m_tools[kSoap] = createSprite(this, kTools[kSoap].image, kToolStart, unsigned(kTools[kSoap].zOrder), 1, 1);

    Sprite* pipe = createSprite(this, kTools[kPipe].image, pipeStart(), unsigned(kTools[kPipe].zOrder), 1, 1);
    pipe->setAnchorPoint(kPipeAnchor);
    pipe->setOpacity(kNotYetUsable);
    m_water = ParticleSystem::create("ShowerTool.plist");
    m_water->stopSystem();
    m_water->setRotation(kWaterRotation);
    m_water->setPosition(kWaterAt);
    pipe->addChild(m_water);
    m_tools[kPipe] = pipe;

    m_tools[kTowel] = createSprite(this, kTools[kTowel].image, kToolStart, unsigned(kTools[kTowel].zOrder), 1, 1);
    m_tools[kSpray] = createSprite(this, kTools[kSpray].image, kToolStart, unsigned(kTools[kSpray].zOrder), 1, 1);
    m_mist = createSprite(m_tools[kSpray], "VC_spray_Shiner.png", kMistAt, 0, 1, 1);
    m_mist->setVisible(false);
    m_mist->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.2f, 0), FadeTo::create(0.3f, 255))));
    m_tools[kTowel]->setOpacity(kNotYetUsable);
    m_tools[kSpray]->setOpacity(kNotYetUsable);
}

void VehicleCleaning::jobTouchBegan(const Point& point) {
    for (int stage = kSoap; stage < kStageCount; ++stage) {
        Sprite* candidate = m_tools[std::size_t(stage)];
        // The soap bottle, towel and spray are made at the same point, so only the opacity tells
        // which one a touch there may take.
        if (candidate->getBoundingBox().containsPoint(point) && candidate->getOpacity() == kUsable) {
            grab(Stage(stage));
            return;
        }
    }
}

void VehicleCleaning::grab(Stage stage) {
    Sprite* held = m_tools[stage];
    held->setPosition(m_touchPoint);
    switch (stage) {
        case kSoap: TapItem(); break;
        case kPipe:
            startLoop("shower.mp3");
            m_water->resetSystem();
            break;
        case kSpray:
            m_mist->setVisible(true);
            startLoop("spray.mp3");
            break;
        default: break;
    }
    held->setOpacity(kHeld);
}

Stage VehicleCleaning::heldStage() const {
    for (int stage = kSoap; stage < kStageCount; ++stage)
        if (m_tools[std::size_t(stage)]->getOpacity() == kHeld) return Stage(stage);
    return kStageCount;
}

void VehicleCleaning::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    const Stage stage = heldStage();
    if (stage == kStageCount) return;
    m_tools[stage]->setPosition(m_touchPoint);
    if (work(stage)) finishStage(stage);
}

void VehicleCleaning::rubSound(const char* file) {
    // The delay on the background is the timer. Only the sound is skipped while it runs; the
    // caller still changes the spot.
    if (m_background->getNumberOfRunningActions() > 0) return;
    playSound(file);
    m_background->runAction(DelayTime::create(kRubSoundSpacing));
}

// Every spot is worked by one move event that reaches it, so a finger that skips over a spot
// between two events leaves it as it was.
bool VehicleCleaning::work(Stage stage) {
    Sprite* held = m_tools[stage];
    const Rect reach = held->getBoundingBox();
    // The wash point is the pipe's position plus half its size, wherever its anchor lies.
    const Size pipeSize = held->getContentSize();
    const Point washPoint = held->getPosition() + Point(pipeSize.width / 2, pipeSize.height / 2);
    const Point wipePoint = held->getPosition() + kWipeOffset;
    // The loop goes on past an unfinished spot, so one event can work several. Level 4's two spots
    // at (449, 267) therefore change together.
    bool complete = true;
    for (int i = 0; i < spotCount(); ++i) {
        Sprite* foam = m_spots[std::size_t(i)];
        const Point at = m_vehicleData->spots[i];
        switch (stage) {
            case kSoap:
                if (reach.containsPoint(at) && !foam->isVisible()) {
                    rubSound("rubSound_3.mp3");
                    foam->setVisible(true);
                }
                complete = complete && foam->isVisible();
                break;
            case kPipe:
                // For a spot at (254, 267) the column covers x 254 to 295 and y −53 to 587, so
                // sideways aim matters far more than height.
                if (rinseColumn(at).containsPoint(washPoint) && foam->getTag() != kRinsedTag) {
                    // The pulse must end before the scale is set, or its next ScaleTo would undo
                    // the drop's size.
                    foam->stopAllActions();
                    foam->setTag(kRinsedTag);
                    foam->setScale(kDropScale);
                    foam->setTexture("waterDrop.png");
                }
                complete = complete && foam->getTag() == kRinsedTag;
                break;
            case kTowel:
                // Here hidden means done, the reverse of the soap stage. A towel at (204, 167) has
                // its wipe point at (254, 267), which wipes a spot there: its square is x 254 to
                // 354, y 217 to 317.
                if (wipeSquare(at).containsPoint(wipePoint) && foam->isVisible()) {
                    rubSound("towel RUB.mp3");
                    foam->setVisible(false);
                }
                complete = complete && !foam->isVisible();
                break;
            default:
                // The spots are hidden by now, so polishing shows nothing on them and changes only
                // the tag.
                if (reach.containsPoint(at) && foam->getTag() != kPolishedTag) foam->setTag(kPolishedTag);
                complete = complete && foam->getTag() == kPolishedTag;
                break;
        }
    }
    return complete;
}

void VehicleCleaning::finishStage(Stage stage) {
    // The spray has no successor; without this return the unlock below would index past the end of
    // m_tools.
    if (stage == kSpray) {
        finishJob();
        return;
    }
    Sprite* done = m_tools[stage];
    switch (stage) {
        case kSoap: m_dirt->setVisible(false); break;
        case kPipe: stopLoop(); break;
        default: break;
    }
    // Leaving 254 detaches the tool from the finger. The later onTouchEnded then finds nothing
    // held and returns early, so the shower loop and the water have to be stopped in this method.
    done->setOpacity(kStageDone);
    setParticle(this, layout::screenCentre(), false);
    m_tools[std::size_t(stage + 1)]->setOpacity(kUsable);
    if (stage == kPipe) m_water->stopSystem();
    done->runAction(MoveTo::create(0.2f, kParkPoint));
}

// The spray carries the end delay instead of the background: it leaves, waits, then the popup.
void VehicleCleaning::finishJob() {
    Sprite* spray = m_tools[kSpray];
    spray->setOpacity(kStageDone);
    m_mist->setVisible(false);
    m_vehicle->setTexture(m_vehicleData->shineImage);
    stopLoop();
    setParticle(this, layout::screenCentre(), true);
    m_homeButton->setOpacity(kHomeBusy);
    // The popup comes 0.2 + 0.8 = 1 second after the last polish. The spray is already at 253, so
    // lifting the finger cannot send it back to its rest point.
    spray->runAction(Sequence::create(MoveTo::create(0.2f, kParkPoint), DelayTime::create(0.8f), CallFunc::create([this] {
        if (CongratulationPopup* popup = createLayer<CongratulationPopup>()) addChild(popup, kPopupZOrder);
    })));
}

void VehicleCleaning::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    const Stage stage = heldStage();
    if (stage == kStageCount) return;
    Sprite* held = m_tools[stage];
    switch (stage) {
        case kPipe:
            stopLoop();
            // The pipe jumps back without an action, so it can be usable at once and needs no
            // touch hold.
            held->setPosition(pipeStart());
            held->setOpacity(kUsable);
            m_water->stopSystem();
            return;
        case kSpray:
            stopLoop();
            m_mist->setVisible(false);
            break;
        default: break;
    }
    // Not back to where it was made: the bottle, the towel and the spray rest a little to the left.
    HoldTouchOFF(kReleaseHoldSeconds);
    // The tool stays at 254 during the slide and reaches 255 when the fade ends, 0.3 s in all, the
    // same as the touch hold. Change these times together.
    held->runAction(Sequence::create(MoveTo::create(0.2f, kToolRest), FadeTo::create(0.1f, kUsable)));
}
