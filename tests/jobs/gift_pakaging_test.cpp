// Gift packaging played as a player plays it: each box decorated by the level's tools in order,
// at every level to the popup, with the holds, the gates and the level-1 lid.

#include <gtest/gtest.h>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "jobs/household/GiftPakaging.h"
#include "jobs/household/GiftPakagingData.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace gp = gift_pakaging;

// The first box's check runs 3.2 s after the job opens (1.0 s timer, 1.0 s rest, 1.0 s move
// out, 0.1 s, reset, 0.1 s); its entry takes 1.0 s more.
constexpr double kFirstCheck = 3.2;

class GiftPakagingTest : public engine_test::ShellFixture {
protected:
    // Job 6 at level L, as the job table starts it; no time has passed.
    GiftPakaging* openJob(int level) {
        whichLevel = 6;
        rewardValue = 200;
        settings().setInteger(keys::userLevelAt(6), level - 1);
        rt().sceneManager().replaceScene(job_table::createJobScene(6));
        frames(1);
        GiftPakaging* job = runningLayer<GiftPakaging>();
        EXPECT_NE(job, nullptr);
        return job;
    }
    static bool usable(const engine::Sprite* tool) { return tool->getColor().r == 255; }
    // Steps frames until the tool is usable; false when it does not become so in 5 s.
    bool waitUntilUsable(const engine::Sprite* tool) {
        for (int i = 0; i < 300 && !usable(tool); ++i) frames(1);
        return usable(tool);
    }
    // Taps the level's tools in order, each as soon as it is usable.
    void decorateBox(GiftPakaging* job) {
        for (int k = 0; k < job->level(); ++k) {
            ASSERT_TRUE(waitUntilUsable(job->tool(k))) << "tool " << k;
            tapNode(job->tool(k));
        }
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
};

// The decorations' counters (tags) when the job opens: the lid's and the tape's are set to 0,
// the others keep the node's default tag.
constexpr int kCountersAtStart[gp::kToolCount] = {0, 0, -1, -1, -1};

struct LevelCase {
    int level;
    int boxes;
};

class GiftPakagingLevelTest : public GiftPakagingTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GiftPakagingLevelTest, DecoratesTheLevelsBoxesThenThePopupAndShopStoresTheNextLevel) {
    const LevelCase& c = GetParam();
    GiftPakaging* job = openJob(c.level);
    ASSERT_EQ(job->level(), c.level);
    for (int k = 0; k < gp::kToolCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(job->tool(k)->isVisible(), k < c.level);
        EXPECT_FALSE(usable(job->tool(k)));
        EXPECT_EQ(job->decoration(k)->getParent(), job->box());
        EXPECT_FALSE(job->decoration(k)->isVisible());
        EXPECT_EQ(job->decoration(k)->getTag(), kCountersAtStart[k]);
    }

    for (int box = 1; box <= c.boxes; ++box) {
        SCOPED_TRACE(box);
        decorateBox(job);
        for (int k = 0; k < c.level; ++k) EXPECT_TRUE(job->decoration(k)->isVisible());
        EXPECT_EQ(job->decoration(c.level - 1)->getTag(), kCountersAtStart[c.level - 1] + box);
        EXPECT_EQ(played("ViewDone.mp3"), 0) << "not at the last decoration";
        advance(1.0);
        EXPECT_EQ(job->box()->getPosition(), gp::kBoxRest) << "the finished box rests";
    }
    // The last box rests until 1.4 s after its last tap, leaves to the left, is reset off the
    // right edge at 2.5 s, and the check at 2.6 s ends the job instead of bringing it in.
    advance(1.55);
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    advance(0.1);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(job->box()->getPosition(), gp::kBoxWaiting);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(1.5);
    EXPECT_EQ(job->box()->getPosition(), gp::kBoxWaiting) << "no box comes in after the end";
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->reward(), 200 + 20 * c.level);

    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(6)), c.level);
    advance(2.5);
    EXPECT_NE(runningLayer<DressupView>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, GiftPakagingLevelTest,
                         ::testing::Values(LevelCase{1, 16}, LevelCase{2, 12}, LevelCase{3, 11}, LevelCase{4, 8},
                                           LevelCase{5, 6}),
                         [](const auto& param) { return "Level" + std::to_string(param.param.level); });

