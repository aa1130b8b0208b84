// Particle emitters as the game uses them: the star burst that stays a spent child, reset and
// stop, particles that stay where they were emitted, the presets, the particle files of the
// pack and damaged ones, the game's random source left alone, and drawing.

#include "engine/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/plist.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4F;
using engine::ParticleSystem;
using engine::Point;

// Emitters are driven by stepping the fixture's runtime, with timing worked out in frames of 1/60
// s, and are then read through their counters or through particles(), which gives positions in the
// emitter's own space. Two helpers build the usual subjects: a wide burst based on the sun preset,
// and an emitter whose particles don't move, so positions can be predicted. File tests load pack
// files or written ones and compare the emitter with the parsed values or with the defaults of a
// failed load. One test builds its own runtimes, since it has to compare two separate runs.
constexpr Color4F kOpaqueWhite{1, 1, 1, 1};

// Besides the two emitter builders, it holds the same kind of asset writer as the label tests,
// with one flag per fixture object.
class ParticleTest : public GameFixture {
protected:
    // The big star burst as the game's helper makes it.
    ParticleSystem* starBurst(engine::Node* parent, int total, float duration) {
        // The preset derives the emission rate from the total at creation, so the rate is total ÷
        // 1 s whatever the duration passed in.
        ParticleSystem* burst = ParticleSystem::createSun(total);
        parent->addChild(burst, 1000);
        burst->setPosition(512, 384);
        burst->setPosVar(Point(500, 800));
        burst->setTexture(rt().textureCache().addImage("star1.png"));
        burst->setStartColor(kOpaqueWhite);
        burst->setStartColorVar(kOpaqueWhite);
        burst->setEndColor(kOpaqueWhite);
        burst->setEndColorVar(kOpaqueWhite);
        burst->setStartSpinVar(180);
        burst->setEndSpinVar(180);
        burst->setDuration(duration);
        return burst;
    }

    // An emitter that puts particles exactly on its origin and leaves them there.
    ParticleSystem* stillEmitter(engine::Node* parent, int total, float life) {
        ParticleSystem* emitter = ParticleSystem::createWithTotalParticles(total);
        emitter->setLife(life);
        // At 600 a second, ten particles are due per frame until the pool is full, so a single
        // frame already gives something to examine. Speed is left at its default, which keeps the
        // particles in place.
        emitter->setEmissionRate(600);
        emitter->setStartSize(10);
        emitter->setEndSize(10);
        parent->addChild(emitter);
        return emitter;
    }

