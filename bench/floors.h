#pragma once
// The same-run floors that the frame benchmarks divide by, so that a figure taken on a loaded
// machine can still be compared with one taken on a quiet one: for logic, 4,000 plain structs
// whose scale pulses as an action would pulse it; for drawing, one memcpy of a 1024 × 768
// frame. Both are measured in the benchmark's own run, right beside what they divide.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench_floors {

constexpr int kPlainSprites = 4000;
constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 768;

struct PlainSprite {
    float x = 100000, y = 100000, scaleX = 1, scaleY = 1, rotation = 0;
    double elapsed = 0;
};

inline void stepPlainSprites(std::vector<PlainSprite>& sprites) {
    for (PlainSprite& s : sprites) {
        s.elapsed += 1.0 / 60.0;
        const float t = float(s.elapsed - std::floor(s.elapsed));
        s.scaleX = s.scaleY = t < 0.5f ? 1.0f - 0.2f * t : 0.9f + 0.2f * (t - 0.5f);
    }
    benchmark::DoNotOptimize(sprites.data());
    benchmark::ClobberMemory();
}

// Seconds per call of fn, over at least a fifth of a second.
template <class Fn>
double secondsPerCall(Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    int calls = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        fn();
        ++calls;
        elapsed = Clock::now() - start;
    } while (elapsed.count() < 0.2);
    return elapsed.count() / calls;
}

// Microseconds per plain struct loop.
inline double plainLoopMicroseconds() {
    std::vector<PlainSprite> sprites(kPlainSprites);
    return secondsPerCall([&] { stepPlainSprites(sprites); }) * 1e6;
}

// One frame copied whole.
struct FrameCopy {
    explicit FrameCopy(int width = kFrameWidth, int height = kFrameHeight)
        : from(std::size_t(width) * std::size_t(height), 0xFF336699u), to(from.size()) {}
    std::vector<std::uint32_t> from;
    std::vector<std::uint32_t> to;

    void operator()() {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
};

// Seconds per memcpy of a frame (1024 × 768 unless another size is given).
inline double memcpyFloorSeconds(int width = kFrameWidth, int height = kFrameHeight) {
    FrameCopy copy(width, height);
    return secondsPerCall(copy);
}

}  // namespace bench_floors
