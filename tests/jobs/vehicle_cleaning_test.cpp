// The vehicle wash played as a player plays it: soap, rinse, wipe and polish every spot of the
// level's vehicle, at every level to the popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "jobs/household/VehicleCleaning.h"
#include "jobs/household/VehicleCleaningData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/job_fixture.h"

namespace {

using engine::Point;
namespace vc = vehicle_cleaning;

// Where a finger takes the water pipe: on the part of it that shows above the bottom edge.
constexpr Point kPipeGrip{512, 150};
// The pipe's wash point lies this far from the finger: half the pipe's 87 × 822.
constexpr Point kWashReach{43.5f, 411};
constexpr const char* kStageNames[] = {"Soap", "Pipe", "Towel", "Spray"};

class VehicleCleaningTest : public engine_test::JobFixture<VehicleCleaning, 3> {
protected:
    // Random values given to openJob go to the foam spots: turn, then pause, spot by spot.
    engine::Sprite* tool(vc::Stage stage) const { return m_job->tool(stage); }
    // Where a finger takes the stage's tool.
    Point grip(vc::Stage stage) const { return stage == vc::kPipe ? kPipeGrip : tool(stage)->getPosition(); }
    // Where the finger goes to work spot i with the stage's tool.
    Point reaching(vc::Stage stage, int i) const {
        const Point at = m_job->spotPoint(i);
        switch (stage) {
            case vc::kPipe: return at + Point(20, 0) - kWashReach;
            case vc::kTowel: return at + Point(50, 0) - vc::kWipeOffset;
            default: return at;
        }
    }
    // Takes the stage's tool and works every spot, one move to each, then lets go and waits out
    // the rub-sound spacing.
    void washStage(vc::Stage stage) {
        downAt(grip(stage));
        Point last = grip(stage);
        if (stage == vc::kPipe) {
            // Along the bottom edge, the water reaching up over the vehicle.
            for (float x = 40; x <= 1000; x += 20) moveAt(last = Point(x, 40));
        } else {
            for (int i = 0; i < m_job->spotCount(); ++i) moveAt(last = reaching(stage, i));
        }
        upAt(last);
        advance(0.8);
    }
    void washUpTo(vc::Stage stage) {
        for (int s = vc::kSoap; s < stage; ++s) washStage(vc::Stage(s));
    }

    int played(const std::string& file) { return engine_test::effectsPlayed(audioLog(), file); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
    // The id of the latest start of the effect, and whether it was started looping.
    const engine::AudioCall* lastStart(const std::string& file) {
        const auto& log = audioLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->name == "playEffect" && it->file == file) return &*it;
        return nullptr;
    }
    bool stopped(unsigned id) {
        const auto& log = audioLog();
        return std::any_of(log.begin(), log.end(),
                           [id](const engine::AudioCall& call) { return call.name == "stopEffect" && call.id == id; });
    }
    int spotsWhere(bool (*test)(const engine::Sprite*)) const {
        int n = 0;
        for (int i = 0; i < m_job->spotCount(); ++i) n += test(m_job->spot(i)) ? 1 : 0;
        return n;
    }

};

struct LevelCase {
    int level;
    const char* vehicle;
    const char* dirt;
    const char* shine;
    int spots;
};

class VehicleCleaningLevelTest : public VehicleCleaningTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(VehicleCleaningLevelTest, WashesEverySpotInFourStagesToThePopupAndShopStoresTheLevel) {
    const LevelCase& c = GetParam();
    VehicleCleaning* job = openJob(c.level);
    ASSERT_EQ(job->level(), c.level);
    EXPECT_EQ(job->vehicle()->imageName(), c.vehicle);
    EXPECT_EQ(job->dirtOverlay()->imageName(), c.dirt);
    EXPECT_EQ(job->vehicle()->getPosition(), vc::kVehicleAt);
    EXPECT_EQ(job->dirtOverlay()->getPosition(), vc::kVehicleAt);
    ASSERT_EQ(job->spotCount(), c.spots);
    EXPECT_EQ(int(nodesWithImage("VC_tool_Liquid_bubble.png", job).size()), c.spots);
    const auto hidden = [](const engine::Sprite* s) { return !s->isVisible(); };
    EXPECT_EQ(spotsWhere(hidden), c.spots);
    EXPECT_EQ(tool(vc::kSoap)->getOpacity(), 255);
    for (vc::Stage s : {vc::kPipe, vc::kTowel, vc::kSpray}) EXPECT_EQ(tool(s)->getOpacity(), 0);

