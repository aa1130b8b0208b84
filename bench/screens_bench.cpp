// The game's own screens against the 60-frames-a-second budget: the logic of one frame (a
// runtime step with no renderer attached) and the drawing of one frame at 1024 × 768, for the
// title, the hub, the map (during its cloud intro and after it), dish washing and the
// congratulation popup; and start-up, a first start from the library entry point to the
// splash's first drawn frame. Each frame figure comes with its same-run floor (bench/floors.h)
// and the ratio to it, which is what to compare across machines and loads. Budgets: logic
// 0.2 ms on every screen; drawing 4 ms on the title, the hub and dish washing, 8 ms during the
// map's intro and on the popup; start-up 150 ms.
//
// The game runs on the placeholder asset pack, booted as the host's glue boots it, with a
// fresh writable folder so that every boot is a first start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/floors.h"
#include "bench/game_process.h"
#include "engine/application.h"
#include "engine/event_dispatcher.h"
#include "engine/java_bridge.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/HairDesign.h"
#include "jobs/beauty/MakeUpView.h"
#include "jobs/beauty/MakeUpViewData.h"
#include "jobs/beauty/SpaView.h"
#include "jobs/beauty/SpaViewData.h"
#include "jobs/beauty/hairSalon.h"
#include "jobs/beauty/hairSalonData.h"
#include "jobs/household/BabyCareView.h"
#include "jobs/household/BabysittingView.h"
#include "jobs/household/CafeteriaAttendant.h"
#include "jobs/household/FoodCooking.h"
#include "jobs/household/FoodGarnisherWorker.h"
#include "jobs/household/GiftDelivery.h"
#include "jobs/household/GiftPakaging.h"
#include "jobs/household/TaxiDriverView.h"
#include "jobs/household/VehicleCleaning.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/GameApp.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/screen_factory.h"
#include "shell/stored_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_game::kDesign;
using bench_game::Process;

enum class Screen { Title, Hub, MapIntro, MapAfterIntro, Job, Popup };

// A job's busiest frame: the job started through the job table at a level, then driven by
// `prepare` (taps, time) into the state whose frames are measured. Null prepare: as it opens.
struct JobCase {
    int job;
    int level;
    void (*prepare)(Process& process, JobScene* job);
};

// Jobs' preparations, one function each, named after the job.

enum class Finger { Down, Move, Up };

// One touch event at a point of the job layer's own space, sent as the host sends it, and the
// frame that delivers it.
void fingerOnJob(Process& process, JobScene* job, Finger phase, engine::Point layerPoint) {
    const engine::Point view = process.rt().sceneManager().convertDesignToView(job->convertToWorldSpace(layerPoint));
    engine::EventDispatcher& input = process.rt().eventDispatcher();
    switch (phase) {
        case Finger::Down: input.queueTouchBegan(0, view); break;
        case Finger::Move: input.queueTouchMoved(0, view); break;
        case Finger::Up: input.queueTouchEnded(0, view); break;
    }
    process.frames(1);
}

// A finger put down on the first world point, then moved to the other point and back, one move a
// frame, for as long as the job runs.
void keepFingerMoving(Process& process, JobScene* job, engine::Point first, engine::Point second) {
    engine::Runtime& rt = process.rt();
    rt.eventDispatcher().queueTouchBegan(0, rt.sceneManager().convertDesignToView(first));
    process.frames(1);
    auto moves = std::make_shared<int>(0);
    job->schedule(
        [&rt, first, second, moves](float) {
            const engine::Point to = ++*moves % 2 ? second : first;
            rt.eventDispatcher().queueTouchMoved(0, rt.sceneManager().convertDesignToView(to));
        },
        0, "benchFinger");
    process.frames(2);
}

// A player's tap at a point of the job layer's own space, a frame for the finger down and one
// for the lift.
void tapInJob(Process& process, JobScene* job, engine::Point at) {
    fingerOnJob(process, job, Finger::Down, at);
    fingerOnJob(process, job, Finger::Up, at);
}

// Level 5 once the bin has slid in: every chore's targets on show, ten rings pulsing.
void prepareHouseCleaning(Process& process, JobScene*) { process.frames(120); }

