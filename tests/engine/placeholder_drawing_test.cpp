// The placeholder pack drawn as the game draws it: its images have real art's alpha (soft edges,
// see-through corners, see-through wedges and middles), so a sprite of one lets what lies under
// it show through there and blends it at the anti-aliased rims.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/layer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

std::vector<unsigned char> packFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(PLACEHOLDER_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlaceholderDrawingTest : public GameFixture, public ::testing::WithParamInterface<const char*> {};

// Every pixel of the sprite, drawn unscaled on a pixel grid over a plain background, is the
// image's premultiplied pixel over that background: the background itself where the image is
// see-through, a blend at its rims, the image where it is opaque.
TEST_P(PlaceholderDrawingTest, EveryPixelIsTheImageOverWhatLiesUnderIt) {
    const char* name = GetParam();
    const auto image = engine::decodeImage(packFile(name));
    ASSERT_TRUE(image.has_value()) << name;
    const engine::Color4B background{40, 90, 160, 255};
    engine::Scene* scene = startScene();
    scene->addChild(engine::LayerColor::create(background));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(rt().textureCache().addImage(name));
    ASSERT_NE(sprite, nullptr);
    // The sprite's bottom left corner on a whole design point, so texels fall on pixels.
    const engine::Point corner(300, 200);
    sprite->setPosition(corner.x + image->width / 2.0f, corner.y + image->height / 2.0f);
    scene->addChild(sprite);
    const engine::Renderer& frame = rt().renderNow();
    const Rgba under = premultiplied(background);
    int seeThrough = 0, blended = 0, wrong = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const Rgba texel = unpack(image->pixels[std::size_t(y) * image->width + x]);
            const int rest = 255 - texel.a;
            const Rgba expected{texel.r + (under.r * rest + 127) / 255, texel.g + (under.g * rest + 127) / 255,
                                texel.b + (under.b * rest + 127) / 255, 255};
            const engine::Point at(corner.x + x + 0.5f, corner.y + image->height - y - 0.5f);
            const auto result = pixelNear(pixelAtDesign(frame, engine::Size(1024, 768), at), expected, 2);
            if (!result && ++wrong <= 5) ADD_FAILURE() << name << " texel (" << x << ", " << y << "): " << result.message();
            if (texel.a == 0) ++seeThrough;
            else if (texel.a < 255) ++blended;
        }
    EXPECT_EQ(wrong, 0) << name;
    // Each image has see-through and blended pixels, as real art has.
    EXPECT_GT(seeThrough, 0) << name;
    EXPECT_GT(blended, 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Pack, PlaceholderDrawingTest,
                         ::testing::Values("test_box.png", "test_overlay.png", "rays.png", "RoundIndication.png",
                                           "star1.png", "setting_Menu.png"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             const std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace engine_test
