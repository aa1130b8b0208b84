#pragma once
// Particle emitters in gravity mode: a pool of at most "total particles" particles, emitted at
// the emission rate while the emitter is active, each living its life while gravity, radial
// and tangential acceleration bend its path and its size, spin and colour move from their
// start to their end values.
//
// Contracts the game relies on:
// - Particles stay where they were emitted: each keeps the world point at which it was born,
//   so moving the emitter (or its parent) does not drag live particles along. The emitter's
//   rotation and scale still turn and scale the whole spray, so a rotated emitter aims it.
// - The duration counts from the first update after creation or reset; −1 (any negative
//   value) emits until stopped. When the duration is over the emitter stops emitting, its
//   last particles die out and it stays a child of its parent, empty: it never removes itself.
// - stopSystem() ends emission now and lets live particles die out; resetSystem() removes the
//   live particles and starts emission again from the start of the duration.
// - setTotalParticles() resizes the pool (dropping the newest particles beyond the new size)
//   and leaves the emission rate as it is: the rate is fixed when the emitter is made.
// - Randomness comes from the emitter's own generator, seeded from a per-runtime sequence, so
//   runs repeat exactly and the game's arc4random stand-in is never drawn from.
// - Updates run in the per-frame update step, scheduled when the emitter enters the running
//   scene, so an emitter outside it is held.
// - Particles are drawn as the texture scaled so its longer side is the particle's size, tinted
//   by the particle's colour; without a texture nothing is drawn.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