// Level 4 (54 spots) with every spot foamed and pulsing, and the water pipe held still below
// the vehicle, its water spraying.
void prepareVehicleCleaning(Process& process, JobScene* job) {
    auto* wash = static_cast<VehicleCleaning*>(job);
    process.frames(120);  // input comes on
    fingerOnJob(process, job, Finger::Down, wash->tool(vehicle_cleaning::kSoap)->getPosition());
    for (int i = 0; i < wash->spotCount(); ++i) fingerOnJob(process, job, Finger::Move, wash->spotPoint(i));
    fingerOnJob(process, job, Finger::Up, wash->spotPoint(wash->spotCount() - 1));
    process.frames(60);  // past the release hold and the rub sound's busy lock
    fingerOnJob(process, job, Finger::Down, engine::Point(512, 150));
    process.frames(60);
}

// Level 5 as the powder covers the last of the ten drops: ten cloud puffs of 50 large faint
// particles each, for the half second they live (the row measures that many frames).
constexpr int kBabyCareCloudFrames = 30;
void prepareBabyCareView(Process& process, JobScene* job) {
    auto* care = static_cast<BabyCareView*>(job);
    process.frames(120);  // input starts and the tissue is in the slot
    const auto carry = [&](std::initializer_list<engine::Point> places) {
        fingerOnJob(process, care, Finger::Down, baby_care::kSlot);
        engine::Point finger = baby_care::kSlot;
        for (const engine::Point& place : places) {
            finger = engine::Point(place.x, place.y - baby_care::kHoldRaise);
            fingerOnJob(process, care, Finger::Move, finger);
        }
        fingerOnJob(process, care, Finger::Up, finger);
    };
    const auto& d = baby_care::kDrops;
    const std::initializer_list<engine::Point> everyDrop{d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]};
    carry({baby_care::kNoseDust});
    process.frames(180);
    carry({baby_care::kDiaper});
    process.frames(90);
    carry(everyDrop);  // the sponge
    process.frames(90);
    carry(everyDrop);  // the powder
}

// Level 5 as a right answer to 5 + 4 bursts over the board and both groups: three small bursts
// of 50 stars, in the second before the next question (the row measures that second).
constexpr int kBabysittingBurstFrames = 60;
void prepareBabysittingView(Process& process, JobScene* job) {
    auto* sitting = static_cast<BabysittingView*>(job);
    process.frames(120);  // input starts
    const auto tapAnswer = [&] {
        const engine::Point at = sitting->number(sitting->board()->getTag())->getPosition();
        fingerOnJob(process, sitting, Finger::Down, at);
        fingerOnJob(process, sitting, Finger::Up, at);
    };
    // The bursts' three sparkle sounds, then an addition of 8 and 8, which becomes 5 + 4.
    process.rt().random().script({0, 0, 0, 1, 7, 7});
    tapAnswer();
    process.frames(60);
    tapAnswer();
}

// A tap at the centre of the node's bounding box, as the host delivers it, a frame each for
// the finger's down and up.
void tapNode(Process& process, const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Point world = node->getParent()->convertToWorldSpace(engine::Point(box.midX(), box.midY()));
    const engine::Point view = process.rt().sceneManager().convertDesignToView(world);
    process.rt().eventDispatcher().queueTouchBegan(0, view);
    process.frames(1);
    process.rt().eventDispatcher().queueTouchEnded(0, view);
    process.frames(1);
}

// Hair design's busiest frame: a fast finger on the first guide of level 1, back and forth
// between its first two checkpoints (16, 55) and (71, 55) in the guide's space, one move a
// frame. Every frame stamps some fifty brush sprites into the trail and tests the checkpoints;
// the stroke never catches a third one, so it is never judged.
void prepareHairDesign(Process& process, JobScene* job) {
    process.frames(120);  // the first guide is placed and input is on
    engine::Sprite* guide = static_cast<HairDesign*>(job)->hintTool(0);
    const engine::Point first = guide->convertToWorldSpace({16, 55});
    const engine::Point second = guide->convertToWorldSpace({71, 55});
    keepFingerMoving(process, job, first, second);
}

