// Baby care played as a player plays it: each tool dragged from the slot onto its target, at
// every level to the popup, with the locks, the hint ring and the smell puffs along the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "jobs/household/BabyCareView.h"
#include "jobs/household/BabyCareViewData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace bc = baby_care;

class BabyCareTest : public engine_test::ShellFixture {
protected:
    // Job 4 at level L, opened through the job table; with input, the first tool is in the slot.
    BabyCareView* openJob(int level, std::vector<std::uint32_t> randoms = {}, bool waitForInput = true) {
        return openJobAtLevel<BabyCareView>(4, level, std::move(randoms), waitForInput);
    }
    static Point world(const BabyCareView* job, Point layerPoint) { return job->convertToWorldSpace(layerPoint); }
    // The finger that holds a tool at this place of the job layer (tools ride 50 above it).
    static Point fingerFor(const BabyCareView* job, Point toolPlace) {
        return world(job, Point(toolPlace.x, toolPlace.y - bc::kHoldRaise));
    }
    // Down on the tool in the slot, then one move per place given (the tool carried to each in
    // turn, with no move in between), then up on the last.
    void carryTool(BabyCareView* job, const std::vector<Point>& toolPlaces) {
        const Point start = world(job, bc::kSlot);
        down(start.x, start.y);
        Point finger = start;
        for (const Point& place : toolPlaces) {
            finger = fingerFor(job, place);
            move(finger.x, finger.y);
        }
        up(finger.x, finger.y);
    }
    // A smooth drag of the tool in the slot through the places, a move every frame.
    void dragTool(BabyCareView* job, const std::vector<Point>& toolPlaces, double seconds) {
        std::vector<Point> path{world(job, bc::kSlot)};
        for (const Point& place : toolPlaces) path.push_back(fingerFor(job, place));
        drag(path, seconds);
    }
    static std::vector<Point> everyDrop() { return {bc::kDrops.begin(), bc::kDrops.end()}; }
    // Uses tool i as a player would and waits until the next tool is ready in the slot.
    void useTool(BabyCareView* job, int i) {
        switch (job->tool(i)->getTag()) {
            case bc::kTissue:
                dragTool(job, {bc::kNoseDust}, 0.5);
                advance(1.4 + 0.45 + 1.0);
                return;
            case bc::kDiaperTool: dragTool(job, {bc::kDiaper}, 0.5); break;
            case bc::kSponge:
            case bc::kPowder: dragTool(job, everyDrop(), 3.0); break;
            case bc::kTowel: dragTool(job, {bc::kTowelOverlay}, 0.5); break;
            case bc::kBottle: dragTool(job, {bc::kBottleOverlay}, 0.5); break;
            default: ADD_FAILURE() << "no such tool";
        }
        advance(0.45 + 1.0);
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    std::vector<engine::ParticleSystem*> clouds(const BabyCareView* job) {
        std::vector<engine::ParticleSystem*> found;
        for (engine::ParticleSystem* system : nodesOfClass<engine::ParticleSystem>(job))
            if (system->getTexture() && system->getTexture()->name() == "LM_Cloud.png") found.push_back(system);
        return found;
    }
    int rubbedDrops(const BabyCareView* job) {
        int rubbed = 0;
        for (int i = 0; i < bc::kDropCount; ++i) rubbed += job->drop(i)->getTag() == 10;
        return rubbed;
    }
    int powderedDrops(const BabyCareView* job) {
        int powdered = 0;
        for (int i = 0; i < bc::kDropCount; ++i) powdered += !job->drop(i)->isVisible();
        return powdered;
    }
    // Plays the tools before the one of this tag, so that it waits in the slot.
    int playUpTo(BabyCareView* job, int tag) {
        int i = 0;
        while (job->tool(i)->getTag() != tag) useTool(job, i++);
        return i;
    }
};

struct LevelCase {
    int level;
    std::vector<std::string> tools;  // in the order they come
};

class BabyCareLevelTest : public BabyCareTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BabyCareLevelTest, PlaysEveryToolOfTheLevelToThePopupAndShopStoresTheLevel) {
    const LevelCase& c = GetParam();
    BabyCareView* job = openJob(c.level);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(job->toolCount(), int(c.tools.size()));
    for (int i = 0; i < job->toolCount(); ++i) {
        SCOPED_TRACE(c.tools[std::size_t(i)]);
        engine::Sprite* tool = job->tool(i);
        EXPECT_EQ(tool->imageName(), c.tools[std::size_t(i)]);
        EXPECT_EQ(tool->getPosition(), bc::kSlot) << "ready";
        EXPECT_EQ(tool->getOpacity(), 255);
        EXPECT_EQ(job->hintRing()->getPosition(), bc::kSlot) << "the ring is on the tool";
        EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
        useTool(job, i);

        switch (tool->getTag()) {
            case bc::kTissue:
                EXPECT_EQ(job->noseDust()->getOpacity(), 0);
                EXPECT_EQ(tool->getOpacity(), 254);
                break;
            case bc::kDiaperTool:
                EXPECT_EQ(job->diaper()->imageName(), "BC_Diaper_1.png");
                EXPECT_EQ(job->diaper()->getChildrenCount(), 0u) << "no smell left";
                EXPECT_EQ(tool->getOpacity(), 0);
                break;
            case bc::kSponge:
                EXPECT_EQ(rubbedDrops(job), 10);
                EXPECT_EQ(tool->getOpacity(), 254);
                break;
            case bc::kPowder:
                EXPECT_EQ(powderedDrops(job), 10);
                EXPECT_EQ(tool->getOpacity(), 254);
                break;
            case bc::kTowel:
                EXPECT_EQ(job->towelOverlay()->getOpacity(), 255);
                EXPECT_EQ(tool->getOpacity(), 0);
                break;
            case bc::kBottle:
                EXPECT_EQ(job->bottleOverlay()->getOpacity(), 255);
                EXPECT_EQ(tool->getOpacity(), 0);
                break;
        }
        EXPECT_EQ(tool->getPosition(), bc::kWaitingPlace) << "a used tool never comes back";
    }
    // The levels without a sponge powder the drops untouched.
    const bool sponged = c.level >= 3;
    EXPECT_EQ(rubbedDrops(job), sponged ? 10 : 0);
    EXPECT_EQ(powderedDrops(job), c.level >= 2 ? 10 : 0);
    EXPECT_EQ(job->towelOverlay()->getOpacity(), c.level >= 4 ? 255 : 0);
    EXPECT_EQ(job->bottleOverlay()->getOpacity(), c.level >= 5 ? 255 : 0);

    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(0.1);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    EXPECT_EQ(popups[0]->reward(), 50 + 20 * c.level);
    EXPECT_EQ(job->hintRing()->getPosition(), JobScene::kParkPoint) << "the ring stays hidden after the last tool";
    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(4)), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BabyCareLevelTest,
    ::testing::Values(LevelCase{1, {"BC_Tissue.png", "BC_Diaper.png"}},
                      LevelCase{2, {"BC_Tissue.png", "BC_Diaper.png", "BC_Powder.png"}},
                      LevelCase{3, {"BC_Tissue.png", "BC_Diaper.png", "BC_Sponge.png", "BC_Powder.png"}},
                      LevelCase{4, {"BC_Tissue.png", "BC_Diaper.png", "BC_Sponge.png", "BC_Powder.png", "BC_Towel.png"}},
                      LevelCase{5,
                                {"BC_Tissue.png", "BC_Diaper.png", "BC_Sponge.png", "BC_Powder.png", "BC_Towel.png",
                                 "BC_KidsNipple.png"}}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return "Level" + std::to_string(param.param.level); });