    // Writes a file into a folder that the asset lookup searches too.
    void writeAsset(const std::string& name, const std::string& bytes) {
        // Adds the folder to the search path at the first write and skips it afterwards.
        if (!m_searchAdded) {
            rt().fileSystem().addSearchPath(writableFolder());
            m_searchAdded = true;
        }
        // Truncation matters here: some tests write the same name again and again with shorter or
        // longer content. The stream closes at the end of the statement, before the emitter loads
        // the file.
        std::ofstream(writableFolder() + name, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    bool m_searchAdded = false;
};

// An unreadable file comes back as an empty string, so the tests check the content they get before
// going on.
std::string readPackFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(PLACEHOLDER_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ParticleTest, ABurstEmitsAllItsParticlesWithinItsDurationAndStaysAChildWhenSpent) {
    engine::Scene* scene = startScene();
    ParticleSystem* burst = starBurst(scene, 100, 2.0f);
    EXPECT_EQ(burst->getEmissionRate(), 100.0f);  // total ÷ life, as the preset fixes it

    advance(2.0);
    // At 100 a second for 2 s, up to 200 particles could be due, but the pool holds 100 at a time.
    // Slots that free up can be used again, hence a lower bound instead of an exact count.
    EXPECT_GE(burst->getEmittedCount(), 100);
    EXPECT_FALSE(burst->isActive());
    // Remembered to show that nothing more is emitted while the last particles die out.
    const int emitted = burst->getEmittedCount();

    // The longest life is 1.5 s; one frame more and every particle is gone.
    advance(1.5);
    frames(1);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getEmittedCount(), emitted);
    EXPECT_EQ(burst->getParent(), scene);
    EXPECT_EQ(burst->getLocalZOrder(), 1000);

    advance(5.0);  // spent emitters never remove themselves
    EXPECT_EQ(burst->getParent(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ParticleTest, ResetRestartsASpentEmitterFromTheStartOfItsDuration) {
    engine::Scene* scene = startScene();
    ParticleSystem* burst = starBurst(scene, 50, 0.3f);
    // Emission lasts 0.3 s and the longest life is 1.5 s, so after 2 s the burst is surely both
    // inactive and empty.
    advance(2.0);
    ASSERT_FALSE(burst->isActive());
    ASSERT_EQ(burst->getParticleCount(), 0);

    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    EXPECT_EQ(burst->getElapsed(), 0.0f);
    // Two frames are about 0.033 s, past the 0.02 s at which the first particle is due.
    frames(2);  // at 50 a second the first particle is due after 0.02 s
    EXPECT_GT(burst->getParticleCount(), 0);
    // A full duration of 0.3 s (18 frames) again, then silence.
    frames(15);
    // 2 + 15 = 17 frames are about 0.283 s, still inside the duration; the one frame that follows
    // makes 18 and reaches 0.3 s.
    EXPECT_TRUE(burst->isActive());
    frames(1);
    EXPECT_FALSE(burst->isActive());
}

TEST_F(ParticleTest, StopEndsEmissionAndLetsLiveParticlesDieOut) {
    engine::Scene* scene = startScene();
    ParticleSystem* emitter = stillEmitter(scene, 100, 1.0f);
    // Half a second, well short of the 1 s life, so nothing has died when the count is taken.
    frames(30);
    const int alive = emitter->getParticleCount();
    ASSERT_GT(alive, 0);
    emitter->stopSystem();
    EXPECT_FALSE(emitter->isActive());
    const int emitted = emitter->getEmittedCount();
    frames(10);
    EXPECT_EQ(emitter->getEmittedCount(), emitted);
    // The oldest particle is now about 40 frames old, two thirds of a second, so stopping must not
    // have removed one.
    EXPECT_EQ(emitter->getParticleCount(), alive);  // nobody has lived a second yet
    advance(1.0);
    EXPECT_EQ(emitter->getParticleCount(), 0);
}

TEST_F(ParticleTest, AnEmitterOutsideTheRunningSceneIsHeld) {
    engine::Scene* scene = startScene();
    ParticleSystem* emitter = ParticleSystem::createSun(50);
    // The emitter spends frames without a parent, both before it is added and after it is removed.
    // This reference keeps it alive through those gaps and is given back at the end.
    emitter->retain();
    frames(30);
    EXPECT_EQ(emitter->getEmittedCount(), 0);
    scene->addChild(emitter);
    frames(30);
    const int emitted = emitter->getEmittedCount();
    EXPECT_GT(emitted, 0);
    // Without cleanup the emitter is merely paused, so adding it again continues the same system.
    emitter->removeFromParentAndCleanup(false);
    frames(30);
    EXPECT_EQ(emitter->getEmittedCount(), emitted);
    scene->addChild(emitter);  // entering again resumes it
    frames(30);
    EXPECT_GT(emitter->getEmittedCount(), emitted);
    emitter->release();
}

TEST_F(ParticleTest, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    engine::Scene* scene = startScene();
    engine::Node* holder = engine::Node::create();  // moving the parent must not drag them either
    scene->addChild(holder);
    ParticleSystem* emitter = stillEmitter(holder, 500, 10.0f);
    frames(1);
    // All particles up to this count were born before the move and the rest after it. The total of
    // 500 and the life of 10 s keep the pool from filling or losing particles in between, so the
    // index tells the two groups apart.
    const int first = emitter->getParticleCount();
    ASSERT_GT(first, 0);
    // The emitter moves by (100, 0) and its parent by (0, 50), a shift of (100, 50) in the world.
    // A particle that stays behind therefore appears at (-100, -50) from the emitter's new place.
    emitter->setPosition(100, 0);
    holder->setPosition(0, 50);
    frames(1);
    const std::vector<ParticleSystem::ParticleView> views = emitter->particles();
    ASSERT_GT(views.size(), std::size_t(first));
    for (std::size_t i = 0; i < views.size(); ++i) {
        // In the emitter's own space: the early ones are left behind at the old world point.
        const Point expected = i < std::size_t(first) ? Point(-100, -50) : Point(0, 0);
        EXPECT_NEAR(views[i].position.x, expected.x, 1e-3) << i;
        EXPECT_NEAR(views[i].position.y, expected.y, 1e-3) << i;
    }
}

TEST_F(ParticleTest, TheEmittersRotationAimsTheSpray) {
    engine::Scene* scene = startScene();
    ParticleSystem* emitter = stillEmitter(scene, 10, 10.0f);
    // Replaces the helper's rate with one particle per frame, so the first frame gives birth to a
    // single one.
    emitter->setEmissionRate(60);
    emitter->setAngle(0);  // along +x in the emitter's space
    // 60 units a second is one unit per frame, which makes the distance travelled equal to the
    // number of frames.
    emitter->setSpeed(60);
    emitter->setRotation(90);  // clockwise: +x now points down the screen
    emitter->setPosition(500, 500);
    frames(31);
    const std::vector<ParticleSystem::ParticleView> views = emitter->particles();
    ASSERT_FALSE(views.empty());
    // Positions are given in the emitter's rotated space, so they have to be converted before they
    // can be compared with the screen direction.
    const Point world = emitter->convertToWorldSpace(views.front().position);
    EXPECT_NEAR(world.x, 500, 1e-2);
    // The particle is born in the first frame and moves in that frame too, so after 31 frames it
    // stands at y = 469.
    EXPECT_NEAR(world.y, 500 - 31.0, 1e-2);  // 31 frames at 60 units a second
}

TEST_F(ParticleTest, PresetsCarryTheirValues) {
    struct Expected {
        const char* name;
        // Holds the preset's factory, so that one loop can create and check both kinds.
        std::function<ParticleSystem*(int)> create;
        float speed, speedVar, radialAccel, tangentialAccel, life, lifeVar, startSize, startSizeVar;
        Color4F startColorVar;
    };
    const Expected presets[] = {
        {"sun", ParticleSystem::createSun, 20, 5, 0, 0, 1.0f, 0.5f, 30, 10, Color4F{0, 0, 0, 0}},
        {"flower", ParticleSystem::createFlower, 80, 10, -60, 15, 4.0f, 1.0f, 30, 10, Color4F{0.5f, 0.5f, 0.5f, 0}},
    };
    for (const Expected& e : presets) {
        SCOPED_TRACE(e.name);
        ParticleSystem* system = e.create(500);
        EXPECT_EQ(system->getTotalParticles(), 500);
        EXPECT_EQ(system->getDuration(), ParticleSystem::kDurationInfinity);
        EXPECT_EQ(system->getGravity(), Point(0, 0));
        EXPECT_EQ(system->getPosVar(), Point(0, 0));
        EXPECT_EQ(system->getAngle(), 90);
        EXPECT_EQ(system->getAngleVar(), 360);
        EXPECT_EQ(system->getSpeed(), e.speed);
        EXPECT_EQ(system->getSpeedVar(), e.speedVar);
        EXPECT_EQ(system->getRadialAccel(), e.radialAccel);
        EXPECT_EQ(system->getRadialAccelVar(), 0);
        EXPECT_EQ(system->getTangentialAccel(), e.tangentialAccel);
        EXPECT_EQ(system->getLife(), e.life);
        EXPECT_EQ(system->getLifeVar(), e.lifeVar);
        EXPECT_EQ(system->getStartSize(), e.startSize);
        EXPECT_EQ(system->getStartSizeVar(), e.startSizeVar);
        // A marker rather than a size: it tells the system to keep each particle at the size it
        // started with.
        EXPECT_EQ(system->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
        EXPECT_EQ(system->getStartColorVar(), e.startColorVar);
        EXPECT_EQ(system->getEndColorVar(), (Color4F{0, 0, 0, 0}));
        EXPECT_EQ(system->getBlendFunc(), engine::kBlendAdditive);
        // The rate is the total divided by the life: 500 / 1 = 500 for the sun and 500 / 4 = 125
        // for the flower.
        EXPECT_EQ(system->getEmissionRate(), 500 / e.life);
        // The rate was fixed at creation: later settings leave it.
        system->setLife(0.2f);
        system->setTotalParticles(50);
        // A rate computed afresh from the new settings would be 50 / 0.2 = 250, so this would
        // catch it.
        EXPECT_EQ(system->getEmissionRate(), 500 / e.life);
    }
}

TEST_F(ParticleTest, AnEndSizeKeepsOrChangesTheStartSizeOverALife) {
    engine::Scene* scene = startScene();
    // With a pool of one, the single particle in the list is known to be the one born in the first
    // frame.
    ParticleSystem* same = stillEmitter(scene, 1, 1.0f);
    same->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    ParticleSystem* growing = stillEmitter(scene, 1, 1.0f);
    growing->setStartSize(100);
    growing->setEndSize(300);
    frames(31);  // born in frame 1, half its life later
    ASSERT_EQ(same->particles().size(), 1u);
    ASSERT_EQ(growing->particles().size(), 1u);
    EXPECT_NEAR(same->particles().front().size, 10, 1e-3);
    // After 31 of 60 frames the size is 100 + 200 × 31/60, about 203.3. The tolerance of 0.5 is
    // less than the change in a single frame, about 3.3.
    EXPECT_NEAR(growing->particles().front().size, 100 + 200 * 31 / 60.0, 0.5);
}

// Every particle file of the pack: what the file says is what the emitter has.
TEST_F(ParticleTest, EachPackParticleFileLoadsWithTheValuesItSets) {
    for (const char* name : {"ShowerTool.plist", "DryerParticle.plist", "hairSalonOtherTool.plist"}) {
        SCOPED_TRACE(name);
        const std::string bytes = readPackFile(name);
        const std::optional<engine::PlistValue> dict =
            engine::parsePlist(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        ASSERT_TRUE(dict);
        // Reads the expected number straight from the parsed file. A missing key is reported by
        // name and yields -12345, so the comparison that uses it should fail as well. It expects
        // rather than asserts because a fatal assertion can't be used in a function that returns a
        // value.
        auto value = [&](const char* key) {
            const engine::PlistValue* v = dict->find(key);
            EXPECT_NE(v, nullptr) << key;
            return v ? float(v->number().value_or(-12345)) : -12345.0f;
        };
        const std::size_t before = diagnostics();
        ParticleSystem* system = ParticleSystem::create(name);
        // Loading a healthy file must add no diagnostic; the count is taken relative to the start
        // of this round.
        EXPECT_EQ(diagnostics(), before);
        EXPECT_EQ(system->getTotalParticles(), int(value("maxParticles")));
        EXPECT_EQ(system->getDuration(), value("duration"));
        EXPECT_EQ(system->getLife(), value("particleLifespan"));
        EXPECT_EQ(system->getLifeVar(), value("particleLifespanVariance"));
        EXPECT_EQ(system->getAngle(), value("angle"));
        EXPECT_EQ(system->getAngleVar(), value("angleVariance"));
        EXPECT_EQ(system->getSpeed(), value("speed"));
        EXPECT_EQ(system->getSpeedVar(), value("speedVariance"));
        EXPECT_EQ(system->getGravity(), Point(value("gravityx"), value("gravityy")));
        EXPECT_EQ(system->getPosVar(), Point(value("sourcePositionVariancex"), value("sourcePositionVariancey")));
        EXPECT_EQ(system->getStartSize(), value("startParticleSize"));
        EXPECT_EQ(system->getEndSize(), value("finishParticleSize"));
        EXPECT_EQ(system->getStartColor(), (Color4F{value("startColorRed"), value("startColorGreen"),
                                                    value("startColorBlue"), value("startColorAlpha")}));
        EXPECT_EQ(system->getEndColor().a, value("finishColorAlpha"));
        // The file's rate follows the same rule as the presets: the particle count divided by the
        // life, ignoring the variance.
        EXPECT_EQ(system->getEmissionRate(), value("maxParticles") / value("particleLifespan"));
        // The embedded texture decodes.
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_GT(system->getTexture()->pixelsWide(), 0);

        // The salon's settings after loading: the pool shrinks, the loaded rate stays.
        const float rate = system->getEmissionRate();
        system->setTotalParticles(150);
        system->setDuration(ParticleSystem::kDurationInfinity);
        EXPECT_EQ(system->getTotalParticles(), 150);
        // A smaller pool with the loaded rate means that the pool fills sooner, not that emission
        // slows down.
        EXPECT_EQ(system->getEmissionRate(), rate);
    }
}

TEST_F(ParticleTest, TotalParticlesSetAfterLoadingBoundTheLivePool) {
    engine::Scene* scene = startScene();
    ParticleSystem* system = ParticleSystem::create("hairSalonOtherTool.plist");
    scene->addChild(system);
    // The limit is lowered after loading and before the first frame, so the pool never had the
    // chance to fill to the file's own count.
    system->setTotalParticles(20);
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        most = std::max(most, system->getParticleCount());
    }
    // Equality checks two things at once: the pool does fill up to 20 within the 120 frames, and
    // it never goes beyond that in any of them.
    EXPECT_EQ(most, 20);
}

TEST_F(ParticleTest, ParticlesNeverDrawFromTheGamesRandomSource) {
    engine::Scene* scene = startScene();
    // Three scripted values are queued. A single draw by an emitter would use one up and leave
    // fewer than three pending.
    scriptRandom({7, 8, 9});
    starBurst(scene, 100, 2.0f);
    scene->addChild(ParticleSystem::createFlower(500));
    scene->addChild(ParticleSystem::create("ShowerTool.plist"));
    advance(1.0);
    EXPECT_EQ(rt().random().pending(), 3u);
}

// A replay must see the same particles every time, and two emitters must not be copies.
TEST(ParticleDeterminism, AFreshRuntimeRepeatsTheSameParticles) {
    using Positions = std::vector<float>;
    // Builds a complete runtime, steps it 30 frames and returns the positions of two identical
    // emitters. It uses plain TEST, so no fixture runtime is involved.
    auto run = [] {
        std::pair<Positions, Positions> out;
        auto runtime = std::make_unique<engine::Runtime>();
        // Made current before the scene and the emitters are created, because their factories take
        // no runtime argument.
        engine::Runtime::setCurrent(runtime.get());
        engine::Scene* scene = engine::Scene::create();
        runtime->sceneManager().runWithScene(scene);
        ParticleSystem* a = ParticleSystem::createSun(100);
        ParticleSystem* b = ParticleSystem::createSun(100);
        scene->addChild(a);
        scene->addChild(b);
        for (int i = 0; i < 30; ++i) runtime->step();
        for (const auto& view : a->particles()) out.first.insert(out.first.end(), {view.position.x, view.position.y});
        for (const auto& view : b->particles()) out.second.insert(out.second.end(), {view.position.x, view.position.y});
        // The runtime is destroyed while it is still the current one and the pointer is cleared
        // afterwards, so teardown code can still reach it and nothing is left pointing at a dead
        // object.
        runtime.reset();
        engine::Runtime::setCurrent(nullptr);
        return out;
    };
    const auto first = run();
    const auto second = run();
    // Two empty lists would compare equal, so the run must have produced particles for the
    // comparison to mean something.
    ASSERT_FALSE(first.first.empty());
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Both emitters have the same settings and the same age, so a difference shows that they don't
    // share one sequence of random numbers.
    EXPECT_NE(first.first, first.second);
}

TEST_F(ParticleTest, ParticlesDrawWhereTheyAre) {
    engine::Scene* scene = startScene();
    ParticleSystem* emitter = stillEmitter(scene, 50, 10.0f);
    emitter->setTexture(solidTexture(8, 8, kRed));
    // A size of 40 reaches 20 units either way from the centre. The probe at (317, 183) is 17 off
    // on both axes and must be red, which also shows a square rather than a round shape; the one
    // at (325, 200) is 25 off and must be black.
    emitter->setStartSize(40);
    emitter->setEndSize(40);
    emitter->setPosition(300, 200);
    frames(2);
    const engine::Renderer& frame = rt().renderNow();
    const engine::Size design(1024, 768);
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, design, {300, 200}), premultiplied(kRed)));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, design, {317, 183}), premultiplied(kRed)));
    // Background probes allow no deviation at all, so even a faint spill of the additive blend
    // would show.
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, design, {325, 200}), premultiplied(kOpaqueBlack), 0));
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, design, {700, 500}), premultiplied(kOpaqueBlack), 0));
}