    washStage(vc::kSoap);
    EXPECT_EQ(spotsWhere([](const engine::Sprite* s) { return s->isVisible(); }), c.spots);
    EXPECT_FALSE(job->dirtOverlay()->isVisible()) << "the dirt goes with the soap stage";
    EXPECT_EQ(tool(vc::kSoap)->getOpacity(), 253);
    EXPECT_EQ(tool(vc::kSoap)->getPosition(), JobScene::kParkPoint);
    EXPECT_EQ(tool(vc::kPipe)->getOpacity(), 255);

    washStage(vc::kPipe);
    EXPECT_EQ(spotsWhere([](const engine::Sprite* s) {
                  return s->getTag() == 2 && s->imageName() == "waterDrop.png" && s->getScale() == 0.3f &&
                         s->getNumberOfRunningActions() == 0 && s->isVisible();
              }),
              c.spots);
    EXPECT_EQ(tool(vc::kPipe)->getPosition(), JobScene::kParkPoint);
    EXPECT_EQ(tool(vc::kTowel)->getOpacity(), 255);

    washStage(vc::kTowel);
    EXPECT_EQ(spotsWhere(hidden), c.spots);
    EXPECT_EQ(tool(vc::kSpray)->getOpacity(), 255);
    EXPECT_EQ(sparkles(), 3) << "a small burst at the end of each of the first three stages";
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());

    // The polish: the move that polishes the last spot ends the job, 1.0 s before the popup.
    downAt(grip(vc::kSpray));
    for (int i = 0; i < c.spots && job->homeButton()->getOpacity() == 255; ++i) {
        EXPECT_NE(spotsWhere([](const engine::Sprite* s) { return s->getTag() == 5; }), c.spots);
        moveAt(reaching(vc::kSpray, i));
    }
    EXPECT_EQ(spotsWhere([](const engine::Sprite* s) { return s->getTag() == 5; }), c.spots);
    EXPECT_EQ(job->vehicle()->imageName(), c.shine);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_EQ(tool(vc::kSpray)->getOpacity(), 253);
    EXPECT_FALSE(job->sprayMist()->isVisible());
    upAt(reaching(vc::kSpray, c.spots - 1));
    advance(0.9);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    advance(0.1);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    EXPECT_EQ(popups[0]->reward(), kDressPrice + 20 * c.level);
    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(kJob)), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, VehicleCleaningLevelTest,
    ::testing::Values(LevelCase{1, "VC_cycle.png", "VC_cycle_dirt.png", "VC_cycle_Shiner.png", 53},
                      LevelCase{2, "VC_scooter.png", "VC_scooter_dirt.png", "VC_scooter_Shine.png", 53},
                      LevelCase{3, "VC_Bike.png", "VC_Bike_dirt.png", "VC_Bike_Shiner.png", 53},
                      LevelCase{4, "VC_smallcar.png", "VC_smallcar_dirt.png", "VC_smallcar_Shiner.png", 54},
                      LevelCase{5, "VC_bigcar.png", "VC_bigcar_dirt.png", "VC_bigcar_Shiner.png", 53}),
    [](const auto& param) { return "Level" + std::to_string(param.param.level); });