// A damaged store's completion count still plays a level of the table: 99 plays level 5, a
// negative count level 1.
TEST_F(BabyCareTest, ADamagedStoredLevelPlaysALevelOfTheTable) {
    for (const auto& [stored, tools] : {std::pair{99, 6}, {-7, 2}}) {
        SCOPED_TRACE(stored);
        BabyCareView* job = openJob(stored + 1, {}, false);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->toolCount(), tools);
    }
}

TEST_F(BabyCareTest, TheBabyLiesReadyWithTheToolsOffScreen) {
    // The first smell puff: point 5, image 2, 2.5 s.
    BabyCareView* job = openJob(5, {5, 1, 0x80000000u}, false);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->background()->imageName(), "BC_Bg.jpg");
    EXPECT_EQ(job->baby()->getPosition(), bc::kBaby);
    EXPECT_EQ(job->diaper()->getPosition(), bc::kDiaper);
    EXPECT_EQ(job->diaper()->imageName(), "BC_Diaper_0.png");
    EXPECT_EQ(job->noseDust()->getPosition(), bc::kNoseDust);
    EXPECT_EQ(job->noseDust()->getOpacity(), 255);
    for (int i = 0; i < bc::kDropCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(job->drop(i)->getPosition(), bc::kDrops[std::size_t(i)]);
        EXPECT_EQ(job->drop(i)->getRotation(), 72.0f * float(i));
        EXPECT_EQ(job->drop(i)->getOpacity(), 0);
        EXPECT_TRUE(job->drop(i)->isVisible());
    }
    EXPECT_EQ(job->towelOverlay()->getOpacity(), 0);
    EXPECT_EQ(job->bottleOverlay()->getOpacity(), 0);
    EXPECT_EQ(job->hintRing()->getPosition(), JobScene::kParkPoint);
    EXPECT_EQ(job->hintRing()->getLocalZOrder(), 20);
    for (int i = 0; i < job->toolCount(); ++i) {
        EXPECT_EQ(job->tool(i)->getPosition(), bc::kWaitingPlace);
        EXPECT_EQ(job->tool(i)->getLocalZOrder(), 10);
        EXPECT_EQ(job->tool(i)->getTag(), bc::kTools[std::size_t(i)].tag);
        EXPECT_LT(worldBox(job->tool(i)).maxX(), 0.0f) << "waiting off the left edge";
    }

    const auto puffs = job->diaper()->getChildren();
    ASSERT_EQ(puffs.size(), 1u);
    auto* puff = static_cast<engine::Sprite*>(puffs[0]);
    EXPECT_EQ(puff->imageName(), "BC_Diaper_Smell_2.png");
    EXPECT_EQ(puff->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(puff->getScale(), 0.0f);
    const Point puffAt = puff->getParent()->convertToWorldSpace(puff->getPosition());
    const Point smellPoint = world(job, Point(537, 187));
    EXPECT_NEAR(puffAt.x, smellPoint.x, 1e-3f);
    EXPECT_NEAR(puffAt.y, smellPoint.y, 1e-3f);

    // The baby's eyes close for 0.2 s every 3.7 s, from the start.
    engine::Node* closedEyes = nodeWithImage("BC_BabyEyeBlink.png");
    ASSERT_NE(closedEyes, nullptr);
    EXPECT_EQ(closedEyes->getPosition(), bc::kEyeBlink);
    double now = 0.0;
    for (const auto& [at, opacity] : {std::pair{0.1, 255}, {0.3, 0}, {3.6, 0}, {3.8, 255}, {4.0, 0}}) {
        SCOPED_TRACE(at);
        advance(at - now);
        now = at;
        EXPECT_EQ(closedEyes->getOpacity(), opacity);
    }
}

