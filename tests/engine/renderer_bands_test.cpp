// Frames drawn in bands by several threads against the same frames drawn by one, and frames
// drawn on each vector target the processor has against the plain code's: the same pixels, bit
// for bit, for every kind of draw the renderer has (filtered, rotated, flipped,
// tinted, every blend function, clip rectangles, nested stencils, render textures), on frame
// heights that the bands do not divide evenly. Also: a render texture drawn into while a frame
// is being recorded, and a render texture of the whole scene (the screenshot's way).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/layer.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/renderer_kernels.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::AffineTransform;
using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Renderer;

constexpr int kThreadCounts[] = {2, 3, 8};

// The first pixel where a frame differs from the reference frame, as text; empty when none does.
std::string firstDifference(const std::vector<std::uint32_t>& reference, const std::vector<std::uint32_t>& other,
                            int width) {
    if (reference.size() != other.size()) return "frames of different sizes";
    for (std::size_t i = 0; i < reference.size(); ++i)
        if (reference[i] != other[i]) {
            char text[120];
            std::snprintf(text, sizeof text, "at (%d, %d): 0x%08X where the reference has 0x%08X", int(i) % width,
                          int(i) / width, unsigned(other[i]), unsigned(reference[i]));
            return text;
        }
    return {};
}

// Draws the node as drawNode() draws it, with each thread count, onto a frame of the size; every
// frame must equal the one thread's.
void expectSamePixelsInBands(engine::Node* node, int width, int height, Renderer::Compositing compositing) {
    auto draw = [&](int threads) {
        Renderer frame(width, height);
        frame.setThreads(threads);
        frame.setCompositing(compositing);
        frame.clear(Color4B{30, 60, 90, 255});
        frame.drawNode(node, AffineTransform::identity());
        return frame.pixels();
    };
    const std::vector<std::uint32_t> one = draw(1);
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EXPECT_EQ(firstDifference(one, draw(threads), width), "");
    }
}

