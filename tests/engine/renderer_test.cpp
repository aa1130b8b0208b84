// The software renderer as the scene and the node kinds drive it: where things land, how
// opacity, colour and blend functions combine, drawing order, clipping, culling, and the
// runtime's frame step and on-demand drawing.

#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/sprite.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Sprite;

// 20 × 10 with a colour per quadrant, so that flips and turns show: top left red, top right
// blue, bottom left green, bottom right yellow.
engine::Texture* quadrantTexture() {
    // Texel rows count from the top here, so y < 5 is the upper half. On screen y runs up, which
    // is why the probes for red and blue have the larger design y. The four flat colours differ,
    // so a flip or turn cannot pass for another one.
    return makeTexture(20, 10, [](int x, int y) {
        if (y < 5) return x < 10 ? kRed : kBlue;
        return x < 10 ? kGreen : kYellow;
    });
}

class RendererTest : public GameFixture {};

// What a probe should find, named by colour so the case tables stay readable; expected() turns it
// into the pixel to compare with.
enum class Seen { Red, Blue, Green, Yellow, Background };

// Frame pixels are premultiplied, so the straight colour constants are converted before they are
// compared. The switch has no default label, which lets a compiler that checks enum switches point
// out an enumerator without a case; the last return only serves values outside the enum.
Rgba expected(Seen seen) {
    switch (seen) {
        case Seen::Red: return premultiplied(kRed);
        case Seen::Blue: return premultiplied(kBlue);
        case Seen::Green: return premultiplied(kGreen);
        case Seen::Yellow: return premultiplied(kYellow);
        // A frame starts as opaque black, so this is what shows wherever no node has drawn.
        case Seen::Background: return premultiplied(kOpaqueBlack);
    }
    return {};
}

// A place in design space, with y running up, and the colour the finished frame must have there.
// The design size of the case maps it to a frame pixel.
struct Probe {
    Point design;
    Seen seen;
};

// One row of the placement table. The window gives the frame its size in pixels, while probes and
// node positions are in design units; the two differ only in the case that tests stretching.
struct PlacementCase {
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // it must be unique and hold only letters, digits or underscores.
    std::string name;
    Size window;
    Size design;
    // Runs once the sprite is already a child of the scene, so a case may move it under another
    // parent as well as place it.
    std::function<void(engine::Scene*, Sprite*)> setUp;
    std::vector<Probe> probes;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public GameFixture, public ::testing::WithParamInterface<PlacementCase> {
protected:
    // The window size has to be known when the base fixture is built. GoogleTest sets the
    // parameter before it constructs the test object, so GetParam() can already be read here.
    PlacementTest() : GameFixture(GetParam().window) {}
};

// Draws the quadrant sprite as the case sets it up and compares single pixels. The probes lie away
// from the seams between quadrants, where filtering mixes colours, so the match can be exact, with
// a tolerance of 0.
TEST_P(PlacementTest, SpriteLandsWhereItsTransformSays) {
    const PlacementCase& c = GetParam();
    // Where design and window are equal the fixture's own view is enough. Otherwise an exact fit
    // view is put in place before the scene starts, so that the whole frame is drawn with the
    // stretch.
    if (c.design != c.window) {
        engine::WindowView* view = engine::WindowView::create("placement");
        view->setDesignResolutionSize(c.design.width, c.design.height, engine::ResolutionPolicy::ExactFit);
        rt().sceneManager().setView(view);
    }
    engine::Scene* scene = startScene();
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    scene->addChild(sprite);
    c.setUp(scene, sprite);
    const Renderer& frame = rt().renderNow();
    // Checked with ASSERT before the probes, because a frame of another size would map the design
    // points to other pixels and make the probe failures misleading.
    ASSERT_EQ(frame.width(), int(c.window.width));
    ASSERT_EQ(frame.height(), int(c.window.height));
    for (const Probe& probe : c.probes)
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, c.design, probe.design), expected(probe.seen), 0))
            << "at design point (" << probe.design.x << ", " << probe.design.y << ")";
}

// Serves as window and design size in the table, and as the design size in later tests that draw
// into a 1024 × 768 frame. Those frames and this constant must change together, or the probes read
// the wrong pixels.
const Size kLandscape(1024, 768);
const Size kPortrait(768, 1024);