TEST_F(BabyCareTest, SmellPuffsFollowOneAnotherUntilTheDiaperIsChanged) {
    // First puff: point 0, image 1, 2.0 s; second: point 7, image 2, 3.0 s (the top of the range).
    BabyCareView* job = openJob(1, {0, 0, 0, 7, 1, 0xFFFFFFFFu}, false);
    ASSERT_NE(job, nullptr);
    engine::Node* first = job->diaper()->getChildren().at(0);
    EXPECT_EQ(first->getPosition(), Point(502 - 541 + 100, 221 - 216 + 60)) << "point 0 in the diaper's space";
    advance(1.0);
    EXPECT_NEAR(first->getScale(), 0.5f, 0.02f);
    EXPECT_NEAR(first->getOpacity(), 127, 3);
    advance(1.0);
    ASSERT_EQ(job->diaper()->getChildrenCount(), 1u) << "one puff at a time";
    engine::Node* second = job->diaper()->getChildren().at(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->imageName(), "BC_Diaper_Smell_2.png");
    EXPECT_EQ(second->getPosition(), Point(530 - 541 + 100, 166 - 216 + 60));
    advance(2.9);
    EXPECT_EQ(job->diaper()->getChildren().at(0), second);
    advance(0.2);
    EXPECT_NE(job->diaper()->getChildren().at(0), second);

    // Tissue, then the diaper: no puff after the change.
    useTool(job, 0);
    useTool(job, 1);
    EXPECT_EQ(job->diaper()->getChildrenCount(), 0u);
    advance(1.0);  // the popup opens; puffs would have come by now
    advance(5.0);
    EXPECT_EQ(job->diaper()->getChildrenCount(), 0u);
}

