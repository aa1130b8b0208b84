/*
 * Runs a lane-changing drive in which the road and the spawned objects move down past a car that
 * only changes its x. buildJob sets the scene and schedules startGame, which starts the spawn
 * chains, the fuel drain, the route marker and the per-frame update. The run ends through crash,
 * tankEmpty or arrive, and all three go through stopGame; the first two bring up Replay, the last
 * ends the job. Much of the state is held in running actions: their number tells a barrier from a
 * can, whether the car can be steered and whether Replay is already showing.
 */
#include "jobs/household/TaxiDriverView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/audio_engine.h"
#include "engine/progress_timer.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace taxi;

namespace {

// The home button's opacity doubles as its state: 254 looks the same as 255 but closes the touch
// gate.
constexpr std::uint8_t kIdle = 255;
constexpr std::uint8_t kBusy = 254;
constexpr const char* kStartKey = "startGame";
constexpr const char* kFuelKey = "generateFule";
constexpr const char* kBarrierKey = "generateBarrier";

// arc4random scaled to [0, span).
float randomUpTo(float span) { return float(double(engine::arc4random()) * double(span) / 4294967296.0); }

// Forever: to `low` over 0.3 s and back to 1.0, the Replay button's pulse after a failed run.
Action* pulse(float low) {
    return RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, low), ScaleTo::create(0.3f, 1.0f)));
}

}  // namespace

Scene* TaxiDriverView::createScene() { return createSceneWith<TaxiDriverView>(); }

void TaxiDriverView::buildJob() {
    // No background sprite of its own: the two road copies are the background, and the end's
    // delay runs on the job layer.
    const float roadX = layout::byOrientation(512.f, 384.f);
    m_road1 = createSprite(this, "TD_bg.jpg", Point(roadX, 0), 0, 1, 1);
    // With the anchor at the bottom edge, a copy's y is where its picture starts, which the wrap
    // test in update relies on.
    m_road1->setAnchorPoint(Point(0.5f, 0.0f));
    m_road2 = createSprite(this, "TD_bg.jpg", Point(roadX, kRoadSecondY), 0, 1, 1);
    m_road2->setAnchorPoint(Point(0.5f, 0.0f));

    m_lanes = layout::byOrientation(kLanesLandscape, kLanesPortrait);
    m_car = createSprite(this, "TD_Car.png", Point(m_lanes[engine::arc4random() % kLaneCount], 0), kCarZOrder, 1, 1);

    const float middleY = layout::byOrientation(384.f, 512.f);
    m_fuelGauge = createSprite(this, "TD_FulePrgBg.png", Point(kGaugeX, middleY), 0, 1, 1);
    m_fuelBar = ProgressTimer::create(Sprite::create("TD_FulePrg.png"));
    m_fuelGauge->addChild(m_fuelBar, 0);
    m_fuelBar->setPosition(kFuelBarInGauge);
    m_fuelBar->setType(ProgressTimer::Type::Bar);
    // Midpoint y 0 and a change rate of (0, 1) make the bar shrink downwards towards its bottom
    // edge at full width.
    m_fuelBar->setMidpoint(Point(1, 0));
    m_fuelBar->setBarChangeRate(Point(0, 1));
    m_fuelBar->setPercentage(kFullTank);

    m_routeStrip = createSprite(this, "TD_Route.png", Point(kRouteX, middleY), 0, 1, 1);
    // The marker is a child of the strip, so kMarkerStart and kMarkerEnd are in the strip's own
    // space.
    m_routeMarker = createSprite(m_routeStrip, "TD_Route_Indicator.png", kMarkerStart, 0, 1, 1);
    // Here the pulse's "low" value is 2.0, so the marker swells to double size and back.
    m_routeMarker->runAction(pulse(2.0f));

    // The two spawners are sprites without a picture that only carry the delay to the next spawn.
    // Having one for each kind lets either delay be restarted without touching the other.
    m_fuelSpawner = Sprite::create();
    addChild(m_fuelSpawner);
    m_barrierSpawner = Sprite::create();
    addChild(m_barrierSpawner);
    m_objectTag = kFirstTag;

    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([] { playSound("carGo.mp3"); }),
                               DelayTime::create(1.0f), CallFunc::create([] { playSound("carGo.mp3"); }),
                               DelayTime::create(1.0f), CallFunc::create([this] {
                                   playSound("carGo.mp3");
                                   // A job already being left keeps quiet: nothing would stop
                                   // the loop after the back key's or home's stop.
                                   if (m_homeButton->getOpacity() == kIdle)
                                       SFX = runtime().audio().playEffect("Car.mp3", true, 1.0f, 0.0f, 1.0f);
                               })));
    scheduleOnce([this](float) { startGame(); }, kIntroStartSeconds, kStartKey);
}

void TaxiDriverView::firstStep() {
    // Created at scale 0, the button stays unseen until showReplay's pulse scales it up.
    m_replayButton = createSprite(this, "setting_Replay.png",
                                  Point(kButtonX - iphoneShift, layout::byOrientation(kReplayY, kReplayYPortrait)),
                                  kHomeZOrder, 0, 0);
}