// The rows are built when GoogleTest registers the tests, before any fixture and its runtime
// exist. Nodes and textures are therefore made only in the test body or inside the setUp lambdas,
// which run later; a row must not create them directly.
INSTANTIATE_TEST_SUITE_P(
    Renderer, PlacementTest,
    ::testing::Values(
        PlacementCase{"Landscape", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) { s->setPosition(100, 700); },
                      {{{95, 702}, Seen::Red},
                       {{105, 702}, Seen::Blue},
                       {{95, 698}, Seen::Green},
                       {{105, 698}, Seen::Yellow},
                       {{100, 693}, Seen::Background},
                       {{112, 700}, Seen::Background}}},
        PlacementCase{"Portrait", kPortrait, kPortrait,
                      [](engine::Scene*, Sprite* s) { s->setPosition(700, 1000); },
                      {{{695, 1002}, Seen::Red},
                       {{705, 998}, Seen::Yellow},
                       {{700, 1008}, Seen::Background},
                       {{688, 1000}, Seen::Background}}},
        // Exact fit stretches each axis on its own: 1280 / 1024 across, 800 / 768 down.
        PlacementCase{"StretchedToAWiderWindow", Size(1280, 800), kLandscape,
                      [](engine::Scene*, Sprite* s) { s->setPosition(512, 384); },
                      {{{504, 387}, Seen::Red},
                       {{520, 381}, Seen::Yellow},
                       {{524, 384}, Seen::Background}}},
        // The banner squeeze: scale y 0.9 about the scene's top centre puts design y 100 at
        // 768 − 0.9 × 668 = 166.8.
        PlacementCase{"BannerSqueeze", kLandscape, kLandscape,
                      [](engine::Scene* scene, Sprite* s) {
                          s->setPosition(512, 100);
                          // The squeeze also shrinks the sprite from 10 to 9 units high, so it
                          // covers y 162.3 to 171.3 around 166.8. The probes at 169 and 164.5 fall
                          // in its upper and lower halves, and its unsqueezed place at y 100 must
                          // be empty.
                          scene->setScaleY(0.9f);
                      },
                      {{{507, 169}, Seen::Red},
                       {{517, 164.5f}, Seen::Yellow},
                       {{512, 100}, Seen::Background}}},
        PlacementCase{"AnchorAtBottomLeft", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          // With the anchor at its corner the sprite covers x 10 to 30 and y 10 to
                          // 20. The probe at (9, 15) is one unit left of it and would be covered
                          // if the anchor were still the centre.
                          s->setAnchorPoint(Point(0, 0));
                          s->setPosition(10, 10);
                      },
                      {{{12, 18}, Seen::Red}, {{28, 12}, Seen::Yellow}, {{9, 15}, Seen::Background}}},
        PlacementCase{"ScaledTwice", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          s->setPosition(500, 400);
                          // Twice 20 × 10 about the centre covers x 480 to 520 and y 390 to 410.
                          // The two background probes lie only two units outside, so a scale
                          // slightly too large fails too.
                          s->setScale(2.0f);
                      },
                      {{{482, 408}, Seen::Red},
                       {{518, 392}, Seen::Yellow},
                       {{522, 400}, Seen::Background},
                       {{500, 412}, Seen::Background}}},
        // Clockwise: the image's left half turns up, its top half to the right.
        PlacementCase{"RotatedQuarterTurn", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          s->setPosition(300, 300);
                          // After the turn the sprite covers x 295 to 305 and y 290 to 310. The
                          // probe at (308, 300) lies inside the unturned sprite but outside the
                          // turned one.
                          s->setRotation(90.0f);
                      },
                      {{{302, 305}, Seen::Red},
                       {{298, 305}, Seen::Green},
                       {{302, 295}, Seen::Blue},
                       {{298, 295}, Seen::Yellow},
                       {{308, 300}, Seen::Background}}},
        PlacementCase{"MirroredByNegativeScale", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          s->setPosition(300, 300);
                          // The mirror line runs through the anchor, here the centre, so the
                          // sprite still covers x 290 to 310 and only its left and right halves
                          // change places.
                          s->setScaleX(-1.0f);
                      },
                      {{{295, 302}, Seen::Blue}, {{305, 302}, Seen::Red}, {{305, 298}, Seen::Green}}},
        PlacementCase{"FlippedX", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          s->setPosition(300, 300);
                          // Shows the same quadrants as a scale x of −1, but the flip acts on the
                          // image and not on the node's transform, a difference the case with a
                          // child below depends on.
                          s->setFlippedX(true);
                      },
                      {{{295, 302}, Seen::Blue}, {{305, 298}, Seen::Green}}},
        PlacementCase{"FlippedY", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          s->setPosition(300, 300);
                          s->setFlippedY(true);
                      },
                      {{{295, 302}, Seen::Green}, {{305, 298}, Seen::Blue}}},
        // A flip mirrors the image only: the child keeps its place.
        PlacementCase{"FlipLeavesChildrenAlone", kLandscape, kLandscape,
                      [](engine::Scene*, Sprite* s) {
                          s->setPosition(300, 300);
                          s->setFlippedX(true);
                          Sprite* child = Sprite::createWithTexture(quadrantTexture());
                          // The parent's box starts at (290, 295), so the child's centre lands at
                          // (330, 300). Were the flip part of the transform, the child would be
                          // mirrored to the parent's left and both probes would find background.
                          child->setPosition(40, 5);  // centred 30 units right of the parent's centre
                          s->addChild(child);
                      },
                      {{{325, 302}, Seen::Red}, {{335, 298}, Seen::Yellow}}},
        PlacementCase{"InsideAMovedAndScaledParent", kLandscape, kLandscape,
                      [](engine::Scene* scene, Sprite* s) {
                          engine::Node* parent = engine::Node::create();
                          parent->setPosition(200, 100);
                          parent->setScale(0.5f);
                          scene->addChild(parent);
                          // Holds a reference over the move, so the sprite's life does not depend
                          // on a parent while it has none. The release below balances it once the
                          // new parent has the sprite.
                          s->retain();
                          s->removeFromParent();
                          parent->addChild(s);
                          s->release();
                          // Half scale applies to the position too: 200 + 0.5 × 100 = 250 and 100
                          // + 0.5 × 100 = 150. The sprite then covers x 245 to 255, so the probe
                          // at x 256 is just outside.
                          s->setPosition(100, 100);  // lands at (250, 150), 10 × 5
                      },
                      {{{247, 151.5f}, Seen::Red},
                       {{253, 148.5f}, Seen::Yellow},
                       {{256, 150}, Seen::Background}}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return param.param.name; });