TEST_F(BabyCareTest, TheFirstToolReachesTheSlotAsInputStarts) {
    BabyCareView* job = openJob(1, {}, false);
    ASSERT_NE(job, nullptr);
    engine::Sprite* tissue = job->tool(0);
    advance(1.5);
    EXPECT_LT(tissue->getPositionX(), bc::kSlot.x) << "on its way";
    advance(0.4);
    // Before 2.0 s no touch and no key reaches the job.
    const Point slot = world(job, bc::kSlot);
    tap(slot.x, slot.y);
    backKey();
    tapNode(job->homeButton());
    EXPECT_EQ(played("TapItem.mp3"), 0);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    EXPECT_EQ(runningLayer<BabyCareView>(), job);

    frames(1);  // 2.0 s after the job opened
    EXPECT_EQ(tissue->getPosition(), bc::kSlot);
    EXPECT_EQ(job->hintRing()->getPosition(), bc::kSlot);
    down(slot.x, slot.y);
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(job->heldToolTag(), bc::kTissue);
    EXPECT_EQ(job->hintRing()->getPosition(), bc::kNoseDust) << "the ring shows where the tool goes";
    up(slot.x, slot.y);
}

TEST_F(BabyCareTest, OnlyTheToolInTheSlotIsPickedAndADragWithoutOneMovesNothing) {
    BabyCareView* job = openJob(1);
    ASSERT_NE(job, nullptr);
    // Away from the tool: nothing is picked, the drag moves nothing, the ring stays.
    const Point away = world(job, Point(300, 600));
    const Point nose = fingerFor(job, bc::kNoseDust);
    down(away.x, away.y);
    move(nose.x, nose.y);
    up(nose.x, nose.y);
    EXPECT_EQ(played("TapItem.mp3"), 0);
    EXPECT_EQ(job->heldToolTag(), bc::kNoTool);
    EXPECT_EQ(job->tool(0)->getPosition(), bc::kSlot);
    EXPECT_EQ(job->noseDust()->getOpacity(), 255);
    EXPECT_EQ(job->hintRing()->getPosition(), bc::kSlot);
    EXPECT_EQ(runningActions(job->background()), 0u) << "a lift with nothing held locks nothing";
}

