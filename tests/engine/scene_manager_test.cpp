// The window view and design space, and the scene switches: push, replace, the fade and the
// scene-switch hook that the game's banner squeeze runs in.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/transition_fade.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

using engine::Point;
using engine::Scene;
using engine::SceneManager;
using engine::Size;
using engine::TransitionFade;

namespace {

// ---- View and design space

struct ConversionCase {
    // Becomes the suffix of the test's name through the generator at the end of the instantiation,
    // so it has to be unique and made of letters, digits or underscores.
    const char* id;
    Size window;
    // Pairs of a view pixel and the design point it shows.
    std::vector<std::pair<Point, Point>> points;
};

// Builds the fixture with the window of the case under test. GoogleTest sets the parameter before
// it constructs the fixture, so GetParam() can already be used in the constructor.
class ViewConversion : public engine_test::GameFixture, public ::testing::WithParamInterface<ConversionCase> {
protected:
    ViewConversion() : GameFixture(GetParam().window) {}
};

// Checks each pair of points in both directions, so an error in only one of the two conversions
// still shows.
TEST_P(ViewConversion, ExactFitStretchesTheDesignSpaceOverTheWindow) {
    const ConversionCase& c = GetParam();
    SceneManager& scenes = rt().sceneManager();
    EXPECT_EQ(scenes.getWinSize(), c.window);  // no view yet: the frame size

    // As the game's launch sets it up: landscape design space only when wider than high.
    auto* view = engine::WindowView::create("wendlecott");
    scenes.setView(view);
    // A square window fails the strict comparison and gets the portrait space, which the Square
    // case relies on.
    const Size design = c.window.width > c.window.height ? Size(1024, 768) : Size(768, 1024);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ExactFit);

    EXPECT_EQ(view->getViewName(), "wendlecott");
    EXPECT_EQ(scenes.getFrameSize(), c.window);
    EXPECT_EQ(scenes.getWinSize(), design);
    // A new scene takes the design size, not the window's pixel size, as its content size, so the
    // view has to be set up before the scene is created.
    EXPECT_EQ(Scene::create()->getContentSize(), design);
    for (const auto& [viewPixel, designPoint] : c.points) {
        SCOPED_TRACE(::testing::Message() << "view (" << viewPixel.x << ", " << viewPixel.y << ")");
        // View pixels count down from the top and design points count up from the bottom. In the
        // WideScreen case pixel (320, 180) gives x = 320 / 1.25 = 256 and y = 768 - 180 / 0.9375 =
        // 576.
        const Point toDesign = scenes.convertViewToDesign(viewPixel);
        EXPECT_NEAR(toDesign.x, designPoint.x, 1e-3f);
        EXPECT_NEAR(toDesign.y, designPoint.y, 1e-3f);
        const Point toView = scenes.convertDesignToView(designPoint);
        EXPECT_NEAR(toView.x, viewPixel.x, 1e-3f);
        EXPECT_NEAR(toView.y, viewPixel.y, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ViewConversion,
    ::testing::Values(
        ConversionCase{"Landscape", {1024, 768}, {{{0, 0}, {0, 768}}, {{1024, 768}, {1024, 0}}, {{100, 700}, {100, 68}}}},
        ConversionCase{"Portrait", {768, 1024}, {{{0, 0}, {0, 1024}}, {{768, 1024}, {768, 0}}, {{100, 1000}, {100, 24}}}},
        // Square: not wider than high, so the portrait design space, squeezed to 3/4 in y.
        ConversionCase{"Square", {768, 768}, {{{0, 0}, {0, 1024}}, {{768, 768}, {768, 0}}, {{384, 384}, {384, 512}},
                                              {{100, 18}, {100, 1000}}}},
        ConversionCase{"HighResolution", {2048, 1536}, {{{2048, 1536}, {1024, 0}}, {{200, 1400}, {100, 68}}}},
        // Exact fit keeps no aspect ratio: x scales by 1.25, y by 0.9375.
        ConversionCase{"WideScreen", {1280, 720}, {{{1280, 720}, {1024, 0}}, {{640, 360}, {512, 384}},
                                                   {{320, 180}, {256, 576}}}}),
    [](const ::testing::TestParamInfo<ConversionCase>& param) { return param.param.id; });

using SceneManagerTest = engine_test::GameFixture;

TEST_F(SceneManagerTest, WindowSettingsAreStoredAndReported) {
    SceneManager& scenes = rt().sceneManager();
    auto* view = engine::WindowView::createWithFrameSize("given", Size(640, 480));
    EXPECT_EQ(view->getFrameSize(), Size(640, 480));
    // Until a design resolution is set, the view reports its frame size as the design size.
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 480));
    scenes.setView(view);
    EXPECT_EQ(scenes.getView(), view);
    EXPECT_EQ(scenes.getFrameSize(), Size(640, 480));