// ---- Opacity and colour

TEST_F(RendererTest, OpacityAndColourScaleTheSource) {
    // The expected value is the premultiplied frame pixel. For half opacity over white, red is 200
    // × 128 / 255 ≈ 100 from the sprite plus 255 × 127 / 255 = 127 from the background, which
    // makes 227.
    struct Case {
        const char* name;
        Color3B color;
        std::uint8_t opacity;
        Color4B background;
        Rgba expected;
    };
    // The texel is opaque (200, 100, 40). Colour multiplies RGB, opacity all four channels,
    // then the sprite is drawn over the background.
    const Case cases[] = {
        {"untouched", {255, 255, 255}, 255, {0, 0, 0, 255}, {200, 100, 40, 255}},
        {"half opacity over black", {255, 255, 255}, 128, {0, 0, 0, 255}, {100, 50, 20, 255}},
        {"half opacity over white", {255, 255, 255}, 128, {255, 255, 255, 255}, {227, 177, 147, 255}},
        {"tinted orange", {255, 128, 0}, 255, {0, 0, 0, 255}, {200, 50, 0, 255}},
        {"tinted and half opaque over white", {255, 128, 0}, 128, {255, 255, 255, 255}, {227, 152, 127, 255}},
        {"invisible by opacity", {255, 255, 255}, 0, {10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene and frame for each case keep the cases independent. The scene is handed
        // straight to drawScene, so neither the scene manager nor the runtime's frame step takes
        // part.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(c.background));
        Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, {200, 100, 40, 255}));
        // The 8 × 8 sprite covers 46 to 54 on both axes, so the probe at its centre is clear of
        // its edges.
        sprite->setPosition(50, 50);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        scene->addChild(sprite);
        Renderer frame(1024, 768);
        frame.drawScene(scene, kLandscape);
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {50, 50}), c.expected));
    }
}

// ---- Blend functions, through both compositing paths and for textures and fills alike.