// Each spot is turned by r % 361 degrees and pulses after a pause of 0.1 + 0.9 r ÷ (2^32 − 1)
// seconds, drawn turn first, spot by spot.
TEST_F(VehicleCleaningTest, FoamSpotsAreTurnedAndPulseAfterTheirOwnRandomPause) {
    VehicleCleaning* job = openJob(1, {360, 0, 361, 0xFFFFFFFFu, 5, 0x80000000u}, false);
    EXPECT_EQ(job->spot(0)->getRotation(), 360.0f);
    EXPECT_EQ(job->spot(1)->getRotation(), 0.0f);
    EXPECT_EQ(job->spot(2)->getRotation(), 5.0f);
    EXPECT_EQ(job->spot(0)->getPosition(), vc::kSpotsLevel1[0]);
    advance(0.25);
    EXPECT_GT(job->spot(0)->getScale(), 1.0f) << "after 0.1 s";
    EXPECT_EQ(job->spot(1)->getScale(), 1.0f);
    EXPECT_EQ(job->spot(2)->getScale(), 1.0f);
    advance(0.5);
    EXPECT_GT(job->spot(2)->getScale(), 1.0f) << "after about 0.55 s";
    EXPECT_EQ(job->spot(1)->getScale(), 1.0f);
    advance(0.4);
    EXPECT_GT(job->spot(1)->getScale(), 1.0f) << "after 1.0 s";
}

TEST_F(VehicleCleaningTest, TheToolsWaitInTheirPlacesWithThePipesWaterAndTheSpraysMist) {
    VehicleCleaning* job = openJob(1);
    for (vc::Stage s : {vc::kSoap, vc::kTowel, vc::kSpray}) {
        EXPECT_EQ(tool(s)->getPosition(), vc::kToolStart);
        EXPECT_EQ(tool(s)->getLocalZOrder(), 0);
    }
    engine::Sprite* pipe = tool(vc::kPipe);
    EXPECT_EQ(pipe->getPosition(), Point(512, 100));
    EXPECT_EQ(pipe->getAnchorPoint(), vc::kPipeAnchor);
    EXPECT_EQ(pipe->getLocalZOrder(), 10);
    engine::ParticleSystem* water = job->water();
    EXPECT_EQ(water->getParent(), pipe);
    EXPECT_EQ(water->getPosition(), vc::kWaterAt);
    EXPECT_EQ(water->getRotation(), 130.0f);
    EXPECT_FALSE(water->isActive());
    EXPECT_EQ(job->sprayMist()->getParent(), tool(vc::kSpray));
    EXPECT_EQ(job->sprayMist()->getPosition(), vc::kMistAt);
    EXPECT_FALSE(job->sprayMist()->isVisible());
    EXPECT_EQ(runningActions(job->sprayMist()), 1u) << "blinking";

    // Drawn over the spots and the vehicle.
    const auto drawn = allNodes(job);
    const auto order = [&](const engine::Node* node) { return std::find(drawn.begin(), drawn.end(), node) - drawn.begin(); };
    EXPECT_GT(order(tool(vc::kSoap)), order(job->spot(job->spotCount() - 1)));
    EXPECT_GT(order(job->spot(0)), order(job->dirtOverlay()));
}

TEST_F(VehicleCleaningTest, NoTouchReachesTheJobBeforeTwoSeconds) {
    VehicleCleaning* job = openJob(1, {}, false);
    advance(1.9);
    downAt(grip(vc::kSoap));
    moveAt(job->spotPoint(0));
    EXPECT_EQ(tool(vc::kSoap)->getOpacity(), 255);
    EXPECT_FALSE(job->spot(0)->isVisible());
    upAt(job->spotPoint(0));
    backKey();
    EXPECT_EQ(runningLayer<VehicleCleaning>(), job);
    advance(0.1);
    downAt(grip(vc::kSoap));
    EXPECT_EQ(tool(vc::kSoap)->getOpacity(), 254);
    EXPECT_EQ(played("TapItem.mp3"), 1);
}

