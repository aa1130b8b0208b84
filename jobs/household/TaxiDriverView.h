#pragma once
// Job 8, taxi driving: a car drives up an endless three-lane road that scrolls down the screen;
// a swipe left or right changes lanes. Fuel cans and barriers come down with the road: a can
// that reaches the car refills the tank, a barrier ends the run, and so does an empty tank.
// The route marker climbs for 20 × L seconds; when it arrives the job ends through the popup.
// A failed run shows a pulsing Replay button that starts the job afresh, through its own
// createScene rather than the job table.
//
// The drive is the only per-frame step of the household jobs. Spawned objects are children of
// the job layer known only by their tags, from 1000 up; a can always runs its blink and a
// barrier runs no action, which is how the step tells them apart.
//
// The engine loop "Car.mp3" keeps its id in SFX. It starts at the end of the intro only while
// the home button is still idle, so a job left during its intro does not leave the loop
// playing over the screens that follow.

#include <array>
#include <cstdint>

#include "jobs/JobScene.h"
#include "jobs/household/TaxiDriverViewData.h"

namespace engine {
class ProgressTimer;
}

class TaxiDriverView : public JobScene {
public:
    static engine::Scene* createScene();
    TaxiDriverView() : JobScene(8) {}

    // Starts the drive: the wobble, the spawners, the fuel drain, the route and the per-frame
    // step; reads the level.
    void startGame();
    // Spawn one fuel can or one barrier and re-arm the spawner.
    void generateFule();
    void generateBarrier();
    // 25 more fuel (at most 100; a sound unless the tank was full) and the drain restarted.
    void addFule();
    // Stops the drive: the engine loop, the car, the spawners, the route, the drain and the step.
    void stopGame();

    // The drive's frame: road and objects 5 units down, then the crash, refuel and drop tests.
    void update(float dt) override;

    // Home also stops every sound effect; every touch begun while the gate is open records
    // where it began for the swipe.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // A swipe changes one lane per touch.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

    // The level read when the drive started (0 before).
    int level() const { return m_level; }
    engine::Sprite* replayButton() const { return m_replayButton; }
    engine::Sprite* road(int k) const { return k == 1 ? m_road1 : k == 2 ? m_road2 : nullptr; }
    engine::Sprite* car() const { return m_car; }
    const std::array<float, taxi::kLaneCount>& lanes() const { return m_lanes; }
    std::uint64_t objectTagCounter() const { return m_objectTag; }
    engine::Sprite* fuelGauge() const { return m_fuelGauge; }
    engine::ProgressTimer* fuelBar() const { return m_fuelBar; }
    engine::Sprite* routeStrip() const { return m_routeStrip; }
    engine::Sprite* routeMarker() const { return m_routeMarker; }
    // The car's collision box now, in the job layer's space.
    engine::Rect collisionBox() const;

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    enum class Kind { Can, Barrier };
    void spawn(Kind kind);
    void crash();
    void showReplay();
    void arrive();
    void tankEmpty();
    void pressReplay();

    engine::Sprite* m_replayButton = nullptr;
    engine::Sprite* m_road1 = nullptr;
    engine::Sprite* m_road2 = nullptr;
    engine::Point m_touchDown;
    bool m_swiped = false;
    engine::Sprite* m_car = nullptr;
    std::array<float, taxi::kLaneCount> m_lanes{};
    std::uint64_t m_objectTag = taxi::kFirstTag;
    engine::Sprite* m_fuelSpawner = nullptr;
    engine::Sprite* m_barrierSpawner = nullptr;
    engine::Sprite* m_fuelGauge = nullptr;
    engine::ProgressTimer* m_fuelBar = nullptr;
    engine::Sprite* m_routeStrip = nullptr;
    engine::Sprite* m_routeMarker = nullptr;
    int m_level = 0;
};