// ---- Damaged and unusual particle files.

const std::string kSmallFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>maxParticles</key><integer>40</integer>
    <key>duration</key><real>1.5</real>
    <key>particleLifespan</key><real>0.5</real>
    <key>speed</key><real>120</real>
    <key>gravityx</key><real>0</real>
    <key>gravityy</key><real>-50</real>
    <key>blendFuncSource</key><integer>770</integer>
    <key>blendFuncDestination</key><integer>771</integer>
    <key>textureFileName</key><string>star1.png</string>
</dict>
</plist>
)";

// The fallback: an emitter with the defaults of createWithTotalParticles(0).
void expectDefaults(const ParticleSystem* system) {
    // A failed load still returns an emitter, so callers need no null check; it simply has no
    // particles, no rate and no texture.
    EXPECT_EQ(system->getTotalParticles(), 0);
    EXPECT_EQ(system->getEmissionRate(), 0.0f);
    EXPECT_EQ(system->getLife(), 0.0f);
    EXPECT_EQ(system->getTexture(), nullptr);
}

TEST_F(ParticleTest, AFileNamingAPackImageUsesItAndTheStraightAlphaBlendBecomesPremultiplied) {
    writeAsset("small.plist", kSmallFile);
    ParticleSystem* system = ParticleSystem::create("small.plist");
    EXPECT_EQ(diagnostics(), 0u);
    EXPECT_EQ(system->getTotalParticles(), 40);
    // 40 particles divided by a life of 0.5 s give 80 a second; the duration of 1.5 s plays no
    // part.
    EXPECT_EQ(system->getEmissionRate(), 80.0f);
    EXPECT_EQ(system->getGravity(), Point(0, -50));
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->name(), "star1.png");
    EXPECT_EQ(system->getBlendFunc(), engine::kBlendPremultiplied);
}

