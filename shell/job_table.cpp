#include "shell/layout.h"
#include "shell/job_table.h"

#include <array>

#include "engine/runtime.h"
#include "engine/transition_fade.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/HairDesign.h"
#include "jobs/beauty/SpaView.h"
#include "jobs/beauty/hairSalon.h"
#include "jobs/household/DishWasher.h"
#include "jobs/household/GiftDelivery.h"
#include "jobs/household/GiftPakaging.h"
#include "shell/globals.h"

namespace job_table {
namespace {

using Builder = engine::Scene* (*)();

template <int Job>
engine::Scene* bareJob() {
    return JobScene::createScene(Job);
}

// Indexed by job number − 1.
constexpr std::array<Builder, kJobCount> kBuilders{
    &DishWasher::createScene,  // 1
    &bareJob<2>,               // HouseCleaning
    &bareJob<3>,               // VehicleCleaning
    &bareJob<4>,               // BabyCareView
    &bareJob<5>,               // BabysittingView
    &GiftPakaging::createScene,  // 6
    &GiftDelivery::createScene,  // 7
    &bareJob<8>,               // TaxiDriverView
    &bareJob<9>,               // CafeteriaAttendant
    &hairSalon::createScene,   // 10
    &SpaView::createScene,     // 11
    &HairDesign::createScene,  // 12
    &bareJob<13>,              // MakeUpView
    &bareJob<14>,              // FoodPreparationWorker
    &bareJob<15>,              // FoodCooking
    &bareJob<16>,              // FoodGarnisherWorker
};


}  // namespace

engine::Scene* createJobScene(int job) {
    if (job < 1 || job > kJobCount) return nullptr;
    return kBuilders[std::size_t(job - 1)]();
}

bool startChosenJob() {
    engine::Scene* scene = createJobScene(whichLevel);
    if (!scene) return false;
    engine::runtime().sceneManager().replaceScene(engine::TransitionFade::create(layout::kScreenFadeSeconds, scene));
    return true;
}

}  // namespace job_table