TEST_F(BabyCareTest, AToolDroppedAwayFromItsTargetGoesBackAndPicksWaitHalfASecond) {
    BabyCareView* job = openJob(1);
    ASSERT_NE(job, nullptr);
    engine::Sprite* tissue = job->tool(0);
    carryTool(job, {Point(300, 600)});
    EXPECT_EQ(job->heldToolTag(), bc::kNoTool);
    EXPECT_EQ(job->heldToolIndex(), 0);
    EXPECT_EQ(job->hintRing()->getPosition(), bc::kNoseDust) << "not back before the tool is";
    advance(0.45);
    EXPECT_EQ(tissue->getPosition(), bc::kSlot);
    EXPECT_EQ(job->hintRing()->getPosition(), bc::kSlot);
    EXPECT_EQ(tissue->getOpacity(), 255) << "not used";
    const Point slot = world(job, bc::kSlot);
    tap(slot.x, slot.y);
    EXPECT_EQ(played("TapItem.mp3"), 1) << "picks are locked for 0.5 s after the lift";
    advance(0.05);
    tap(slot.x, slot.y);
    EXPECT_EQ(played("TapItem.mp3"), 2);
}

// The ring goes where the tool's place in the list says, not where the tool is used: from
// level 2 on the powder rings the baby, and at level 4 the towel rings the baby too.
struct RingCase {
    int level;
    int tag;
    Point ringAt;
};

class BabyCareRingTest : public BabyCareTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(BabyCareRingTest, APickedToolRingsTheTargetOfItsListPlace) {
    const RingCase& c = GetParam();
    BabyCareView* job = openJob(c.level);
    ASSERT_NE(job, nullptr);
    const int i = playUpTo(job, c.tag);
    const Point slot = world(job, bc::kSlot);
    down(slot.x, slot.y);
    EXPECT_EQ(job->heldToolIndex(), i);
    EXPECT_EQ(job->hintRing()->getPosition(), c.ringAt);
    up(slot.x, slot.y);
}

INSTANTIATE_TEST_SUITE_P(ListPlaces, BabyCareRingTest,
                         ::testing::Values(RingCase{1, bc::kTissue, bc::kNoseDust}, RingCase{1, bc::kDiaperTool, bc::kDiaper},
                                           RingCase{2, bc::kPowder, bc::kBaby}, RingCase{3, bc::kSponge, bc::kBaby},
                                           RingCase{3, bc::kPowder, bc::kBaby}, RingCase{4, bc::kTowel, bc::kBaby},
                                           RingCase{5, bc::kTowel, bc::kBaby},
                                           RingCase{5, bc::kBottle, bc::kBottleOverlay}));

TEST_F(BabyCareTest, TheTissueWipesTheNoseWigglesAndLocksPicksForTwoSeconds) {
    BabyCareView* job = openJob(1);
    ASSERT_NE(job, nullptr);
    engine::Sprite* tissue = job->tool(0);
    const Point slot = world(job, bc::kSlot);
    const Point nose = fingerFor(job, bc::kNoseDust);
    down(slot.x, slot.y);
    move(nose.x, nose.y);
    EXPECT_EQ(played("HairStraightnerCurler.mp3"), 1);
    EXPECT_EQ(job->heldToolTag(), bc::kNoTool);
    EXPECT_EQ(tissue->getPosition(), bc::kNoseDust);
    EXPECT_EQ(tissue->getOpacity(), 254);
    EXPECT_EQ(job->hintRing()->getPosition(), JobScene::kParkPoint);
    move(nose.x + 100, nose.y);  // nothing is held any more
    up(nose.x + 100, nose.y);
    EXPECT_EQ(tissue->getPosition(), bc::kNoseDust);

    advance(1.2);
    EXPECT_EQ(job->noseDust()->getOpacity(), 0);
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 0) << "still wiggling";
    advance(0.2);
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 1);
    EXPECT_EQ(tissue->getRotation(), 5.0f);
    advance(0.45);
    // Back in the slot, then off to the waiting place as the diaper slides in.
    EXPECT_GT(runningActions(job->background()), 0u);
    advance(1.0);
    EXPECT_EQ(tissue->getPosition(), bc::kWaitingPlace);
    EXPECT_EQ(job->tool(1)->getPosition(), bc::kSlot);
    EXPECT_EQ(job->hintRing()->getPosition(), bc::kSlot);
}