    // Switched on first, so that the false read back below comes from the second call and not from
    // an untouched default.
    scenes.setDisplayStats(true);
    scenes.setDisplayStats(false);
    scenes.setProjection(engine::Projection::TwoD);
    scenes.setAnimationInterval(0.016666668f);
    const engine::ContextAttributes asked{8, 8, 8, 8, 24, 8, 0};
    scenes.setContextAttributes(asked);
    EXPECT_FALSE(scenes.isDisplayStats());
    EXPECT_EQ(scenes.getProjection(), engine::Projection::TwoD);
    // The float literal is widened to double and differs slightly from 1.0 / 60.0, so the expected
    // value has to go through the same widening to compare equal.
    EXPECT_EQ(scenes.getAnimationInterval(), double(0.016666668f));
    EXPECT_EQ(scenes.getContextAttributes(), asked);
    EXPECT_EQ(diagnostics(), 0u);
}

// Three bad values are passed, each costing one diagnostic: the frame size, the second design size
// and the interval. The valid design size set in between adds none.
TEST_F(SceneManagerTest, UnusableSizesAndIntervalsKeepADefinedValueWithADiagnostic) {
    SceneManager& scenes = rt().sceneManager();
    auto* view = engine::WindowView::createWithFrameSize("bad", Size(0, -1));
    EXPECT_EQ(view->getFrameSize(), Size(1024, 768));
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    // A zero width is refused as a whole: the design size set one line earlier stays, including
    // its height.
    view->setDesignResolutionSize(0, 768, engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 768));
    scenes.setAnimationInterval(-1.0);
    EXPECT_EQ(scenes.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(diagnostics(), 3u);
}

// ---- Scene switches

struct SceneProbe {
    // The counters live outside the scene, so a test can still read them after the scene has been
    // destroyed.
    int entered = 0;
    int exited = 0;
    int cleaned = 0;
    bool destroyed = false;
};

// Counts the life cycle calls a scene receives and passes each on to Scene. The overrides have to
// keep calling the base, or the children would no longer be entered, exited or cleaned up.
class ProbeScene : public Scene {
public:
    // The scene is autoreleased, so the caller gets no reference of its own. A test that reads a
    // scene after the manager has let go of it must hold a RefPtr, as the squeeze test does.
    static ProbeScene* create(SceneProbe& probe) {
        auto* scene = new ProbeScene(probe);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~ProbeScene() override { m_probe.destroyed = true; }
    void onEnter() override {
        ++m_probe.entered;
        Scene::onEnter();
    }
    void onExit() override {
        ++m_probe.exited;
        Scene::onExit();
    }
    void cleanup() override {
        ++m_probe.cleaned;
        Scene::cleanup();
    }

private:
    explicit ProbeScene(SceneProbe& probe) : m_probe(probe) {}
    // Refers to an entry of the fixture's std::map, whose elements do not move when others are
    // inserted, so it stays valid while a test adds more scenes.
    SceneProbe& m_probe;
};

class SceneSwitchTest : public engine_test::GameFixture {
protected:
    SceneManager& scenes() { return rt().sceneManager(); }