// At level 1 the lid is usable from the start of the box's entry and its decoration rides in
// with the box; at the other levels it becomes usable when the entry ends.
TEST_F(GiftPakagingTest, OnlyLevelOnesLidIsUsableWhileTheBoxSlidesIn) {
    struct Case {
        int level;
        bool usableDuringEntry;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{5, false}}) {
        SCOPED_TRACE(c.level);
        GiftPakaging* job = openJob(c.level);
        engine::Sprite* lid = job->tool(gp::kLid);
        advance(kFirstCheck - 0.1);
        EXPECT_FALSE(usable(lid));
        EXPECT_EQ(job->box()->getPosition(), gp::kBoxWaiting);
        advance(0.2);
        const float entering = job->box()->getPositionX();
        EXPECT_LT(entering, gp::kBoxWaiting.x);
        EXPECT_GT(entering, gp::kBoxRest.x);
        EXPECT_EQ(usable(lid), c.usableDuringEntry);

        tapNode(lid);
        engine::Sprite* cap = job->decoration(gp::kLid);
        EXPECT_EQ(cap->getTag(), c.usableDuringEntry ? 1 : 0);
        EXPECT_EQ(cap->isVisible(), c.usableDuringEntry);
        advance(1.0);
        EXPECT_EQ(job->box()->getPosition(), gp::kBoxRest);
        if (c.usableDuringEntry) {
            EXPECT_EQ(cap->getPosition(), gp::kDecorationRest) << "dropped onto the box, in the box's space";
            EXPECT_EQ(worldBox(cap).midX(), worldBox(job->box()).midX()) << "rode in with the box";
        } else {
            EXPECT_TRUE(usable(lid)) << "at the end of the entry";
        }
    }
}

// A finished box leaves with its decorations; off the right edge it is made bare again, the lid
// back above the box, before it comes in as the next box.
TEST_F(GiftPakagingTest, TheNextBoxComesInBareWithTheLidAboveIt) {
    GiftPakaging* job = openJob(3);
    decorateBox(job);  // the last tap; the box is finished 0.4 s later
    advance(0.4 + 1.0 + 0.5);
    const float leaving = job->box()->getPositionX();
    EXPECT_LT(leaving, gp::kBoxRest.x);
    EXPECT_GT(leaving, gp::kBoxGone.x);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(job->decoration(k)->isVisible()) << k << " leaves with the box";

    advance(0.65);  // gone at 2.4 s, reset at 2.5 s
    EXPECT_EQ(job->box()->getPosition(), gp::kBoxWaiting);
    for (int k = 0; k < gp::kToolCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(job->decoration(k)->isVisible());
        EXPECT_EQ(job->decoration(k)->getPosition(), k == gp::kLid ? Point(188, 292) : Point(188, 222));
        EXPECT_FALSE(usable(job->tool(k)));
    }
    EXPECT_EQ(job->decoration(2)->getTag(), 0) << "the counters keep counting";

    advance(1.1);
    EXPECT_EQ(job->box()->getPosition(), gp::kBoxRest);
    EXPECT_TRUE(usable(job->tool(gp::kLid)));
    tapNode(job->tool(gp::kLid));
    EXPECT_EQ(job->decoration(gp::kLid)->getTag(), 2);
    EXPECT_GT(job->decoration(gp::kLid)->getPositionY(), 222.0f) << "dropping again";
}

TEST_F(GiftPakagingTest, ToolsActOnlyInTheirTurnAndOnceEach) {
    GiftPakaging* job = openJob(3);
    advance(kFirstCheck + 1.0);
    ASSERT_TRUE(waitUntilUsable(job->tool(0)));

    // Out of turn, hidden, the box and the background: nothing.
    tapNode(job->tool(1));
    tapNode(job->tool(3));  // hidden at level 3
    tapNode(job->box());
    tap(500, 60);
    EXPECT_EQ(job->decoration(1)->getTag(), 0);
    EXPECT_EQ(job->decoration(3)->getTag(), -1);
    EXPECT_FALSE(job->decoration(1)->isVisible());
    EXPECT_TRUE(nodesOfClass<engine::ParticleSystem>(job).empty());

    tapNode(job->tool(0));
    EXPECT_FALSE(usable(job->tool(0))) << "grey at once";
    tapNode(job->tool(0));  // during its bounce
    EXPECT_EQ(job->decoration(0)->getTag(), 1);
    EXPECT_GT(job->decoration(0)->getPositionY(), gp::kDecorationRest.y) << "the lid drops from above";
    EXPECT_LT(job->tool(0)->getScale(), 0.5f) << "bouncing";
    advance(0.2);
    EXPECT_EQ(job->decoration(0)->getPosition(), gp::kDecorationRest) << "the lid has dropped";
    EXPECT_FALSE(usable(job->tool(1)));
    advance(0.2);
    EXPECT_TRUE(usable(job->tool(1))) << "0.4 s after the lid";
    EXPECT_EQ(job->tool(0)->getScale(), 0.5f);

    tapNode(job->tool(1));
    advance(0.4);
    tapNode(job->tool(2));
    EXPECT_EQ(job->decoration(2)->getTag(), 0) << "the paper's counter starts at -1";
    EXPECT_EQ(played("TapItem.mp3") + played("TapButton.mp3"), 0) << "the job plays no sound of its own";
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 3) << "one small burst per tap";
}

