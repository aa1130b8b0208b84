// Render textures as the game uses them: the hair-design trail (sprites in no scene stamped
// into a window-sized target that lies over the job) and the screenshot (the running scene
// drawn into a design-sized target and saved as a PNG with alpha).

#include "engine/render_texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::BlendFactor;
using engine::Point;
using engine::RenderTexture;
using engine::Size;
using engine::Sprite;

class RenderTextureTest : public GameFixture {};

// The pixel at (x, y) of the target, top row first.
Rgba at(const RenderTexture& target, int x, int y) {
    return unpack(target.pixels()[std::size_t(y) * std::size_t(target.pixelsWide()) + std::size_t(x)]);
}

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // straight, top row first
    Rgba pixel(int x, int y) const {
        const unsigned char* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// Reads a PNG with libpng itself, as any other program opening the shared picture would.
std::optional<PngPicture> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    PngPicture picture;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) || !hasAlpha) return std::nullopt;
    return picture;
}

Sprite* stamp(const engine::Color4B& colour, Point position) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(10, 10, colour));
    sprite->setPosition(position);
    return sprite;
}

TEST_F(RenderTextureTest, NodesInNoSceneAreDrawnRelativeToTheTargetsOrigin) {
    RenderTexture* target = RenderTexture::create(200, 100);
    ASSERT_EQ(target->pixelsWide(), 200);
    ASSERT_EQ(target->pixelsHigh(), 100);
    EXPECT_EQ(at(*target, 5, 5), (Rgba{0, 0, 0, 0})) << "a new target is transparent";

    // A node inside a moved parent: only its own transform counts.
    engine::Scene* scene = startScene();
    engine::Node* parent = engine::Node::create();
    parent->setPosition(500, 500);
    parent->setScale(3.0f);
    scene->addChild(parent);
    Sprite* child = stamp(kBlue, Point(150, 20));
    parent->addChild(child);

    target->begin();
    target->drawNode(stamp(kRed, Point(20, 80)));
    target->drawNode(stamp({0, 255, 0, 128}, Point(100, 50)));
    target->drawNode(child);
    target->end();

    EXPECT_EQ(at(*target, 20, 20), premultiplied(kRed)) << "y runs up from the target's bottom edge";
    EXPECT_TRUE(pixelNear(target->pixels()[50 * 200 + 100], {0, 128, 0, 128}, 1)) << "alpha is kept";
    EXPECT_EQ(at(*target, 150, 80), premultiplied(kBlue));
    EXPECT_EQ(at(*target, 60, 60), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(RenderTextureTest, ClearSetsEveryPixelToTheColour) {
    struct Case {
        float r, g, b, a;
        Rgba expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0, 0, 0, 0}},
        {1, 0.5f, 0, 1, {255, 128, 0, 255}},
        {1, 0, 0, 0.5f, {128, 0, 0, 128}},
        {2, -1, std::nanf(""), 1, {255, 0, 0, 255}},  // out of range components are clamped
    };
    RenderTexture* target = RenderTexture::create(16, 8);
    for (const Case& c : cases) {
        target->begin();
        target->drawNode(stamp(kBlue, Point(8, 4)));
        target->end();
        target->clear(c.r, c.g, c.b, c.a);
        for (std::uint32_t p : target->pixels()) ASSERT_TRUE(pixelNear(p, c.expected, 1));
    }
}

// The trail: brush stamps with (one, one minus source alpha) land in a transparent,
// window-sized target placed at the screen centre, which shows them over the job.
TEST_F(RenderTextureTest, ShowsWhatWasDrawnIntoItOverTheScene) {
    engine::Scene* scene = startScene();
    scene->addChild(engine::LayerColor::create({0, 0, 100, 255}));
    RenderTexture* trail = RenderTexture::create(1024, 768);
    trail->setPosition(512, 384);
    scene->addChild(trail);
    trail->clear(0, 0, 0, 0);
    trail->begin();
    for (int i = 0; i < 5; ++i) {
        Sprite* brush = stamp({255, 255, 255, 128}, Point(300.0f + float(i), 200.0f));
        brush->setBlendFunc({BlendFactor::One, BlendFactor::OneMinusSrcAlpha});
        trail->drawNode(brush);
    }
    trail->end();
    EXPECT_EQ(scene->getChildrenCount(), 2u) << "the stamps are not kept in the scene";

    const engine::Renderer& frame = rt().renderNow();
    // The first stamp alone: (128, 128, 128, 128) over the blue.
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {295.5f, 200}), {128, 128, 178, 255}));
    // Where all five overlap the trail is nearly opaque white.
    const Rgba overlap = unpack(pixelAtDesign(frame, {1024, 768}, {302, 200}));
    EXPECT_GT(overlap.r, 240);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {600, 500}), {0, 0, 100, 255}, 0));

    trail->clear(0, 0, 0, 0);
    EXPECT_TRUE(pixelNear(pixelAtDesign(rt().renderNow(), {1024, 768}, {302, 200}), {0, 0, 100, 255}, 0));
}