// A rub counts only the drops under the sponge at a move event: a host that sends fewer moves
// leaves the drops in between untouched, so the sponge takes more drags.
TEST_F(BabyCareTest, TheSpongeRubsOnlyTheDropsUnderItAtEachMove) {
    BabyCareView* job = openJob(3);
    ASSERT_NE(job, nullptr);
    playUpTo(job, bc::kSponge);
    engine::Sprite* sponge = job->tool(2);

    // One move straight onto drop 1, which has no neighbour within reach.
    carryTool(job, {bc::kDrops[1]});
    EXPECT_EQ(rubbedDrops(job), 1);
    EXPECT_EQ(job->drop(1)->getTag(), 10);
    EXPECT_GT(job->drop(1)->getOpacity(), 240) << "shows, then fades";
    EXPECT_EQ(played("rubSound_3.mp3"), 1);
    advance(1.0);
    EXPECT_EQ(job->drop(1)->getOpacity(), 0);

    // Across drops 0 and 5 to drop 2 in two moves: the drops passed over between are missed.
    carryTool(job, {bc::kDrops[0], bc::kDrops[2]});
    EXPECT_EQ(rubbedDrops(job), 3);
    EXPECT_NE(job->drop(5)->getTag(), 10);
    advance(1.0);

    // Drop 1 again: it shows again but counts once.
    carryTool(job, {bc::kDrops[1]});
    EXPECT_GT(job->drop(1)->getOpacity(), 240);
    EXPECT_EQ(rubbedDrops(job), 3);
    EXPECT_EQ(sponge->getOpacity(), 255) << "not done yet";
    advance(1.0);

    // A move onto every drop finishes it.
    carryTool(job, everyDrop());
    EXPECT_EQ(rubbedDrops(job), 10);
    EXPECT_EQ(sponge->getOpacity(), 254);
    EXPECT_EQ(job->heldToolTag(), bc::kNoTool);
    advance(0.45 + 1.0);
    EXPECT_EQ(job->tool(3)->getPosition(), bc::kSlot) << "the powder comes";
}

TEST_F(BabyCareTest, ARubSoundWindowLocksPicksButNotTheDragInProgress) {
    BabyCareView* job = openJob(3);
    ASSERT_NE(job, nullptr);
    playUpTo(job, bc::kSponge);
    const Point slot = world(job, bc::kSlot);
    down(slot.x, slot.y);
    const Point first = fingerFor(job, bc::kDrops[1]);
    move(first.x, first.y);
    EXPECT_EQ(played("rubSound_3.mp3"), 1);
    const Point second = fingerFor(job, bc::kDrops[5]);
    move(second.x, second.y);
    EXPECT_EQ(job->drop(5)->getTag(), 10) << "the drag goes on";
    EXPECT_EQ(played("rubSound_3.mp3"), 1) << "one rub sound per 0.7 s";
    up(second.x, second.y);
    advance(0.5);
    // The lift's 0.5 s are over, the rub sound's 0.7 s not yet.
    tap(slot.x, slot.y);
    EXPECT_EQ(played("TapItem.mp3"), 3) << "tissue, diaper, sponge once";
    advance(0.2);
    down(slot.x, slot.y);
    EXPECT_EQ(played("TapItem.mp3"), 4);
    const Point third = fingerFor(job, bc::kDrops[0]);
    move(third.x, third.y);
    EXPECT_EQ(played("rubSound_3.mp3"), 2);
    up(third.x, third.y);
}

