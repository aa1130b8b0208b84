// The renderer's own sampling against a plain reference: every covered pixel must be the
// bilinear sample of its centre, clamped to the source rectangle, tinted and blended "over",
// whichever of the scanline code's ways (unrotated with per-column tables, rotated eight
// pixels at a time, and their tails) the draw takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/sprite.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::AffineTransform;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Renderer;

constexpr int kFrameW = 161;  // odd, so spans end in every kind of tail
constexpr int kFrameH = 120;
constexpr Color4B kBackground{30, 60, 90, 255};

// An atlas whose image is the rectangle at (8, 6), 32 × 24: a gentle gradient with partial
// alpha. Its neighbours are a loud magenta that must never bleed in.
const Rect kImage(8, 6, 32, 24);
constexpr int kAtlasW = 48, kAtlasH = 40;

Color4B atlasTexel(int x, int y) {
    const int ix = x - int(kImage.origin.x), iy = y - int(kImage.origin.y);
    if (ix < 0 || iy < 0 || ix >= int(kImage.size.width) || iy >= int(kImage.size.height)) return {255, 0, 255, 255};
    return {std::uint8_t(40 + ix * 5), std::uint8_t(200 - iy * 6), std::uint8_t(90 + (ix + iy) * 2),
            std::uint8_t(140 + iy * 4)};
}

struct Draw {
    AffineTransform nodeToFrame;  // the image's node space (dest = (0, 0, 32, 24)) onto the frame
    bool flipX = false, flipY = false;
    Color3B color = engine::kWhite3B;
    std::uint8_t opacity = 255;
};

// Design space is the frame, y up: the image is scaled about its centre, turned, and its centre
// put at (cx, cy).
AffineTransform placed(float cx, float cy, float scaleX, float scaleY, float degrees) {
    const AffineTransform toFrame = Renderer::designToFrame(engine::Size(kFrameW, kFrameH), kFrameW, kFrameH);
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const AffineTransform turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    const AffineTransform scale{scaleX, 0, 0, scaleY, 0, 0};
    return toFrame * AffineTransform::translation(cx, cy) * turn * scale *
           AffineTransform::translation(-kImage.size.width / 2, -kImage.size.height / 2);
}

// What the contract in renderer.h gives at frame pixel (x, y); covered is false where the
// pixel's centre is outside the quad, and uncertain where it lies too close to the edge to tell.
struct Expected {
    bool covered = false, uncertain = false;
    double r = 0, g = 0, b = 0, a = 0;
};