TEST_F(RendererTest, BlendFunctionsGiveTheExpectedPixel) {
    // Each channel, alpha included, is source × first factor + destination × second factor on
    // premultiplied values, held at 255. For additive the half red 128 is weighted by its alpha
    // once more, 128 × 128 / 255 ≈ 64, and alpha 64 + 255 stays at 255.
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B source;       // straight
        Color4B destination;  // straight
        Rgba expected;        // premultiplied
    };
    using F = BlendFactor;
    const Case cases[] = {
        // The half-red source is premultiplied (128, 0, 0, 128).
        {"premultiplied normal", engine::kBlendPremultiplied, {255, 0, 0, 128}, {0, 0, 200, 255}, {128, 0, 100, 255}},
        {"additive", engine::kBlendAdditive, {255, 0, 0, 128}, {0, 0, 200, 255}, {64, 0, 200, 255}},
        {"one, one", {F::One, F::One}, {255, 0, 0, 128}, {0, 100, 200, 255}, {128, 100, 200, 255}},
        {"one, one saturates", {F::One, F::One}, {255, 0, 0, 255}, {200, 0, 0, 255}, {255, 0, 0, 255}},
        {"zero, one minus source alpha darkens", {F::Zero, F::OneMinusSrcAlpha}, {255, 255, 255, 128},
         {0, 100, 200, 255}, {0, 50, 100, 127}},
        {"source alpha, one minus source alpha", {F::SrcAlpha, F::OneMinusSrcAlpha}, {255, 0, 0, 128},
         {0, 0, 200, 255}, {64, 0, 100, 191}},
        {"normal over a transparent target", engine::kBlendPremultiplied, {0, 255, 0, 128}, {0, 0, 0, 0},
         {0, 128, 0, 128}},
        {"destination alpha, zero", {F::DstAlpha, F::Zero}, {255, 255, 255, 255}, {0, 0, 0, 128}, {128, 128, 128, 128}},
        {"one minus destination alpha, one", {F::OneMinusDstAlpha, F::One}, {255, 0, 0, 255}, {0, 0, 255, 128},
         {127, 0, 128, 255}},
    };
    // Automatic leaves the choice of path to the renderer, Own forces its scanline code. Both are
    // held to the same table, so a blend function may not look different depending on which path a
    // draw takes.
    const Renderer::Compositing paths[] = {Renderer::Compositing::Automatic, Renderer::Compositing::Own};
    for (const Case& c : cases)
        for (Renderer::Compositing path : paths)
            for (bool fill : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (path == Renderer::Compositing::Own ? ", own path" : ", automatic") +
                             (fill ? ", fill" : ", texture"));
                Renderer frame(16, 16);
                frame.setCompositing(path);
                // The destination is given straight and stored premultiplied, so the half
                // transparent blue (0, 0, 255, 128) is (0, 0, 128, 128) in the frame. One minus
                // destination alpha then gives red 255 × 127 / 255 = 127 next to that blue.
                frame.clear(c.destination);
                const Rect dest(0, 0, 16, 16);
                const engine::AffineTransform toFrame = Renderer::designToFrame(Size(16, 16), 16, 16);
                if (fill) {
                    frame.fillRect(dest, toFrame, c.source, c.blend);
                } else {
                    // A single colour, so magnifying 2 × 2 texels to 16 × 16 pixels cannot change
                    // it by filtering. The texture and the fill must give the same pixel.
                    engine::Texture* texture = solidTexture(2, 2, c.source);
                    frame.drawTexture(*texture, Rect(0, 0, 2, 2), dest, toFrame, engine::kWhite3B, 255, c.blend);
                }
                EXPECT_TRUE(pixelNear(frame.pixel(8, 8), c.expected));
            }
}

// ---- The two compositing paths draw the same picture where both apply.

