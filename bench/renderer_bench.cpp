// Drawing one 1024 × 768 frame of a typical screen, against the floor of copying the whole
// frame once with memcpy; the cost that 4,000 sprites parked off screen add; unrotated sprites
// on whole pixels, at fractions of a pixel and scaled; a 1280-wide background squeezed onto the
// frame, as the banner squeeze draws every screen's; and the two large transformed sprites
// of the game: the popup's rotating rays at scale 3 and the map's clouds at scale 20. The
// figures are taken with the automatic choice of compositing and with each path forced, so the
// choice can be checked against the numbers. Run with --benchmark_repetitions on a quiet
// machine: other load moves these figures by tens of percent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

#include "bench/floors.h"
#include "engine/color.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

using engine::Renderer;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const engine::Size kDesign(kWidth, kHeight);

engine::Texture* makeTexture(int w, int h, std::uint32_t (*texel)(int, int, int, int)) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = texel(x, y, w, h);
    return engine::Texture::create("bench", w, h, std::move(pixels));
}

// An opaque picture with photo-like variation (what a decoded JPEG background is).
std::uint32_t photoTexel(int x, int y, int, int) {
    const auto r = std::uint8_t(128 + 100 * std::sin(x * 0.013) * std::cos(y * 0.021));
    const auto g = std::uint8_t((x * 7 + y * 3) & 0xFF);
    const auto b = std::uint8_t((x ^ y) & 0xFF);
    return engine::premultipliedPixel(r, g, b, 255);
}

// A round item with a soft edge and a transparent surround (a typical game sprite).
std::uint32_t itemTexel(int x, int y, int w, int h) {
    const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double a = std::clamp((0.5 - d) * 12.0, 0.0, 1.0);
    return engine::premultipliedPixel(std::uint8_t(200 - x % 50), std::uint8_t(80 + y % 100), 60, std::uint8_t(a * 255));
}

// Rays: alternating opaque and transparent wedges.
std::uint32_t rayTexel(int x, int y, int w, int h) {
    const double angle = std::atan2(y - h / 2.0, x - w / 2.0);
    constexpr double kPi = std::numbers::pi;
    const bool ray = std::fmod(angle + 4.0 * kPi, kPi / 8.0) < kPi / 16.0;
    return ray ? engine::premultipliedPixel(255, 230, 120, 200) : 0u;
}

// A blurry soft dot (clouds and particles).
std::uint32_t softTexel(int x, int y, int w, int h) {
    const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
    const double a = std::exp(-(dx * dx + dy * dy) * 18.0);
    return engine::premultipliedPixel(255, 255, 255, std::uint8_t(a * 255));
}

Renderer::Compositing compositingArg(const benchmark::State& state) {
    return static_cast<Renderer::Compositing>(state.range(0));
}

void compositingArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("compositing");
    for (auto c : {Renderer::Compositing::Automatic, Renderer::Compositing::Pixman, Renderer::Compositing::Own})
        b->Arg(static_cast<int>(c));
    b->Unit(benchmark::kMillisecond);
}

using bench_floors::memcpyFloorSeconds;
using bench_floors::secondsPerCall;

// The typical screen: a full-screen background, 60 sprites (some turned, some scaled), a
// label and a burst of 100 additive particles in flight.
struct TypicalScreen {
    engine::Runtime runtime{engine::Size(kWidth, kHeight)};
    engine::Scene* scene = nullptr;
    bool hasLabel = false;
    int particles = 0;

