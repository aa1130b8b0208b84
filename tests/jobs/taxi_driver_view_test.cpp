// Taxi driving played as a player plays it: the intro, the drive with its swipes, cans and
// barriers, the fuel gauge, and the three ways a run ends (arrival, crash, empty tank), with the
// Replay button that starts the job afresh.
//
// Time in these tests counts from the job's first frame: the intro sounds come at 1, 2 and 3 s,
// input at 2 s and the drive at 4 s (frame 240). Random values are scripted so that the road's
// objects come where a case needs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "jobs/household/TaxiDriverView.h"
#include "jobs/household/TaxiDriverViewData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
using Values = std::vector<std::uint32_t>;

// Spawner delays drawn from these values: 2 s and 6 s for barriers, 5 s and 6 s for cans (the
// largest value gives 2 + 4 × (2^32 − 1) / 2^32, which a float holds as 6).
constexpr std::uint32_t kShortest = 0;
constexpr std::uint32_t kBarrierSixSeconds = 0xFFFFFFFFu;
constexpr std::uint32_t kCanSixSeconds = 1431655765u;
constexpr std::uint32_t kCanEightSeconds = 0xFFFFFFFFu;
constexpr int kDriveFrame = 240;
// Frames from a spawn at y 918 until the object reaches the car at y 0: a barrier within 60 of
// the collision box (y 300), a can within 25 (y 265).
constexpr int kBarrierReachFrames = 124;
constexpr int kCanReachFrames = 131;

// What a barrier's spawn draws: its picture (1 or 2), its lane, its turn, its spawner's delay.
Values barrier(int lane, int image = 1, std::uint32_t turn = 0, std::uint32_t delay = kBarrierSixSeconds) {
    return {std::uint32_t(image - 1), std::uint32_t(lane), turn, delay};
}
// What a can's spawn draws: its lane, its turn, its spawner's delay.
Values can(int lane, std::uint32_t turn = 0, std::uint32_t delay = kCanSixSeconds) {
    return {std::uint32_t(lane), turn, delay};
}
Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The car in `carLane`; then barriers every 6 s from 4 s and cans every 6 s from 5 s, so no two
// objects ever spawn close enough to overlap, in the lanes given.
Values drive(int carLane, int barrierLane, int canLane, int spawns = 20) {
    Values values{std::uint32_t(carLane)};
    for (int k = 0; k < spawns; ++k) values = values + barrier(barrierLane, 1 + k % 2) + can(canLane);
    return values;
}
// A drive the car finishes: it stays in the middle lane and collects every can there.
Values safeDrive() { return drive(1, 0, 1); }

class TaxiTest : public engine_test::ShellFixture {
protected:
    TaxiTest() = default;
    explicit TaxiTest(engine::Size window) : ShellFixture(window) {}