TEST_F(RendererTest, PixmanAndOwnPathsAgree) {
    struct Case {
        const char* name;
        float scaleX, scaleY, rotation;
        Point position;
        bool interiorOnly;  // rotated edges are antialiased by pixman and not by the scanline path
    };
    const Case cases[] = {
        {"unscaled at whole pixels", 1.0f, 1.0f, 0.0f, {40, 40}, false},
        {"unscaled at a fraction of a pixel", 1.0f, 1.0f, 0.0f, {40.3f, 40.7f}, false},
        {"magnified", 3.5f, 2.25f, 0.0f, {60, 50}, false},
        {"minified", 0.5f, 0.75f, 0.0f, {30, 30}, false},
        {"rotated and magnified", 2.5f, 2.5f, 30.0f, {60, 60}, true},
    };
    // A smooth gradient with partial alpha, so filtering and blending both show.
    engine::Texture* texture = makeTexture(32, 24, [](int x, int y) {
        // With x up to 31 and y up to 23 the channels stay within a byte: at most 248, 230, 255
        // and 243, and blue goes no lower than 131. A larger texture would wrap around and break
        // the smooth gradient.
        return Color4B{std::uint8_t(x * 8), std::uint8_t(y * 10), std::uint8_t(255 - x * 4), std::uint8_t(128 + y * 5)};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Renderer::Compositing paths[] = {Renderer::Compositing::Pixman, Renderer::Compositing::Own};
        std::vector<std::vector<std::uint32_t>> pictures;
        // The order of the paths matters below: pictures[0] is Pixman's and pictures[1] the
        // scanline path's, which also supplies the background colour and the interior test.
        for (Renderer::Compositing path : paths) {
            Renderer frame(120, 120);
            frame.setCompositing(path);
            frame.clear({30, 60, 90, 255});
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(c.position);
            sprite->setScale(c.scaleX, c.scaleY);
            sprite->setRotation(c.rotation);
            // The sprite is in no scene, so it is visited directly with the transform from design
            // space to the frame.
            sprite->visit(frame, Renderer::designToFrame(Size(120, 120), 120, 120));
            pictures.push_back(frame.pixels());
        }
        // The top left pixel stands for the background, so no case may cover that corner. The
        // widest sprite, 32 × 3.5 = 112 pixels about x = 60, starts at x = 4.
        const std::uint32_t background = pictures[1][0];
        int compared = 0, differing = 0;
        // The margin of 2 keeps the 5 × 5 neighbourhood read below inside the 120 × 120 picture,
        // from index 0 to 119.
        for (int y = 2; y < 118; ++y)
            for (int x = 2; x < 118; ++x) {
                if (c.interiorOnly) {
                    // A pixel counts as interior only if its whole 5 × 5 neighbourhood differs
                    // from the background. That leaves out the rim of a rotated sprite, where the
                    // two paths cover edge pixels differently.
                    bool interior = true;
                    for (int dy = -2; dy <= 2 && interior; ++dy)
                        for (int dx = -2; dx <= 2 && interior; ++dx)
                            interior = pictures[1][std::size_t((y + dy) * 120 + x + dx)] != background;
                    if (!interior) continue;
                }
                ++compared;
                const std::size_t i = std::size_t(y * 120 + x);
                if (!pixelNear(pictures[0][i], unpack(pictures[1][i]), 2)) ++differing;
            }
        // Guards against a comparison that passes because it looked at nothing. Without the
        // interior test 116 × 116 = 13456 pixels are compared, background included, so the limit
        // matters for the rotated case.
        EXPECT_GT(compared, 100);
        EXPECT_EQ(differing, 0) << "of " << compared << " pixels";
    }
}

// ---- Filtering

TEST_F(RendererTest, MagnifiedTexturesAreFilteredAndClampedToTheirSourceRectangle) {
    // An atlas of two texels, black and white, then a red one that must never bleed in.
    engine::Texture* atlas = makeTexture(3, 1, [](int x, int) { return x == 0 ? kOpaqueBlack : x == 1 ? Color4B{255, 255, 255, 255} : kRed; });
    for (Renderer::Compositing path : {Renderer::Compositing::Automatic, Renderer::Compositing::Own}) {
        Renderer frame(100, 10);
        frame.setCompositing(path);
        // The source rectangle takes in only the first two texels, although the texture has a
        // third next to them.
        frame.drawTexture(*atlas, Rect(0, 0, 2, 1), Rect(0, 0, 100, 10), Renderer::designToFrame(Size(100, 10), 100, 10),
                          engine::kWhite3B, 255, engine::kBlendPremultiplied);
        // Each texel covers 50 pixels; between their centres (25 and 75) the grey ramps up.
        EXPECT_TRUE(pixelNear(frame.pixel(2, 5), {0, 0, 0, 255}, 0));
        // The centre of pixel 50 lies at 50.5 / 50 − 0.5 = 0.51 between the two texel centres,
        // which gives a grey near 130, within the tolerance of 3.
        EXPECT_TRUE(pixelNear(frame.pixel(50, 5), {128, 128, 128, 255}, 3));
        // Pixel 97 would sample at 97.5 / 50 − 0.5 = 1.45, almost halfway into the red texel.
        // Clamping to the last texel inside the source rectangle, 1, keeps it pure white.
        EXPECT_TRUE(pixelNear(frame.pixel(97, 5), {255, 255, 255, 255}, 0));
        // Black, white and their mixtures have equal channels, whereas any share of red lifts r
        // above g and b. Scanning the whole row also catches bleeding between the points checked
        // above.
        for (int x = 0; x < 100; ++x) {
            const Rgba p = unpack(frame.pixel(x, 5));
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << "red bled in at x = " << x;
        }
    }
}

// ---- Drawing order and visibility

TEST_F(RendererTest, DrawingFollowsZOrderArrivalAndVisibility) {
    // Two sprites of the same size share one spot, so the pixel there shows which was drawn last.
    // setUp runs after both have joined the scene, first before second.
    struct Case {
        const char* name;
        std::function<void(engine::Scene*, Sprite* first, Sprite* second)> setUp;
        Seen seen;  // at the point where both overlap
    };
    const Case cases[] = {
        {"later arrival on top", [](engine::Scene*, Sprite*, Sprite*) {}, Seen::Blue},
        {"higher z on top", [](engine::Scene*, Sprite* first, Sprite*) { first->setLocalZOrder(1); }, Seen::Red},
        {"changing z gives a new arrival",
         [](engine::Scene*, Sprite* first, Sprite* second) {
             // Both end at z 1, so z alone no longer separates them and arrival decides; second is
             // changed last and stays on top.
             first->setLocalZOrder(1);
             second->setLocalZOrder(1);
         },
         Seen::Blue},
        {"invisible node not drawn", [](engine::Scene*, Sprite*, Sprite* second) { second->setVisible(false); },
         Seen::Red},
        {"child with negative z under its parent",
         [](engine::Scene* scene, Sprite* first, Sprite* second) {
             scene->removeChild(first);
             second->addChild(first, -1);
             // Without this the child would keep (200, 200) in the parent's space and land at
             // (390, 390), away from the probe. Blue would then show whatever the drawing order
             // was.
             first->setPosition(10, 10);  // the parent's centre, in its own space
         },
         Seen::Blue},
        {"child with z 0 over its parent",
         [](engine::Scene* scene, Sprite* first, Sprite* second) {
             scene->removeChild(first);
             // Children with a negative z are drawn before their parent and those from 0 up after
             // it, so here the same two sprites show red.
             second->addChild(first, 0);
             first->setPosition(10, 10);
         },
         Seen::Red},
        {"invisible parent hides its children",
         [](engine::Scene* scene, Sprite* first, Sprite* second) {
             scene->removeChild(first);
             second->addChild(first, 0);
             first->setPosition(10, 10);
             // The child itself remains visible; hiding the parent must leave out everything below
             // it, so the black of the frame shows.
             second->setVisible(false);
         },
         Seen::Background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene* scene = engine::Scene::create();
        Sprite* first = Sprite::createWithTexture(solidTexture(20, 20, kRed));
        Sprite* second = Sprite::createWithTexture(solidTexture(20, 20, kBlue));
        first->setPosition(200, 200);
        second->setPosition(200, 200);
        scene->addChild(first);
        scene->addChild(second);
        c.setUp(scene, first, second);
        Renderer frame(1024, 768);
        frame.drawScene(scene, kLandscape);
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {200, 200}), expected(c.seen), 0));
    }
}