// One move event that reaches a spot works it; a finger that skips over spots between two events
// leaves them as they were.
TEST_F(VehicleCleaningTest, EachSpotIsWorkedByTheMoveEventsThatReachIt) {
    VehicleCleaning* job = openJob(1);
    downAt(grip(vc::kSoap));
    const Point first = job->spotPoint(0);     // (254, 267)
    const Point far = job->spotPoint(32);      // (804, 326)
    moveAt(first);
    EXPECT_TRUE(job->spot(0)->isVisible());
    EXPECT_NEAR(tool(vc::kSoap)->getPosition().x, first.x, 1e-3f) << "follows the finger";
    moveAt(far);
    EXPECT_TRUE(job->spot(32)->isVisible());
    EXPECT_FALSE(job->spot(26)->isVisible()) << "(600, 256) lay between the two events";
    EXPECT_EQ(played("rubSound_3.mp3"), 1);
}

// A rub sound starts at most once per 0.73 s, and while its delay runs on the background a new
// touch takes no tool; the tool already held keeps working.
TEST_F(VehicleCleaningTest, ARubSoundHoldsNewTouchesButNotTheHeldTool) {
    VehicleCleaning* job = openJob(1);
    downAt(grip(vc::kSoap));
    moveAt(job->spotPoint(0));
    EXPECT_EQ(played("rubSound_3.mp3"), 1);
    moveAt(job->spotPoint(0));  // already foamed: no sound, nothing new
    moveAt(job->spotPoint(32));
    EXPECT_TRUE(job->spot(32)->isVisible());
    EXPECT_EQ(played("rubSound_3.mp3"), 1);
    upAt(job->spotPoint(32));
    advance(0.35);  // the release hold is over; the sound's delay still runs
    ASSERT_EQ(tool(vc::kSoap)->getOpacity(), 255);
    downAt(vc::kToolRest);
    EXPECT_EQ(tool(vc::kSoap)->getOpacity(), 255) << "the busy lock";
    upAt(vc::kToolRest);
    advance(0.4);
    downAt(vc::kToolRest);
    EXPECT_EQ(tool(vc::kSoap)->getOpacity(), 254);
    moveAt(job->spotPoint(20));
    EXPECT_EQ(played("rubSound_3.mp3"), 2);
}

// Releasing a tool: the bottle, the towel and the spray go to (122, 111), not to where they were
// made, and touches are off for 0.3 s; the pipe goes straight back with no hold.
struct ReleaseCase {
    vc::Stage stage;
    Point restsAt;
    bool holds;
    const char* loop;  // started when the tool is taken, stopped when it is let go
};

class VehicleCleaningReleaseTest : public VehicleCleaningTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(VehicleCleaningReleaseTest, ALetGoToolRestsAndThePipeGoesBackAtOnce) {
    const ReleaseCase& c = GetParam();
    VehicleCleaning* job = openJob(2);
    washUpTo(c.stage);
    engine::Sprite* held = tool(c.stage);
    ASSERT_EQ(held->getOpacity(), 255);
    downAt(grip(c.stage));
    EXPECT_EQ(held->getOpacity(), 254);
    EXPECT_NEAR(held->getPosition().distance(grip(c.stage)), 0.0f, 1e-3f) << "jumps to the finger";
    const engine::AudioCall* loop = c.loop ? lastStart(c.loop) : nullptr;
    if (c.loop) {
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loop->loop);
        EXPECT_EQ(loop->pitch, 1.0f);
        EXPECT_EQ(loop->pan, 0.0f);
        EXPECT_EQ(loop->gain, 1.0f);
        EXPECT_EQ(SFX, loop->id);
    }
    EXPECT_EQ(job->water()->isActive(), c.stage == vc::kPipe);
    EXPECT_EQ(job->sprayMist()->isVisible(), c.stage == vc::kSpray);
    const unsigned loopId = loop ? loop->id : 0;

    const Point away(640, 620);  // above the vehicle's spots for every tool
    moveAt(away);
    upAt(away);
    EXPECT_EQ(stopped(loopId), c.loop != nullptr);
    EXPECT_FALSE(job->water()->isActive());
    EXPECT_FALSE(job->sprayMist()->isVisible());
    EXPECT_EQ(job->touchListener()->isEnabled(), !c.holds);
    advance(0.3);
    EXPECT_EQ(held->getPosition(), c.restsAt);
    EXPECT_EQ(held->getOpacity(), 255);
    EXPECT_TRUE(job->touchListener()->isEnabled());
    downAt(c.stage == vc::kPipe ? kPipeGrip : c.restsAt);
    EXPECT_EQ(held->getOpacity(), 254) << "taken again where it rests";
}

