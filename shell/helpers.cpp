/*
 * Wraps the engine's sprite, audio and particle calls for the screens. Sounds pass through one
 * play-once call that returns the effect's id; just the stoppable variant keeps that id, in the
 * global SFX, so that its next call can stop it. Bursts are configured after being added to their
 * node, within the same call.
 */
#include "shell/helpers.h"

#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "shell/globals.h"

namespace {

constexpr int kBurstZOrder = 1000;
constexpr engine::Color4F kOpaqueWhite{1, 1, 1, 1};

unsigned playOnce(const std::string& file) {
    return engine::runtime().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The star burst's emitter: gravity mode without gravity, slow sparkles living about a
// second, additive.
engine::ParticleSystem* createStarBurst(int totalParticles) {
    engine::ParticleSystem* stars = engine::ParticleSystem::createWithTotalParticles(totalParticles);
    stars->setGravity(engine::Point(0, 0));
    stars->setRadialAccel(0);
    stars->setRadialAccelVar(0);
    stars->setSpeed(20);
    stars->setSpeedVar(5);
    stars->setAngle(90);
    // A spread of 360 either side covers the whole circle, so the base angle of 90 favours no
    // direction.
    stars->setAngleVar(360);
    stars->setLife(1.0f);
    stars->setLifeVar(0.5f);
    stars->setStartSize(30);
    stars->setStartSizeVar(10);
    stars->setEndSize(engine::ParticleSystem::kStartSizeEqualToEndSize);
    // With a mean life of 1 s this rate would hold about totalParticles alive. A small burst emits
    // for just 0.3 s, so it releases around 50 × 0.3 = 15.
    stars->setEmissionRate(float(totalParticles) / 1.0f);
    stars->setBlendFunc(engine::kBlendAdditive);
    return stars;
}

}  // namespace

engine::Sprite* createSprite(engine::Node* parent, const std::string& imageFile, const engine::Point& position,
                             unsigned zOrder, float scaleX, float scaleY) {
    engine::Sprite* sprite = engine::Sprite::create(imageFile);
    parent->addChild(sprite, int(zOrder));
    sprite->setPosition(position);
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    return sprite;
}

void setParticle(engine::Node* node, const engine::Point& point, bool big) {
    if (big)
        playSound("ViewDone.mp3");
    else
        playSound("Sparkle_" + std::to_string((engine::arc4random() & 1) + 1) + ".mp3");

    engine::ParticleSystem* stars = createStarBurst(big ? 100 : 50);
    node->addChild(stars, kBurstZOrder);
    if (big) {
        const engine::Size win = engine::runtime().sceneManager().getWinSize();
        stars->setPosition(win.width > win.height ? engine::Point(512, 384) : engine::Point(384, 512));
        // Sideways the spread covers the screen in both orientations: 512 ± 500 gives 12 to 1012
        // of 1024, and 384 ± 500 goes past both edges of 768.
        stars->setPosVar(engine::Point(500, 800));
    } else {
        stars->setPosition(point);
        stars->setPosVar(engine::Point(100, 100));
    }
    stars->setTexture(engine::runtime().textureCache().addImage("star1.png"));
    stars->setStartColor(kOpaqueWhite);
    stars->setStartColorVar(kOpaqueWhite);
    stars->setEndColor(kOpaqueWhite);
    stars->setEndColorVar(kOpaqueWhite);
    stars->setStartSpinVar(180);
    stars->setEndSpinVar(180);
    stars->setDuration(big ? 2.0f : 0.3f);
}

void playSound(const std::string& file) { playOnce(file); }

void playSFX(const std::string& file) {
    // Must come before the assignment, which overwrites the old id.
    engine::runtime().audio().stopEffect(SFX);
    SFX = playOnce(file);
}

void TapButton() { playOnce("TapButton.mp3"); }
void TapItem() { playOnce("TapItem.mp3"); }