// The hair salon's busiest frame, at level 5: all four foam and drop pools full (4,000 pulsing
// sprites on the hair) and the page-4 blower held over the head, the finger moving a little
// every frame, so that every piece of hair turns and flutters in every frame.
void prepareHairSalon(Process& process, JobScene* job) {
    process.frames(120);  // the panel has slid in and input is on
    auto* salon = static_cast<hairSalon*>(job);
    for (int i = 0; i < hairSalon::kPoolSize; ++i) {
        const engine::Point front = hair_salon::posFrontHair[std::size_t(i % hair_salon::kFrontPieceCount)];
        const engine::Point back = hair_salon::posBackHair[std::size_t(i % hair_salon::kBackPieceCount)];
        const engine::Point below(0, -float(i % 7) * 40);
        salon->addShmpooBubbleFront(front + below, i % hair_salon::kFrontPieceCount);
        salon->addShmpooBubbleBack(back + below, i % hair_salon::kBackPieceCount);
        salon->addShowerDropFront(front + below, i % hair_salon::kFrontPieceCount);
        salon->addShowerDropBack(back + below, i % hair_salon::kBackPieceCount);
    }
    salon->selectedTool = hair_salon::kBlowerPage4;
    const engine::Point first = salon->convertToWorldSpace({680, 560});
    const engine::Point second = salon->convertToWorldSpace({700, 540});
    keepFingerMoving(process, job, first, second);
}

// The spa's shower held still over the face at level 1, once the charcoal mask is rubbed on:
// three droplets leave its head every frame and each lives 0.6 to 0.9 s, so some 150 are in
// flight, landing and counting hits on the water drops. The finger never moves again, so the
// shower's completion (tested on moves) never comes. Its drawing budget is 6 ms, not 4.
void prepareSpaView(Process& process, JobScene* job) {
    auto* spa = static_cast<SpaView*>(job);
    // Tool points of a panel frame, in the job layer's space; the finger 80 below what it holds.
    auto toolCentre = [spa](const engine::Sprite* tool) {
        const engine::Rect box = tool->getBoundingBox();
        return spa->convertToNodeSpace(tool->getParent()->convertToWorldSpace(engine::Point(box.midX(), box.midY())));
    };
    auto below = [](engine::Point held) { return held - spa::kAboveFinger; };
    process.frames(120);  // the panel swung in, input on, page 1's busy second over
    fingerOnJob(process, job, Finger::Down, toolCentre(spa->tool(0)));
    for (const engine::Point& spot : spa::kFaceSpots) fingerOnJob(process, job, Finger::Move, below(spot));
    fingerOnJob(process, job, Finger::Up, below(spa::kFaceSpots.back()));
    process.frames(40);  // the hand back and the shower lit
    fingerOnJob(process, job, Finger::Down, toolCentre(spa->tool(1)));
    fingerOnJob(process, job, Finger::Move, below(spa::kFaceCentre));
    process.frames(60);
}

// Gift delivery at level 5: three boxes delivered, the fourth just dropped on its bubble, so the
// star burst flies while the next bubble pops up and the panel slides open again.
constexpr int kDeliveryFrames = 40;
void prepareGiftDelivery(Process& process, JobScene* job) {
    auto* delivery = static_cast<GiftDelivery*>(job);
    auto touch = [&process](void (engine::EventDispatcher::*queue)(int, engine::Point), engine::Point world) {
        (process.rt().eventDispatcher().*queue)(0, process.rt().sceneManager().convertDesignToView(world));
        process.frames(1);
    };
    process.frames(120);  // input and the first bubble
    for (int delivered = 0; delivered < 4; ++delivered) {
        process.frames(30);  // the panel back open
        const engine::Sprite* box = delivery->box(delivery->wish());
        const engine::Rect rect = box->getBoundingBox();
        touch(&engine::EventDispatcher::queueTouchBegan,
              delivery->panel()->convertToWorldSpace(engine::Point(rect.midX(), rect.midY())));
        const engine::Point bubble = delivery->convertToWorldSpace(delivery->bubble()->getPosition());
        touch(&engine::EventDispatcher::queueTouchMoved, bubble);
        touch(&engine::EventDispatcher::queueTouchEnded, bubble);
    }
}

// Gift packaging at level 5: the fifth of its six boxes just finished, so its cloud puff and
// star burst fly over the decorated box among the spent puffs and bursts of the boxes before.
// Measured over the puff's life (1.2 s at most), not the idle wait for the sixth box's taps.
constexpr int kPuffFrames = 70;
void prepareGiftPakaging(Process& process, JobScene* job) {
    auto* packaging = static_cast<GiftPakaging*>(job);
    for (int box = 1; box < gift_pakaging::boxesAtLevel(5); ++box)
        for (int k = 0; k < packaging->level(); ++k) {
            engine::Sprite* tool = packaging->tool(k);
            for (int wait = 0; wait < 600 && tool->getColor().r != 255; ++wait) process.frames(1);
            tapNode(process, tool);
        }
}