    // The name selects the probe, so two scenes created under one name would add to the same
    // counters. Tests that count calls give each scene its own name.
    ProbeScene* scene(const std::string& name) {
        ProbeScene* s = ProbeScene::create(probes[name]);
        names[s] = name;
        return s;
    }
    TransitionFade* fade(const std::string& name, float duration, Scene* incoming) {
        TransitionFade* t = TransitionFade::create(duration, incoming);
        // Overwrites any entry left by a destroyed scene whose address has been reused, since
        // entries are not removed when a scene dies. A fade has a name but no probe.
        names[t] = name;
        return t;
    }
    // Gives "-" for no scene. A scene that was not made through scene() or fade() has no entry,
    // and at() then throws.
    std::string nameOf(const Scene* s) const { return s ? names.at(s) : "-"; }

    // The game's banner squeeze, recording each call as "running|next".
    void installSqueeze(float ratio) {
        // Resets the running scene and squeezes the next one. For a switch from A to fade T, A
        // goes back to 1 and T gets the ratio; as T draws A inside itself, A appears squeezed
        // once. When T hands over to S, T goes back to 1 and S takes the ratio.
        scenes().setSceneSwitchHook([this, ratio] {
            hookCalls.push_back(nameOf(scenes().getRunningScene()) + "|" + nameOf(scenes().getNextScene()));
            // Null on the first runWithScene, when nothing is running yet; that call is recorded
            // as "-|A".
            if (Scene* running = scenes().getRunningScene()) running->setScaleY(1.0f);
            if (Scene* next = scenes().getNextScene()) next->setScaleY(ratio);
        });
    }

    // A child that moves and has a pending timer, so that cleanup shows.
    engine::Node* busyChild(Scene* s) {
        engine::Node* child = engine::Node::create();
        s->addChild(child);
        // Moves 60 points a second, one point per 1/60 s frame. At 100 s the action and the timer
        // far outlast the test, so if they are gone, cleanup removed them and they did not simply
        // finish.
        child->runAction(engine::MoveBy::create(100.0f, Point(6000, 0)));
        child->scheduleOnce([](float) {}, 100.0f, "later");
        return child;
    }

    std::map<std::string, SceneProbe> probes;
    std::map<const Scene*, std::string> names;
    std::vector<std::string> hookCalls;
};

TEST_F(SceneSwitchTest, ReplaceWithoutAFadeSwitchesAtTheNextFrameAndCleansTheOutgoingUp) {
    scenes().runWithScene(scene("A"));
    // The reference keeps the child alive after its scene is destroyed, so its actions and timers
    // can still be checked.
    engine::RefPtr<engine::Node> child(busyChild(scenes().getRunningScene()));
    frames(1);

    scenes().replaceScene(scene("B"));
    // replaceScene only queues the scene; the running one changes in the next frame.
    EXPECT_EQ(nameOf(scenes().getRunningScene()), "A");
    EXPECT_EQ(nameOf(scenes().getNextScene()), "B");
    frames(1);
    EXPECT_EQ(nameOf(scenes().getRunningScene()), "B");
    EXPECT_EQ(scenes().getNextScene(), nullptr);
    // Replacing takes the outgoing scene's place on the stack instead of adding an entry.
    ASSERT_EQ(scenes().getSceneStack().size(), 1u);
    EXPECT_EQ(nameOf(scenes().getSceneStack().front()), "B");
    EXPECT_EQ(probes["B"].entered, 1);
    EXPECT_EQ(probes["A"].exited, 1);
    // At least one call is required; the exact number is left open.
    EXPECT_GE(probes["A"].cleaned, 1);
    EXPECT_TRUE(probes["A"].destroyed);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("later"));
}

