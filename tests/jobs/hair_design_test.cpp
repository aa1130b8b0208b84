// Hair design played as a player plays it: touch the guide, trace its five checkpoints in
// order in one touch, step by step along the level's style to the congratulation popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "jobs/beauty/HairDesign.h"
#include "jobs/beauty/HairDesignSteps.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace hd = hair_design;

// The guides' checkpoints in each picture's own space, in the order a stroke must pass them.
constexpr std::array<std::array<Point, 5>, 3> kCheckpoints{{
    {{{16, 55}, {71, 55}, {126, 55}, {180, 55}, {234, 55}}},
    {{{35, 8}, {17, 67}, {46, 113}, {78, 130}, {152, 136}}},
    {{{173, 93}, {90, 19}, {29, 59}, {49, 126}, {129, 144}}},
}};
constexpr std::array<Point, 3> kAnchors{{{0.03f, 0.5f}, {0.21f, 0.03f}, {0.95f, 0.55f}}};
constexpr int kJob = 12;
// Finger travel between two move events of a traced stroke, in design units.
constexpr float kTraceSpacing = 8.0f;

std::string hairImage(int level, int picture) {
    return "HD_HairStep_" + std::to_string(level) + "_" + std::to_string(picture) + ".png";
}

class HairDesignTest : public engine_test::ShellFixture {
protected:
    using ShellFixture::ShellFixture;

    // Job 12 at level L, as the job map opens it (no fade), before its first step.
    HairDesign* createJob(int level) {
        whichLevel = kJob;
        rewardValue = 50 + 30 * (kJob - 1);
        settings().setInteger(keys::userLevelAt(kJob), level - 1);
        rt().sceneManager().replaceScene(HairDesign::createScene());
        frames(1);
        HairDesign* job = runningLayer<HairDesign>();
        EXPECT_NE(job, nullptr);
        return job;
    }
    // The same with input registered and the first guide placed.
    HairDesign* openJob(int level) {
        HairDesign* job = createJob(level);
        advance(2.0);
        return job;
    }

    // Where the placed guide's checkpoints are on the screen, in stroke order.
    static std::vector<Point> checkpointsOnScreen(HairDesign* job, int tool) {
        std::vector<Point> points;
        for (const Point& c : kCheckpoints[std::size_t(tool - 1)]) points.push_back(job->hintTool(tool - 1)->convertToWorldSpace(c));
        return points;
    }
    // The guide of the current step, 1..3.
    static int placedTool(HairDesign* job) { return hd::stepAt(job->level(), job->step())->tool; }

    // Moves every kTraceSpacing units from the first point (where the finger is) through the
    // others.
    void moveAlong(const std::vector<Point>& path) {
        for (std::size_t i = 1; i < path.size(); ++i) {
            const Point from = path[i - 1], to = path[i];
            const int moves = std::max(1, int(std::ceil(from.distance(to) / kTraceSpacing)));
            for (int k = 1; k <= moves; ++k) {
                const Point at = from + (to - from) * (float(k) / float(moves));
                move(at.x, at.y);
            }
        }
    }
    // One touch: down on the first point, along the path, and the lift at its end unless
    // `lift` is false.
    void stroke(const std::vector<Point>& path, bool lift = true) {
        down(path.front().x, path.front().y);
        moveAlong(path);
        if (lift) up(path.back().x, path.back().y);
    }
    // The right stroke over the placed guide.
    void traceGuide(HairDesign* job) { stroke(checkpointsOnScreen(job, placedTool(job))); }

    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
    // Trail pixels that are not transparent.
    static int trailPixels(HairDesign* job) {
        const auto& pixels = job->brushTrail()->pixels();
        return int(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; }));
    }
    static std::uint32_t trailPixelAt(HairDesign* job, Point layerPoint) {
        const engine::RenderTexture* trail = job->brushTrail();
        const int x = int(layerPoint.x), row = trail->pixelsHigh() - 1 - int(layerPoint.y);
        return trail->pixels()[std::size_t(row) * std::size_t(trail->pixelsWide()) + std::size_t(x)];
    }
    // The placed guide is where its row says, with the other two parked.
    void expectStepShown(HairDesign* job, const hd::Step& row) {
        for (int i = 0; i < hd::kToolCount; ++i) {
            SCOPED_TRACE(i + 1);
            engine::Sprite* tool = job->hintTool(i);
            if (i + 1 == row.tool) {
                EXPECT_EQ(tool->getPosition(), row.position);
                EXPECT_EQ(tool->getRotation(), row.rotation);
                EXPECT_EQ(tool->getScaleX(), row.scaleX);
                EXPECT_EQ(tool->getScaleY(), row.scaleY);
            } else {
                EXPECT_EQ(tool->getPosition(), JobScene::kParkPoint);
                EXPECT_EQ(tool->getRotation(), 0.0f);
                EXPECT_EQ(tool->getScaleX(), 1.0f);
                EXPECT_EQ(tool->getScaleY(), 1.0f);
            }
        }
    }
};