// The make-up job just won at level 5: every button tapped to its target (the panel paged by
// drags), so the big burst, the last tap's sparkles and the pulsing Done button all run, over
// the girl and the full hint window.
void prepareMakeUpView(Process& process, JobScene* job) {
    auto* makeUp = dynamic_cast<MakeUpView*>(job);
    if (!makeUp) return;
    engine::EventDispatcher& events = process.rt().eventDispatcher();
    const engine::SceneManager& scenes = process.rt().sceneManager();
    auto touch = [&](char kind, engine::Point at) {
        const engine::Point view = scenes.convertDesignToView(at);
        if (kind == 'd') events.queueTouchBegan(0, view);
        if (kind == 'm') events.queueTouchMoved(0, view);
        if (kind == 'u') events.queueTouchEnded(0, view);
        process.frames(1);
    };
    process.frames(120);  // input opens, the panel has swung in
    for (int b = 1; b <= make_up::kButtonCount; ++b) {
        while (makeUp->pager()->getCurrentPage() < (b + 1) / 2) {
            touch('d', {150, 700});
            for (int y = 650; y >= 350; y -= 50) touch('m', {150, float(y)});
            touch('u', {150, 350});
            process.frames(20);
        }
        const int wanted = makeUp->target(make_up::kButtons[std::size_t(b - 1)].target);
        engine::Sprite* button = makeUp->button(b);
        for (int taps = 0; button->getTag() != wanted && taps <= make_up::kButtons[std::size_t(b - 1)].lastVariant; ++taps) {
            const engine::Rect box = button->getBoundingBox();
            const engine::Point at = button->getParent()->convertToWorldSpace(engine::Point(box.midX(), box.midY()));
            touch('d', at);
            touch('u', at);
        }
    }
}

// Every customer of level 1 served; measured from the last delivery's end on: the two big
// bursts at once, the boy walking out, the small burst still fading.
void prepareCafeteriaAttendant(Process& process, JobScene* job) {
    auto* cafeteria = static_cast<CafeteriaAttendant*>(job);
    const engine::Sprite* boy = cafeteria->boy();
    const auto playing = [job] { return job->homeButton()->getOpacity() == 255; };
    for (int frame = 0; frame < 60 * 60 && playing(); ++frame) {
        // The next customer waits at the counter once he runs no action and has an order.
        if (boy->getNumberOfRunningActions() > 0 || cafeteria->order() == 0) {
            process.frames(1);
            continue;
        }
        fingerOnJob(process, job, Finger::Down, cafeteria->item(cafeteria->order())->getPosition());
        fingerOnJob(process, job, Finger::Move, engine::Point(494, 540));
        fingerOnJob(process, job, Finger::Up, engine::Point(494, 540));
    }
}

// Level 5 (a 100 s route), 4 s into the drive: the road scrolling, barriers every 2 s and cans
// every 5 s coming down beside the car, which they never reach, for the 29 s until the tank
// runs dry. Every random value is the same, chosen so that the objects' lane, and the lane an
// object moves to when it spawns on another, are never the car's.
constexpr int kTaxiDriveFrames = 25 * 60;
void prepareTaxiDriverView(Process& process, JobScene* job) {
    auto* taxiJob = static_cast<TaxiDriverView*>(job);
    const float carX = taxiJob->car()->getPositionX();
    const auto& lanes = taxiJob->lanes();
    // By the car's lane: lane v % 3, and the (v & 1)-th of the two other lanes when moved.
    const std::uint32_t value = carX == lanes[0] ? 1u : carX == lanes[1] ? 3u : 4u;
    process.rt().random().script(std::vector<std::uint32_t>(2000, value));
    // The drive starts 4 s after the job opens; the job has run its 10 settling frames.
    process.frames(8 * 60 - 10);
}