TEST_F(SceneSwitchTest, FadeEntersTheIncomingOnceAndKeepsTheOutgoingRunningUntilItsEnd) {
    struct FadeCase {
        float duration;
        // The duration times 60 frames a second, but at least 1: a 0 s fade still needs one update
        // to finish.
        int updatesToFinish;
    };
    scenes().runWithScene(scene("start"));
    // The incoming scene of one pass is the outgoing scene of the next, so the cases also run as a
    // chain of fades.
    for (const FadeCase c : {FadeCase{1.0f, 60}, FadeCase{0.5f, 30}, FadeCase{0.0f, 1}}) {
        SCOPED_TRACE(::testing::Message() << "fade of " << c.duration << " s");
        Scene* outgoing = scenes().getRunningScene();
        const std::string out = nameOf(outgoing);
        engine::RefPtr<engine::Node> child(busyChild(outgoing));
        // The duration makes the name, and with it the probe, different in each pass, so the
        // counts start at zero.
        const std::string in = "in " + std::to_string(c.duration);
        ProbeScene* incoming = scene(in);
        TransitionFade* t = fade("fade", c.duration, incoming);
        scenes().replaceScene(t);
        frames(1);  // the switch: the fade and its incoming scene enter
        ASSERT_EQ(scenes().getRunningScene(), t);
        EXPECT_EQ(t->getOutScene(), outgoing);
        EXPECT_EQ(probes[in].entered, 1);
        EXPECT_TRUE(incoming->isRunning());
        // A 0 s fade has no first half: it shows the incoming scene until its first update.
        EXPECT_EQ(t->phase(), c.duration > 0 ? TransitionFade::Phase::FadingOut : TransitionFade::Phase::FadingIn);
        const float xAtSwitch = child->getPositionX();

        // Stops one update short of the end, to pin down the exact update in which the fade
        // finishes. For the 0 s case this runs no frames at all.
        frames(c.updatesToFinish - 1);
        EXPECT_NE(t->phase(), TransitionFade::Phase::Finished);
        EXPECT_TRUE(outgoing->isRunning());
        EXPECT_EQ(probes[out].exited, 0);
        frames(1);
        EXPECT_EQ(t->phase(), TransitionFade::Phase::Finished);
        EXPECT_EQ(t->shownScene(), incoming);
        EXPECT_EQ(t->blackOpacity(), 0);
        // Finishing and handing over are separate steps: after its last update the fade is still
        // the running scene.
        EXPECT_EQ(scenes().getRunningScene(), t);
        // The 0 s fade is over after a single update, so movement is only asked for in the longer
        // cases.
        if (c.updatesToFinish > 1) {
            EXPECT_GT(child->getPositionX(), xAtSwitch);  // the outgoing kept running
        }

        frames(1);  // the fade replaces itself with its incoming scene
        EXPECT_EQ(scenes().getRunningScene(), incoming);
        // The incoming scene has been running inside the fade since the switch, so the hand-over
        // must neither enter it again nor exit it.
        EXPECT_EQ(probes[in].entered, 1);
        EXPECT_EQ(probes[in].exited, 0);
        EXPECT_EQ(probes[out].exited, 1);
        EXPECT_TRUE(probes[out].destroyed);
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(child->isScheduled("later"));
        ASSERT_EQ(scenes().getSceneStack().size(), 1u);
        EXPECT_EQ(scenes().getSceneStack().front(), incoming);
    }
}