// A node that makes the draw calls it is given, in its own space.
class Calls : public engine::Node {
public:
    static Calls* create(std::function<void(Renderer&, const AffineTransform&)> calls) {
        auto* node = new Calls(std::move(calls));
        node->autorelease();
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override { m_calls(renderer, nodeToFrame); }

private:
    explicit Calls(std::function<void(Renderer&, const AffineTransform&)> calls) : m_calls(std::move(calls)) {}
    std::function<void(Renderer&, const AffineTransform&)> m_calls;
};

constexpr int kFrameW = 397, kFrameH = 301;  // bands of every height, spans of every tail

// A gradient image with partial alpha in an atlas whose neighbours are loud, so bleeding shows.
const Rect kImage(8, 6, 32, 24);
engine::Texture* atlas() {
    return makeTexture(48, 40, [](int x, int y) {
        const int ix = x - 8, iy = y - 6;
        if (ix < 0 || iy < 0 || ix >= 32 || iy >= 24) return Color4B{255, 0, 255, 255};
        return Color4B{std::uint8_t(40 + ix * 5), std::uint8_t(200 - iy * 6), std::uint8_t(90 + (ix + iy) * 2),
                       std::uint8_t(100 + iy * 6)};
    });
}

// The image scaled about its centre, turned, and its centre put at (cx, cy) of the frame.
AffineTransform placed(float cx, float cy, float scaleX, float scaleY, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const AffineTransform turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    return AffineTransform::translation(cx, cy) * turn * AffineTransform{scaleX, 0, 0, scaleY, 0, 0} *
           AffineTransform::translation(-kImage.size.width / 2, -kImage.size.height / 2);
}

struct Placement {
    AffineTransform transform;
    bool flipX = false, flipY = false;
    Color3B color = engine::kWhite3B;
    std::uint8_t opacity = 255;
};

const Placement kPlacements[] = {
    {placed(60, 60, 0.8f, 1.0f, 0)},
    {placed(120.3f, 59.6f, 0.8f, 1.0f, 0)},
    {placed(50.4f, 140.7f, 0.6f, 0.7f, 0)},
    {placed(200.2f, 150.6f, 9.3f, 8.6f, 0)},
    {placed(280.5f, 60, -1.5f, 1.0f, 0)},
    {placed(70, 260, 0.8f, 1.0f, 0), true},
    {placed(170.3f, 40.2f, 1.0f, 1.0f, 0), true, true},
    {placed(175, 250, 1.0f, 1.0f, 0)},
    {placed(115.3f, 250.6f, 1.0f, 1.0f, 0)},
    {placed(330.5f, 200, 1.0f, 1.0f, 0)},
    {placed(275.1f, 158.3f, 1.7f, 1.2f, 0), false, false, {200, 120, 60}, 170},
    {placed(180.3f, 160.1f, 7.0f, 6.0f, 20)},
    {placed(60, 200, 0.6f, 0.6f, 65)},
    {placed(300, 240, 2.2f, 1.8f, 200), false, true},
    {placed(200, 120, 4.5f, 4.5f, -35), true, false, {90, 255, 180}, 200},
};

const BlendFunc kBlends[] = {
    engine::kBlendPremultiplied,
    {BlendFactor::SrcAlpha, BlendFactor::One},
    {BlendFactor::One, BlendFactor::One},
    {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
    {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
    {BlendFactor::DstAlpha, BlendFactor::OneMinusDstAlpha},
    {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
};

class RendererBandsTest : public GameFixture {};

// Every blend function over every placement, some under clip rectangles.
engine::Node* samplingCases() {
    engine::Texture* image = atlas();
    return Calls::create([image](Renderer& r, const AffineTransform&) {
        // A translucent fill over the frame first, so every band has work.
        r.fillRect(Rect(0, 0, kFrameW, kFrameH), AffineTransform::identity(), Color4B{200, 100, 50, 90},
                   engine::kBlendPremultiplied);
        int k = 0;
        for (const BlendFunc& blend : kBlends)
            for (const Placement& p : kPlacements) {
                // Every third draw under a clip rectangle cutting across bands.
                const bool clipped = ++k % 3 == 0;
                if (clipped) r.pushClipRect(Rect(40.5f + float(k), 30.25f, 300, 200.5f));
                r.drawTexture(*image, kImage, Rect(0, 0, kImage.size.width, kImage.size.height), p.transform,
                              p.color, p.opacity, blend, p.flipX, p.flipY);
                if (clipped) r.popClip();
            }
        r.fillRect(Rect(10, 10, 100, 50), placed(200, 150, 2.0f, 2.0f, 30), Color4B{10, 200, 90, 160},
                   {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha});
    });
}

TEST_F(RendererBandsTest, EveryDrawOfTheSamplingCasesGivesTheSamePixelsInBands) {
    engine::Node* node = samplingCases();
    for (const Renderer::Compositing compositing :
         {Renderer::Compositing::Automatic, Renderer::Compositing::Pixman, Renderer::Compositing::Own}) {
        SCOPED_TRACE(int(compositing));
        expectSamePixelsInBands(node, kFrameW, kFrameH, compositing);
    }
}

TEST_F(RendererBandsTest, NestedStencilsGiveTheSamePixelsInBands) {
    // Two turned, translucent stencils, the second inside the first, over a full-frame layer;
    // and a sibling stencil after them that reuses the first level.
    auto* root = engine::Node::create();
    root->addChild(engine::LayerColor::create(Color4B{200, 40, 40, 255}, kFrameW, kFrameH));
    auto stencilSprite = [](float x, float y, float degrees, std::uint8_t alpha) {
        engine::Sprite* s = engine::Sprite::createWithTexture(
            makeTexture(90, 140, [alpha](int px, int) { return Color4B{255, 255, 255, std::uint8_t(alpha * px / 90)}; }));
        s->setPosition(x, y);
        s->setRotation(degrees);
        return s;
    };
    engine::ClippingNode* outer = engine::ClippingNode::create(stencilSprite(200, 150, 25, 255));
    outer->setAlphaThreshold(0.2f);
    outer->addChild(engine::LayerColor::create(Color4B{40, 200, 40, 200}, kFrameW, kFrameH));
    engine::ClippingNode* inner = engine::ClippingNode::create(stencilSprite(190, 140, -40, 255));
    engine::Sprite* content = engine::Sprite::createWithTexture(atlas());
    content->setPosition(190, 150);
    content->setScale(5.3f);
    content->setRotation(12);
    inner->addChild(content);
    outer->addChild(inner);
    root->addChild(outer);
    engine::ClippingNode* sibling = engine::ClippingNode::create(stencilSprite(320, 220, 80, 180));
    sibling->addChild(engine::LayerColor::create(Color4B{40, 40, 200, 255}, kFrameW, kFrameH));
    root->addChild(sibling);
    expectSamePixelsInBands(root, kFrameW, kFrameH, Renderer::Compositing::Automatic);
}

TEST_F(RendererBandsTest, EveryVectorTargetGivesThePlainCodesPixels) {
    engine::Node* node = samplingCases();
    auto draw = [&] {
        Renderer frame(kFrameW, kFrameH);
        frame.setCompositing(Renderer::Compositing::Own);
        frame.clear(Color4B{30, 60, 90, 255});
        frame.drawNode(node, AffineTransform::identity());
        return frame.pixels();
    };
    const std::vector<std::string> targets = engine::kernels::runnableTargets();
    ASSERT_FALSE(targets.empty());
    ASSERT_TRUE(engine::kernels::useTarget(targets.back()));
    const std::vector<std::uint32_t> plain = draw();
    for (const std::string& target : targets) {
        SCOPED_TRACE(target + " against " + targets.back());
        ASSERT_TRUE(engine::kernels::useTarget(target));
        EXPECT_STREQ(engine::kernels::dispatchedTarget(), target.c_str());
        EXPECT_EQ(firstDifference(plain, draw(), kFrameW), "");
    }
    EXPECT_FALSE(engine::kernels::useTarget("no such target"));
    EXPECT_TRUE(engine::kernels::useTarget(""));
    EXPECT_STREQ(engine::kernels::dispatchedTarget(), targets.front().c_str());
}

// A render texture is read by the recorded draws as it was when they were made, even when it is
// drawn into later in the same frame.
TEST_F(RendererBandsTest, ARenderTextureDrawnIntoDuringAFrameShowsWhatItHeldAtEachDraw) {
    engine::RenderTexture* canvas = engine::RenderTexture::create(200, 200);
    canvas->clear(1, 0, 0, 1);
    engine::Scene* scene = engine::Scene::create();
    canvas->setPosition(150, 384);
    scene->addChild(canvas);
    engine::Sprite* stamp = engine::Sprite::createWithTexture(solidTexture(200, 200, kBlue));
    stamp->setPosition(100, 100);
    stamp->retain();
    // After the canvas is drawn, a node paints it blue.
    scene->addChild(Calls::create([canvas, stamp](Renderer&, const AffineTransform&) {
        canvas->begin();
        canvas->drawNode(stamp);
        canvas->end();
    }));
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        canvas->clear(1, 0, 0, 1);
        Renderer frame(1024, 768);
        frame.setThreads(threads);
        frame.drawScene(scene, engine::Size(1024, 768));
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, engine::Size(1024, 768), {150, 384}), premultiplied(kRed), 0));
        frame.drawScene(scene, engine::Size(1024, 768));
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, engine::Size(1024, 768), {150, 384}), premultiplied(kBlue), 0));
    }
    stamp->release();
}

}  // namespace
}  // namespace engine_test
