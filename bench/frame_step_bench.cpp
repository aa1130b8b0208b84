// One frame step of a salon-shaped tree, against a floor of plain struct updates, and the
// cost of inserting and removing thousands of children.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench/floors.h"
#include "engine/actions_composite.h"
#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

constexpr int kParkedSprites = 4000;
constexpr int kOtherNodes = 300;

// A scene like the hair salon: ~300 ordinary nodes and 4,000 pool sprites parked far off
// screen, each pulsing forever between two scales.
struct SalonShapedTree {
    engine::Runtime runtime;
    engine::Scene* scene;

    SalonShapedTree() {
        engine::Runtime::setCurrent(&runtime);
        scene = engine::Scene::create();
        runtime.sceneManager().runWithScene(scene);
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        for (int i = 0; i < kOtherNodes; ++i) {
            engine::Sprite* sprite = engine::Sprite::create();
            sprite->setPosition(float(i), float(i));
            layer->addChild(sprite, i % 4);
        }
        for (int i = 0; i < kParkedSprites; ++i) {
            engine::Sprite* sprite = engine::Sprite::create();
            sprite->setPosition(100000, 100000);
            layer->addChild(sprite, 5);
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.5f, 1.0f))));
        }
        runtime.step();
    }
    ~SalonShapedTree() { engine::Runtime::setCurrent(nullptr); }
};

// The floor: the same number of scale updates on plain structs, measured in the same run.
using bench_floors::PlainSprite;
using bench_floors::stepPlainSprites;
static_assert(bench_floors::kPlainSprites == kParkedSprites);
double floorMicroseconds() { return bench_floors::plainLoopMicroseconds(); }

void BM_FloorPlainScaleLoop(benchmark::State& state) {
    std::vector<PlainSprite> sprites(kParkedSprites);
    for (auto _ : state) stepPlainSprites(sprites);
}

// Reports the step, the floor measured beside it, and their ratio.
void BM_FrameStepSalonShapedTree(benchmark::State& state) {
    SalonShapedTree tree;
    for (auto _ : state) tree.runtime.step();
    state.counters["nodes"] = double(tree.runtime.liveNodes());
    const double floorUs = floorMicroseconds();
    state.counters["floor_us"] = floorUs;
    state.counters["step_us"] = benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate |
                                                                                         benchmark::Counter::kInvert);
    state.counters["floor_ratio"] =
        benchmark::Counter(double(state.iterations()) * 1e-6 * floorUs,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStepSalonShapedTree)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FloorPlainScaleLoop)->Unit(benchmark::kMicrosecond);

// Inserting n children into one node and removing them again, in arrival or random order.
void insertAndRemove(benchmark::State& state, bool randomOrder) {
    engine::Runtime runtime;
    engine::Runtime::setCurrent(&runtime);
    const auto n = std::size_t(state.range(0));
    std::vector<engine::Node*> children;
    for (std::size_t i = 0; i < n; ++i) {
        engine::Node* child = engine::Node::create();
        child->retain();
        children.push_back(child);
    }
    runtime.step();
    std::vector<engine::Node*> removeOrder = children;
    if (randomOrder) std::shuffle(removeOrder.begin(), removeOrder.end(), std::mt19937(7));
    engine::Node* parent = engine::Node::create();
    parent->retain();
    for (auto _ : state) {
        for (engine::Node* child : children) parent->addChild(child, 0);
        for (engine::Node* child : removeOrder) parent->removeChild(child, true);
        benchmark::DoNotOptimize(parent->getChildrenCount());
    }
    state.SetComplexityN(state.range(0));
    parent->release();
    for (engine::Node* child : children) child->release();
    engine::Runtime::setCurrent(nullptr);
}

void BM_ChildrenInsertRemoveArrivalOrder(benchmark::State& state) { insertAndRemove(state, false); }
void BM_ChildrenInsertRemoveRandomOrder(benchmark::State& state) { insertAndRemove(state, true); }
BENCHMARK(BM_ChildrenInsertRemoveArrivalOrder)->Arg(1000)->Arg(4000)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChildrenInsertRemoveRandomOrder)->Arg(1000)->Arg(4000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