TEST_F(SceneSwitchTest, FadeShowsTheOutgoingThenTheIncomingThroughBlack) {
    struct Moment {
        int updates;
        TransitionFade::Phase phase;
        const char* shown;
        int opacity;
    };
    scenes().runWithScene(scene("A"));
    TransitionFade* t = fade("T", 1.0f, scene("S"));
    scenes().replaceScene(t);
    // This frame only makes the switch and does not advance the fade, so progress is still 0 at
    // the first moment below.
    frames(1);
    int done = 0;
    // Black rises to 255 over the first half and falls back over the second. After 15 of 60
    // updates progress is 0.25 and the opacity 255 * 0.5 = 127.5, cut to 127. Update 30 already
    // counts as the second half, so the scene is swapped while the screen is fully black.
    for (const Moment m : {Moment{0, TransitionFade::Phase::FadingOut, "A", 0},
                           Moment{15, TransitionFade::Phase::FadingOut, "A", 127},
                           Moment{30, TransitionFade::Phase::FadingIn, "S", 255},
                           Moment{45, TransitionFade::Phase::FadingIn, "S", 127}}) {
        // The moments hold totals since the switch, so only the difference to the previous one is
        // run: 0, then 15 each time.
        frames(m.updates - done);
        done = m.updates;
        SCOPED_TRACE(::testing::Message() << m.updates << " updates");
        EXPECT_EQ(t->phase(), m.phase);
        EXPECT_EQ(nameOf(t->shownScene()), m.shown);
        EXPECT_EQ(int(t->blackOpacity()), m.opacity);
        EXPECT_NEAR(t->progress(), m.updates / 60.0f, 1e-5f);
    }
}

TEST_F(SceneSwitchTest, SqueezeRunsAtTheEndOfEveryPushAndReplaceSoThePictureIsSqueezedOnce) {
    installSqueeze(0.9f);
    scenes().runWithScene(scene("A"));
    // The hook runs inside runWithScene itself, so the scene is squeezed before any frame has run.
    EXPECT_EQ(scenes().getRunningScene()->getScaleY(), 0.9f);

    ProbeScene* s = scene("S");
    TransitionFade* t = fade("T", 1.0f, s);
    const engine::RefPtr<Scene> keep[] = {s, t};  // read after they have left
    scenes().replaceScene(t);
    // The hook has also run before replaceScene returns: A is back at 1 and T squeezed although A
    // is still the running scene.
    EXPECT_EQ(scenes().getRunningScene()->getScaleY(), 1.0f);
    EXPECT_EQ(t->getScaleY(), 0.9f);

    // Every frame from the switch until the fade has handed over: what is drawn carries the
    // ratio exactly once.
    frames(1);
    ASSERT_EQ(scenes().getRunningScene(), t);
    int frame = 0;
    // The limit of 200 ends the loop if the fade never hands over; the frame count checked below
    // then fails.
    for (; scenes().getRunningScene() == t && frame < 200; ++frame) {
        frames(1);
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        Scene* running = scenes().getRunningScene();
        if (running == t) {
            ASSERT_NE(t->shownScene(), nullptr);
            // Holds on both sides of the hand-over call: first T has 0.9 and the shown scene 1,
            // then T has 1 and S has 0.9. One factor is exactly 1, so the floats can be compared
            // without a tolerance.
            EXPECT_EQ(t->getScaleY() * t->shownScene()->getScaleY(), 0.9f);
        } else {
            EXPECT_EQ(running, s);
            EXPECT_EQ(s->getScaleY(), 0.9f);
        }
    }
    EXPECT_EQ(frame, 61);  // 60 updates and the hand-over
    EXPECT_EQ(t->getScaleY(), 1.0f);
    EXPECT_EQ(s->getScaleY(), 0.9f);

    // A switch without a fade squeezes too.
    scenes().replaceScene(scene("B"));
    frames(1);
    EXPECT_EQ(scenes().getRunningScene()->getScaleY(), 0.9f);
    EXPECT_EQ(s->getScaleY(), 1.0f);
    // One call per switch. "T|S" comes from the fade replacing itself, which goes through the hook
    // like a replace made by the test.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"-|A", "A|T", "T|S", "S|B"}));
}