    TypicalScreen() {
        engine::Runtime::setCurrent(&runtime);
        scene = engine::Scene::create();
        runtime.sceneManager().runWithScene(scene);

        engine::Sprite* background = engine::Sprite::createWithTexture(makeTexture(kWidth, kHeight, photoTexel));
        background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(background);

        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(60, kWidth - 60), down(60, kHeight - 60);
        engine::Texture* items[] = {makeTexture(96, 96, itemTexel), makeTexture(128, 80, itemTexel),
                                    makeTexture(64, 64, itemTexel)};
        for (int i = 0; i < 60; ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(items[i % 3]);
            sprite->setPosition(across(random), down(random));
            if (i % 6 == 1) sprite->setRotation(float(i * 17));
            if (i % 6 == 2) sprite->setScale(1.3f);
            if (i % 10 == 3) sprite->setOpacity(160);
            scene->addChild(sprite, 1);
        }

        const std::filesystem::path fonts("/usr/share/fonts/truetype/dejavu");
        if (std::filesystem::exists(fonts / "DejaVuSans.ttf")) {
            runtime.fileSystem().setSearchPaths({fonts.string()});
            engine::Label* label = engine::Label::createWithTTF("Coins 12345", "DejaVuSans.ttf", 40);
            label->setPosition(850, 720);
            scene->addChild(label, 2);
            hasLabel = true;
        } else {
            engine::Sprite* stand = engine::Sprite::createWithTexture(makeTexture(240, 48, itemTexel));
            stand->setPosition(850, 720);
            scene->addChild(stand, 2);
        }

        engine::ParticleSystem* burst = engine::ParticleSystem::createWithTotalParticles(100);
        burst->setTexture(makeTexture(32, 32, softTexel));
        burst->setBlendFunc(engine::kBlendAdditive);
        burst->setDuration(0.2f);
        burst->setEmissionRate(500);
        burst->setLife(1.0f);
        burst->setSpeed(200);
        burst->setSpeedVar(80);
        burst->setAngleVar(180);
        burst->setStartSize(40);
        burst->setEndSize(10);
        burst->setStartSpinVar(180);
        burst->setStartColor({1.0f, 0.8f, 0.3f, 1.0f});
        burst->setEndColor({1.0f, 0.3f, 0.1f, 0.5f});
        burst->setPosition(512, 384);
        scene->addChild(burst, 3);
        for (int i = 0; i < 15; ++i) runtime.step();  // the burst is out and in flight
        particles = int(burst->getParticleCount());
    }
    ~TypicalScreen() { engine::Runtime::setCurrent(nullptr); }

    void parkSprites(int count) {
        engine::Texture* texture = makeTexture(96, 96, itemTexel);
        for (int i = 0; i < count; ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(100000, 100000);
            scene->addChild(sprite, 1);
        }
        runtime.step();
    }
};

