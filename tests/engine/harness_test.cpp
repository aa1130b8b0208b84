// The harness itself: its asset check, its queries and its clock.

#include <gtest/gtest.h>

#include "engine/layer.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "tests/support/game_fixture.h"

namespace {

// Exercises the shared fixtures through small engine scenes, so that a wrong result in another
// test can be blamed on that test. A request for an unknown file is recorded until the test
// declares the name, the node queries read the scene begun by startScene(), and advance() and
// frames() move the runtime's frame counter. Order matters: each record is checked before
// expectMissingAsset() clears it, and scriptRandom() comes before the draws it feeds.
class HarnessTest : public engine_test::GameFixture {};

TEST_F(HarnessTest, AMisspeltAssetNameIsCaughtWhereverItIsUsed) {
    EXPECT_TRUE(unexpectedMissingAssets().empty());
    engine::Sprite* sprite = engine::Sprite::create("test_red.pgn");
    ASSERT_NE(sprite, nullptr) << "a missing image still gives a sprite";
    EXPECT_EQ(sprite->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(unexpectedMissingAssets(), std::vector<std::string>{"test_red.pgn"});
    EXPECT_EQ(diagnostics(), 1u);
    // Declared as asked for on purpose, it no longer fails the test.
    expectMissingAsset("test_red.pgn");
    EXPECT_TRUE(unexpectedMissingAssets().empty());
}

TEST_F(HarnessTest, UnknownNamesOfAnyKindAreCaught) {
    EXPECT_FALSE(rt().fileSystem().isFileExist("NoSuchSound.mp3"));
    EXPECT_EQ(unexpectedMissingAssets(), std::vector<std::string>{"NoSuchSound.mp3"});
    // Still on record at this point, the name would fail the test if it were not declared here.
    expectMissingAsset("NoSuchSound.mp3");
}

TEST_F(HarnessTest, QueriesFindNodesInDrawingOrder) {
    engine::Scene* scene = startScene();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    engine::Sprite* top = engine::Sprite::create("test_box.png");
    engine::Sprite* bottom = engine::Sprite::create("test_box.png");
    engine::Sprite* other = engine::Sprite::create("test_red.png");
    // The z-orders 5, 1 and 3 differ from the order of adding, so a query that merely followed
    // insertion would return top before bottom and fail.
    layer->addChild(top, 5, 42);
    layer->addChild(bottom, 1);
    layer->addChild(other, 3, 42);
    EXPECT_EQ(nodesWithImage("test_box.png"), (std::vector<engine::Node*>{bottom, top}));
    // The ordinal counts from 1 in drawing order: 2 is the last match, and 3 is past the end and
    // gives null.
    EXPECT_EQ(nodeWithImage("test_box.png", 2), top);
    EXPECT_EQ(nodeWithImage("test_box.png", 3), nullptr);
    EXPECT_EQ(nodesWithTag(42), (std::vector<engine::Node*>{other, top}));
    EXPECT_EQ(nodesOfClass<engine::Layer>(), std::vector<engine::Layer*>{layer});
    EXPECT_EQ(nodesOfClass<engine::Sprite>().size(), 3u);

    top->setPosition(200, 100);
    layer->setScale(0.5f);
    const engine::Rect box = worldBox(top);  // 100 × 50 at (200, 100), halved about the centre
    // The layer scales about the window's centre (512, 384), which puts the box's middle at (356,
    // 242).
    EXPECT_FLOAT_EQ(box.midX(), 512 + (200 - 512) * 0.5f);
    EXPECT_FLOAT_EQ(box.midY(), 384 + (100 - 384) * 0.5f);
    EXPECT_FLOAT_EQ(box.size.width, 50);
    EXPECT_FLOAT_EQ(box.size.height, 25);
}

TEST_F(HarnessTest, AdvanceStepsWholeFramesAndTheRandomSourceIsScripted) {
    advance(2.0);
    // Two seconds at 60 frames a second, counted from zero.
    EXPECT_EQ(rt().frame(), 120u);
    frames(3);
    EXPECT_EQ(rt().frame(), 123u);
    scriptRandom({7, 3});
    EXPECT_EQ(engine::arc4random(), 7u);
    scriptRandom({9});  // a new script replaces what is still pending
    EXPECT_EQ(engine::arc4random(), 9u);
    EXPECT_EQ(rt().random().pending(), 0u);
}

class PortraitHarnessTest : public engine_test::PortraitFixture {};

TEST_F(PortraitHarnessTest, ScenesTakeThePortraitWindow) {
    EXPECT_EQ(startScene()->getContentSize(), engine::Size(768, 1024));
}

}  // namespace