INSTANTIATE_TEST_SUITE_P(Tools, VehicleCleaningReleaseTest,
                         ::testing::Values(ReleaseCase{vc::kSoap, vc::kToolRest, true, nullptr},
                                           ReleaseCase{vc::kPipe, Point(512, 100), false, "shower.mp3"},
                                           ReleaseCase{vc::kTowel, vc::kToolRest, true, nullptr},
                                           ReleaseCase{vc::kSpray, vc::kToolRest, true, "spray.mp3"}),
                         [](const auto& param) { return std::string(kStageNames[param.param.stage]); });

// The pipe rinses a spot when its wash point, the finger plus half the pipe's size, lies in the
// spot's column: 0 to 41 units to its right and up to 320 units above or below.
TEST_F(VehicleCleaningTest, ThePipeRinsesASpotWhoseColumnHoldsTheWashPoint) {
    struct Case {
        Point fromSpot;  // the wash point, from the spot
        bool rinses;
    };
    const int i = 19;  // (382, 534), the highest spot: its column reaches the lowest fingers
    ASSERT_EQ(vc::kSpotsLevel1[std::size_t(i)], Point(382, 534));
    for (const Case c : {Case{{0, 0}, true}, Case{{41, 320}, true}, Case{{0, -100}, true}, Case{{42, 0}, false},
                         Case{{-1, 0}, false}, Case{{20, 321}, false}}) {
        SCOPED_TRACE(testing::Message() << c.fromSpot.x << ", " << c.fromSpot.y);
        openJob(1);
        washUpTo(vc::kPipe);
        downAt(kPipeGrip);
        moveAt(m_job->spotPoint(i) + c.fromSpot - kWashReach);
        EXPECT_EQ(m_job->spot(i)->getTag() == 2, c.rinses);
        upAt(m_job->spotPoint(i) + c.fromSpot - kWashReach);
    }
}

// The towel wipes a spot when its wipe point, the finger plus (50, 100), lies in the spot's
// square: 0 to 100 units to its right and up to 50 units above or below.
TEST_F(VehicleCleaningTest, TheTowelWipesASpotWhoseSquareHoldsTheWipePoint) {
    struct Case {
        Point fromSpot;  // the wipe point, from the spot
        bool wipes;
    };
    constexpr Point kWipeReach{50, 100};
    const int i = 0;  // (254, 267)
    // Half a unit inside the edges: a finger's point comes back from the view's pixels with a
    // rounding error.
    for (const Case c : {Case{{0.5f, 0}, true}, Case{{99.5f, 49.5f}, true}, Case{{0.5f, -49.5f}, true},
                         Case{{101, 0}, false}, Case{{-1, 0}, false}, Case{{50, 51}, false}, Case{{50, -51}, false}}) {
        SCOPED_TRACE(testing::Message() << c.fromSpot.x << ", " << c.fromSpot.y);
        openJob(1);
        washUpTo(vc::kTowel);
        ASSERT_TRUE(m_job->spot(i)->isVisible());
        downAt(grip(vc::kTowel));
        const Point finger = m_job->spotPoint(i) + c.fromSpot - kWipeReach;
        moveAt(finger);
        EXPECT_EQ(!m_job->spot(i)->isVisible(), c.wipes);
        upAt(finger);
    }
}