    // Job 8 at level L as the job map starts it, its first frame run.
    TaxiDriverView* openJob(int level, Values randoms) {
        whichLevel = 8;
        rewardValue = economy::dressPrice(8);
        settings().setInteger(keys::userLevelAt(8), level - 1);
        scriptRandom(std::move(randoms));
        rt().sceneManager().replaceScene(TaxiDriverView::createScene());
        frames(1);
        TaxiDriverView* job = runningLayer<TaxiDriverView>();
        EXPECT_NE(job, nullptr);
        return job;
    }
    // To the frame after the drive's start.
    TaxiDriverView* openDrive(int level, Values randoms) {
        TaxiDriverView* job = openJob(level, std::move(randoms));
        frames(kDriveFrame + 1);
        return job;
    }
    engine::Node* object(TaxiDriverView* job, std::uint64_t tag) { return job->getChildByTag(int(tag)); }
    bool failed(TaxiDriverView* job) { return runningActions(job->replayButton()) > 0; }
    void untilFailed(TaxiDriverView* job, int limit = 60 * 60) {
        for (int i = 0; i < limit && !failed(job); ++i) frames(1);
        ASSERT_TRUE(failed(job));
    }
    // A swipe in the job layer's space: down, one move, up.
    void swipe(TaxiDriverView* job, Point from, Point to) {
        const Point a = job->convertToWorldSpace(from);
        const Point b = job->convertToWorldSpace(to);
        down(a.x, a.y);
        move(b.x, b.y);
        up(b.x, b.y);
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    // The id of the k-th engine loop started, 0 for none.
    unsigned engineLoop(int k = 1) {
        for (const engine::AudioCall& call : audioLog())
            if (call.name == "playEffect" && call.file == "Car.mp3" && --k == 0) return call.id;
        return 0;
    }
    bool playing(unsigned id) { return id != 0 && audioOutput().isEffectPlaying(id); }
};

class TaxiLevelTest : public TaxiTest, public ::testing::WithParamInterface<int> {};

TEST_P(TaxiLevelTest, TheRouteTakesTwentySecondsALevelAndEndsInThePopup) {
    const int level = GetParam();
    TaxiDriverView* job = openJob(level, safeDrive());
    EXPECT_EQ(job->level(), 0) << "read when the drive starts";
    frames(kDriveFrame);
    EXPECT_EQ(job->level(), level);
    const unsigned loop = engineLoop();
    ASSERT_TRUE(playing(loop));

    const int routeFrames = 20 * 60 * level;
    frames(routeFrames - 1);
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    EXPECT_LT(job->routeMarker()->getPositionY(), taxi::kMarkerEnd.y);
    EXPECT_GT(job->fuelBar()->getPercentage(), 50.0f) << "every can in the car's lane collected";
    frames(1);
    EXPECT_EQ(job->routeMarker()->getPosition(), taxi::kMarkerEnd);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(played("wrongActivity.mp3"), 0);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_FALSE(playing(loop)) << "the engine loop ends with the drive";
    EXPECT_FALSE(failed(job));

    advance(0.9);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    advance(0.1);
    const auto popups = nodesOfClass<CongratulationPopup>(job);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    EXPECT_EQ(popups[0]->getLocalZOrder(), JobScene::kPopupZOrder);
    EXPECT_EQ(popups[0]->reward(), economy::dressPrice(8) + 20 * level);
    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(8)), level);
}

INSTANTIATE_TEST_SUITE_P(Levels, TaxiLevelTest, ::testing::Range(1, 6));

TEST_F(TaxiTest, TheRoadTheGaugeTheRouteAndTheButtonsStandWhereTheyBelong) {
    TaxiDriverView* job = openJob(1, {2});
    EXPECT_EQ(job->road(1)->getPosition(), Point(512, 0));
    EXPECT_EQ(job->road(2)->getPosition(), Point(512, 1500));
    EXPECT_EQ(job->road(1)->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(job->road(2)->imageName(), "TD_bg.jpg");
    EXPECT_EQ(job->background(), nullptr);
    EXPECT_EQ(job->car()->getPosition(), Point(772, 0)) << "lane 2 % 3";
    EXPECT_EQ(job->car()->getLocalZOrder(), 5);
    EXPECT_EQ(runningActions(job->car()), 0u);

    EXPECT_EQ(job->fuelGauge()->getPosition(), Point(80, 384));
    engine::ProgressTimer* bar = job->fuelBar();
    EXPECT_EQ(bar->getParent(), job->fuelGauge());
    EXPECT_EQ(bar->getPosition(), taxi::kFuelBarInGauge);
    EXPECT_EQ(bar->getMidpoint(), Point(1, 0));
    EXPECT_EQ(bar->getBarChangeRate(), Point(0, 1));
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    ASSERT_NE(bar->getSprite(), nullptr);
    EXPECT_EQ(bar->getSprite()->imageName(), "TD_FulePrg.png");

    EXPECT_EQ(job->routeStrip()->getPosition(), Point(944, 384));
    EXPECT_EQ(job->routeMarker()->getParent(), job->routeStrip());
    EXPECT_EQ(job->routeMarker()->getPosition(), taxi::kMarkerStart);
    advance(0.3);
    EXPECT_FLOAT_EQ(job->routeMarker()->getScale(), 2.0f) << "pulsing";

    EXPECT_EQ(job->homeButton()->getPosition(), Point(-75, 713));
    EXPECT_EQ(job->replayButton()->getPosition(), Point(-75, 613));
    EXPECT_EQ(job->replayButton()->getScale(), 0.0f);
    EXPECT_EQ(job->replayButton()->getLocalZOrder(), JobScene::kHomeZOrder);
    EXPECT_EQ(job->objectTagCounter(), taxi::kFirstTag);
}

class TaxiPortraitTest : public TaxiTest {
protected:
    TaxiPortraitTest() : TaxiTest(engine::Size(768, 1024)) {}
};

TEST_F(TaxiPortraitTest, ThePortraitLayoutHasItsOwnLanesAndSpawnHeight) {
    TaxiDriverView* job = openJob(1, drive(0, 1, 2));
    EXPECT_EQ(job->lanes(), (std::array<float, 3>{124, 384, 644}));
    EXPECT_EQ(job->road(1)->getPosition(), Point(384, 0));
    EXPECT_EQ(job->car()->getPosition(), Point(124, 0));
    EXPECT_EQ(job->fuelGauge()->getPosition(), Point(80, 512));
    EXPECT_EQ(job->routeStrip()->getPosition(), Point(944, 512));
    EXPECT_EQ(job->homeButton()->getPosition(), Point(-75, 969));
    EXPECT_EQ(job->replayButton()->getPosition(), Point(-75, 869));
    frames(kDriveFrame);
    engine::Node* first = object(job, taxi::kFirstTag);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Point(384, 1174));
}