// ---- Every level along its style to the popup, and Shop storing the level.

class HairDesignLevelTest : public HairDesignTest, public ::testing::WithParamInterface<int> {};

TEST_P(HairDesignLevelTest, TracesEveryStepOfTheStyleAndEndsInThePopup) {
    const int level = GetParam();
    HairDesign* job = openJob(level);
    ASSERT_EQ(job->level(), level);
    const auto steps = hd::stepsOf(level);
    int picture = 1;
    std::string image = "HD_HairStep_1_1.png";  // every level starts from level 1's first picture

    for (const hd::Step& row : steps.first(steps.size() - 1)) {
        SCOPED_TRACE(row.step);
        ASSERT_EQ(job->step(), row.step);
        if (row.advancesHair()) image = hairImage(level, ++picture);
        EXPECT_EQ(job->hair()->imageName(), image);
        EXPECT_EQ(job->hair()->getTag(), picture);
        expectStepShown(job, row);
        EXPECT_EQ(sparkles(), row.step - 1) << "a small burst for every step but the first";

        // The guide keeps every checkpoint on the screen, and a finger on one checkpoint never
        // catches one two or more places further along.
        const std::vector<Point> points = checkpointsOnScreen(job, row.tool);
        for (const Point& p : points) {
            EXPECT_TRUE(p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768) << p.x << ", " << p.y;
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 2; j < points.size(); ++j) {
                const Point a = job->convertToNodeSpace(points[i]), b = job->convertToNodeSpace(points[j]);
                EXPECT_GE(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), 51.0f) << i + 1 << " and " << j + 1;
            }

        const int taps = played("TapItem.mp3");
        traceGuide(job);
        EXPECT_EQ(played("TapItem.mp3"), taps + 1);
        EXPECT_EQ(trailPixels(job), 0) << "cleared after the stroke";
    }

    const hd::Step& last = steps.back();
    ASSERT_TRUE(last.ends());
    EXPECT_EQ(job->step(), last.step);
    EXPECT_EQ(job->hair()->imageName(), hairImage(level, last.hairPicture));
    EXPECT_EQ(job->hair()->getTag(), last.hairPicture);
    expectStepShown(job, hd::Step{last.step, 0, hd::kEnd, {}, 0, 1, 1});
    // The last step's bursts: its small one and the big one at the centre.
    EXPECT_EQ(sparkles(), last.step - 1);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    const auto bursts = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(bursts.size(), std::size_t(last.step));
    EXPECT_EQ(bursts.back()->getTotalParticles(), 100);
    EXPECT_EQ(bursts.back()->getPosition(), Point(512, 384));
    EXPECT_EQ(bursts[bursts.size() - 2]->getTotalParticles(), 50);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);

    // The end delay and the popup keep the job's touches and the back key out.
    advance(0.5);
    backKey();
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    advance(0.5);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    EXPECT_EQ(popups[0]->reward(), rewardValue + 20 * level);

    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(kJob)), level);
}

INSTANTIATE_TEST_SUITE_P(Levels, HairDesignLevelTest, ::testing::Range(1, 6));

// A damaged store never takes the job past its tables: the level stays within 1..5.
TEST_F(HairDesignTest, ADamagedStoredLevelStillPlaysAStyleOfTheTable) {
    struct Case {
        int stored;
        int level;
    };
    for (const Case c : {Case{9, 5}, Case{-4, 1}}) {
        SCOPED_TRACE(c.stored);
        whichLevel = kJob;
        settings().setInteger(keys::userLevelAt(kJob), c.stored);
        rt().sceneManager().replaceScene(HairDesign::createScene());
        frames(1);
        HairDesign* job = runningLayer<HairDesign>();
        ASSERT_NE(job, nullptr);
        advance(2.0);
        EXPECT_EQ(job->level(), c.level);
        expectStepShown(job, *hd::stepAt(c.level, 1));
        traceGuide(job);
        EXPECT_EQ(job->step(), 2);
    }
}

// ---- Set-up and the first two seconds.

