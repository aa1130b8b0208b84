// The input is a particle file as the game loads it by name. Whatever the file says, the
// emitter it gives must run and draw: a few frames are stepped and drawn as the game would,
// and the pool and the colours must keep their promises on every frame.

#include <cmath>

#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz_targets::particle {
namespace {

constexpr const char* kFileName = "effect.plist";
// Seeds name this image in textureFileName, so that named textures get drawn too.
constexpr const char* kTextureName = "particle.png";

// Colours move from start to end values in range; a little rounding is allowed.
bool inRange(float channel) { return channel >= -1e-3f && channel <= 1.0f + 1e-3f; }

void checkFrame(const engine::ParticleSystem& system, int frame) {
    if (system.getParticleCount() > system.getTotalParticles())
        reportViolation("frame %d: %d particles live in a pool of %d", frame, system.getParticleCount(),
                        system.getTotalParticles());
    for (const engine::ParticleSystem::ParticleView& p : system.particles()) {
        if (!inRange(p.color.r) || !inRange(p.color.g) || !inRange(p.color.b) || !inRange(p.color.a)) {
            reportViolation("frame %d: a particle's colour (%g, %g, %g, %g) is outside 0..1", frame, double(p.color.r),
                            double(p.color.g), double(p.color.b), double(p.color.a));
            return;
        }
    }
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    InputRuntime rt(engine::Size(32, 24));
    writeScratchImage(kTextureName, 8, 8);
    if (!writeScratchFile(kFileName, data, size)) {
        reportViolation("cannot write the particle file into the scratch folder");
        return 0;
    }
    engine::Scene* scene = engine::Scene::create();
    rt->sceneManager().runWithScene(scene);
    engine::ParticleSystem* system = engine::ParticleSystem::create(kFileName);
    const bool accepted = rt->diagnosticCount() == 0;
    scene->addChild(system);
    // Frames of the usual length, then a long one (a frame after the app was in the background),
    // the last one drawn. A valid file may fill the whole pool with particles larger than the
    // window, and each costs a full window to draw: the window is tiny and drawn once, so that
    // such an input stays quick while small particles still fall inside it and large ones across
    // its edges.
    const double steps[] = {engine::Runtime::kFrameInterval, engine::Runtime::kFrameInterval,
                            engine::Runtime::kFrameInterval, 0.5, engine::Runtime::kFrameInterval};
    int frame = 0;
    for (const double dt : steps) {
        if (frame == 4) rt->attachRenderer();
        rt->step(dt);
        checkFrame(*system, ++frame);
    }
    return accepted ? 1 : 0;
}

}  // namespace fuzz_targets::particle