TEST_F(ParticleTest, ACutOffFileGivesOneDiagnosticAndAnEmitterWithDefaults) {
    const std::string file = readPackFile("ShowerTool.plist");
    const std::size_t end = file.find("</plist>");
    // Without the closing tag, the position would be the largest possible value and the loop below
    // would go far past the end of the file.
    ASSERT_NE(end, std::string::npos);
    // Many offsets, from the first byte to just before the closing tag, and inside the texture.
    std::vector<std::size_t> cuts;
    // Offset 0 is included, so the empty file is one of the cuts; the stride of 53 lands in tags,
    // numbers and the embedded image data alike.
    for (std::size_t at = 0; at < end; at += 53) cuts.push_back(at);
    cuts.push_back(end - 1);
    for (std::size_t at : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(at));
        // The same name is used for each cut, and each still has to give its own diagnostic. A
        // particle file is thus read again on every create, unlike a bad font, which is
        // remembered.
        writeAsset("cut.plist", file.substr(0, at));
        const std::size_t before = diagnostics();
        ParticleSystem* system = ParticleSystem::create("cut.plist");
        ASSERT_EQ(diagnostics(), before + 1);
        EXPECT_NE(diagnosticLines().back().find("cut.plist"), std::string::npos);
        expectDefaults(system);
    }
}