TEST_F(SceneSwitchTest, FadeDrawsBothScenesInsideItsOwnSqueeze) {
    using engine_test::Rgba;
    installSqueeze(0.5f);
    Scene* a = scene("A");
    a->addChild(engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}));
    scenes().runWithScene(a);
    scenes().renderAtOnce();
    ASSERT_NE(rt().renderer(), nullptr);
    const engine::Renderer& frame = *rt().renderer();
    // The window is 1024 x 768; a ratio of 0.5 leaves the scene the top 384 rows.
    auto top = [&] { return engine_test::unpack(frame.pixel(512, 100)); };
    // Row 300 tells one squeeze from two: a ratio of 0.5 fills rows up to 384, but applied twice
    // it would fill only 192 and leave this pixel black. Row 100 would be coloured either way.
    auto secondQuarter = [&] { return engine_test::unpack(frame.pixel(512, 300)); };
    auto bottom = [&] { return engine_test::unpack(frame.pixel(512, 600)); };
    // Allows a difference of 2 per channel for rounding in the blending.
    auto near = [](Rgba actual, Rgba expected) {
        return std::abs(actual.r - expected.r) <= 2 && std::abs(actual.g - expected.g) <= 2 &&
               std::abs(actual.b - expected.b) <= 2 && std::abs(actual.a - expected.a) <= 2;
    };
    const Rgba black{0, 0, 0, 255};
    EXPECT_PRED2(near, top(), (Rgba{255, 0, 0, 255}));
    EXPECT_PRED2(near, bottom(), black);

    Scene* s = scene("S");
    s->addChild(engine::LayerColor::create(engine::Color4B{0, 255, 0, 255}));
    scenes().replaceScene(fade("T", 1.0f, s));
    // At 15 updates the black layer has opacity 127, which leaves 255 - 127 = 128 of the red.
    frames(16);  // the switch and 15 updates: the outgoing under half black
    scenes().renderAtOnce();
    EXPECT_PRED2(near, top(), (Rgba{128, 0, 0, 255}));
    EXPECT_PRED2(near, secondQuarter(), (Rgba{128, 0, 0, 255}));
    EXPECT_PRED2(near, bottom(), black);
    frames(30);  // 45 updates: the incoming under half black
    scenes().renderAtOnce();
    EXPECT_PRED2(near, top(), (Rgba{0, 128, 0, 255}));
    EXPECT_PRED2(near, secondQuarter(), (Rgba{0, 128, 0, 255}));
    EXPECT_PRED2(near, bottom(), black);
    // Makes 66 frames since the replace, more than the 62 the fade needs: one for the switch, 60
    // updates and one for the hand-over.
    frames(20);
    ASSERT_EQ(scenes().getRunningScene(), s);
    scenes().renderAtOnce();
    EXPECT_PRED2(near, top(), (Rgba{0, 255, 0, 255}));
    EXPECT_PRED2(near, secondQuarter(), (Rgba{0, 255, 0, 255}));
    EXPECT_PRED2(near, bottom(), black);
}

TEST_F(SceneSwitchTest, ReplacingWithThePendingSceneChangesNothingAndAnotherDropsIt) {
    installSqueeze(1.0f);
    scenes().runWithScene(scene("A"));
    ProbeScene* b = scene("B");
    scenes().replaceScene(b);
    // Asking again for the scene that is already pending is ignored: no second hook call and no
    // second stack entry.
    scenes().replaceScene(b);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"-|A", "A|B"}));
    ASSERT_EQ(scenes().getSceneStack().size(), 1u);
    frames(1);
    EXPECT_EQ(scenes().getRunningScene(), b);
    EXPECT_EQ(probes["B"].entered, 1);

    scenes().replaceScene(scene("C"));
    // D takes C's place before any frame has run. C is never entered but is still cleaned up and
    // released, and the hook sees B as the running scene both times.
    scenes().replaceScene(scene("D"));
    frames(1);
    EXPECT_EQ(nameOf(scenes().getRunningScene()), "D");
    EXPECT_EQ(probes["C"].entered, 0);
    EXPECT_GE(probes["C"].cleaned, 1);
    EXPECT_TRUE(probes["C"].destroyed);
    ASSERT_EQ(scenes().getSceneStack().size(), 1u);
    EXPECT_EQ(nameOf(scenes().getSceneStack().front()), "D");
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"-|A", "A|B", "B|C", "B|D"}));
}