// Level 5, input open; a food picked and the knife sawing in its cloud, which has filled up.
// The cut lasts 4 s: measured for kSawingFrames frames, it is still sawing at the last one.
constexpr int kSawingFrames = 150;
void prepareFoodPreparationWorker(Process& process, JobScene* job) {
    process.frames(2 * 60);
    tapInJob(process, job, engine::Point(104, 640));
    tapInJob(process, job, engine::Point(656, 424));
    process.frames(60);
}

// Level 5, input open; the first order asks for all ten garnishes (dish 1, five shuffle passes),
// its dish is chosen and every garnish is on it but the order's last, so the order stays open.
void prepareFoodGarnisherWorker(Process& process, JobScene* job) {
    process.rt().random().script({0, 0, 0, 0, 0, 0, 0, 8});  // drawn by the order 1.0 s in
    process.frames(2 * 60);
    auto* garnishing = static_cast<FoodGarnisherWorker*>(job);
    const int dish = garnishing->card()->getTag();
    tapInJob(process, job, garnishing->dishPlate(dish - 1)->getPosition());
    const std::vector<int> order = garnishing->order();
    for (int garnish = 1; garnish <= garnishing->usableGarnishes(); ++garnish) {
        if (garnish == order.back()) continue;
        garnishing->strip().layer()->setPositionX(garnish <= 5 ? -130.0f : -897.0f);
        const engine::Sprite* button = garnishing->strip().item(garnish - 1);
        tapInJob(process, job, button->getPosition() + garnishing->strip().layer()->getPosition());
    }
    process.frames(30);
}

// Food cooking at its busiest: three customers with their bubbles, a dish nobody wishes on the
// plate with its rocking bin, pot B ready, pot A's lid shaking, every ring pulsing. Measured
// while the lid shakes (2.3 s).
constexpr int kShakeFrames = 120;
void prepareFoodCooking(Process& process, JobScene* job) {
    auto* kitchen = static_cast<FoodCooking*>(job);
    // Everybody wishes dish 5, so dish 1 gets the bin.
    process.rt().random().script(std::vector<std::uint32_t>(64, 4));
    process.frames(11 * 60);
    tapNode(process, kitchen->ingredient(0));
    tapNode(process, kitchen->ingredient(1));
    process.frames(140);
    tapNode(process, kitchen->commonIngredient());
    tapNode(process, kitchen->commonIngredient());
    process.frames(140);
    tapNode(process, kitchen->pot(0));
    tapNode(process, kitchen->ingredient(2));
}

// Frames stepped on the screen before measuring begins, and how many measured frames keep it
// in the state named (0: any number; the map's intro ends 5 s after the map opens).
constexpr int kSettleFrames = 10;
constexpr int kIntroFrames = int(LevelMap::kIntroSeconds * 60) - kSettleFrames - 5;

// A booted game past its splash, showing the screen (for Screen::Job, the case's job).
std::unique_ptr<Process> openScreen(Screen screen, const JobCase& jobCase = {1, 1, nullptr}) {
    auto process = std::make_unique<Process>();
    process->boot();
    process->frames(150);  // the splash gives way to the title after 2 s
    engine::SceneManager& scenes = process->rt().sceneManager();
    switch (screen) {
        case Screen::Title: scenes.replaceScene(MainScreen::createScene()); break;
        case Screen::Hub: scenes.replaceScene(DressupView::createScene()); break;
        case Screen::MapIntro: scenes.replaceScene(LevelMap::createScene()); break;
        case Screen::MapAfterIntro: scenes.replaceScene(LevelMap::createScene()); break;
        case Screen::Job:
        case Screen::Popup:
            whichLevel = jobCase.job;
            rewardValue = 50;
            process->rt().settings().setInteger(keys::userLevelAt(jobCase.job), jobCase.level - 1);
            scenes.replaceScene(job_table::createJobScene(jobCase.job));
            break;
    }
    process->frames(screen == Screen::MapAfterIntro ? int(LevelMap::kIntroSeconds * 60) + 30 : kSettleFrames);
    if (screen == Screen::Job && jobCase.prepare) {
        for (engine::Node* child : process->running()->getChildren())
            if (auto* job = dynamic_cast<JobScene*>(child)) {
                jobCase.prepare(*process, job);
                break;
            }
    }
    if (screen == Screen::Popup) {
        // Added as a finished job adds it.
        for (engine::Node* child : process->running()->getChildren())
            if (auto* job = dynamic_cast<JobScene*>(child)) {
                job->addChild(createLayer<CongratulationPopup>(), JobScene::kPopupZOrder);
                break;
            }
        process->frames(kSettleFrames);
    }
    return process;
}