// The intro: "carGo.mp3" at 1, 2 and 3 s, the engine loop from 3 s, the drive from 4 s.
TEST_F(TaxiTest, TheIntroPlaysThreeStartSoundsThenTheEngineLoopAndTheDriveStarts) {
    TaxiDriverView* job = openJob(1, safeDrive());
    for (int second = 1; second <= 3; ++second) {
        SCOPED_TRACE(second);
        frames(59);
        EXPECT_EQ(played("carGo.mp3"), second - 1);
        frames(1);
        EXPECT_EQ(played("carGo.mp3"), second);
    }
    const unsigned loop = engineLoop();
    ASSERT_NE(loop, 0u);
    EXPECT_EQ(SFX, loop);
    const auto call = std::find_if(audioLog().begin(), audioLog().end(),
                                   [](const engine::AudioCall& c) { return c.file == "Car.mp3"; });
    EXPECT_TRUE(call->loop);
    EXPECT_EQ(call->pitch, 1.0f);
    EXPECT_EQ(call->pan, 0.0f);
    EXPECT_EQ(call->gain, 1.0f);

    // Swipes before the drive change nothing: the car runs no action yet.
    swipe(job, Point(400, 300), Point(600, 300));
    frames(60 - 3 - 1);
    EXPECT_EQ(job->car()->getPositionX(), 512.0f);
    EXPECT_EQ(job->objectTagCounter(), taxi::kFirstTag);
    frames(1);
    EXPECT_EQ(job->objectTagCounter(), taxi::kFirstTag + 1) << "the first barrier at 4.0 s";
    EXPECT_EQ(played("PimpleRemove.mp3"), 0) << "the tank is full";
    EXPECT_EQ(runningActions(job->car()), 1u);
    frames(30);
    EXPECT_FLOAT_EQ(job->car()->getRotationX(), -0.5f) << "the wobble turns only the x axis";
    EXPECT_EQ(job->car()->getRotationY(), 0.0f);
    frames(30 + 60);
    EXPECT_FLOAT_EQ(job->car()->getRotationX(), 1.0f);
    EXPECT_EQ(job->objectTagCounter(), taxi::kFirstTag + 2) << "the first can 1.0 s into the drive";
}

// A home press or the back key at the first moment of input: the job is left during its fade,
// before the intro reaches the engine loop at 3.0 s; the loop is never started, so nothing
// plays on over the map.
class TaxiEarlyLeaveTest : public TaxiTest, public ::testing::WithParamInterface<std::tuple<double, bool>> {};