void TaxiDriverView::startGame() {
    // This endless wobble is also the one action that onTouchMoved expects on the car; without it
    // the drive would take no swipes.
    m_car->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(1.0f, -1.0f, 0.0f), RotateTo::create(1.0f, 1.0f, 0.0f))));
    scheduleOnce([this](float) { generateFule(); }, kFirstCanSeconds, kFuelKey);
    generateBarrier();
    // The tank is already full, so this call adds nothing and plays no sound; it is here to start
    // the drain.
    addFule();
    // The level must be read before the marker's move is built, since it sets the length: level 3
    // gives 3 × 20 = 60 s.
    m_level = readLevel();
    m_routeMarker->runAction(Sequence::create(MoveTo::create(kRouteSecondsPerLevel * float(m_level), kMarkerEnd),
                                              CallFunc::create([this] { arrive(); })));
    scheduleUpdate();
}

void TaxiDriverView::generateFule() { spawn(Kind::Can); }
void TaxiDriverView::generateBarrier() { spawn(Kind::Barrier); }

// Places one object in a random lane, then arms the delay that calls spawn again for the same
// kind. Each chain therefore keeps itself going until stopGame clears its spawner.
void TaxiDriverView::spawn(Kind kind) {
    // Tags start over after kLastTag, and an object still holding the tag is removed first, so
    // that a tag names a single object.
    if (m_objectTag > kLastTag) m_objectTag = kFirstTag;
    if (Node* stale = getChildByTag(int(m_objectTag))) stale->removeFromParent();

    const bool can = kind == Kind::Can;
    const std::string image = can ? "TD_Fule.png" : "TD_Barrier_" + std::to_string((engine::arc4random() & 1u) + 1) + ".png";
    const float x = m_lanes[engine::arc4random() % kLaneCount];
    Sprite* object = createSprite(this, image, Point(x, layout::byOrientation(kSpawnYLandscape, kSpawnYPortrait)),
                                  can ? kCanZOrder : kBarrierZOrder, 1, 1);
    object->setRotation(randomUpTo(kMaxSpawnTurn));
    // The object takes the old value and the counter ends one past it, which is why loops over the
    // tags run while t < m_objectTag.
    const std::uint64_t tag = m_objectTag++;
    object->setTag(int(tag));

    // Off any object spawned before it, one earlier tag after the other; a move is not tested
    // again against the tags already passed.
    for (std::uint64_t t = kFirstTag; t < tag; ++t) {
        const Node* other = getChildByTag(int(t));
        if (!other || !other->getBoundingBox().intersectsRect(object->getBoundingBox())) continue;
        // Collects the two lanes the object is not in: from the middle lane these are the left and
        // right ones, and a random bit picks between them. The exact float comparison works
        // because the object's x was copied from m_lanes.
        std::array<float, kLaneCount - 1> elsewhere{};
        std::size_t n = 0;
        for (const float lane : m_lanes)
            if (lane != object->getPositionX() && n < elsewhere.size()) elsewhere[n++] = lane;
        object->setPositionX(elsewhere[engine::arc4random() & 1u]);
    }

    // The blink must never end: a can without a running action would be taken for a barrier by
    // update.
    if (can) object->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1.0f, 200), FadeTo::create(1.0f, 255))));

    Sprite* holder = can ? m_fuelSpawner : m_barrierSpawner;
    const float delay = can ? kCanDelayBase + randomUpTo(kCanDelaySpan) : kBarrierDelayBase + randomUpTo(kBarrierDelaySpan);
    // Clearing the holder first leaves at most one pending spawn of each kind, even when a spawn
    // is called from outside the chain.
    holder->stopAllActions();
    holder->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, kind] { spawn(kind); })));
}

void TaxiDriverView::addFule() {
    const float before = m_fuelBar->getPercentage();
    if (before < kFullTank) playSound("PimpleRemove.mp3");
    // The old drain has to go first, or it would keep pulling the bar down and still call
    // tankEmpty at its own end.
    m_fuelBar->stopAllActions();
    const float fuel = std::min(before + kCanFuel, kFullTank);
    m_fuelBar->setPercentage(fuel);
    // The duration grows with the fuel, so the drain speed stays the same: 60 refilled to 85 lasts
    // 85 / kDrainPerSecond seconds.
    m_fuelBar->runAction(
        Sequence::create(ProgressTo::create(fuel / kDrainPerSecond, 0.0f), CallFunc::create([this] { tankEmpty(); })));
}

// The box is a fixed rectangle offset from the car's position, so the wobble's rotation does not
// change its size as it would a bounding box.
Rect TaxiDriverView::collisionBox() const {
    const Point at = m_car->getPosition();
    return Rect(at.x + kCollisionBox.minX(), at.y + kCollisionBox.minY(), kCollisionBox.size.width,
                kCollisionBox.size.height);
}