TEST_F(VehicleCleaningTest, TheShowerLoopsOnlyWhileThePipeIsHeldAndStopsWithItsStage) {
    VehicleCleaning* job = openJob(1);
    washUpTo(vc::kPipe);
    downAt(kPipeGrip);
    const engine::AudioCall* shower = lastStart("shower.mp3");
    ASSERT_NE(shower, nullptr);
    const unsigned id = shower->id;
    for (float x = 40; x <= 1000; x += 20) moveAt(Point(x, 40));
    EXPECT_TRUE(stopped(id)) << "the last rinse stops the shower with the finger still down";
    EXPECT_EQ(tool(vc::kPipe)->getOpacity(), 253);
    EXPECT_FALSE(job->water()->isActive());
    EXPECT_EQ(tool(vc::kTowel)->getOpacity(), 255);
    EXPECT_EQ(played("shower.mp3"), 1);
    upAt(Point(1000, 40));
    EXPECT_TRUE(job->touchListener()->isEnabled()) << "the lift releases nothing";
    downAt(grip(vc::kTowel));
    EXPECT_EQ(tool(vc::kTowel)->getOpacity(), 254) << "no rub sound ran: the towel is taken at once";
}

// Going to the background with the pipe in hand cancels the touch, which lets the pipe go as a
// lift would: the shower stops and the pipe is back in its place when the game returns.
TEST_F(VehicleCleaningTest, GoingToTheBackgroundLetsGoOfTheHeldPipe) {
    VehicleCleaning* job = openJob(1);
    washUpTo(vc::kPipe);
    downAt(kPipeGrip);
    moveAt(Point(300, 40));
    const unsigned id = lastStart("shower.mp3")->id;
    background();
    EXPECT_TRUE(stopped(id));
    foreground();
    frames(1);
    EXPECT_EQ(tool(vc::kPipe)->getPosition(), Point(512, 100));
    EXPECT_EQ(tool(vc::kPipe)->getOpacity(), 255);
    EXPECT_FALSE(job->water()->isActive());
}

TEST_F(VehicleCleaningTest, LevelFourWorksBothSpotsAtTheSamePoint) {
    VehicleCleaning* job = openJob(4);
    downAt(grip(vc::kSoap));
    moveAt(Point(449, 267));
    EXPECT_TRUE(job->spot(9)->isVisible());
    EXPECT_TRUE(job->spot(10)->isVisible());
    EXPECT_NE(job->spot(9), job->spot(10));
}

TEST_F(VehicleCleaningTest, AfterTheLastPolishHomeAndTheBackKeyAreLocked) {
    VehicleCleaning* job = openJob(1);
    washUpTo(vc::kSpray);
    downAt(grip(vc::kSpray));
    const unsigned sprayId = lastStart("spray.mp3")->id;
    for (int i = 0; i < job->spotCount() && job->homeButton()->getOpacity() == 255; ++i)
        moveAt(reaching(vc::kSpray, i));
    EXPECT_TRUE(stopped(sprayId));
    upAt(reaching(vc::kSpray, job->spotCount() - 1));
    backKey();
    tapNode(job->homeButton());
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0);
    advance(0.2);
    EXPECT_EQ(tool(vc::kSpray)->getPosition(), JobScene::kParkPoint) << "the spray carries the end delay";
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    EXPECT_EQ(runningActions(job->background()), 0u);
    advance(0.8);
    EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
    EXPECT_EQ(runningLayer<VehicleCleaning>(), job);
}

// Home and the back key with each tool in the hand (home after letting go).
class VehicleCleaningLeaveTest : public VehicleCleaningTest, public ::testing::WithParamInterface<vc::Stage> {};

TEST_P(VehicleCleaningLeaveTest, HomeAndBackLeaveToTheMapWithAnyToolInHand) {
    const vc::Stage stage = GetParam();
    for (bool byHome : {true, false}) {
        SCOPED_TRACE(byHome);
        openJob(3);
        washUpTo(stage);
        downAt(grip(stage));
        moveAt(Point(640, 620));
        if (byHome) {
            upAt(Point(640, 620));
            advance(0.3);  // the release hold
        }
        leaveAndExpectTheMap(byHome);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, VehicleCleaningLeaveTest,
                         ::testing::Values(vc::kSoap, vc::kPipe, vc::kTowel, vc::kSpray),
                         [](const auto& param) { return std::string(kStageNames[param.param]); });

}  // namespace
