/*
 * Turns a job number into a newly built scene through a constant array of createScene function
 * pointers. startChosenJob passes whichLevel to createJobScene and hands the result to the scene
 * manager behind a fade. An entry's position alone ties a number to its class, so reordering
 * entries changes which job a number starts.
 */
#include "shell/layout.h"
#include "shell/job_table.h"

#include <array>

#include "engine/runtime.h"
#include "engine/transition_fade.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/HairDesign.h"
#include "jobs/beauty/MakeUpView.h"
#include "jobs/beauty/SpaView.h"
#include "jobs/beauty/hairSalon.h"
#include "jobs/household/BabyCareView.h"
#include "jobs/household/BabysittingView.h"
#include "jobs/household/CafeteriaAttendant.h"
#include "jobs/household/DishWasher.h"
#include "jobs/household/FoodCooking.h"
#include "jobs/household/FoodGarnisherWorker.h"
#include "jobs/household/FoodPreparationWorker.h"
#include "jobs/household/GiftDelivery.h"
#include "jobs/household/GiftPakaging.h"
#include "jobs/household/HouseCleaning.h"
#include "jobs/household/TaxiDriverView.h"
#include "jobs/household/VehicleCleaning.h"
#include "shell/globals.h"

namespace job_table {
namespace {

using Builder = engine::Scene* (*)();

// Indexed by job number − 1.
constexpr std::array<Builder, kJobCount> kBuilders{
    &DishWasher::createScene,             // 1
    &HouseCleaning::createScene,          // 2
    &VehicleCleaning::createScene,        // 3
    &BabyCareView::createScene,           // 4
    &BabysittingView::createScene,        // 5
    &GiftPakaging::createScene,           // 6
    &GiftDelivery::createScene,           // 7
    &TaxiDriverView::createScene,         // 8
    &CafeteriaAttendant::createScene,     // 9
    &hairSalon::createScene,              // 10
    &SpaView::createScene,                // 11
    &HairDesign::createScene,             // 12
    &MakeUpView::createScene,             // 13
    &FoodPreparationWorker::createScene,  // 14
    &FoodCooking::createScene,            // 15
    &FoodGarnisherWorker::createScene,    // 16
};


}  // namespace

engine::Scene* createJobScene(int job) {
    // Must come before the indexing, which checks no bounds: whichLevel is 0 after the hub opens,
    // and 0 − 1 would wrap to a huge index.
    if (job < 1 || job > kJobCount) return nullptr;
    // Job 10 calls entry 9, hairSalon::createScene. Raising kJobCount without adding a builder
    // leaves a null pointer that passes the range check.
    return kBuilders[std::size_t(job - 1)]();
}

bool startChosenJob() {
    engine::Scene* scene = createJobScene(whichLevel);
    // Also covers a builder that returns null; the running scene then stays.
    if (!scene) return false;
    engine::runtime().sceneManager().replaceScene(engine::TransitionFade::create(layout::kScreenFadeSeconds, scene));
    return true;
}

}  // namespace job_table