TEST_F(RendererTest, ColourLayerFillsItsRectangleWithItsOpacity) {
    engine::Scene* scene = startScene();
    scene->addChild(Sprite::createWithTexture(solidTexture(1024, 768, {0, 0, 200, 255})));
    // The background sprite is the scene's only child at this point, so back() is that sprite.
    scene->getChildren().back()->setPosition(512, 384);
    engine::LayerColor* layer = engine::LayerColor::create({255, 0, 0, 128}, 100, 50);
    // A colour layer is placed by its bottom left corner, so it covers x 10 to 110 and y 10 to 60.
    // The last two probes lie five units beyond its right and top edges and must show the plain
    // blue.
    layer->setPosition(10, 10);
    scene->addChild(layer);
    const Renderer& frame = rt().renderNow();
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {60, 35}), {128, 0, 100, 255}));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {115, 35}), {0, 0, 200, 255}, 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {60, 65}), {0, 0, 200, 255}, 0));
}

// ---- Clip rectangles

TEST_F(RendererTest, ClipRectanglesNestByIntersection) {
    Renderer frame(40, 40);
    const engine::AffineTransform toFrame = Renderer::designToFrame(Size(40, 40), 40, 40);
    // Clip rectangles are in frame pixels, unlike the filled rectangle, which goes through
    // toFrame. The right and bottom bounds are exclusive: 5 + 20 = 25 is the first column outside.
    frame.pushClipRect(Rect(5, 5, 20, 20));    // frame pixels 5..24
    frame.pushClipRect(Rect(15, 0, 20, 40));   // 15..34 across: together 15..24 × 5..24
    frame.fillRect(Rect(0, 0, 40, 40), toFrame, {255, 255, 255, 255}, engine::kBlendPremultiplied);
    frame.popClip();
    // Only the outer clip is left now. Adding red leaves the white pixels white, since they are
    // already at 255, and turns the rest of the outer clip from black to red, so one frame shows
    // both clips at work.
    frame.fillRect(Rect(0, 0, 40, 40), toFrame, {255, 0, 0, 255}, {BlendFactor::One, BlendFactor::One});
    frame.popClip();
    const Rgba white{255, 255, 255, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
    EXPECT_TRUE(pixelNear(frame.pixel(20, 10), white, 0));   // inside both: white, then red added
    EXPECT_TRUE(pixelNear(frame.pixel(10, 10), red, 0));     // inside the outer clip only
    EXPECT_TRUE(pixelNear(frame.pixel(30, 10), black, 0));   // inside the inner clip only
    EXPECT_TRUE(pixelNear(frame.pixel(2, 30), black, 0));    // outside both
    EXPECT_EQ(diagnostics(), 0u);
    // Both pushes have been matched by now, so this pop finds nothing to remove.
    frame.popClip();
    EXPECT_EQ(diagnostics(), 1u) << "a pop without a push is reported";
}

// ---- Culling

TEST_F(RendererTest, NodesParkedOffTheFrameAreNotDrawn) {
    engine::Scene* scene = startScene();
    engine::Texture* texture = solidTexture(60, 60, kRed);
    for (int i = 0; i < 4000; ++i) {
        Sprite* parked = Sprite::createWithTexture(texture);
        // Far outside the 1024 × 768 frame, so each of these must be counted as culled and none as
        // rasterised.
        parked->setPosition(100000, 100000);
        scene->addChild(parked);
    }
    Sprite* halfOff = Sprite::createWithTexture(texture);
    // Covers x −40 to 20, so a strip of it is visible. Culling must not drop a node just because
    // its position is off the frame.
    halfOff->setPosition(-10, 300);
    scene->addChild(halfOff);
    Sprite* rotatedNearEdge = Sprite::createWithTexture(texture);
    rotatedNearEdge->setPosition(1060, 300);  // its corner reaches in only when turned
    // Unturned, the left edge is at 1060 − 30 = 1030, outside the frame. Turned by 45 degrees the
    // corner reaches 1060 − 30 × √2 ≈ 1017.6, which covers the probe at 1021, so culling has to
    // use the bounds after rotation.
    rotatedNearEdge->setRotation(45.0f);
    scene->addChild(rotatedNearEdge);
    const Renderer& frame = rt().renderNow();
    // The counts belong to the frame drawn just above. The scene node itself adds to neither, as
    // it has no picture of its own.
    EXPECT_EQ(frame.stats().culled, 4000u);
    EXPECT_EQ(frame.stats().rasterised, 2u);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {10, 300}), premultiplied(kRed), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {1021, 300}), premultiplied(kRed), 0));
}