void reportNodes(benchmark::State& state, Process& process) {
    state.counters["nodes"] = double(process.rt().liveNodes());
}

// Logic: whole frame steps, timed one by one, with the plain-loop floor measured beside them.
void logic(benchmark::State& state, Screen screen, const JobCase& jobCase) {
    auto process = openScreen(screen, jobCase);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        process->rt().step(engine::Runtime::kFrameInterval);
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(spent);
        total += spent;
    }
    reportNodes(state, *process);
    const double stepUs = total / double(state.iterations()) * 1e6;
    const double floorUs = bench_floors::plainLoopMicroseconds();
    state.counters["step_us"] = stepUs;
    state.counters["floor_us"] = floorUs;
    state.counters["x_floor"] = stepUs / floorUs;
}

// Drawing: the screen steps between draws (untimed), so that what moves is drawn where it
// moves to; only drawScene is timed, with the memcpy floor measured beside it.
void drawing(benchmark::State& state, Screen screen, const JobCase& jobCase) {
    auto process = openScreen(screen, jobCase);
    engine::Renderer frame(1024, 768);
    std::size_t drawn = 0;
    double total = 0.0;
    for (auto _ : state) {
        process->rt().step(engine::Runtime::kFrameInterval);
        const auto start = Clock::now();
        frame.drawScene(process->running(), kDesign);
        benchmark::DoNotOptimize(frame.pixels().data());
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(spent);
        total += spent;
        drawn = frame.stats().rasterised;
    }
    reportNodes(state, *process);
    const double drawMs = total / double(state.iterations()) * 1e3;
    const double floorMs = bench_floors::memcpyFloorSeconds() * 1e3;
    state.counters["drawn"] = double(drawn);
    state.counters["draw_ms"] = drawMs;
    state.counters["memcpy_ms"] = floorMs;
    state.counters["x_memcpy"] = drawMs / floorMs;
}

struct ScreenCase {
    const char* name;
    Screen screen;
    int iterations;  // 0: let the library choose
    JobCase jobCase{1, 1, nullptr};
};

constexpr ScreenCase kScreens[] = {
    {"Title", Screen::Title, 0},
    {"Hub", Screen::Hub, 0},
    {"MapIntro", Screen::MapIntro, kIntroFrames},
    {"MapAfterIntro", Screen::MapAfterIntro, 0},
    {"DishWashing", Screen::Job, 0, {1, 1, nullptr}},
    {"Popup", Screen::Popup, 0},
    // Jobs, by job number: {"ClassName", Screen::Job, 0, {job, level, &prepareClassName}},
    {"HouseCleaning", Screen::Job, 0, {2, 5, &prepareHouseCleaning}},
    {"VehicleCleaning", Screen::Job, 0, {3, 4, &prepareVehicleCleaning}},
    {"BabyCareView", Screen::Job, kBabyCareCloudFrames, {4, 5, &prepareBabyCareView}},
    {"BabysittingView", Screen::Job, kBabysittingBurstFrames, {5, 5, &prepareBabysittingView}},
    {"GiftPakaging", Screen::Job, kPuffFrames, {6, 5, &prepareGiftPakaging}},
    {"GiftDelivery", Screen::Job, kDeliveryFrames, {7, 5, &prepareGiftDelivery}},
    {"TaxiDriverView", Screen::Job, kTaxiDriveFrames, {8, 5, &prepareTaxiDriverView}},
    // The end lasts 60 frames before the popup comes.
    {"CafeteriaAttendant", Screen::Job, 55, {9, 1, &prepareCafeteriaAttendant}},
    {"SpaView", Screen::Job, 0, {11, 1, &prepareSpaView}},
    {"HairDesign", Screen::Job, 0, {12, 1, &prepareHairDesign}},
    {"hairSalon", Screen::Job, 0, {10, 5, &prepareHairSalon}},
    // 100 frames: all of them within the 2.0 s of the win's big burst.
    {"MakeUpView", Screen::Job, 100, {13, 5, &prepareMakeUpView}},
    {"FoodPreparationWorker", Screen::Job, kSawingFrames, {14, 5, &prepareFoodPreparationWorker}},
    {"FoodGarnisherWorker", Screen::Job, 0, {16, 5, &prepareFoodGarnisherWorker}},
    {"FoodCooking", Screen::Job, kShakeFrames, {15, 5, &prepareFoodCooking}},
};