Expected reference(const Draw& d, const std::vector<std::uint32_t>& atlas, int x, int y) {
    // unit square -> frame, inverted by hand in double.
    const AffineTransform& t = d.nodeToFrame;
    const double w = kImage.size.width, h = kImage.size.height;
    const double a = t.a * w, b = t.b * w, c = t.c * h, dd = t.d * h, tx = t.tx, ty = t.ty;
    const double det = a * dd - b * c;
    const double px = x + 0.5 - tx, py = y + 0.5 - ty;
    const double u = (dd * px - c * py) / det, v = (-b * px + a * py) / det;
    Expected e;
    constexpr double kNear = 1e-3;
    e.uncertain = std::abs(u) < kNear || std::abs(u - 1) < kNear || std::abs(v) < kNear || std::abs(v - 1) < kNear;
    e.covered = u >= 0 && u < 1 && v >= 0 && v < 1;
    if (!e.covered) return e;
    const double sx = kImage.origin.x, sy = kImage.origin.y;
    const double texX = d.flipX ? sx + w - u * w : sx + u * w;
    const double texY = d.flipY ? sy + v * h : sy + h - v * h;
    const int xmin = int(sx), xmax = int(sx + w) - 1, ymin = int(sy), ymax = int(sy + h) - 1;
    const double cx = std::clamp(texX - 0.5, double(xmin), double(xmax));
    const double cy = std::clamp(texY - 0.5, double(ymin), double(ymax));
    const int x0 = std::min(int(std::floor(cx)), xmax - 1), y0 = std::min(int(std::floor(cy)), ymax - 1);
    const double fx = cx - x0, fy = cy - y0;
    auto channel = [&](int shift) {
        auto at = [&](int i, int j) { return double((atlas[std::size_t(j * kAtlasW + i)] >> shift) & 0xFF); };
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
               (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    };
    const double o = d.opacity / 255.0;
    e.a = channel(24) * o;
    e.r = channel(16) * d.color.r / 255.0 * o;
    e.g = channel(8) * d.color.g / 255.0 * o;
    e.b = channel(0) * d.color.b / 255.0 * o;
    // Premultiplied "over" onto the opaque background.
    const double keep = 1 - e.a / 255.0;
    e.r += kBackground.r * keep, e.g += kBackground.g * keep, e.b += kBackground.b * keep;
    e.a += 255 * keep;
    return e;
}

class RendererSamplingTest : public GameFixture {};

TEST_F(RendererSamplingTest, OwnPathMatchesTheReferenceSample) {
    struct Case {
        const char* name;
        Draw draw;
        Rect clip;  // frame pixels; empty for none
    };
    const Case cases[] = {
        {"squeezed across, rows on texel rows", {placed(60, 60, 0.8f, 1.0f, 0)}, {}},
        {"squeezed across at a fraction", {placed(60.3f, 59.6f, 0.8f, 1.0f, 0)}, {}},
        {"minified both ways", {placed(50.4f, 40.7f, 0.6f, 0.7f, 0)}, {}},
        {"magnified", {placed(80.2f, 60.6f, 3.3f, 2.6f, 0)}, {}},
        {"negative scale", {placed(80.5f, 60, -1.5f, 1.0f, 0)}, {}},
        {"flipped and squeezed", {placed(70, 60, 0.8f, 1.0f, 0), true}, {}},
        {"flipped, unscaled, at a fraction", {placed(70.3f, 60.2f, 1.0f, 1.0f, 0), true, true}, {}},
        {"tinted and faded, scaled", {placed(75.1f, 58.3f, 1.7f, 1.2f, 0), false, false, {200, 120, 60}, 170}, {}},
        {"clipped on the left and top", {placed(80, 60, 2.0f, 2.0f, 0)}, Rect(61.5f, 40, 90, 70)},
        {"rotated and magnified by 3", {placed(80.3f, 60.1f, 3.0f, 3.0f, 20)}, {}},
        {"rotated and minified", {placed(60, 50, 0.6f, 0.6f, 65)}, {}},
        {"rotated, flipped, squeezed", {placed(80, 60, 2.2f, 1.8f, 200), false, true}, {}},
        {"rotated and tinted", {placed(80, 60, 2.5f, 2.5f, -35), true, false, {90, 255, 180}, 200}, {}},
    };
    engine::Texture* atlas = makeTexture(kAtlasW, kAtlasH, atlasTexel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer frame(kFrameW, kFrameH);
        frame.setCompositing(Renderer::Compositing::Own);
        frame.clear(kBackground);
        const bool clipped = c.clip.size.width > 0;
        if (clipped) frame.pushClipRect(c.clip);
        frame.drawTexture(*atlas, kImage, Rect(0, 0, kImage.size.width, kImage.size.height), c.draw.nodeToFrame,
                          c.draw.color, c.draw.opacity, engine::kBlendPremultiplied, c.draw.flipX, c.draw.flipY);
        if (clipped) frame.popClip();
        int covered = 0, wrong = 0;
        std::string first;
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) {
                Expected e = reference(c.draw, atlas->pixels(), x, y);
                if (e.uncertain) continue;
                if (clipped && !(x + 0.5 >= c.clip.minX() && x + 0.5 < c.clip.maxX() && y + 0.5 >= c.clip.minY() &&
                                 y + 0.5 < c.clip.maxY()))
                    e.covered = false;
                const Rgba want = e.covered ? Rgba{int(std::lround(e.r)), int(std::lround(e.g)), int(std::lround(e.b)),
                                                   int(std::lround(e.a))}
                                            : premultiplied(kBackground);
                covered += e.covered ? 1 : 0;
                if (!pixelNear(frame.pixel(x, y), want, e.covered ? 2 : 0)) {
                    if (wrong++ == 0)
                        first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                std::string(pixelNear(frame.pixel(x, y), want, 2).message());
                }
            }
        EXPECT_GT(covered, 200);
        EXPECT_EQ(wrong, 0) << "of " << covered << " covered pixels; first " << first;
    }
}

// Under a stencil the spans are cut into runs; each run must be drawn as the same pixels of
// the unstencilled draw, and nothing outside them.
TEST_F(RendererSamplingTest, StencilRunsMatchTheUnstencilledDraw) {
    engine::Texture* atlas = makeTexture(kAtlasW, kAtlasH, atlasTexel);
    const AffineTransform toFrame = Renderer::designToFrame(engine::Size(kFrameW, kFrameH), kFrameW, kFrameH);
    // A turned bar: its runs start and end at different columns on every row.
    engine::Sprite* stencil = engine::Sprite::createWithTexture(solidTexture(16, 120, {255, 255, 255, 255}));
    stencil->setPosition(80, 60);
    stencil->setRotation(25);
    Renderer mask(kFrameW, kFrameH);
    mask.clear({0, 0, 0, 0});
    stencil->visit(mask, toFrame);

    for (const AffineTransform& place : {placed(80.2f, 60, 0.8f, 1.0f, 0), placed(80.3f, 60.4f, 3.0f, 2.0f, 0),
                                         placed(80, 60, 3.0f, 3.0f, 15)}) {
        auto draw = [&](bool stencilled) {
            Renderer frame(kFrameW, kFrameH);
            frame.setCompositing(Renderer::Compositing::Own);
            frame.clear(kBackground);
            if (stencilled) frame.pushStencil(stencil, toFrame, 1.0f);
            frame.drawTexture(*atlas, kImage, Rect(0, 0, kImage.size.width, kImage.size.height), place,
                              engine::kWhite3B, 255, engine::kBlendPremultiplied);
            if (stencilled) frame.popStencil();
            return frame.pixels();
        };
        const std::vector<std::uint32_t> whole = draw(false), cut = draw(true);
        const std::uint32_t background = engine::premultipliedPixel(kBackground.r, kBackground.g, kBackground.b, 255);
        int passing = 0, wrong = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const bool pass = (mask.pixels()[i] >> 24) != 0;
            passing += pass ? 1 : 0;
            // A run starting further along steps its sample positions from there: a weight may
            // round the other way.
            wrong += (pass ? !pixelNear(cut[i], unpack(whole[i]), 1) : cut[i] != background) ? 1 : 0;
        }
        EXPECT_GT(passing, 500);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace engine_test