TEST_F(HairDesignTest, LaysOutHairGuidesAndTrailAndPlacesTheFirstGuideAfterASecond) {
    HairDesign* job = createJob(4);
    EXPECT_EQ(job->getScaleX(), 0.8f);
    ASSERT_NE(job->background(), nullptr);
    EXPECT_EQ(job->background()->imageName(), "HD_Bg.jpg");
    EXPECT_EQ(job->background()->getPosition(), Point(512, 384));
    EXPECT_EQ(job->hair()->imageName(), "HD_HairStep_1_1.png");
    EXPECT_EQ(job->hair()->getPosition(), Point(609, 387));
    EXPECT_EQ(job->hair()->getTag(), 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        engine::Sprite* tool = job->hintTool(i);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->imageName(), "HD_Hint_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(tool->getAnchorPoint(), kAnchors[std::size_t(i)]);
        EXPECT_EQ(tool->getPosition(), JobScene::kParkPoint);
        EXPECT_EQ(tool->getParent(), job);
    }
    engine::RenderTexture* trail = job->brushTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParent(), job);
    EXPECT_EQ(trail->pixelsWide(), 1024);
    EXPECT_EQ(trail->pixelsHigh(), 768);
    EXPECT_EQ(trail->getPosition(), Point(512, 384));
    // Drawn over the hair and the guides, under the home button.
    const auto drawn = allNodes(job);
    const auto at = [&](const engine::Node* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
    EXPECT_GT(at(trail), at(job->hair()));
    EXPECT_GT(at(trail), at(job->hintTool(2)));
    EXPECT_LT(at(trail), at(job->homeButton()));

    EXPECT_EQ(job->step(), 0);
    advance(0.95);
    EXPECT_EQ(job->step(), 0);
    advance(0.05);
    EXPECT_EQ(job->step(), 1);
    expectStepShown(job, *hd::stepAt(4, 1));
    EXPECT_EQ(sparkles(), 0) << "no burst for the first step";

    // No input before 2.0 s: the guide cannot be picked.
    const std::vector<Point> points = checkpointsOnScreen(job, placedTool(job));
    advance(0.5);
    stroke(points);
    EXPECT_EQ(played("TapItem.mp3"), 0);
    EXPECT_EQ(job->step(), 1);
    advance(0.5);
    stroke(points);
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(job->step(), 2);
}

// ---- The brush trail.