// Building a job's scene, as the job table builds it when the map starts the job (budget: the
// salon, with its 4,000 pool sprites, at most 10 ms). The scene is released untimed.
void BM_JobBuild(benchmark::State& state, int job) {
    Process process;
    process.boot();
    process.frames(150);
    whichLevel = job;
    process.rt().settings().setInteger(keys::userLevelAt(job), 4);
    for (auto _ : state) {
        const auto start = Clock::now();
        engine::Scene* scene = job_table::createJobScene(job);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(scene);
        process.rt().autoreleasePool().drain();
    }
}

// Start-up of a first start: library entry point, window, launch with its first flushes, and
// the splash's first frame drawn. Making the runtime and the folder is the host's part and is
// not timed. The argument picks the writable folder: 0 on disk (the real figure, with the
// flushes' syncs), 1 in memory (what the start costs apart from waiting for the disk).
void BM_StartUpToFirstSplashFrame(benchmark::State& state) {
    const char* base = state.range(0) == 0 ? "/tmp" : "/dev/shm";
    std::ptrdiff_t flushes = 0;
    for (auto _ : state) {
        Process process(base);
        const auto start = Clock::now();
        process.boot();
        process.rt().attachRenderer();
        process.rt().step(engine::Runtime::kFrameInterval);
        benchmark::DoNotOptimize(process.rt().renderer()->pixels().data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const auto& log = process.rt().settings().writeLog();
        flushes = std::count_if(log.begin(), log.end(),
                                [](const engine::SettingsWrite& w) { return w.kind == engine::SettingsWrite::Kind::Flush; });
    }
    state.counters["flushes"] = double(flushes);
}

// The taxi's drive step alone (the job's per-frame update), in the frames of the TaxiDriverView
// row; target 0.1 ms. The update is taken out of the runtime's step and called by hand once
// after each (untimed) step, so the game sees one drive step a frame as it would.
void BM_TaxiDriveStep(benchmark::State& state) {
    auto process = openScreen(Screen::Job, {8, 5, &prepareTaxiDriverView});
    TaxiDriverView* job = nullptr;
    for (engine::Node* child : process->running()->getChildren())
        if (auto* taxiJob = dynamic_cast<TaxiDriverView*>(child)) job = taxiJob;
    if (!job || !job->isUpdateScheduled()) {
        state.SkipWithError("the taxi is not driving");
        return;
    }
    job->unscheduleUpdate();
    for (auto _ : state) {
        process->rt().step(engine::Runtime::kFrameInterval);
        const auto start = Clock::now();
        job->update(engine::Runtime::kFrameInterval);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["children"] = double(job->getChildrenCount());
    // 1 when a run ended (a crash or an empty tank) before the last measured frame.
    state.counters["failed"] = job->replayButton()->getNumberOfRunningActions() > 0 ? 1.0 : 0.0;
}

const bool kRegistered = [] {
    for (const ScreenCase& c : kScreens) {
        const Screen screen = c.screen;
        const JobCase jobCase = c.jobCase;
        auto* l = benchmark::RegisterBenchmark((std::string("BM_Logic/") + c.name).c_str(),
                                               [screen, jobCase](benchmark::State& state) { logic(state, screen, jobCase); });
        auto* d = benchmark::RegisterBenchmark((std::string("BM_Drawing/") + c.name).c_str(),
                                               [screen, jobCase](benchmark::State& state) { drawing(state, screen, jobCase); });
        for (auto* b : {l, d}) {
            b->UseManualTime();
            if (c.iterations > 0) b->Iterations(c.iterations);
        }
        l->Unit(benchmark::kMicrosecond);
        d->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_JobBuild/hairSalon", [](benchmark::State& state) { BM_JobBuild(state, 10); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TaxiDriveStep", BM_TaxiDriveStep)
        ->UseManualTime()
        ->Iterations(kTaxiDriveFrames)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StartUpToFirstSplashFrame", BM_StartUpToFirstSplashFrame)
        ->ArgName("in_memory")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