TEST_F(SceneSwitchTest, PushKeepsTheOutgoingSceneOnTheStackWithoutCleanup) {
    scenes().runWithScene(scene("A"));
    EXPECT_FALSE(scenes().isSendCleanupToScene());
    engine::RefPtr<engine::Node> child(busyChild(scenes().getRunningScene()));
    scenes().pushScene(scene("B"));
    frames(1);
    EXPECT_EQ(nameOf(scenes().getRunningScene()), "B");
    ASSERT_EQ(scenes().getSceneStack().size(), 2u);
    EXPECT_EQ(probes["A"].exited, 1);
    EXPECT_EQ(probes["A"].cleaned, 0);
    EXPECT_FALSE(probes["A"].destroyed);
    // The pushed-over scene exits without cleanup, so its child keeps the action for a later
    // return.
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
}

TEST_F(SceneSwitchTest, EndDuringAFadeLetsEverySceneGo) {
    scenes().runWithScene(scene("A"));
    scenes().replaceScene(fade("T", 1.0f, scene("S")));
    // One frame for the switch and nine updates, so the fade is in its first half and both A and S
    // are running inside it.
    frames(10);
    scenes().end();
    frames(1);
    EXPECT_EQ(scenes().getRunningScene(), nullptr);
    EXPECT_TRUE(scenes().getSceneStack().empty());
    for (const char* name : {"A", "S"}) {
        SCOPED_TRACE(name);
        // Exactly one exit each: ending must reach both scenes through the fade, and neither
        // twice.
        EXPECT_EQ(probes[name].exited, 1);
        EXPECT_TRUE(probes[name].destroyed);
    }
}

TEST_F(SceneSwitchTest, AFadeOverTakenByAnotherFadeHandsNothingOver) {
    scenes().runWithScene(scene("A"));
    scenes().replaceScene(fade("T1", 1.0f, scene("S1")));
    // The switch and ten updates, which leaves the first fade unfinished when the second replaces
    // it.
    frames(11);
    scenes().replaceScene(fade("T2", 1.0f, scene("S2")));
    frames(1);
    EXPECT_EQ(nameOf(scenes().getRunningScene()), "T2");
    // Well past the second fade's 60 updates and its hand-over. Were the finished T1 to replace
    // the running scene as usual, S1 would push T2 out before S2 had its turn.
    frames(120);  // the first fade ends inside the second one
    EXPECT_EQ(nameOf(scenes().getRunningScene()), "S2");
    EXPECT_EQ(probes["S2"].entered, 1);
    for (const char* name : {"A", "S1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(probes[name].exited, 1);
        EXPECT_TRUE(probes[name].destroyed);
    }
}

// Each of the four bad calls reports once: running a scene while one already runs, replacing with
// null, replacing with the scene that is running, and creating a fade without an incoming scene. A
// carries on untouched.
TEST_F(SceneSwitchTest, BadSwitchesAreRefusedWithADiagnostic) {
    scenes().runWithScene(scene("A"));
    Scene* a = scenes().getRunningScene();
    scenes().runWithScene(scene("B"));
    scenes().replaceScene(nullptr);
    scenes().replaceScene(a);
    EXPECT_EQ(TransitionFade::create(1.0f, nullptr), nullptr);
    frames(1);
    EXPECT_EQ(scenes().getRunningScene(), a);
    EXPECT_EQ(probes["A"].exited, 0);
    EXPECT_EQ(diagnostics(), 4u);
}

}  // namespace