class PlistValue;
class Texture;

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1.0f;
    // Larger pools are refused as damage: no effect needs more than a few hundred.
    static constexpr int kMaxTotalParticles = 20000;

    // An emitter with every setting at its default: endless, no emission (rate 0), every
    // motion, size and spin 0, opaque white colours, premultiplied blending, no texture.
    static ParticleSystem* createWithTotalParticles(int totalParticles);
    // Loads a particle file (an XML property list with the usual keys). A missing or malformed
    // file gives one diagnostic naming it and an emitter with default settings.
    static ParticleSystem* create(std::string_view plistFile);
    ~ParticleSystem() override;

    // ---- Presets, in gravity mode with additive blending and endless duration; the emission
    // rate is total ÷ life, fixed now. See the .cpp for their values.
    // Sun: a warm glow of slow, short-lived particles.
    static ParticleSystem* createSun(int totalParticles);
    // Flower: a swirl of particles pulled in and around the centre, living 4 s.
    static ParticleSystem* createFlower(int totalParticles);

    // ---- Emission.
    void setTotalParticles(int totalParticles);
    int getTotalParticles() const { return m_totalParticles; }
    // Seconds; kDurationInfinity (−1) for no end.
    void setDuration(float seconds) { m_duration = seconds; }
    float getDuration() const { return m_duration; }
    // Particles a second.
    void setEmissionRate(float rate) { m_emissionRate = rate; }
    float getEmissionRate() const { return m_emissionRate; }
    // Emission around the emitter's origin: ± the variance on each axis, design units.
    void setPosVar(const Point& variance) { m_posVar = variance; }
    const Point& getPosVar() const { return m_posVar; }

    // ---- Motion (gravity mode).
    void setGravity(const Point& gravity) { m_gravity = gravity; }
    const Point& getGravity() const { return m_gravity; }
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeed() const { return m_speed; }
    void setSpeedVar(float variance) { m_speedVar = variance; }
    float getSpeedVar() const { return m_speedVar; }
    // Degrees, counter-clockwise from +x: 90 emits upwards.
    void setAngle(float degrees) { m_angle = degrees; }
    float getAngle() const { return m_angle; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getAngleVar() const { return m_angleVar; }
    // Acceleration away from the particle's birth point (negative pulls it back).
    void setRadialAccel(float accel) { m_radialAccel = accel; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccelVar(float variance) { m_radialAccelVar = variance; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    // Acceleration at right angles to the radial one (positive turns counter-clockwise).
    void setTangentialAccel(float accel) { m_tangentialAccel = accel; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccelVar(float variance) { m_tangentialAccelVar = variance; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }

    // ---- Each particle's life and looks.
    void setLife(float seconds) { m_life = seconds; }
    float getLife() const { return m_life; }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    float getLifeVar() const { return m_lifeVar; }
    // Design units across; an end size of kStartSizeEqualToEndSize keeps the start size.
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    void setStartSize(float size) { m_startSize = size; }
    float getStartSize() const { return m_startSize; }
    void setStartSizeVar(float variance) { m_startSizeVar = variance; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setEndSize(float size) { m_endSize = size; }
    float getEndSize() const { return m_endSize; }
    void setEndSizeVar(float variance) { m_endSizeVar = variance; }
    float getEndSizeVar() const { return m_endSizeVar; }
    // Degrees, clockwise like node rotation.
    void setStartSpin(float degrees) { m_startSpin = degrees; }
    float getStartSpin() const { return m_startSpin; }
    void setStartSpinVar(float degrees) { m_startSpinVar = degrees; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setEndSpin(float degrees) { m_endSpin = degrees; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpinVar(float degrees) { m_endSpinVar = degrees; }
    float getEndSpinVar() const { return m_endSpinVar; }
    // Channels 0..1; each particle's colour is clamped to that range.
    void setStartColor(const Color4F& color) { m_startColor = color; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColorVar(const Color4F& variance) { m_startColorVar = variance; }
    const Color4F& getStartColorVar() const { return m_startColorVar; }
    void setEndColor(const Color4F& color) { m_endColor = color; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColorVar(const Color4F& variance) { m_endColorVar = variance; }
    const Color4F& getEndColorVar() const { return m_endColorVar; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }

    // ---- Running.
    void resetSystem();
    void stopSystem();
    // True while emitting (false after stopSystem or the end of the duration).
    bool isActive() const { return m_active; }
    // Particles alive now.
    int getParticleCount() const { return int(m_particles.size()); }
    // Seconds since the start of the duration.
    float getElapsed() const { return float(m_elapsed); }
    // Particles emitted since creation or the last reset (for tests and tools).
    int getEmittedCount() const { return m_emitted; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override;

    // One live particle, as drawn (for tests and tools): its centre in the emitter's space now.
    struct ParticleView {
        Point position;
        float size;
        float rotation;
        Color4F color;
        float timeToLive;
    };
    std::vector<ParticleView> particles() const;

protected:
    ParticleSystem();

private:
    struct Particle {
        Point offset;      // from the birth point, in the emitter's space
        Point birthWorld;  // the emitter's origin in world space at emission
        Point direction;   // velocity
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    void initWithTotalParticles(int totalParticles);
    bool loadFromDictionary(const PlistValue& dict, const std::string& file);
    void emit(const Point& originWorld);
    float randomMinus1To1();
    Point toEmitterSpace(const Particle& particle, const AffineTransform& worldToNode) const;

    int m_totalParticles = 0;
    float m_duration = kDurationInfinity;
    float m_emissionRate = 0.0f;
    Point m_posVar;
    Point m_gravity;
    float m_speed = 0, m_speedVar = 0;
    float m_angle = 0, m_angleVar = 0;
    float m_radialAccel = 0, m_radialAccelVar = 0;
    float m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    float m_life = 0, m_lifeVar = 0;
    float m_startSize = 0, m_startSizeVar = 0;
    float m_endSize = 0, m_endSizeVar = 0;
    float m_startSpin = 0, m_startSpinVar = 0;
    float m_endSpin = 0, m_endSpinVar = 0;
    Color4F m_startColor{1, 1, 1, 1}, m_startColorVar{0, 0, 0, 0};
    Color4F m_endColor{1, 1, 1, 1}, m_endColorVar{0, 0, 0, 0};
    BlendFunc m_blendFunc = kBlendPremultiplied;
    Texture* m_texture = nullptr;  // retained

    bool m_active = true;
    double m_elapsed = 0.0;
    double m_emitCounter = 0.0;
    int m_emitted = 0;
    std::vector<Particle> m_particles;
    std::uint64_t m_random = 0;
};

}  // namespace engine
