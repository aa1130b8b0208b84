// The label and particle parts of a typical frame: re-laying the hub's coin counter and the
// popup's reward, one update of a star burst of 100, and drawing a label and that burst into a
// 1024 × 768 frame, against the same frame with an empty scene (clear only) as the floor.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/texture.h"

namespace {

// The pack's TrueType font is a copy of this one (package fonts-dejavu-core).
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct World {
    engine::Runtime runtime;
    engine::Scene* scene;

    World() {
        engine::Runtime::setCurrent(&runtime);
        scene = engine::Scene::create();
        runtime.sceneManager().runWithScene(scene);
    }
    ~World() { engine::Runtime::setCurrent(nullptr); }

    // A soft 32 × 32 star stand-in.
    static engine::Texture* starTexture() {
        std::vector<std::uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
                const std::uint32_t a = d < 256 ? std::uint32_t(255 - d) : 0;
                pixels[std::size_t(y * 32 + x)] = a << 24 | a << 16 | a << 8 | a;
            }
        return engine::Texture::create("star", 32, 32, std::move(pixels));
    }

    // The big burst as the game's helper makes it, run until its pool is in steady state.
    engine::ParticleSystem* addBurst() {
        engine::ParticleSystem* burst = engine::ParticleSystem::createSun(100);
        burst->setPosition(512, 384);
        burst->setPosVar(engine::Point(500, 800));
        burst->setTexture(starTexture());
        const engine::Color4F white{1, 1, 1, 1};
        burst->setStartColor(white);
        burst->setStartColorVar(white);
        burst->setEndColor(white);
        burst->setEndColorVar(white);
        burst->setStartSpinVar(180);
        burst->setEndSpinVar(180);
        burst->setDuration(engine::ParticleSystem::kDurationInfinity);
        scene->addChild(burst, 1000);
        for (int i = 0; i < 90; ++i) runtime.step();
        return burst;
    }
};

void BM_LabelRelayoutCoinCounter(benchmark::State& state) {
    World world;
    engine::Label* coins = engine::Label::createWithTTF("0", kFont, 30);
    coins->enableShadow(engine::Color4B{0, 0, 0, 255}, engine::Size(2, -3), 2);
    world.scene->addChild(coins);
    int value = 100;
    for (auto _ : state) {
        coins->setString(std::to_string(value++));
        benchmark::DoNotOptimize(coins->getTexture());
        world.runtime.autoreleasePool().drain();  // as the end of every frame does
    }
}
BENCHMARK(BM_LabelRelayoutCoinCounter)->Unit(benchmark::kMicrosecond);

void BM_LabelRelayoutReward150(benchmark::State& state) {
    World world;
    engine::Label* reward = engine::Label::createWithTTF("0", kFont, 150);
    reward->enableGlow(engine::Color4B{255, 255, 255, 255});
    world.scene->addChild(reward);
    int value = 70;
    for (auto _ : state) {
        reward->setString(std::to_string(value++));
        benchmark::DoNotOptimize(reward->getTexture());
        world.runtime.autoreleasePool().drain();
    }
}
BENCHMARK(BM_LabelRelayoutReward150)->Unit(benchmark::kMicrosecond);

void BM_ParticleBurst100Update(benchmark::State& state) {
    World world;
    engine::ParticleSystem* burst = world.addBurst();
    for (auto _ : state) burst->update(float(engine::Runtime::kFrameInterval));
    state.counters["particles"] = burst->getParticleCount();
}
BENCHMARK(BM_ParticleBurst100Update)->Unit(benchmark::kMicrosecond);

void BM_FrameEmptyScene(benchmark::State& state) {
    World world;
    engine::Renderer renderer(1024, 768);
    for (auto _ : state) {
        renderer.drawScene(world.scene, engine::Size(1024, 768));
        benchmark::DoNotOptimize(renderer.pixels().data());
    }
}
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_FrameLabelAndBurst100(benchmark::State& state) {
    World world;
    engine::Label* label = engine::Label::createWithTTF("12345", kFont, 30);
    label->setPosition(900, 700);
    world.scene->addChild(label);
    engine::ParticleSystem* burst = world.addBurst();
    engine::Renderer renderer(1024, 768);
    for (auto _ : state) {
        renderer.drawScene(world.scene, engine::Size(1024, 768));
        benchmark::DoNotOptimize(renderer.pixels().data());
    }
    state.counters["particles"] = burst->getParticleCount();
}
BENCHMARK(BM_FrameLabelAndBurst100)->Unit(benchmark::kMicrosecond);

}  // namespace