TEST_F(ParticleTest, MalformedFilesGiveOneDiagnosticNamingThem) {
    // A simple generator with a fixed start value gives the same 3000 bytes on each run. Its
    // unsigned arithmetic wraps by definition, and the top byte is the one used.
    const std::string garbage = [] {
        std::string bytes;
        std::uint32_t state = 12345;
        for (int i = 0; i < 3000; ++i) {
            state = state * 1103515245u + 12345u;
            bytes.push_back(char(state >> 24));
        }
        return bytes;
    }();
    // The opening shared by the three texture cases; each of them appends its own data and the
    // closing tags.
    const std::string bad = "<plist><dict><key>textureImageData</key><string>";
    const struct {
        const char* what;
        std::string bytes;
        bool defaults;  // nothing usable at all
    } cases[] = {
        {"garbage bytes", garbage, true},
        {"an empty file", "", true},
        {"another document", "<html><body/></html>", true},
        {"an array at the top", "<plist><array/></plist>", true},
        {"a count that is not a number", "<plist><dict><key>maxParticles</key><string>lots</string></dict></plist>", true},
        {"a huge count", "<plist><dict><key>maxParticles</key><integer>900000000</integer></dict></plist>", false},
        {"texture data that is not base64", bad + "@@@@</string></dict></plist>", true},
        {"texture data that is not gzip", bad + "H4sIAAAAAAAAA2Jk</string></dict></plist>", true},
        {"texture data that is not an image", bad + "aGVsbG8gd29ybGQ=</string></dict></plist>", true},
        {"a texture outside the file's folder",
         "<plist><dict><key>textureFileName</key><string>../../etc/passwd</string></dict></plist>", true},
        {"an unknown blend factor",
         "<plist><dict><key>blendFuncSource</key><integer>768</integer></dict></plist>", true},
        {"a radius-mode emitter", "<plist><dict><key>emitterType</key><integer>1</integer></dict></plist>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAsset("bad.plist", c.bytes);
        const std::size_t before = diagnostics();
        ParticleSystem* system = ParticleSystem::create("bad.plist");
        ASSERT_EQ(diagnostics(), before + 1);
        EXPECT_NE(diagnosticLines().back().find("bad.plist"), std::string::npos);
        if (c.defaults) expectDefaults(system);
        // This is what covers the huge count: that file keeps its other values, and its total is
        // brought down to the limit instead of being rejected.
        EXPECT_LE(system->getTotalParticles(), ParticleSystem::kMaxTotalParticles);
        // Whatever it got, it runs.
        engine::Scene* scene = runningScene() ? runningScene() : startScene();
        // The scene is started by the first case that needs it and used again by the later ones,
        // so each emitter runs two frames in it and is then removed.
        scene->addChild(system);
        frames(2);
        system->removeFromParent();
    }
}

TEST_F(ParticleTest, AMissingFileGivesOneDiagnosticAndAnEmitterWithDefaults) {
    expectMissingAsset("nowhere.plist");
    ParticleSystem* system = ParticleSystem::create("nowhere.plist");
    // An assertion, so that the line reading the last diagnostic is reached only when there is
    // one.
    ASSERT_EQ(diagnostics(), 1u);
    EXPECT_NE(diagnosticLines().back().find("nowhere.plist"), std::string::npos);
    expectDefaults(system);
}

}  // namespace
}  // namespace engine_test