// The time step is not used: road and objects all move by the same amount per call, which keeps
// them in line with each other.
void TaxiDriverView::update(float) {
    for (Sprite* road : {m_road1, m_road2}) {
        road->setPositionY(road->getPositionY() - kScrollPerFrame);
        const float height = road->getBoundingBox().size.height;
        // At −height the copy lies wholly below y 0, so it goes back on top: with a height of
        // 1000, a copy reaching −1000 jumps to 1000.
        if (road->getPositionY() <= -height) road->setPositionY(height);
    }
    for (std::uint64_t t = kFirstTag; t < m_objectTag; ++t) {
        Node* object = getChildByTag(int(t));
        if (!object) continue;
        object->setPositionY(object->getPositionY() - kScrollPerFrame);
        const Point at = object->getPosition();
        // No running action means a barrier, so a can skips this test and goes on to the refuel
        // test.
        if (object->getNumberOfRunningActions() == 0 && collisionBox().intersectsCircle(at, kBarrierReach)) {
            // The rest of this frame's objects stay where they are.
            crash();
            return;
        }
        if (collisionBox().intersectsCircle(at, kCanReach)) {
            addFule();
            object->removeFromParent();
            // The object may be gone once it is removed, so the drop test below must not be
            // reached with it.
            continue;
        }
        if (at.y < kDropBelowY) object->removeFromParent();
    }
}

void TaxiDriverView::crash() {
    // A pulse already running means the failure has been shown, so neither the sound nor the pulse
    // is started twice. tankEmpty makes the same check.
    if (m_replayButton->getNumberOfRunningActions() == 0) {
        playSound("wrongActivity.mp3");
        showReplay();
    }
    stopGame();
}

void TaxiDriverView::tankEmpty() {
    stopGame();
    if (m_replayButton->getNumberOfRunningActions() == 0) showReplay();
}

void TaxiDriverView::showReplay() { m_replayButton->runAction(pulse(0.9f)); }

void TaxiDriverView::arrive() {
    // Stopping first makes sure that no crash or empty tank can follow an arrival.
    stopGame();
    endJob();
}

void TaxiDriverView::stopGame() {
    runtime().audio().stopEffect(SFX);
    m_car->stopAllActions();
    // The straightening must come after stopAllActions, which would cancel it. That call also
    // halts a lane change halfway, so the car can come to rest between two lanes.
    m_car->runAction(RotateTo::create(1.0f, 0.0f));
    unschedule(kFuelKey);
    unschedule(kBarrierKey);
    m_fuelSpawner->stopAllActions();
    m_barrierSpawner->stopAllActions();
    m_routeMarker->stopAllActions();
    m_fuelBar->stopAllActions();
    unscheduleUpdate();
}

bool TaxiDriverView::onTouchBegan(Touch* touch, Event* event) {
    // The home test below reads m_touchPoint before the base handler runs, so the touch is
    // recorded here first.
    recordTouch(touch);
    if (m_homeButton->getOpacity() != kIdle) return true;
    // The only job whose home press silences the engine loop and every other effect.
    if (m_homeButton->getBoundingBox().containsPoint(m_touchPoint)) runtime().audio().stopAllEffects();
    JobScene::onTouchBegan(touch, event);
    m_touchDown = m_touchPoint;
    m_swiped = false;
    return true;
}

void TaxiDriverView::jobTouchBegan(const Point& point) {
    // While its scale is 0 the button's box has no area and holds no point.
    if (m_replayButton->getBoundingBox().containsPoint(point)) pressReplay();
}

void TaxiDriverView::pressReplay() {
    TapButton();
    // Closes the gate in onTouchBegan, so a second tap during the 0.4 s press animation cannot
    // queue another scene change.
    m_homeButton->setOpacity(kBusy);
    m_replayButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f), CallFunc::create([] {
        runtime().sceneManager().replaceScene(
            TransitionFade::create(layout::kScreenFadeSeconds, TaxiDriverView::createScene()));
    })));
}

void TaxiDriverView::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    const Point now = m_touchPoint;
    // The car must run exactly one action: a car changing lanes runs two and takes no swipe,
    // one standing still in the intro or after its straightening runs none. The 1.0 s
    // straightening after a stop is one action too, so a swipe in that second still steers.
    if (!(m_touchDown.distance(now) > kSwipeDistance) || !(std::fabs(m_touchDown.y - now.y) < kSwipeDrift) || m_swiped ||
        m_car->getNumberOfRunningActions() != 1)
        return;
    m_swiped = true;
    const float x = m_car->getPositionX();
    // A finished lane change leaves the car on a lane's x, so exact comparison finds it; any other
    // x counts as lane 0.
    const int lane = x == m_lanes[2] ? 2 : x == m_lanes[1] ? 1 : 0;
    // A touch from x 600 to 500 gives −1, so lane 2 becomes 1. In lane 0 the clamp keeps the car
    // where it is, and the touch's one swipe is still spent.
    const int direction = m_touchDown.x > now.x ? -1 : 1;
    const int target = std::clamp(lane + direction, 0, kLaneCount - 1);
    m_car->runAction(MoveTo::create(kLaneChangeSeconds, Point(m_lanes[std::size_t(target)], m_car->getPositionY())));
}