TEST_F(BabyCareTest, LevelTwoPowdersTheUntouchedDropsInCloudsAndAPowderedDropPuffsAgain) {
    BabyCareView* job = openJob(2);
    ASSERT_NE(job, nullptr);
    playUpTo(job, bc::kPowder);
    engine::Sprite* powder = job->tool(2);
    EXPECT_EQ(rubbedDrops(job), 0);

    carryTool(job, {bc::kDrops[1]});
    EXPECT_FALSE(job->drop(1)->isVisible());
    EXPECT_EQ(played("spray.mp3"), 1);
    auto puffs = clouds(job);
    ASSERT_EQ(puffs.size(), 1u);
    engine::ParticleSystem* cloud = puffs[0];
    EXPECT_EQ(cloud->getPosition(), bc::kDrops[1]);
    EXPECT_EQ(cloud->getLocalZOrder(), 9);
    EXPECT_EQ(cloud->getTotalParticles(), 50);
    EXPECT_EQ(cloud->getPosVar(), Point(100, 100));
    EXPECT_EQ(cloud->getLife(), 0.5f);
    EXPECT_EQ(cloud->getDuration(), 0.5f);
    EXPECT_EQ(cloud->getStartSize(), 150.0f);
    EXPECT_EQ(cloud->getEndSize(), 300.0f);
    const engine::Color4F faintWhite{1, 1, 1, 100.0f / 255.0f};
    EXPECT_EQ(cloud->getStartColor(), faintWhite);
    EXPECT_EQ(cloud->getEndColor(), faintWhite);

    // 1.0 s later the powdered drop is back at opacity 0 and puffs again, counted once.
    advance(1.0);
    carryTool(job, {bc::kDrops[1]});
    EXPECT_EQ(clouds(job).size(), 2u) << "the spent cloud stays";
    EXPECT_EQ(powderedDrops(job), 1);
    EXPECT_EQ(powder->getOpacity(), 255);
    advance(1.0);

    dragTool(job, everyDrop(), 3.0);
    EXPECT_EQ(powderedDrops(job), 10);
    EXPECT_EQ(powder->getOpacity(), 254);
    EXPECT_GE(played("spray.mp3"), 3);
    EXPECT_LE(played("spray.mp3"), 2 + int(3.0 / 0.3) + 1) << "one spray sound per 0.3 s at most";
    advance(0.45);
    EXPECT_EQ(played("ViewDone.mp3"), 1) << "the powder is the last tool at level 2";
}

// Home and the back key leave at any point of play; only the back key stops the sounds.
TEST_F(BabyCareTest, HomeAndTheBackKeyLeaveAtAnyPointOfPlay) {
    struct Moment {
        const char* name;
        double playSeconds;  // after input starts; the tissue is held from 0.5 s to 0.6 s
        bool holding;
    };
    for (const Moment m : {Moment{"as input starts", 0.0, false}, Moment{"holding the tissue", 0.6, true},
                           Moment{"while the tissue wiggles", 1.5, false},
                           Moment{"while the diaper slides in", 3.2, false}}) {
        for (const bool byBack : {false, true}) {
            if (m.holding && !byBack) continue;  // one finger: it holds the tool
            SCOPED_TRACE(std::string(m.name) + (byBack ? ", back key" : ", home"));
            BabyCareView* job = openJob(1);
            ASSERT_NE(job, nullptr);
            const Point slot = world(job, bc::kSlot);
            const Point nose = fingerFor(job, bc::kNoseDust);
            if (m.playSeconds > 0) {
                advance(0.5);
                down(slot.x, slot.y);
                const Point beside = world(job, Point(400, 300));
                move(beside.x, beside.y);
                if (!m.holding) {
                    move(nose.x, nose.y);
                    up(nose.x, nose.y);
                    advance(m.playSeconds - 0.5 - 4.0 / 60);
                }
            }
            leaveForTheMap(job, byBack, [&] {
                if (m.holding) up(nose.x, nose.y);
            });
        }
    }
}

TEST_F(BabyCareTest, TheEndIgnoresHomeAndTheBackKey) {
    BabyCareView* job = openJob(1);
    ASSERT_NE(job, nullptr);
    useTool(job, 0);
    dragTool(job, {bc::kDiaper}, 0.5);
    advance(0.45);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    backKey();
    tapNode(job->homeButton());
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    advance(1.0);
    ASSERT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
    EXPECT_EQ(runningLayer<BabyCareView>(), job);
}

}  // namespace