TEST_F(GiftPakagingTest, EachTapBurstsAtTheBoxAndPuffsACloudAtTheTable) {
    GiftPakaging* job = openJob(2);
    ASSERT_TRUE(waitUntilUsable(job->tool(0)));
    advance(0.1);
    tapNode(job->tool(0));
    const auto systems = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(systems.size(), 2u);
    const engine::ParticleSystem* burst = systems[0];
    const engine::ParticleSystem* puff = systems[1];
    EXPECT_EQ(burst->getTotalParticles(), 50);
    EXPECT_EQ(burst->getPosition(), gp::kBoxRest);

    EXPECT_EQ(puff->getParent(), job);
    EXPECT_EQ(puff->getLocalZOrder(), 1000);
    EXPECT_EQ(puff->getPosition(), gp::kPuffPoint);
    EXPECT_EQ(puff->getTotalParticles(), 500);
    ASSERT_NE(puff->getTexture(), nullptr);
    EXPECT_EQ(puff->getTexture()->name(), "LM_Cloud.png");
    EXPECT_EQ(puff->getDuration(), 0.5f);
    EXPECT_EQ(puff->getPosVar(), Point(120, 120));
    EXPECT_EQ(puff->getLife(), 0.2f);
    EXPECT_EQ(puff->getStartSize(), 400.0f);
    EXPECT_EQ(puff->getEndSize(), 400.0f);
    EXPECT_EQ(puff->getStartColor(), (engine::Color4F{1, 1, 1, 1}));
    EXPECT_EQ(puff->getEndColor(), (engine::Color4F{1, 1, 1, 1}));
    EXPECT_EQ(puff->getEmissionRate(), 125.0f) << "fixed by the preset's 4 s life";
    EXPECT_EQ(puff->getSpeed(), 80.0f);
    EXPECT_EQ(puff->getRadialAccel(), -60.0f);

    advance(1.0);
    EXPECT_FALSE(puff->isActive());
    EXPECT_EQ(puff->getParent(), job) << "not removed when it stops";
}

// From 0.4 s after a box's last tap, touches are held for 2.0 s, the home button's too; the back
// key still leaves.
TEST_F(GiftPakagingTest, AFinishedBoxHoldsTouchesButNotTheBackKey) {
    GiftPakaging* job = openJob(1);
    advance(kFirstCheck + 1.0);
    ASSERT_TRUE(waitUntilUsable(job->tool(0)));
    tapNode(job->tool(0));
    advance(0.5);
    tapNode(job->homeButton());
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    advance(1.9);
    tapNode(job->homeButton());
    EXPECT_EQ(job->homeButton()->getOpacity(), 254) << "touches are back 2.0 s after the hold";

    GiftPakaging* again = openJob(1);
    advance(kFirstCheck + 1.0);
    ASSERT_TRUE(waitUntilUsable(again->tool(0)));
    tapNode(again->tool(0));
    advance(0.5);
    backKey();
    frames(1);
    EXPECT_TRUE(fadingTo<LevelMap>());
}

// Home and the back key at moments of play: before input, while the first box comes in, between
// two tools, during a box's hold, and once the job is over.
enum class Moment { BeforeInput, BoxComingIn, BetweenTools, DuringTheHold, AfterTheEnd };

struct LeaveCase {
    const char* name;
    Moment moment;
    bool byHome;
    bool leaves;
};

class GiftPakagingLeaveTest : public GiftPakagingTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Plays level 2 up to the moment.
    void playUntil(GiftPakaging* job, Moment moment) {
        advance(1.5);
        if (moment == Moment::BeforeInput) return;
        advance(kFirstCheck + 0.3 - 1.5);
        if (moment == Moment::BoxComingIn) return;
        ASSERT_TRUE(waitUntilUsable(job->tool(0)));
        tapNode(job->tool(0));
        advance(0.2);
        if (moment == Moment::BetweenTools) return;
        ASSERT_TRUE(waitUntilUsable(job->tool(1)));
        tapNode(job->tool(1));
        advance(0.4 + 1.0);
        if (moment == Moment::DuringTheHold) return;
        for (int box = 2; box <= gp::boxesAtLevel(2); ++box) decorateBox(job);
        advance(3.0);
        ASSERT_EQ(played("ViewDone.mp3"), 1);
    }
};

TEST_P(GiftPakagingLeaveTest, LeavesForTheMapOnlyWhileTheJobTakesInput) {
    const LeaveCase& c = GetParam();
    GiftPakaging* job = openJob(2);
    expectLeavingForTheMap(job, c.byHome, c.leaves, [&] { playUntil(job, c.moment); });
}

INSTANTIATE_TEST_SUITE_P(Moments, GiftPakagingLeaveTest,
                         ::testing::Values(LeaveCase{"HomeBeforeInput", Moment::BeforeInput, true, false},
                                           LeaveCase{"BackBeforeInput", Moment::BeforeInput, false, false},
                                           LeaveCase{"HomeWhileTheBoxComesIn", Moment::BoxComingIn, true, true},
                                           LeaveCase{"BackWhileTheBoxComesIn", Moment::BoxComingIn, false, true},
                                           LeaveCase{"HomeBetweenTools", Moment::BetweenTools, true, true},
                                           LeaveCase{"BackBetweenTools", Moment::BetweenTools, false, true},
                                           LeaveCase{"HomeDuringTheHold", Moment::DuringTheHold, true, false},
                                           LeaveCase{"BackDuringTheHold", Moment::DuringTheHold, false, true},
                                           LeaveCase{"HomeAfterTheEnd", Moment::AfterTheEnd, true, false},
                                           LeaveCase{"BackAfterTheEnd", Moment::AfterTheEnd, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