// ---- Bad input draws nothing and crashes nothing.

TEST_F(RendererTest, UnusableDrawsLeaveTheFrameAlone) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        Rect source;
        Rect dest;
        engine::AffineTransform toFrame;
        bool geometryUsable;  // only the source is bad: a fill of the same dest does draw
    };
    // Maps the 32 × 32 design space to the frame pixel for pixel, but turns y over, so it is not
    // the identity matrix.
    const engine::AffineTransform identity = Renderer::designToFrame(Size(32, 32), 32, 32);
    const Case cases[] = {
        {"scale zero", Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), {0, 0, 0, 0, 5, 5}, false},
        {"not a number in the transform", Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), {nan, 0, 0, -1, 0, 32}, false},
        {"infinite position", Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), {1, 0, 0, -1, inf, 32}, false},
        {"empty dest", Rect(0, 0, 4, 4), Rect(0, 0, 0, 32), identity, false},
        {"negative source size", Rect(0, 0, -4, 4), Rect(0, 0, 32, 32), identity, true},
        {"source wholly outside the texture", Rect(50, 50, 4, 4), Rect(0, 0, 32, 32), identity, true},
        {"not a number in the source", Rect(nan, 0, 4, 4), Rect(0, 0, 32, 32), identity, true},
        {"source origin beyond any texture", Rect(1e30f, 0, 4, 4), Rect(0, 0, 32, 32), identity, true},
        {"huge far away", Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), {1e30f, 0, 0, 1e30f, 1e30f, 1e30f}, false},
    };
    engine::Texture* texture = solidTexture(4, 4, kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row goes through all three settings, because a draw with unusable geometry has to
        // be turned away whichever path would have handled it.
        for (Renderer::Compositing path : {Renderer::Compositing::Automatic, Renderer::Compositing::Pixman,
                                           Renderer::Compositing::Own}) {
            Renderer frame(32, 32);
            frame.setCompositing(path);
            frame.drawTexture(*texture, c.source, c.dest, c.toFrame, engine::kWhite3B, 255, engine::kBlendPremultiplied);
            // A fill has no source rectangle, so in the rows where only the source is bad it would
            // rightly paint the frame red and fail the check below.
            if (!c.geometryUsable) frame.fillRect(c.dest, c.toFrame, kRed, engine::kBlendPremultiplied);
            for (std::uint32_t p : frame.pixels()) ASSERT_EQ(p, 0xFF000000u);
        }
    }
    // Source rectangles reaching outside the texture draw with their samples kept inside it,
    // however far they reach.
    const Rect reaching[][2] = {
        {Rect(-2, -2, 8, 8), Rect(0, 0, 32, 32)},
        {Rect(-1e30f, -1e30f, 2e30f, 2e30f), Rect(0, 0, 32, 32)},
        {Rect(0, 0, 2e9f, 32), Rect(-1e9f, 0, 2e9f, 32)},  // unscaled, a billion texels wide
    };
    // The whole texture is red, so any sample held inside it gives red. In the last pair pixel 16
    // corresponds to a texel about a billion columns in, far beyond the 4 there are, and must
    // still read an existing one.
    for (const auto& [source, dest] : reaching) {
        Renderer frame(32, 32);
        frame.drawTexture(*texture, source, dest, identity, engine::kWhite3B, 255, engine::kBlendPremultiplied);
        EXPECT_TRUE(pixelNear(frame.pixel(16, 16), premultiplied(kRed), 0)) << source.origin.x;
    }
    // Unusable draws are skipped silently; only a frame of unusable size and an unmatched pop are
    // expected to report something in these tests.
    EXPECT_EQ(diagnostics(), 0u);
}