void BM_TypicalFrame(benchmark::State& state) {
    TypicalScreen screen;
    Renderer frame(kWidth, kHeight);
    frame.setCompositing(compositingArg(state));
    const double floor = memcpyFloorSeconds();
    const double perFrame = secondsPerCall([&] { frame.drawScene(screen.scene, kDesign); });
    for (auto _ : state) {
        frame.drawScene(screen.scene, kDesign);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.counters["memcpy_ms"] = floor * 1e3;
    state.counters["x_memcpy"] = perFrame / floor;
    state.counters["drawn"] = double(frame.stats().rasterised);
    state.counters["particles"] = screen.particles;
    state.counters["label"] = screen.hasLabel ? 1 : 0;
}
BENCHMARK(BM_TypicalFrame)->Apply(compositingArgs);

// The floor on its own.
void BM_FrameMemcpy(benchmark::State& state) {
    bench_floors::FrameCopy copy;
    for (auto _ : state) copy();
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

// The same frame with 4,000 more sprites parked at (100000, 100000), as in the salon;
// added_ms is what they add over the frame without them.
void BM_TypicalFrameWithParkedSprites(benchmark::State& state) {
    TypicalScreen screen;
    Renderer frame(kWidth, kHeight);
    frame.setCompositing(compositingArg(state));
    const double without = secondsPerCall([&] { frame.drawScene(screen.scene, kDesign); });
    screen.parkSprites(4000);
    const double with = secondsPerCall([&] { frame.drawScene(screen.scene, kDesign); });
    for (auto _ : state) {
        frame.drawScene(screen.scene, kDesign);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.counters["added_ms"] = (with - without) * 1e3;
    state.counters["culled"] = double(frame.stats().culled);
}
BENCHMARK(BM_TypicalFrameWithParkedSprites)->Apply(compositingArgs);

// 50 unrotated 96 × 96 sprites placed on whole pixels (the one case the automatic choice gives
// pixman), moved by a fraction of a pixel, or scaled by 1.3.
void BM_FiftyUnrotatedSprites(benchmark::State& state) {
    engine::Runtime runtime{engine::Size(kWidth, kHeight)};
    engine::Runtime::setCurrent(&runtime);
    {
        engine::Texture* texture = makeTexture(96, 96, itemTexel);
        texture->retain();
        const int kind = int(state.range(0));
        std::mt19937 random(11);
        std::uniform_real_distribution<float> across(60, kWidth - 60), down(60, kHeight - 60);
        std::vector<engine::Rect> places;
        for (int i = 0; i < 50; ++i) {
            float x = across(random), y = down(random);
            if (kind == 0) x = std::round(x), y = std::round(y);
            const float side = kind == 2 ? 96.0f * 1.3f : 96.0f;
            places.emplace_back(x - side / 2, y - side / 2, side, side);
        }
        Renderer frame(kWidth, kHeight);
        frame.setCompositing(static_cast<Renderer::Compositing>(state.range(1)));
        const engine::AffineTransform toFrame = Renderer::designToFrame(kDesign, kWidth, kHeight);
        for (auto _ : state) {
            for (const engine::Rect& place : places)
                frame.drawTexture(*texture, engine::Rect(0, 0, 96, 96), place, toFrame, engine::kWhite3B, 255,
                                  engine::kBlendPremultiplied);
            benchmark::DoNotOptimize(frame.pixels().data());
        }
        texture->release();
    }
    runtime.autoreleasePool().drain();
    engine::Runtime::setCurrent(nullptr);
}
BENCHMARK(BM_FiftyUnrotatedSprites)
    ->ArgNames({"placed", "compositing"})
    ->ArgsProduct({{0, 1, 2}, {static_cast<int>(Renderer::Compositing::Pixman), static_cast<int>(Renderer::Compositing::Own)}})
    ->Unit(benchmark::kMillisecond);

// A 1280 × 768 photo squeezed to 0.8 across onto the whole frame, its rows on texel rows.
void BM_SqueezedBackground(benchmark::State& state) {
    engine::Runtime runtime{engine::Size(kWidth, kHeight)};
    engine::Runtime::setCurrent(&runtime);
    {
        engine::Texture* texture = makeTexture(1280, kHeight, photoTexel);
        texture->retain();
        Renderer frame(kWidth, kHeight);
        frame.setCompositing(compositingArg(state));
        const engine::AffineTransform toFrame = Renderer::designToFrame(kDesign, kWidth, kHeight);
        for (auto _ : state) {
            frame.drawTexture(*texture, engine::Rect(0, 0, 1280, kHeight), engine::Rect(0, 0, kWidth, kHeight),
                              toFrame, engine::kWhite3B, 255, engine::kBlendPremultiplied);
            benchmark::DoNotOptimize(frame.pixels().data());
        }
        texture->release();
    }
    runtime.autoreleasePool().drain();
    engine::Runtime::setCurrent(nullptr);
}
BENCHMARK(BM_SqueezedBackground)->Apply(compositingArgs);

// One large sprite over a full frame, turned a little further each frame.
void drawLargeSprite(benchmark::State& state, engine::Texture* (*make)(), float scale, float turnPerFrame) {
    engine::Runtime runtime{engine::Size(kWidth, kHeight)};
    engine::Runtime::setCurrent(&runtime);
    {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(make());
        sprite->setPosition(512, 384);
        sprite->setScale(scale);
        sprite->setBlendFunc(engine::kBlendPremultiplied);
        Renderer frame(kWidth, kHeight);
        frame.setCompositing(compositingArg(state));
        const engine::AffineTransform toFrame = Renderer::designToFrame(kDesign, kWidth, kHeight);
        float angle = 0.0f;
        for (auto _ : state) {
            frame.clear({0, 0, 0, 255});
            sprite->setRotation(angle);
            angle += turnPerFrame;
            sprite->visit(frame, toFrame);
            benchmark::DoNotOptimize(frame.pixels().data());
        }
    }
    runtime.autoreleasePool().drain();
    engine::Runtime::setCurrent(nullptr);
}

engine::Texture* rays() { return makeTexture(512, 512, rayTexel); }
engine::Texture* cloud() { return makeTexture(64, 64, softTexel); }

void BM_RaysRotatingAtScale3(benchmark::State& state) { drawLargeSprite(state, rays, 3.0f, 1.5f); }
BENCHMARK(BM_RaysRotatingAtScale3)->Apply(compositingArgs);

void BM_CloudAtScale20(benchmark::State& state) { drawLargeSprite(state, cloud, 20.0f, 0.0f); }
BENCHMARK(BM_CloudAtScale20)->Apply(compositingArgs);

void BM_CloudRotatingAtScale20(benchmark::State& state) { drawLargeSprite(state, cloud, 20.0f, 2.0f); }
BENCHMARK(BM_CloudRotatingAtScale20)->Apply(compositingArgs);

// A clear alone, which every frame above includes.
void BM_Clear(benchmark::State& state) {
    Renderer frame(kWidth, kHeight);
    for (auto _ : state) {
        frame.clear({0, 0, 0, 255});
        benchmark::DoNotOptimize(frame.pixels().data());
    }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);

}  // namespace