// The screenshot: the running scene, unsqueezed, into a target of the design size, saved as a
// PNG that keeps alpha; read back upright.
TEST_F(RenderTextureTest, SavedPngReadsBackUprightWithItsAlpha) {
    engine::Scene* scene = startScene();
    scene->setScaleY(0.9f);
    scene->addChild(stamp(kRed, Point(100, 700)));                 // near the top
    scene->addChild(stamp({0, 255, 0, 128}, Point(900, 60)));      // half transparent, near the bottom

    RenderTexture* shot = RenderTexture::create(1024, 768);
    const float squeeze = scene->getScaleY();
    scene->setScaleY(1.0f);
    shot->begin();
    shot->drawNode(scene);
    shot->end();
    scene->setScaleY(squeeze);
    ASSERT_TRUE(shot->saveToFile("imageNameToSave.png"));
    EXPECT_EQ(diagnostics(), 0u);

    const std::optional<PngPicture> picture = readPng(writableFolder() + "imageNameToSave.png");
    ASSERT_TRUE(picture) << "a PNG with an alpha channel";
    EXPECT_EQ(picture->width, 1024);
    EXPECT_EQ(picture->height, 768);
    EXPECT_EQ(picture->pixel(100, 768 - 700), (Rgba{255, 0, 0, 255})) << "the top of the screen is the top of the picture";
    const Rgba green = picture->pixel(900, 768 - 60);
    EXPECT_TRUE(green.g >= 253 && green.r == 0 && std::abs(green.a - 128) <= 1) << green;
    EXPECT_EQ(picture->pixel(500, 400).a, 0) << "what nothing covers stays transparent";

    // Saving again replaces the older file.
    shot->clear(0, 0, 1, 1);
    ASSERT_TRUE(shot->saveToFile("imageNameToSave.png"));
    EXPECT_EQ(readPng(writableFolder() + "imageNameToSave.png")->pixel(100, 68), (Rgba{0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, SavingReportsFailureAndNeverLeavesTheWritableFolder) {
    RenderTexture* shot = RenderTexture::create(8, 8);
    for (const std::string name : {"", ".", "..", "../escape.png", "sub/picture.png", "/tmp/absolute.png"}) {
        SCOPED_TRACE(name);
        const std::size_t before = diagnostics();
        EXPECT_FALSE(shot->saveToFile(name));
        EXPECT_EQ(diagnostics(), before + 1);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(writableFolder()).parent_path().parent_path() / "escape.png"));

    // A folder that cannot be written to.
    rt().fileSystem().setWritablePath(writableFolder() + "missing-folder/");
    const std::size_t before = diagnostics();
    EXPECT_FALSE(shot->saveToFile("imageNameToSave.png"));
    EXPECT_EQ(diagnostics(), before + 1);
    EXPECT_FALSE(std::filesystem::exists(writableFolder() + "missing-folder"));
}

TEST_F(RenderTextureTest, MisuseIsReportedOnceAndChangesNothing) {
    RenderTexture* target = RenderTexture::create(20, 20);
    struct Case {
        const char* name;
        std::function<void()> misuse;
    };
    const Case cases[] = {
        {"draw outside begin and end", [&] { target->drawNode(stamp(kRed, Point(10, 10))); }},
        {"end without begin", [&] { target->end(); }},
        {"begin twice",
         [&] {
             target->begin();
             target->begin();
             target->end();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = diagnostics();
        c.misuse();
        EXPECT_EQ(diagnostics(), before + 1);
        EXPECT_FALSE(target->isDrawing());
        for (std::uint32_t p : target->pixels()) ASSERT_EQ(p, 0u);
    }

    engine::Scene* scene = startScene();
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -3}, std::pair{20000, 20000}}) {
        const std::size_t before = diagnostics();
        RenderTexture* empty = RenderTexture::create(w, h);
        EXPECT_EQ(diagnostics(), before + 1);
        EXPECT_EQ(empty->getTexture(), nullptr);
        empty->begin();
        empty->drawNode(stamp(kRed, Point(1, 1)));
        empty->end();
        empty->clear(1, 1, 1, 1);
        EXPECT_TRUE(empty->pixels().empty());
        EXPECT_FALSE(empty->saveToFile("empty.png"));
        scene->addChild(empty);
        rt().renderNow();
    }
}

}  // namespace
}  // namespace engine_test