// A width of 0, a negative height and 100000 × 100000, ten billion pixels, are refused alike. The
// frame then has no pixels but stays usable as an object: clearing and filling do nothing, and
// reading a pixel gives 0.
TEST_F(RendererTest, AFrameOfUnusableSizeIsEmptyWithOneDiagnostic) {
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 100000}}) {
        const std::size_t before = diagnostics();
        Renderer frame(w, h);
        EXPECT_EQ(diagnostics(), before + 1);
        EXPECT_EQ(frame.width(), 0);
        EXPECT_TRUE(frame.pixels().empty());
        frame.clear(kRed);
        frame.fillRect(Rect(0, 0, 10, 10), {}, kRed, engine::kBlendPremultiplied);
        EXPECT_EQ(frame.pixel(0, 0), 0u);
    }
}

// ---- The runtime's drawing

TEST_F(RendererTest, AttachedRendererDrawsEachFrameAndRenderNowDrawsOnDemand) {
    engine::Scene* scene = startScene();
    Sprite* sprite = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    EXPECT_EQ(rt().renderer(), nullptr) << "no drawing before anyone asks for it";
    frames(1);
    EXPECT_EQ(rt().renderer(), nullptr);

    // The renderer takes the window's size. The reference is used to the end of the test, across
    // detachRenderer, so the runtime must keep the object alive after detaching.
    Renderer& frame = rt().attachRenderer();
    EXPECT_EQ(frame.width(), 1024);
    EXPECT_EQ(frame.height(), 768);
    frames(1);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {100, 100}), premultiplied(kRed), 0));
    sprite->setPosition(300, 100);
    frames(1);
    // The sprite has moved on, so its old place must be black again: a frame starts cleared and
    // not from the picture before it.
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {100, 100}), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {300, 100}), premultiplied(kRed), 0));

    // Detaching ends only the drawing in each frame step. The last picture stays readable, and
    // renderNow still draws on demand into the same object.
    rt().detachRenderer();
    sprite->setPosition(500, 100);
    frames(1);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {300, 100}), premultiplied(kRed), 0)) << "detached: not redrawn";
    EXPECT_EQ(&rt().renderNow(), &frame);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {500, 100}), premultiplied(kRed), 0));
    // The scene manager's "render at once" (the screenshot's) draws through the same renderer.
    sprite->setPosition(700, 100);
    rt().sceneManager().renderAtOnce();
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {700, 100}), premultiplied(kRed), 0));
}

TEST_F(RendererTest, NodeDrawnOnceShowsInTheNextFrameOnly) {
    engine::Scene* scene = startScene();
    engine::LayerColor* layer = engine::LayerColor::create({200, 200, 200, 255});
    scene->addChild(layer);
    Renderer& frame = rt().attachRenderer();
    // Counted after the scene, the layer and the renderer are in place, so the later comparisons
    // concern the marks alone.
    const std::size_t nodesBefore = rt().liveNodes();
    {
        // A brush mark: erases by its alpha, so it darkens the frame under it.
        Sprite* mark = Sprite::createWithTexture(solidTexture(10, 10, {255, 255, 255, 255}));
        // The source adds nothing, and the destination keeps 1 − 64 / 255 of its value: 200 × 191
        // / 255 ≈ 150 in colour and 191 in alpha, the pixel expected after the next frame.
        mark->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
        mark->setOpacity(64);
        mark->setPosition(400, 300);
        // The mark has no parent, so it is up to the runtime to keep it until the next frame is
        // drawn and to give it up afterwards.
        rt().drawOnce(mark);
    }
    frames(1);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {400, 300}), {150, 150, 150, 191}));
    // The mark covers x 395 to 405, so 20 units to the right the layer must be untouched.
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {420, 300}), {200, 200, 200, 255}, 0));
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "the mark never joins the scene";
    // A second step with no new call: the layer is drawn afresh over the whole frame and the
    // darkened spot is gone.
    frames(1);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, kLandscape, {400, 300}), {200, 200, 200, 255}, 0));
    EXPECT_EQ(rt().liveNodes(), nodesBefore) << "the mark is let go once drawn";

    // With no renderer attached nothing is drawn and the node is let go at once.
    rt().detachRenderer();
    rt().drawOnce(Sprite::createWithTexture(solidTexture(4, 4, kRed)));
    frames(1);
    EXPECT_EQ(rt().liveNodes(), nodesBefore);
}

}  // namespace
}  // namespace engine_test
