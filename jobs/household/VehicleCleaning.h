#pragma once
// Job 3, vehicle wash: the level's vehicle stands under a dirt overlay with 53 or 54 foam spots
// marked over it, and is washed in four stages, each with its own tool dragged over it: the
// soap bottle raises a foam bubble on every spot, the water pipe turns every bubble into a water
// drop, the towel wipes every drop away, the shine spray polishes every spot. The last polish
// shows the vehicle's shine image and ends the job.
//
// States kept in the sprites:
// - tool opacity: 0 not yet usable, 255 usable (the stage's tool at rest), 254 held, 253 its
//   stage done (moved out of sight to the park point); one tool at a time is 255 or 254;
// - foam spot: dirty (hidden, tag −1, pulsing), foamed (shown), rinsed (tag 2, a water drop at
//   0.3, still), wiped (hidden again), polished (tag 5).
//
// A touch that begins while the background runs an action (the rub-sound spacing) grabs no
// tool; a tool already held keeps working. Touches are held for 0.3 s after the soap bottle, the
// towel or the spray is released. The shower and the spray loop while their tool is held, their
// id in SFX.

#include <array>

#include "jobs/JobScene.h"
#include "jobs/household/VehicleCleaningData.h"

namespace engine {
class ParticleSystem;
}

class VehicleCleaning : public JobScene {
public:
    static engine::Scene* createScene();
    VehicleCleaning() : JobScene(3) {}

    // The held tool follows the finger and works every spot it reaches; the last spot of a
    // stage ends the stage at once.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // Releases the held tool: the bottle, the towel and the spray go to (122, 111) with a 0.3 s
    // hold, the pipe straight back to its place.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    int level() const { return m_level; }
    engine::Sprite* vehicle() const { return m_vehicle; }
    engine::Sprite* dirtOverlay() const { return m_dirt; }
    engine::Sprite* tool(vehicle_cleaning::Stage stage) const { return m_tools[std::size_t(stage)]; }
    engine::Sprite* sprayMist() const { return m_mist; }
    engine::ParticleSystem* water() const { return m_water; }
    int spotCount() const { return m_vehicleData->spotCount; }
    // Foam spot i, 0-based in list order (null outside), and its point.
    engine::Sprite* spot(int i) const;
    engine::Point spotPoint(int i) const { return i >= 0 && i < spotCount() ? m_vehicleData->spots[i] : engine::Point(); }

protected:
    void buildJob() override;
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }

private:
    void buildSpot(int i);
    void buildTools();
    void grab(vehicle_cleaning::Stage stage);
    // Works the spots for the held tool; true when its stage is complete.
    bool work(vehicle_cleaning::Stage stage);
    void finishStage(vehicle_cleaning::Stage stage);
    void finishJob();
    // Starts the rub sound unless one started in the last 0.73 s.
    void rubSound(const char* file);
    engine::Point pipeStart() const;
    // The held tool's stage, kStageCount when none is held.
    vehicle_cleaning::Stage heldStage() const;

    engine::Sprite* m_vehicle = nullptr;
    engine::Sprite* m_dirt = nullptr;
    // Soap bottle, water pipe, towel and shine spray, in stage order.
    std::array<engine::Sprite*, vehicle_cleaning::kStageCount> m_tools{};
    std::array<engine::Sprite*, vehicle_cleaning::kFoamSlots> m_spots{};
    engine::Sprite* m_mist = nullptr;
    const vehicle_cleaning::Vehicle* m_vehicleData = &vehicle_cleaning::kVehicles[0];
    engine::ParticleSystem* m_water = nullptr;
    int m_level = 1;
};
