// Frame times of played sequences, as a player meets them: every frame of the sequence drawn in
// turn, so that the slow frames (a burst's first moments, a popup arriving, a fade) are counted,
// not hidden in a mean. For each sequence and window size: the median, the 99th percentile and
// the slowest frame's drawing time, with the memcpy floor of a frame of that size and the
// median's ratio to it, and a hash of every frame's pixels (the same before and after a change
// that must not change them). The budget holds for every frame: 1/60 s at most, and the screens'
// own budgets (4 ms, 8 ms during the map's intro and on the popup) at 1024 × 768. Each is
// drawn with 1, 2, 4 and 8 threads (Renderer::setThreads).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench/floors.h"
#include "bench/game_process.h"
#include "engine/renderer.h"
#include "engine/transition_fade.h"
#include "jobs/JobScene.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/helpers.h"
#include "shell/job_table.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench_game::kDesign;
using bench_game::Process;

enum class Sequence { MapIntro, JobEnd, HubAfterSwitch, DishWashingWithHint };

struct SequenceCase {
    const char* name;
    Sequence sequence;
    int frames;
};

constexpr SequenceCase kSequences[] = {
    {"MapIntro", Sequence::MapIntro, int(LevelMap::kIntroSeconds * 60)},
    // The large burst, the popup 1.0 s later and its first 3 s.
    {"JobEnd", Sequence::JobEnd, 60 + 180},
    // The 1.0 s fade from the title and the hub's first 2 s.
    {"HubAfterSwitch", Sequence::HubAfterSwitch, 60 + 120},
    // Dish washing as it opens, its hint ring pulsing on the first piece.
    {"DishWashingWithHint", Sequence::DishWashingWithHint, 180},
};

struct WindowSize {
    int width, height;
};
constexpr WindowSize kSizes[] = {{1024, 768}, {1920, 1080}, {2048, 1536}};
constexpr int kThreadCounts[] = {1, 2, 4, 8};

JobScene* runningJob(Process& process) {
    for (engine::Node* child : process.running()->getChildren())
        if (auto* job = dynamic_cast<JobScene*>(child)) return job;
    return nullptr;
}

// A booted game past its splash, at the first frame of the sequence.
std::unique_ptr<Process> startSequence(Sequence sequence, WindowSize size) {
    auto process = std::make_unique<Process>("/tmp", engine::Size(float(size.width), float(size.height)));
    process->boot();
    process->frames(150);  // the splash gives way to the title after 2 s
    engine::SceneManager& scenes = process->rt().sceneManager();
    switch (sequence) {
        case Sequence::MapIntro: scenes.replaceScene(LevelMap::createScene()); break;
        case Sequence::HubAfterSwitch:
            scenes.replaceScene(MainScreen::createScene());
            process->frames(2);
            scenes.replaceScene(engine::TransitionFade::create(layout::kScreenFadeSeconds, DressupView::createScene()));
            break;
        case Sequence::JobEnd:
        case Sequence::DishWashingWithHint:
            whichLevel = 1;
            rewardValue = 50;
            scenes.replaceScene(job_table::createJobScene(1));
            break;
    }
    process->frames(1);
    if (sequence == Sequence::JobEnd) {
        // As a finished job ends: the burst now, the popup a second later.
        if (JobScene* job = runningJob(*process)) setParticle(job, layout::screenCentre(), true);
    }
    return process;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(fraction * double(values.size() - 1) + 0.5));
    return values[at];
}

// One iteration plays the whole sequence from a fresh boot; only the drawing of each frame is
// timed.
void playSequence(benchmark::State& state, SequenceCase sequence, WindowSize size, int threads) {
    std::vector<double> frameMs;
    std::uint32_t hash = 2166136261u;
    bool hashed = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto process = startSequence(sequence.sequence, size);
        engine::Renderer frame(size.width, size.height);
        frame.setThreads(threads);
        state.ResumeTiming();
        double total = 0.0;
        for (int i = 0; i < sequence.frames; ++i) {
            if (sequence.sequence == Sequence::JobEnd && i == 60)
                if (JobScene* job = runningJob(*process))
                    job->addChild(createLayer<CongratulationPopup>(), JobScene::kPopupZOrder);
            process->rt().step(engine::Runtime::kFrameInterval);
            const auto start = Clock::now();
            frame.drawScene(process->running(), kDesign);
            benchmark::DoNotOptimize(frame.pixels().data());
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            total += spent;
            frameMs.push_back(spent * 1e3);
            if (!hashed)
                for (const std::uint32_t p : frame.pixels()) hash = (hash ^ p) * 16777619u;
        }
        hashed = true;
        state.SetIterationTime(total);
    }
    const double floorMs = bench_floors::memcpyFloorSeconds(size.width, size.height) * 1e3;
    const double median = percentile(frameMs, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
    state.counters["max_ms"] = percentile(frameMs, 1.0);
    state.counters["memcpy_ms"] = floorMs;
    state.counters["x_memcpy"] = median / floorMs;
    state.counters["pixels_hash"] = double(hash);
}

const bool kRegistered = [] {
    for (const SequenceCase& sequence : kSequences)
        for (const WindowSize& size : kSizes)
            for (const int threads : kThreadCounts) {
                const std::string name = std::string("BM_FrameTimes/") + sequence.name + "/" +
                                         std::to_string(size.width) + "x" + std::to_string(size.height) +
                                         "/threads:" + std::to_string(threads);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [sequence, size, threads](benchmark::State& state) {
                                                 playSequence(state, sequence, size, threads);
                                             })
                    ->UseManualTime()
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

}  // namespace