TEST_P(TaxiEarlyLeaveTest, AJobLeftDuringItsIntroNeverStartsTheEngineLoop) {
    const auto [seconds, backKeyUsed] = GetParam();
    TaxiDriverView* job = openJob(1, safeDrive());
    advance(seconds);
    if (backKeyUsed)
        backKey();
    else
        tapNode(job->homeButton());
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 1);
    advance(2.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_EQ(played("carGo.mp3"), 3) << "the outgoing job's intro ran through its fade";
    EXPECT_EQ(played("Car.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, TaxiEarlyLeaveTest,
                         ::testing::Combine(::testing::Values(2.0, 2.55), ::testing::Bool()));

TEST_F(TaxiTest, TheRoadCopiesTakeTurnsWithoutAGap) {
    TaxiDriverView* job = openDrive(1, safeDrive());
    // One step has run.
    EXPECT_EQ(job->road(1)->getPositionY(), -5.0f);
    EXPECT_EQ(job->road(2)->getPositionY(), 1495.0f);
    frames(298);
    EXPECT_EQ(job->road(1)->getPositionY(), -1495.0f);
    frames(1);
    EXPECT_EQ(job->road(1)->getPositionY(), 1500.0f) << "gone its own height below: back at its height";
    EXPECT_EQ(job->road(2)->getPositionY(), 0.0f);
    frames(300);
    EXPECT_EQ(job->road(1)->getPositionY(), 0.0f);
    EXPECT_EQ(job->road(2)->getPositionY(), 1500.0f);
}

TEST_F(TaxiTest, CansAndBarriersComeInAboveTheRoadAndReArmTheirSpawners) {
    // A half turn is 175 degrees; the shortest delays are 2 s and 5 s.
    const Values values = Values{0} + barrier(2, 2, 0x80000000u, kShortest) + can(1, 0x40000000u, kShortest) +
                          barrier(0, 1, 0, kShortest) + barrier(2, 1, 0, kShortest);
    TaxiDriverView* job = openJob(1, values);
    frames(kDriveFrame);
    auto* first = dynamic_cast<engine::Sprite*>(object(job, 1000));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->imageName(), "TD_Barrier_2.png");
    EXPECT_EQ(first->getPosition(), Point(772, 918));
    EXPECT_EQ(first->getRotation(), 175.0f);
    EXPECT_EQ(first->getLocalZOrder(), 1);
    EXPECT_EQ(runningActions(first), 0u) << "a barrier runs no action";

    frames(60);
    auto* fuel = dynamic_cast<engine::Sprite*>(object(job, 1001));
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(fuel->imageName(), "TD_Fule.png");
    EXPECT_EQ(fuel->getPosition(), Point(512, 918)) << "spawned by its timer, after the frame's step";
    EXPECT_EQ(fuel->getRotation(), 87.5f);
    EXPECT_EQ(fuel->getLocalZOrder(), 2);
    frames(60);
    EXPECT_EQ(fuel->getOpacity(), 200) << "a can blinks";
    frames(60);
    EXPECT_GT(fuel->getOpacity(), 250) << "and back";

    // The barrier spawner's 2 s from the first barrier, at 6.0 s, and again 2 s later.
    EXPECT_EQ(job->objectTagCounter(), 1003u);
    EXPECT_EQ(object(job, 1002)->getPosition(), Point(252, 918 - 5 * 61));
    frames(60 - 1);
    EXPECT_EQ(job->objectTagCounter(), 1003u);
    frames(1);
    EXPECT_EQ(job->objectTagCounter(), 1004u);
    // What went below y -150 has been dropped.
    EXPECT_EQ(object(job, 1000), nullptr);
}

// A can that spawns on top of something else moves, x only, to one of the two other lanes.
class TaxiOverlapTest : public TaxiTest, public ::testing::WithParamInterface<std::tuple<std::uint32_t, float>> {};

TEST_P(TaxiOverlapTest, AnObjectSpawnedOnAnotherMovesToAnotherLane) {
    const auto [pick, x] = GetParam();
    // A 4.1 s delay after the second barrier puts the third 0.1 s after the second can.
    const std::uint32_t fourPointOne = std::uint32_t(2.1 / 4.0 * 4294967296.0);
    const Values values = Values{0} + barrier(1, 1, 0, kShortest) + can(2, 0, kShortest) + barrier(2, 1, 0, fourPointOne) +
                          can(1, 0, kShortest) + Values{0, 1, 0, pick, kShortest};
    TaxiDriverView* job = openJob(1, values);
    frames(kDriveFrame);
    for (int i = 0; i < 600 && job->objectTagCounter() < 1005; ++i) frames(1);
    ASSERT_EQ(job->objectTagCounter(), 1005u);
    engine::Node* secondCan = object(job, 1003);
    engine::Node* thirdBarrier = object(job, 1004);
    ASSERT_NE(secondCan, nullptr);
    ASSERT_NE(thirdBarrier, nullptr);
    EXPECT_EQ(secondCan->getPositionX(), 512.0f);
    EXPECT_EQ(thirdBarrier->getPositionX(), x);
    EXPECT_EQ(thirdBarrier->getPositionY(), 918.0f - 5) << "spawned at the top, moved sideways only";
}

INSTANTIATE_TEST_SUITE_P(Picks, TaxiOverlapTest,
                         ::testing::Values(std::make_tuple(0u, 252.0f), std::make_tuple(1u, 772.0f)));

TEST_F(TaxiTest, TheTankDrainsThreePercentASecondAndACanRefillsIt) {
    // The first can passes in another lane; the second, 8 s later, comes to the car.
    const Values values = Values{1} + barrier(2) + can(0, 0, kCanEightSeconds) + barrier(2) + can(1) + barrier(2);
    TaxiDriverView* job = openDrive(2, values);
    frames(599);
    EXPECT_NEAR(job->fuelBar()->getPercentage(), 70.0f, 0.01f);
    // The second can spawned at 13 s and comes down to the car.
    ASSERT_EQ(job->objectTagCounter(), 1004u);
    float before = 0;
    for (int i = 0; i < 300 && object(job, 1003); ++i) {
        before = job->fuelBar()->getPercentage();
        EXPECT_EQ(played("PimpleRemove.mp3"), 0);
        frames(1);
    }
    EXPECT_EQ(object(job, 1003), nullptr) << "the can is taken";
    EXPECT_LT(before, 75.0f);
    EXPECT_EQ(played("PimpleRemove.mp3"), 1);
    // The drain's step of that frame came first: 3 % a second is 0.05 a frame.
    const float refilled = before - 0.05f + 25.0f;
    EXPECT_NEAR(job->fuelBar()->getPercentage(), refilled, 0.01f);
    frames(60);
    EXPECT_NEAR(job->fuelBar()->getPercentage(), refilled - 3.0f, 0.01f);
}

TEST_F(TaxiTest, ACanAtNinetyPercentFillsTheTankAndRestartsTheFullDrain) {
    // Only the first can comes to the car.
    Values values = Values{1} + barrier(0) + can(1);
    for (int k = 0; k < 4; ++k) values = values + barrier(0) + can(2);
    TaxiDriverView* job = openDrive(1, values);
    frames(60 + kCanReachFrames - 2);
    EXPECT_NEAR(job->fuelBar()->getPercentage(), 90.5f, 0.1f);
    frames(1);
    EXPECT_EQ(job->fuelBar()->getPercentage(), 100.0f) << "100, not 115";
    EXPECT_EQ(played("PimpleRemove.mp3"), 1);
    frames(60 * 10);
    EXPECT_NEAR(job->fuelBar()->getPercentage(), 70.0f, 0.01f);
}

// An empty tank ends the run without a sound and shows the pulsing Replay button.
TEST_F(TaxiTest, AnEmptyTankStopsTheDriveAndOffersReplay) {
    TaxiDriverView* job = openDrive(2, drive(1, 2, 0));
    const unsigned loop = engineLoop();
    frames(2000 - 2);
    EXPECT_FALSE(failed(job));
    EXPECT_GT(job->fuelBar()->getPercentage(), 0.0f);
    frames(1);
    EXPECT_EQ(job->fuelBar()->getPercentage(), 0.0f);
    EXPECT_TRUE(failed(job));
    EXPECT_EQ(played("wrongActivity.mp3"), 0);
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    EXPECT_FALSE(playing(loop));
    EXPECT_EQ(job->homeButton()->getOpacity(), 255) << "Home and Replay stay open";
    advance(0.3);
    EXPECT_FLOAT_EQ(job->replayButton()->getScale(), 0.9f);
    advance(10.0);
    EXPECT_EQ(played("ViewDone.mp3"), 0) << "the route stopped with the drive";
}

TEST_F(TaxiTest, ABarrierInTheCarsLaneCrashesAndEverythingStandsStill) {
    TaxiDriverView* job = openDrive(1, Values{1} + barrier(1) + can(2) + barrier(0) + can(2));
    const unsigned loop = engineLoop();
    frames(kBarrierReachFrames - 2);
    ASSERT_FALSE(failed(job));
    engine::Node* laterCan = object(job, 1001);
    ASSERT_NE(laterCan, nullptr);
    const float canY = laterCan->getPositionY();
    const float roadY = job->road(1)->getPositionY();
    frames(1);
    ASSERT_TRUE(failed(job));
    EXPECT_EQ(played("wrongActivity.mp3"), 1);
    EXPECT_EQ(job->road(1)->getPositionY(), roadY - 5) << "the road moved in the crash frame";
    EXPECT_EQ(laterCan->getPositionY(), canY) << "objects after the barrier did not";
    EXPECT_FALSE(playing(loop));

    const float marker = job->routeMarker()->getPositionY();
    const float fuel = job->fuelBar()->getPercentage();
    advance(1.0);
    EXPECT_EQ(job->car()->getRotation(), 0.0f) << "straightened over 1.0 s";
    advance(9.0);
    EXPECT_EQ(job->road(1)->getPositionY(), roadY - 5);
    EXPECT_EQ(laterCan->getPositionY(), canY);
    EXPECT_EQ(job->objectTagCounter(), 1002u) << "no spawner runs";
    EXPECT_EQ(job->routeMarker()->getPositionY(), marker);
    EXPECT_EQ(job->fuelBar()->getPercentage(), fuel);
    EXPECT_EQ(played("wrongActivity.mp3"), 1) << "the crash sound plays once";
    EXPECT_EQ(played("ViewDone.mp3"), 0);
}

TEST_F(TaxiTest, ReplayAfterACrashStartsTheJobAfresh) {
    TaxiDriverView* job = openDrive(1, Values{1} + barrier(1) + can(2));
    untilFailed(job);
    advance(0.5);
    scriptRandom(safeDrive());
    tapNode(job->replayButton());
    EXPECT_EQ(played("TapButton.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    tapNode(job->homeButton());
    EXPECT_EQ(played("TapButton.mp3"), 1) << "the gate is closed";
    advance(0.4);
    ASSERT_TRUE(fadingTo<TaxiDriverView>());
    advance(1.0);
    auto* fresh = runningLayer<TaxiDriverView>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, job);
    EXPECT_EQ(fresh->fuelBar()->getPercentage(), 100.0f);
    EXPECT_EQ(fresh->objectTagCounter(), taxi::kFirstTag);
    EXPECT_EQ(fresh->replayButton()->getScale(), 0.0f);
    EXPECT_EQ(fresh->car()->getPositionX(), 512.0f);
    advance(3.0);
    EXPECT_EQ(played("carGo.mp3"), 6) << "the intro again";
    EXPECT_TRUE(playing(engineLoop(2)));
}

// Swipes in the job layer's space from (400, 300): right or left by dx, drifting up by dy.
struct SwipeCase {
    int fromLane;
    float dx, dy;
    int toLane;
};

class TaxiSwipeTest : public TaxiTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(TaxiSwipeTest, ASwipeChangesOneLaneOrNone) {
    const SwipeCase c = GetParam();
    // The first barrier comes in a lane the car neither leaves nor enters.
    int barrierLane = 0;
    while (barrierLane == c.fromLane || barrierLane == c.toLane) ++barrierLane;
    TaxiDriverView* job = openDrive(1, drive(c.fromLane, barrierLane, barrierLane));
    swipe(job, Point(400, 300), Point(400 + c.dx, 300 + c.dy));
    const bool taken = runningActions(job->car()) == 2;
    advance(1.0);
    EXPECT_EQ(job->car()->getPositionX(), job->lanes()[std::size_t(c.toLane)]);
    EXPECT_EQ(job->car()->getPositionY(), 0.0f);
    EXPECT_EQ(taken, c.dx * c.dx + c.dy * c.dy > 30 * 30 && c.dy < 20);
}

INSTANTIATE_TEST_SUITE_P(Swipes, TaxiSwipeTest,
                         ::testing::Values(SwipeCase{0, 100, 0, 1}, SwipeCase{1, -100, 0, 0}, SwipeCase{2, -32, 0, 1},
                                           SwipeCase{1, 32, 0, 2}, SwipeCase{1, 25, 0, 1}, SwipeCase{1, 100, 20, 1},
                                           SwipeCase{1, 100, 19, 2}, SwipeCase{0, -100, 0, 0},
                                           SwipeCase{2, 300, 5, 2}));

TEST_F(TaxiTest, OneLanePerTouchAndNoneWhileTheCarChangesLanes) {
    TaxiDriverView* job = openDrive(1, drive(0, 2, 2));
    const Point from = job->convertToWorldSpace(Point(100, 300));
    down(from.x, from.y);
    for (float dx = 20; dx <= 700; dx += 40) {
        const Point at = job->convertToWorldSpace(Point(100 + dx, 300));
        move(at.x, at.y);
    }
    up(from.x + 500, from.y);
    swipe(job, Point(100, 300), Point(300, 300));
    advance(1.0);
    EXPECT_EQ(job->car()->getPositionX(), job->lanes()[1]);

    // From an edge lane towards the edge: a 1.0 s move to the same lane, during which no swipe
    // is taken.
    TaxiDriverView* edge = openDrive(1, drive(2, 0, 0));
    swipe(edge, Point(400, 300), Point(600, 300));
    EXPECT_EQ(runningActions(edge->car()), 2u);
    advance(0.5);
    swipe(edge, Point(600, 300), Point(300, 300));
    advance(0.5);
    EXPECT_EQ(edge->car()->getPositionX(), edge->lanes()[2]);
    swipe(edge, Point(600, 300), Point(300, 300));
    advance(1.0);
    EXPECT_EQ(edge->car()->getPositionX(), edge->lanes()[1]);
}

// Home and the back key stop every effect, the engine loop with them, at any point of play.
class TaxiLeaveTest : public TaxiTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(TaxiLeaveTest, HomeAndTheBackKeySilenceTheJobAndLeaveForTheMap) {
    const auto [moment, backKeyUsed] = GetParam();
    // 0: driving, 1: after a crash.
    TaxiDriverView* job = openDrive(1, drive(1, moment == 0 ? 0 : 1, 2));
    if (moment == 1) untilFailed(job);
    advance(1.0);
    const unsigned loop = engineLoop();
    const std::size_t writes = settingsLog().size();
    if (moment == 0) {
        ASSERT_TRUE(playing(loop));
    }
    if (backKeyUsed) {
        backKey();
    } else {
        tapNode(job->homeButton());
        EXPECT_EQ(played("TapButton.mp3"), 1);
    }
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 1);
    EXPECT_FALSE(playing(loop));
    advance(backKeyUsed ? 0.1 : 0.45);
    EXPECT_TRUE(fadingTo<LevelMap>());
    advance(1.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_TRUE(engine_test::writesSince(settingsLog(), writes).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, TaxiLeaveTest, ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()));

TEST_F(TaxiTest, NoInputReachesTheJobBeforeTwoSeconds) {
    TaxiDriverView* job = openJob(1, safeDrive());
    advance(1.9);
    tapNode(job->homeButton());
    backKey();
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    advance(0.1);
    tapNode(job->homeButton());
    EXPECT_EQ(played("TapButton.mp3"), 1);
}

}  // namespace