TEST_F(HairDesignTest, TheTrailCoversTheFingersWayOnTheScreenAndClearsAtTheLift) {
    HairDesign* job = openJob(1);
    const std::vector<Point> points = checkpointsOnScreen(job, 1);
    const Point from = points[0], to = from + Point(0, 60);  // off the checkpoints' line
    const Point mid = from + (to - from) * 0.5f;
    const auto screenAt = [&](Point p) {
        return rt().renderNow().pixels()[std::size_t(768 - 1 - int(p.y)) * 1024 + std::size_t(p.x)];
    };
    const std::uint32_t hairOnly = screenAt(mid);

    down(from.x, from.y);
    EXPECT_EQ(job->selectedTool(), 0);
    move(from.x, from.y + 1.5f);
    EXPECT_EQ(trailPixels(job), 0) << "a move shorter than 2 units draws nothing";
    move(to.x, to.y);

    // The opaque stamps cover the way from the finger back to the previous point in the
    // layer's space, which is the trail's, and nothing else.
    const Point a = job->convertToNodeSpace(Point(from.x, from.y + 1.5f)), b = job->convertToNodeSpace(to);
    for (float t : {0.0f, 0.5f, 0.95f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(trailPixelAt(job, b + (a - b) * t) >> 24, 255u);
    }
    EXPECT_EQ(trailPixelAt(job, b + Point(20, 0)), 0u);
    EXPECT_EQ(trailPixelAt(job, b + Point(0, 20)), 0u) << "nothing past the finger";
    EXPECT_EQ(trailPixelAt(job, a + Point(0, -20)), 0u) << "nothing past the previous point";

    // On the screen the trail lies over the hair where the finger went, and goes at the lift.
    EXPECT_NE(screenAt(mid), hairOnly);
    up(to.x, to.y);
    EXPECT_EQ(trailPixels(job), 0);
    EXPECT_EQ(screenAt(mid), hairOnly);
    EXPECT_EQ(job->step(), 1);
}

TEST_F(HairDesignTest, TheRubSoundStartsAtMostOnceIn079Seconds) {
    HairDesign* job = openJob(1);
    const Point start = checkpointsOnScreen(job, 1)[0];
    down(start.x, start.y);
    // Two seconds of moves up and down beside the guide, one a frame, catching nothing new.
    for (int k = 1; k <= 120; ++k) move(start.x, start.y + float(k % 2) * 10);
    EXPECT_EQ(played("towel RUB.mp3"), 3) << "at the first move, 0.8 s and 1.6 s later";
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopEffect"), 3) << "each one stops the one in SFX first";
    up(start.x, start.y);
}

TEST_F(HairDesignTest, ATouchOffTheGuideSelectsNothingDrawsNothingAndIsSilent) {
    HairDesign* job = openJob(1);
    std::vector<Point> points = checkpointsOnScreen(job, 1);
    points.insert(points.begin(), Point(300, 150));
    stroke(points, false);
    EXPECT_EQ(job->selectedTool(), HairDesign::kNoTool);
    EXPECT_EQ(trailPixels(job), 0);
    EXPECT_EQ(played("towel RUB.mp3"), 0);
    EXPECT_EQ(played("TapItem.mp3"), 0);
    EXPECT_TRUE(job->visited().empty());
    up(points.back().x, points.back().y);
    EXPECT_EQ(job->step(), 1);
}

// ---- Strokes that fail.

TEST_F(HairDesignTest, AWrongOrderFailsAtTheFifthCatchWithTheFingerStillDown) {
    HairDesign* job = openJob(2);
    const std::vector<Point> p = checkpointsOnScreen(job, 1);
    // Down on the guide at checkpoint 2, then on to 1 and along.
    down(p[1].x, p[1].y);
    moveAlong({p[1], p[1] + Point(0, 2)});
    ASSERT_EQ(job->visited().size(), 1u);
    EXPECT_EQ(job->visited()[0], kCheckpoints[0][1]);
    moveAlong({p[1], p[0], p[1], p[2], p[3]});
    EXPECT_EQ(job->visited().size(), 4u);
    EXPECT_GT(trailPixels(job), 0);
    const int rubs = played("towel RUB.mp3");
    move(p[4].x, p[4].y);
    EXPECT_TRUE(job->visited().empty()) << "tested and forgotten at the fifth";
    EXPECT_EQ(job->selectedTool(), HairDesign::kNoTool);
    EXPECT_EQ(trailPixels(job), 0);
    EXPECT_EQ(job->step(), 1);

    // The rest of that touch does nothing.
    advance(1.0);
    moveAlong({p[4], p[0], p[4]});
    EXPECT_EQ(trailPixels(job), 0);
    EXPECT_EQ(played("towel RUB.mp3"), rubs);
    up(p[4].x, p[4].y);
    EXPECT_EQ(job->step(), 1);

    traceGuide(job);
    EXPECT_EQ(job->step(), 2);
}

TEST_F(HairDesignTest, LiftingAfterFourCheckpointsFailsAndTheNextTouchMustStartOnTheGuide) {
    HairDesign* job = openJob(1);
    std::vector<Point> p = checkpointsOnScreen(job, 1);
    stroke({p[0], p[1], p[2], p[3]});
    EXPECT_EQ(job->step(), 1);
    EXPECT_TRUE(job->visited().empty());
    EXPECT_EQ(trailPixels(job), 0);

    // Starting above the guide and sweeping along all five checkpoints is no stroke.
    stroke({p[0] + Point(0, 120), p[0], p[1], p[2], p[3], p[4]});
    EXPECT_EQ(job->step(), 1);
    traceGuide(job);
    EXPECT_EQ(job->step(), 2);
}

TEST_F(HairDesignTest, PassingBackOverACaughtCheckpointAddsNothing) {
    HairDesign* job = openJob(1);
    const std::vector<Point> p = checkpointsOnScreen(job, 1);
    stroke({p[0], p[1], p[0], p[1]}, false);
    ASSERT_EQ(job->visited().size(), 2u);
    EXPECT_EQ(job->visited()[0], kCheckpoints[0][0]);
    EXPECT_EQ(job->visited()[1], kCheckpoints[0][1]);
    moveAlong({p[1], p[2], p[3], p[4]});
    up(p[4].x, p[4].y);
    EXPECT_EQ(job->step(), 2);
}

// Two checkpoints in the catch box at one move are added in the guide's order, not by which lies
// nearer the finger.
TEST_F(HairDesignTest, OneMoveThatCatchesTwoCheckpointsAddsThemInTheGuidesOrder) {
    HairDesign* job = openJob(1);
    const std::vector<Point> p = checkpointsOnScreen(job, 1);
    const Point nearSecond = p[0] + (p[1] - p[0]) * 0.7f;
    down(nearSecond.x, nearSecond.y);
    ASSERT_EQ(job->selectedTool(), 0);
    move(nearSecond.x + 0.5f, nearSecond.y);
    ASSERT_EQ(job->visited().size(), 2u);
    EXPECT_EQ(job->visited()[0], kCheckpoints[0][0]);
    EXPECT_EQ(job->visited()[1], kCheckpoints[0][1]);
    moveAlong({nearSecond, p[2], p[3], p[4]});
    up(p[4].x, p[4].y);
    EXPECT_EQ(job->step(), 2);
}

TEST_F(HairDesignTest, AFlickWhoseMovesJumpOverACheckpointFails) {
    HairDesign* job = openJob(1);
    const std::vector<Point> p = checkpointsOnScreen(job, 1);
    down(p[0].x, p[0].y);
    move(p[0].x + 1, p[0].y);
    move(p[2].x, p[2].y);  // more than 80 units on, over checkpoint 2
    moveAlong({p[2], p[3], p[4]});
    up(p[4].x, p[4].y);
    EXPECT_EQ(job->step(), 1);
    EXPECT_TRUE(job->visited().empty());
}

// ---- Leaving.

TEST_F(HairDesignTest, HomeAndTheBackKeyLeaveAtAnyPointAndStoreNothing) {
    enum class When { Idle, MidStroke, AfterSteps };
    struct Case {
        When when;
        bool byHome;
    };
    for (const Case c : {Case{When::Idle, true}, Case{When::AfterSteps, true}, Case{When::Idle, false},
                         Case{When::MidStroke, false}, Case{When::AfterSteps, false}}) {
        SCOPED_TRACE(int(c.when) * 2 + c.byHome);
        HairDesign* job = openJob(3);
        if (c.when == When::AfterSteps) {
            traceGuide(job);
            traceGuide(job);
            ASSERT_EQ(job->step(), 3);
        }
        if (c.when == When::MidStroke) {
            const std::vector<Point> p = checkpointsOnScreen(job, placedTool(job));
            stroke({p[0], p[1], p[2]}, false);
            ASSERT_EQ(job->visited().size(), 3u);
        }
        const std::size_t writes = settingsLog().size();
        const int stops = engine_test::audioCalls(audioLog(), "stopAllEffects");
        if (c.byHome) {
            tapNode(job->homeButton());
            EXPECT_EQ(job->homeButton()->getOpacity(), 254);
            advance(0.4);
        } else {
            backKey();
            frames(1);
        }
        if (c.when == When::MidStroke) up(500, 500);
        EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects") - stops, c.byHome ? 0 : 1);
        advance(1.0);
        EXPECT_NE(runningLayer<LevelMap>(), nullptr);
        EXPECT_TRUE(engine_test::writesSince(settingsLog(), writes).empty());
    }
}

// Touch moved and ended do not look at the home button: a stroke that is finished once the
// home button has latched (as its press latches it) still performs the next step.
TEST_F(HairDesignTest, AStrokeFinishedAfterTheHomeButtonLatchedStillAdvances) {
    HairDesign* job = openJob(1);
    const std::vector<Point> p = checkpointsOnScreen(job, 1);
    stroke({p[0], p[1], p[2], p[3]}, false);
    job->homeButton()->setOpacity(254);
    moveAlong({p[3], p[4]});
    up(p[4].x, p[4].y);
    EXPECT_EQ(job->step(), 2);
    EXPECT_EQ(job->hair()->imageName(), "HD_HairStep_1_2.png");

    // A new touch on the new guide is refused by the latched gate.
    traceGuide(job);
    EXPECT_EQ(job->step(), 2);
}

// ---- Portrait: the layout is the landscape one; the trail takes the window's size.

class HairDesignPortraitTest : public HairDesignTest {
protected:
    HairDesignPortraitTest() : HairDesignTest(engine::Size(768, 1024)) {}
};

TEST_F(HairDesignPortraitTest, TheTrailTakesThePortraitWindowAndTheCentreMoves) {
    HairDesign* job = openJob(1);
    EXPECT_EQ(job->getScaleY(), 0.8f);
    EXPECT_EQ(job->brushTrail()->pixelsWide(), 768);
    EXPECT_EQ(job->brushTrail()->pixelsHigh(), 1024);
    EXPECT_EQ(job->brushTrail()->getPosition(), Point(384, 512));
    EXPECT_EQ(job->background()->getPosition(), Point(384, 512));
    EXPECT_EQ(job->hair()->getPosition(), Point(609, 387));
    traceGuide(job);
    EXPECT_EQ(job->step(), 2);
    EXPECT_EQ(nodesOfClass<engine::ParticleSystem>(job).back()->getPosition(), Point(384, 512));
}

}  // namespace
