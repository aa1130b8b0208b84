#pragma once
// Small helpers for the drawing tests: textures made in memory with known colours, and pixel
// comparisons with a tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine_test {

// A premultiplied pixel taken apart.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline Rgba unpack(std::uint32_t p) {
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
}

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Premultiplied pixel of a straight colour.
inline Rgba premultiplied(const engine::Color4B& c) {
    return unpack(engine::premultipliedPixel(c.r, c.g, c.b, c.a));
}

inline ::testing::AssertionResult pixelNear(std::uint32_t actual, const Rgba& expected, int tolerance = 2) {
    const Rgba a = unpack(actual);
    if (std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
        std::abs(a.b - expected.b) <= tolerance && std::abs(a.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << a << ", expected " << expected << " within " << tolerance;
}

// A texture whose texel (x, y) (top row first) has the straight colour colourAt(x, y).
inline engine::Texture* makeTexture(int width, int height, const std::function<engine::Color4B(int, int)>& colourAt) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const engine::Color4B c = colourAt(x, y);
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = engine::premultipliedPixel(c.r, c.g, c.b, c.a);
        }
    return engine::Texture::create("in-memory", width, height, std::move(pixels));
}

inline engine::Texture* solidTexture(int width, int height, const engine::Color4B& colour) {
    return makeTexture(width, height, [&](int, int) { return colour; });
}

// The frame pixel under a design-space point, with the exact-fit mapping of drawScene().
inline std::uint32_t pixelAtDesign(const engine::Renderer& renderer, engine::Size design, engine::Point p) {
    const engine::Point f =
        engine::Renderer::designToFrame(design, renderer.width(), renderer.height()).apply(p);
    return renderer.pixel(int(std::floor(f.x)), int(std::floor(f.y)));
}

inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kYellow{255, 255, 0, 255};
inline constexpr engine::Color4B kOpaqueBlack{0, 0, 0, 255};

}  // namespace engine_test
