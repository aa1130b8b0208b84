// The clipping node as the make-up job's hint window uses it: a sprite stencil with an alpha
// threshold, content shown only where the stencil's alpha is above it.

#include "engine/clipping_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::ClippingNode;
using engine::Color4B;
using engine::Point;
using engine::Sprite;

class ClippingNodeTest : public GameFixture {};

const Color4B kBackground{0, 0, 120, 255};
const Color4B kContent{255, 200, 0, 255};

// A 40 × 40 stencil of four vertical bands with alpha 0, 100, 200 and 255 from left to right.
engine::Texture* bandedStencil() {
    return makeTexture(40, 40, [](int x, int) {
        const std::uint8_t alphas[] = {0, 100, 200, 255};
        return Color4B{255, 255, 255, alphas[x / 10]};
    });
}

// The scene: background, then a clipping node at (100, 100) whose stencil sits at (50, 50) in
// its space (so over design 130..170 × 130..170) and whose content is a full-screen layer.
struct HintWindow {
    engine::Scene* scene;
    ClippingNode* clip;
    Sprite* stencil;
};

HintWindow buildHintWindow(float threshold) {
    HintWindow w;
    w.scene = engine::Scene::create();
    w.scene->addChild(engine::LayerColor::create(kBackground));
    w.stencil = Sprite::createWithTexture(bandedStencil());
    w.stencil->setPosition(50, 50);
    w.clip = ClippingNode::create(w.stencil);
    w.clip->setAlphaThreshold(threshold);
    w.clip->setPosition(100, 100);
    w.clip->addChild(engine::LayerColor::create(kContent));
    w.scene->addChild(w.clip);
    return w;
}

TEST_F(ClippingNodeTest, ContentShowsOnlyWhereTheStencilsAlphaIsAboveTheThreshold) {
    struct Case {
        const char* name;
        float threshold;
        bool shown[4];  // per band: alpha 0, 100, 200, 255
    };
    const Case cases[] = {
        {"threshold 0, as the hint window", 0.0f, {false, true, true, true}},
        {"threshold one half", 0.5f, {false, false, true, true}},
        {"threshold just below one", 0.99f, {false, false, false, true}},
        {"no alpha test", 1.0f, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintWindow w = buildHintWindow(c.threshold);
        for (auto path : {engine::Renderer::Compositing::Automatic, engine::Renderer::Compositing::Own}) {
            engine::Renderer frame(1024, 768);
            frame.setCompositing(path);
            frame.drawScene(w.scene, {1024, 768});
            for (int band = 0; band < 4; ++band) {
                const Point p(130.0f + float(band) * 10.0f + 5.0f, 150.0f);
                EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, p),
                                      premultiplied(c.shown[band] ? kContent : kBackground), 0))
                    << "band " << band;
            }
            // Outside the stencil nothing of the content shows.
            for (const Point p : {Point(125, 150), Point(175, 150), Point(150, 175), Point(150, 125), Point(600, 400)})
                EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, p), premultiplied(kBackground), 0));
        }
    }
}

TEST_F(ClippingNodeTest, StencilFollowsTheClippingNodeAndItsOwnTransform) {
    HintWindow w = buildHintWindow(0.0f);
    w.clip->setPosition(300, 100);    // the window moves with the node: 330..370
    w.stencil->setRotation(180.0f);   // and turns with its stencil: the opaque band is now on the left
    engine::Renderer frame(1024, 768);
    frame.drawScene(w.scene, {1024, 768});
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {335, 150}), premultiplied(kContent), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {365, 150}), premultiplied(kBackground), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {150, 150}), premultiplied(kBackground), 0));
    EXPECT_EQ(w.clip->getChildrenCount(), 1u) << "the stencil is not a child";
}

TEST_F(ClippingNodeTest, NestedClippingNodesShowOnlyWhereBothStencilsPass) {
    HintWindow w = buildHintWindow(0.0f);  // outer window: design 140..170 across (bands 1 to 3)
    // The inner window, with content of its own: a solid 20 × 20 stencil centred at (45, 50)
    // in the inner node, which sits at the outer node's origin: design 135..155 × 140..160.
    Sprite* innerStencil = Sprite::createWithTexture(solidTexture(20, 20, {255, 255, 255, 255}));
    innerStencil->setPosition(45, 50);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    inner->setAlphaThreshold(0.0f);
    inner->addChild(engine::LayerColor::create({255, 0, 0, 255}));
    w.clip->addChild(inner);
    engine::Renderer frame(1024, 768);
    frame.drawScene(w.scene, {1024, 768});
    // The outer stencil passes from design x 140 on.
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {137, 150}), premultiplied(kBackground), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {145, 150}), premultiplied(kRed), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {160, 150}), premultiplied(kContent), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {145, 165}), premultiplied(kContent), 0));
}

// The renderer keeps each stencil's raster between uses and clears only what the last stencil
// drew: a window that moves between frames, or a second window beside the first in the same
// frame, shows nothing where a stencil drew before.
TEST_F(ClippingNodeTest, AReusedFrameForgetsWhereEarlierStencilsDrew) {
    HintWindow w = buildHintWindow(0.0f);
    HintWindow second = buildHintWindow(0.0f);
    second.clip->retain();
    second.clip->removeFromParent();
    second.clip->setPosition(400, 100);  // 430..470, after the first window in the same frame
    w.scene->addChild(second.clip);
    second.clip->release();
    engine::Renderer frame(1024, 768);
    frame.drawScene(w.scene, {1024, 768});
    for (const float x : {155.0f, 455.0f})
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {x, 150}), premultiplied(kContent), 0)) << x;
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {300, 150}), premultiplied(kBackground), 0));

    // The first window moves right by two bands: its clear band 0 now lies where band 2 passed.
    w.clip->setPosition(120, 100);
    second.stencil->setVisible(false);
    frame.drawScene(w.scene, {1024, 768});
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {175, 150}), premultiplied(kContent), 0));
    for (const Point p : {Point(155, 150), Point(145, 150), Point(455, 150)})
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, p), premultiplied(kBackground), 0)) << p.x;
}

TEST_F(ClippingNodeTest, WithoutAStencilTheContentIsNotClipped) {
    engine::Scene* scene = engine::Scene::create();
    ClippingNode* clip = ClippingNode::create();
    clip->addChild(engine::LayerColor::create(kContent));
    scene->addChild(clip);
    engine::Renderer frame(64, 64);
    frame.drawScene(scene, {1024, 768});
    EXPECT_TRUE(pixelNear(frame.pixel(5, 5), premultiplied(kContent), 0));
    EXPECT_TRUE(pixelNear(frame.pixel(60, 60), premultiplied(kContent), 0));
}

TEST_F(ClippingNodeTest, StencilRunsWithTheClippingNode) {
    engine::Scene* scene = startScene();
    Sprite* stencil = Sprite::createWithTexture(bandedStencil());
    const engine::RefPtr<ClippingNode> clip(ClippingNode::create(stencil));  // kept while outside the scene
    stencil->runAction(engine::MoveBy::create(1.0f, Point(10, 0)));
    frames(5);
    EXPECT_EQ(stencil->getPositionX(), 0.0f) << "held while outside the running scene";
    scene->addChild(clip.get());
    EXPECT_TRUE(stencil->isRunning());
    advance(2.0);
    EXPECT_EQ(stencil->getPositionX(), 10.0f);
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
}  // namespace engine_test
