// The sprite, sound and particle helpers.

#include <gtest/gtest.h>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

// Checks the free helper functions that add sprites, play sounds and throw star bursts onto a
// layer. A test makes a layer in a fresh scene, calls a helper and then reads the result from the
// node tree or from the recorded audio calls. The sound helpers differ in one shared state, the
// global SFX, which holds the id of the last effect played through playSFX. The burst tests script
// the random number first, because it picks the sound.
class HelpersTest : public engine_test::UnlaunchedShellFixture {
protected:
    engine::Layer* screen() {
        engine::Layer* layer = engine::Layer::create();
        startScene()->addChild(layer);
        return layer;
    }
    // Returns copies in the order they were made, so an index or back() refers to the time of the
    // call.
    std::vector<engine::AudioCall> calls(const std::string& name) {
        std::vector<engine::AudioCall> found;
        for (const auto& call : audioLog())
            if (call.name == name) found.push_back(call);
        return found;
    }
};

TEST_F(HelpersTest, CreateSpriteAddsPlacesAndScalesInOrder) {
    engine::Layer* layer = screen();
    // The 7 is the z order, and the tag stays unset. A scale of -1 mirrors the sprite
    // horizontally, and the content size remains the unscaled 100 x 50.
    engine::Sprite* sprite = createSprite(layer, "test_box.png", engine::Point(10, 20), 7, -1.0f, 0.5f);
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_EQ(sprite->getTag(), engine::Node::kInvalidTag);
    EXPECT_EQ(sprite->getPosition(), engine::Point(10, 20));
    EXPECT_EQ(sprite->getScaleX(), -1.0f);
    EXPECT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(100, 50));
}

TEST_F(HelpersTest, PlaySfxCutsOffTheSoundBeforeAndTheOthersNeverDo) {
    // playSFX stops the id held in SFX, plays the new file and stores the new id. Two calls
    // therefore make two stops: id 0 first, then the id of TapItem.mp3.
    playSFX("TapItem.mp3");
    const unsigned first = SFX;
    EXPECT_NE(first, 0u);
    playSFX("TapButton.mp3");
    EXPECT_NE(SFX, first);
    ASSERT_EQ(calls("stopEffect").size(), 2u) << "the first call stops id 0, which does nothing";
    EXPECT_EQ(calls("stopEffect")[1].id, first);
    EXPECT_FALSE(rt().audio().isEffectPlaying(first));
    EXPECT_TRUE(rt().audio().isEffectPlaying(SFX));

    // The other three helpers must leave SFX alone. If one replaced it, the next playSFX would
    // stop the wrong sound.
    const unsigned kept = SFX;
    playSound("TitleTap.mp3");
    TapButton();
    TapItem();
    EXPECT_EQ(SFX, kept);
    EXPECT_EQ(calls("stopEffect").size(), 2u);
    for (const auto& call : calls("playEffect")) {
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.gain, 1.0f);
    }
}

// For a small burst, an even random number picks Sparkle_1.mp3 and an odd one Sparkle_2.mp3, as 4
// and 7 show.
struct BurstCase {
    const char* name;
    bool big;
    std::uint32_t random;
    const char* sound;
    int particles;
    float duration;
    engine::Point position;
    engine::Point variance;
};

class BurstTest : public HelpersTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstTest, ThrowsTheStarPresetAndStaysAChild) {
    const BurstCase& c = GetParam();
    engine::Layer* layer = screen();
    scriptRandom({c.random});
    setParticle(layer, engine::Point(40, 50), c.big);
    ASSERT_FALSE(calls("playEffect").empty());
    EXPECT_EQ(calls("playEffect").back().file, c.sound);
    const auto emitters = nodesOfClass<engine::ParticleSystem>();
    ASSERT_EQ(emitters.size(), 1u);
    engine::ParticleSystem* stars = emitters[0];
    EXPECT_EQ(stars->getParent(), layer);
    EXPECT_EQ(stars->getLocalZOrder(), 1000);
    EXPECT_EQ(stars->getTotalParticles(), c.particles);
    EXPECT_EQ(stars->getDuration(), c.duration);
    // A small burst sits at the point passed in, (40, 50). A big one ignores that point and takes
    // the centre of the design area, (512, 384).
    EXPECT_EQ(stars->getPosition(), c.position);
    EXPECT_EQ(stars->getPosVar(), c.variance);
    // The rate equals the particle limit and is not divided by the duration: 50 for a burst that
    // lasts 0.3 seconds.
    EXPECT_EQ(stars->getEmissionRate(), float(c.particles));
    EXPECT_EQ(stars->getSpeed(), 20.0f);
    EXPECT_EQ(stars->getAngleVar(), 360.0f);
    EXPECT_EQ(stars->getStartSpinVar(), 180.0f);
    EXPECT_EQ(stars->getBlendFunc(), engine::kBlendAdditive);
    ASSERT_NE(stars->getTexture(), nullptr);
    EXPECT_EQ(stars->getTexture()->name(), "star1.png");
    // Five seconds is well past the longest duration of 2.0. The emitter is then empty but still
    // attached, so repeated bursts add up on a layer.
    advance(5.0);
    EXPECT_EQ(stars->getParent(), layer) << "a spent emitter stays";
    EXPECT_EQ(stars->getParticleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, BurstTest,
    ::testing::Values(BurstCase{"big", true, 0, "ViewDone.mp3", 100, 2.0f, {512, 384}, {500, 800}},
                      BurstCase{"small_even", false, 4, "Sparkle_1.mp3", 50, 0.3f, {40, 50}, {100, 100}},
                      BurstCase{"small_odd", false, 7, "Sparkle_2.mp3", 50, 0.3f, {40, 50}, {100, 100}}),
    [](const auto& param) { return std::string(param.param.name); });

class PortraitHelpersTest : public engine_test::UnlaunchedShellFixture {
protected:
    PortraitHelpersTest() : UnlaunchedShellFixture(engine::Size(768, 1024)) {}
};

TEST_F(PortraitHelpersTest, ABigBurstStartsAtThePortraitCentre) {
    engine::Layer* layer = engine::Layer::create();
    startScene()->addChild(layer);
    // The centre must follow the design size: 768 x 1024 gives (384, 512), where fixed landscape
    // numbers would give (512, 384).
    setParticle(layer, engine::Point(1, 1), true);
    EXPECT_EQ(nodesOfClass<engine::ParticleSystem>().at(0)->getPosition(), engine::Point(384, 512));
}

}  // namespace
