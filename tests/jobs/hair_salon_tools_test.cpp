// The hair salon played with one finger: picks on the panel, tool starts with their sounds,
// particles and eyes, the used slots and the finish, and every tool's work on the hair pieces
// near the finger, frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "jobs/beauty/hairSalon.h"
#include "jobs/beauty/hairSalonData.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/jobs/hair_salon_fixture.h"
#include "tests/support/play_helpers.h"

namespace {

using engine::Point;
using engine::Sprite;
using hair_salon_test::HairSalonTest;
using hair_salon_test::kNatural;
using hair_salon_test::kPark;
namespace hs = hair_salon;

// Shared base of the suites below. Input helpers take world coordinates, while the tests think in
// the layer's space or in a piece's own space, so each helper converts before it touches the
// screen.
class HairSalonPlayTest : public HairSalonTest {
protected:
    // Level 5, the highest level played here, is the default. A test that needs a locked tool asks
    // for level 1.
    hairSalon* open(int level = 5) {
        hairSalon* salon = openSalonWithInput(level);
        advance(0.5);
        return salon;
    }
    // Picks the tool, then puts the finger down on the layer's point (outside the panel).
    void startAt(hairSalon* salon, int id, Point layerPoint) {
        // The pick comes first because it is a touch of its own on the panel. The second touch, on
        // the layer, is the one that starts the tool.
        pickTool(salon, id);
        const Point world = salon->convertToWorldSpace(layerPoint);
        down(world.x, world.y);
    }
    // The finger down on a point of a piece's own space, the tool picked before.
    Point worldOnPiece(Sprite* piece, Point local) { return piece->convertToWorldSpace(local); }
    // The conversion uses the piece's transform at the time of the call. After a cut or a turn,
    // the same local point lands somewhere else on the screen.
    void downOnPiece(Sprite* piece, Point local) {
        const Point w = worldOnPiece(piece, local);
        down(w.x, w.y);
    }
    void moveOnPiece(Sprite* piece, Point local) {
        const Point w = worldOnPiece(piece, local);
        move(w.x, w.y);
    }
    // Lifts at the salon's last touch point, turned back from layer to world space, so the lift
    // adds no movement of its own.
    void lift(hairSalon* salon) { up(salon->convertToWorldSpace(salon->touchPoint()).x, salon->convertToWorldSpace(salon->touchPoint()).y); }
    // Turns every other piece up from its root, away from the strands below the roots, so that
    // only the piece itself lies under a finger on it.
    static void isolate(hairSalon* salon, Sprite* piece) {
        // Rotation runs clockwise from straight up: 0 points up, 90 right, 180 hangs down and 270
        // points left. Setting 0 therefore moves the other pieces out of the area below the roots.
        // Nothing turns them back afterwards.
        for (auto* pieces : {&salon->frontHair, &salon->backHair})
            for (Sprite* other : *pieces)
                if (other != piece) other->setRotation(0.0f);
    }
    // The falling cut-offs of the pieces of that colour.
    static int cutOffs(hairSalon* salon, engine::Color3B colour = kCutColour) {
        // Cut-offs are direct children of the salon, as the hair pieces are, and copy the colour
        // of their piece. A cut-off is told apart by its running action and by being in neither
        // hair list.
        int n = 0;
        for (engine::Node* child : salon->getChildren()) {
            const auto* sprite = dynamic_cast<Sprite*>(child);
            if (!sprite || sprite->getColor() != colour || sprite->getNumberOfRunningActions() == 0) continue;
            if (std::find(salon->frontHair.begin(), salon->frontHair.end(), sprite) != salon->frontHair.end()) continue;
            if (std::find(salon->backHair.begin(), salon->backHair.end(), sprite) != salon->backHair.end()) continue;
            ++n;
        }
        return n;
    }
    // Red is given by a test to its own piece, so cut-offs of neighbours in the natural colour
    // stay out of the count. Default arguments see the complete class, which is why cutOffs can
    // name this constant above its declaration.
    static constexpr engine::Color3B kCutColour{255, 0, 0};
};

// ---- Played to the popup at every level.

class HairSalonPlaythroughTest : public HairSalonPlayTest, public testing::WithParamInterface<int> {};

TEST_P(HairSalonPlaythroughTest, EveryOpenToolOnceThenDoneOpensThePopupAndShopStoresTheLevel) {
    const int level = GetParam();
    hairSalon* salon = open(level);
    std::vector<int> uses;
    // Full opacity marks an open tool. Anything fainter counts as locked and is left out of the
    // run.
    for (int id = 0; id < hs::kToolCount; ++id)
        if (salon->panelTools[std::size_t(id)]->getOpacity() == 255) uses.push_back(id);
    // Used slots needed to finish, for levels 1 to 5. Level 5 needs 15, one more than tools 0 to
    // 13 can fill, so a bottle has to be among the uses.
    const std::vector<int> counts{4, 8, 11, 13, 15};
    const int count = counts[std::size_t(level - 1)];
    // One use per slot: each tool of 0..13, then one bottle per open row.
    std::vector<int> slotsUsed;
    std::set<int> rows;
    for (int id : uses) {
        // insert().second is false when the row is already in the set. A second bottle of the same
        // row would mark the same slot again and bring the finish no nearer, so it is skipped.
        if (id >= hs::kFirstBottle && !rows.insert(hs::bottleRow(id)).second) continue;
        slotsUsed.push_back(id);
    }
    // Stops the test here if too few slots are open, since the loop below indexes slotsUsed up to
    // count - 1.
    ASSERT_GE(int(slotsUsed.size()), count);
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(slotsUsed[std::size_t(k)]);
        // Checked before each use, the last one included: the button must stay at scale 0 until
        // the final slot has been marked.
        EXPECT_EQ(salon->doneButton()->getScale(), 0.0f);
        pickTool(salon, slotsUsed[std::size_t(k)]);
        useTool(salon);
    }
    // The finish sound belongs to the last use itself. The button then needs a moment to grow to
    // full scale before it can be tapped.
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    advance(0.3);
    EXPECT_EQ(salon->doneButton()->getScale(), 1.0f);

    tapNode(salon->doneButton());
    advance(0.4);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    // The reward grows with the level: 340 at level 1, 420 at level 5.
    EXPECT_EQ(popups[0]->reward(), 320 + 20 * level);
    advance(0.5);
    tapNode(popups[0]->shopButton());
    // Read straight after the tap, before time is advanced, so the level must be stored by the tap
    // and not by the later change of view.
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(10)), level);
    advance(3.0);
    EXPECT_NE(runningLayer<DressupView>(), nullptr);
}

// Range leaves out its upper end, giving levels 1 to 5, one for each entry of counts.
INSTANTIATE_TEST_SUITE_P(Levels, HairSalonPlaythroughTest, testing::Range(1, 6));

// ---- Picks and starts.

TEST_F(HairSalonPlayTest, APickPulsesTheToolAndAPulsingOrLockedToolIsNotPickedAgain) {
    hairSalon* salon = open(1);
    tapNode(salon->panelTools[0]);
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(salon->selectedTool, 0);
    EXPECT_EQ(runningActions(salon->panelTools[0]), 1u);
    // Part of the way into the pulse the tool is near scale 0.8. The action is still running,
    // which is what makes the next tap on it count as a tap on a pulsing tool.
    advance(0.3);
    EXPECT_NEAR(salon->panelTools[0]->getScale(), 0.8f, 0.02f);
    tapNode(salon->panelTools[0]);
    tapNode(salon->panelTools[1]);  // the shower, locked at level 1
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(salon->selectedTool, 0);
    EXPECT_FALSE(salon->isToolInUse) << "cleared at the lift";
}

TEST_F(HairSalonPlayTest, WithNoToolPickedATouchOnTheHairDoesNothing) {
    hairSalon* salon = open();
    // Opening the salon may already have played effects, so the count is compared with this
    // starting value instead of zero.
    const int effects = engine_test::audioCalls(audioLog(), "playEffect");
    const Point on = salon->convertToWorldSpace(Point(700, 500));
    down(on.x, on.y);
    EXPECT_FALSE(salon->isToolInUse);
    up(on.x, on.y);
    useTool(salon);
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "playEffect"), effects);
    for (std::uint8_t slot : salon->usedSlots) EXPECT_EQ(slot, 0);
}

TEST_F(HairSalonPlayTest, AToolDraggedOutOfThePanelMarksItsSlotButStartsNothing) {
    hairSalon* salon = open();
    showPage(salon, 6);
    Sprite* bottle = salon->panelTools[17];
    const engine::Rect box = worldBox(bottle);
    // This down lands on the bottle inside the panel, so it picks the tool. The same touch then
    // leaves the panel without a new down, and no tool start happens.
    down(box.midX(), box.midY());
    EXPECT_EQ(salon->selectedTool, 17);
    const Point out = salon->convertToWorldSpace(Point(700, 500));
    move(out.x, out.y);
    EXPECT_EQ(salon->usedSlots[17], 1) << "the bottle's own id: no colour flag yet";
    EXPECT_EQ(salon->usedSlots[15], 0);
    EXPECT_FALSE(salon->toolFlags.colour);
    EXPECT_FALSE(salon->otherToolParticles()->isActive());
    up(out.x, out.y);

    // Started outside the panel, the bottle marks its row's slot.
    useTool(salon);
    EXPECT_EQ(salon->usedSlots[15], 1);
    // The colour index is the bottle's id minus 13: 17 - 13 = 4.
    EXPECT_EQ(salon->colorIndex, 4);
}

TEST_F(HairSalonPlayTest, ADownAndLiftWithoutAMoveMarksNoSlotAndThePanelEdgeCountsAsInside) {
    hairSalon* salon = open();
    pickTool(salon, 5);
    const Point on = salon->convertToWorldSpace(Point(700, 500));
    down(on.x, on.y);
    // The down alone sets the tool's flag. Marking the slot takes a move outside the panel, so
    // this touch ends with slot 5 still 0.
    EXPECT_TRUE(salon->toolFlags.scissor);
    up(on.x, on.y);
    EXPECT_EQ(salon->usedSlots[5], 0);
    EXPECT_FALSE(salon->toolFlags.scissor);

    const engine::Rect panel = salon->panelRect();
    // The right edge lies at -130 + 496 = 366. The checks below take both edges as inside and
    // 366.5 as the first tested point outside.
    EXPECT_EQ(panel, engine::Rect(-130, 0, 496, 768));
    for (float x : {-130.0f, 366.0f}) {
        // The edge is inside: a move there marks nothing.
        EXPECT_TRUE(panel.containsPoint(Point(x, 400)));
    }
    EXPECT_FALSE(panel.containsPoint(Point(366.5f, 400)));
}

// One row per tool: what its start must switch on. The two rows that squint also stop the
// blinking, so both flags are set there.
struct StartCase {
    int id;
    const char* loop;  // looped at the start, or null
    bool eyesClose;
    bool squint;
    int particles;  // 0 none, 1 shower, 2 steam, 3 blower, 4 other tool
};

class HairSalonStartTest : public HairSalonPlayTest, public testing::WithParamInterface<StartCase> {};

TEST_P(HairSalonStartTest, TheToolStartsItsLoopItsParticlesAndTheEyes) {
    const StartCase& c = GetParam();
    hairSalon* salon = open();
    startAt(salon, c.id, Point(700, 500));
    EXPECT_TRUE(salon->isToolInUse);
    if (c.loop) {
        // The loop must be the last audio call so far, meaning that the start plays nothing after
        // it. Rows with a null loop make no claim about sound.
        const engine::AudioCall& last = audioLog().back();
        EXPECT_EQ(last.file, c.loop);
        EXPECT_TRUE(last.loop);
        EXPECT_EQ(SFX, last.id);
    }
    // The eyes and the particle systems are read one frame after the down, whereas the in-use flag
    // and the sound are checked at once.
    frames(1);
    EXPECT_EQ(salon->isBlinkStopped(), c.eyesClose);
    EXPECT_EQ(salon->squintEyelid()->isVisible(), c.squint);
    const std::vector<engine::ParticleSystem*> systems{salon->showerParticles(), salon->steamParticles(),
                                                       salon->blowerParticles(), salon->otherToolParticles()};
    // The case numbers systems from 1, so k + 1 is compared. With 0 no index matches, and all four
    // systems have to be inactive.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(systems[std::size_t(k)]->isActive(), c.particles == k + 1) << k;
        if (c.particles != k + 1) continue;
        EXPECT_EQ(systems[std::size_t(k)]->getPosition(), salon->touchPoint());
    }
    if (c.particles == 4) {
        EXPECT_EQ(salon->otherToolParticles()->getDuration(), -1.0f);
    }

    // The move matters for the towel, which leaves its parking place at the first move and not at
    // the down. Without it the parking check after the lift would prove nothing for tool 2.
    const Point at = salon->convertToWorldSpace(Point(720, 480));
    move(at.x, at.y);
    up(at.x, at.y);
    // The lift stops everything the touch started.
    EXPECT_FALSE(salon->isToolInUse);
    for (engine::ParticleSystem* system : systems) EXPECT_FALSE(system->isActive());
    EXPECT_EQ(salon->towelSprite()->getPosition(), kPark);
    EXPECT_FALSE(salon->squintEyelid()->isVisible());
    EXPECT_FALSE(salon->isBlinkStopped());
    // The iris has to be back at its base position, wherever it was during the touch.
    EXPECT_EQ(salon->girlParts[2]->getPosition(), salon->irisBasePos);
    if (c.loop) {
        // A looped sound runs on until it is stopped, so for these tools the last audio call of
        // the lift must be the stop.
        EXPECT_EQ(audioLog().back().name, "stopEffect");
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, HairSalonStartTest,
                         testing::Values(StartCase{0, nullptr, true, false, 0}, StartCase{1, "shower.mp3", true, false, 1},
                                         StartCase{2, nullptr, false, false, 0},
                                         StartCase{3, "steam machine.mp3", false, false, 2},
                                         StartCase{4, "Blower.mp3", true, true, 3}, StartCase{5, nullptr, true, false, 0},
                                         StartCase{6, "Trimmer.mp3", true, false, 0}, StartCase{7, nullptr, true, false, 0},
                                         StartCase{8, nullptr, false, false, 4}, StartCase{9, nullptr, false, false, 4},
                                         StartCase{10, "Blower.mp3", true, true, 3}, StartCase{11, nullptr, false, false, 4},
                                         StartCase{12, nullptr, false, false, 4}, StartCase{13, nullptr, false, false, 4},
                                         StartCase{20, nullptr, false, false, 4}),
                         [](const testing::TestParamInfo<StartCase>& param) { return "Tool" + std::to_string(param.param.id); });

TEST_F(HairSalonPlayTest, PacedSoundsPlayAtTheFirstMoveAndThenOncePerPace) {
    hairSalon* salon = open();
    startAt(salon, 5, Point(700, 500));
    for (int k = 0; k < 60; ++k) {
        // The x value alternates between 700 and 701, so each move really changes the finger's
        // position.
        const Point at = salon->convertToWorldSpace(Point(700 + float(k % 2), 500));
        move(at.x, at.y);
    }
    // 60 frames of moves: at 0, then after each 0.55 s delay (33 frames).
    EXPECT_EQ(played("scissor cut.mp3"), 2);
    lift(salon);
    // A new start plays at once, the earlier delay still running.
    const Point on = salon->convertToWorldSpace(Point(700, 500));
    down(on.x, on.y);
    // With the old delay still running, a third play is possible here only because the new start
    // does not wait for it.
    move(on.x + 1, on.y);
    EXPECT_EQ(played("scissor cut.mp3"), 3);
    up(on.x + 1, on.y);
}

TEST_F(HairSalonPlayTest, TheTowelFollowsFromTheFirstMoveAndTheShampooLeavesPuffs) {
    hairSalon* salon = open();
    startAt(salon, 2, Point(700, 500));
    EXPECT_EQ(salon->towelSprite()->getPosition(), kPark);
    EXPECT_EQ(played("towel RUB.mp3"), 0);
    const Point at = salon->convertToWorldSpace(Point(710, 500));
    move(at.x, at.y);
    // The towel sits exactly on the touch point in the layer's space, so no offset is added to it.
    EXPECT_EQ(salon->towelSprite()->getPosition(), salon->touchPoint());
    EXPECT_EQ(played("towel RUB.mp3"), 1);
    up(at.x, at.y);
    EXPECT_EQ(salon->towelSprite()->getPosition(), kPark);

    showPage(salon, 1);
    startAt(salon, 0, Point(700, 500));
    const std::size_t before = salon->getChildrenCount();
    // Scale r = 2^31 -> 0.4; life 1.5 s; drifts of 0.
    scriptRandom({0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
                  0x80000000u, 0x80000000u, 0x80000000u});
    // The random values have to be scripted before this move, because the move creates the puff
    // and draws its size, life and drift.
    move(at.x, at.y);
    ASSERT_EQ(salon->getChildrenCount(), before + 1);
    // The new puff is the last child. The count check above has made sure that exactly one child
    // was added.
    Sprite* puff = static_cast<Sprite*>(salon->getChildren().back());
    EXPECT_EQ(puff->imageName(), "HV_Bubble.png");
    EXPECT_EQ(puff->getLocalZOrder(), 10);
    EXPECT_NEAR(puff->getScale(), 0.4f, 1e-3f);
    up(at.x, at.y);
    // 1.6 s is just past the scripted life of 1.5 s.
    advance(1.6);
    EXPECT_EQ(salon->getChildrenCount(), before) << "the puff removes itself after its life";
}

TEST_F(HairSalonPlayTest, ABackgroundDuringAToolCancelsTheTouch) {
    hairSalon* salon = open();
    startAt(salon, 4, Point(700, 500));
    EXPECT_TRUE(salon->toolFlags.blower);
    // No lift follows in this test: going to the background has to clear the flag, the in-use
    // state and the particles by itself.
    background();
    foreground();
    EXPECT_FALSE(salon->toolFlags.blower);
    EXPECT_FALSE(salon->isToolInUse);
    EXPECT_FALSE(salon->blowerParticles()->isActive());
}

// ---- The update chain.

TEST_F(HairSalonPlayTest, WithTwoFlagsSetOnlyTheFirstInTheChainRuns) {
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[0];
    const float rotation = piece->getRotation();
    startAt(salon, 9, piece->getPosition() + Point(100, 0));  // the comb grabs nothing there
    // Set by hand, because a touch starts one tool. The comb's flag is already set by the start
    // above, so two branches of the chain now compete.
    salon->toolFlags.blower = true;
    frames(1);
    EXPECT_EQ(piece->getRotation(), rotation) << "the comb comes before the blower";
    salon->toolFlags.comb = false;
    frames(1);
    // The blower points a piece away from the finger. With the finger to the right of the root the
    // piece points left, which is 270.
    EXPECT_EQ(piece->getRotation(), 270.0f) << "the finger straight right of the root";
    lift(salon);
}

// ---- Washing and drying.

TEST_F(HairSalonPlayTest, TheBlowerTurnsEveryLongPieceAwayFromTheFingerAndFluttersIt) {
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[0];
    const Point root = piece->getPosition();
    // One piece on each side of the limit: the blower leaves a piece at kStubLength alone and
    // still turns one at kShortLength.
    salon->backHair[3]->setScaleY(hairSalon::kStubLength);
    salon->backHair[4]->setScaleY(hairSalon::kShortLength);
    const float stub = salon->backHair[3]->getRotation();
    struct Case {
        Point offset;
        float rotation;
    };
    startAt(salon, 10, root + Point(0, 30));
    // The four sides of the root, each turning the piece the opposite way. A finger above gives
    // 180, hanging down. A finger below gives 360 and not 0, and since the comparison is exact the
    // two are not interchangeable here.
    for (const Case& c : {Case{{0, 30}, 180.0f}, Case{{30, 0}, 270.0f}, Case{{-30, 0}, 90.0f}, Case{{0, -30}, 360.0f}}) {
        const Point at = salon->convertToWorldSpace(root + c.offset);
        move(at.x, at.y);
        // The rotations below are compared exactly, so the point must come back from world space
        // without any rounding error.
        ASSERT_EQ(salon->touchPoint(), root + c.offset);
        frames(1);
        EXPECT_EQ(piece->getRotation(), c.rotation) << c.offset.x << "," << c.offset.y;
    }
    EXPECT_EQ(salon->backHair[3]->getRotation(), stub) << "a stub is not turned";
    EXPECT_NE(salon->backHair[4]->getRotation(), 0.0f);
    // The flutter: frame 2 first, then back to 1.
    Sprite* other = salon->frontHair[40];
    advance(0.25);
    frames(1);
    EXPECT_EQ(other->imageName(), "HV_Straight_Hair_2.png");
    advance(0.1);
    EXPECT_EQ(other->imageName(), "HV_Straight_Hair_1.png");
    lift(salon);
    // Once the lift has ended the blowing, the image must stay on frame 1 and not flip to frame 2
    // again.
    advance(0.3);
    EXPECT_EQ(other->imageName(), "HV_Straight_Hair_1.png");
}

TEST_F(HairSalonPlayTest, ThePageTwoBlowerBlowsTheDropsAwayAndThePageFourOneDoesNot) {
    hairSalon* salon = open();
    for (int id : {10, 4}) {
        SCOPED_TRACE(id);
        pickTool(salon, id);
        // Drops and foam are laid by hand after each pick, so both passes begin with something to
        // blow away. The last argument is the index of the piece they belong to.
        salon->addShowerDropFront(Point(1, 1), 2);
        salon->addShowerDropBack(Point(1, 1), 2);
        salon->addShmpooBubbleFront(Point(1, 1), 2);
        const int drops = salon->frontDropCount + salon->backDropCount;
        const Point on = salon->convertToWorldSpace(Point(700, 500));
        down(on.x, on.y);
        // Tool 4 clears the front and back drops together, while tool 10 leaves the count as it
        // was. Foam stays in both passes.
        EXPECT_EQ(salon->frontDropCount + salon->backDropCount, id == 4 ? 0 : drops);
        EXPECT_GE(salon->frontFoamCount, 1) << "no blower takes foam";
        lift(salon);
    }
}

TEST_F(HairSalonPlayTest, TheShowerWetsAPieceOnceWithDropsEvery150AlongIt) {
    hairSalon* salon = open();
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        Sprite* piece = salon->frontHair[std::size_t(index)];
        piece->setScaleY(1.0f);
        startAt(salon, 1, Point(0, 0));
        lift(salon);
        showPage(salon, 1);
        tapNode(salon->panelTools[1]);
        tapNode(salon->panelTools[0]);
        tapNode(salon->panelTools[1]);
        const int before = salon->frontDropCount;
        downOnPiece(piece, Point(20, 200));
        frames(1);
        // A wetted piece is turned to hang straight down.
        EXPECT_EQ(piece->getRotation(), 180.0f);
        std::vector<float> along;
        for (int k = 0; k < salon->frontDropCount; ++k) {
            Sprite* drop = salon->frontDropPool[std::size_t(k)];
            // The tag of a drop or foam sprite is 1000 plus the index of its front piece. This
            // keeps out drops that neighbouring pieces received from the same finger.
            if (drop->getTag() != 1000 + index) continue;
            // Drops are placed in the salon's space. Converting them into the piece's own space
            // gives the distance along the strand, and rounding removes the float error of the two
            // conversions.
            along.push_back(std::round(piece->convertToNodeSpace(salon->convertToWorldSpace(drop->getPosition())).y));
        }
        // A full piece is 320 long. Piece 0 starts its drops at 10 and fits 160 and 310. Piece 1
        // starts at 30 and fits 180, since the next one, at 330, would lie past the end.
        EXPECT_EQ(along, index == 0 ? (std::vector<float>{10, 160, 310}) : (std::vector<float>{30, 180}));
        const int after = salon->frontDropCount;
        frames(5);
        EXPECT_GE(after, before);
        int mine = 0;
        for (int k = 0; k < salon->frontDropCount; ++k) mine += salon->frontDropPool[std::size_t(k)]->getTag() == 1000 + index;
        EXPECT_EQ(mine, index == 0 ? 3 : 2) << "wet: no more drops while held";
        lift(salon);
    }
}

TEST_F(HairSalonPlayTest, TheShampooFoamsAtTheSnappedPointNearTheFinger) {
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    // With the neighbours turned away, the finger lies on this piece alone.
    isolate(salon, piece);
    piece->setRotation(181.0f);  // hanging: the grid starts at the root
    struct Case {
        float y;
        bool foams;
        float at;
    };
    // At 110 the finger is 10 from the snapped point at 100, and foam appears there. At 125 it is
    // 25 from that point and nothing appears. 320 is the very end of the piece and gets no foam
    // either.
    for (const Case& c : {Case{110, true, 100}, Case{125, false, 0}, Case{320, false, 0}}) {
        SCOPED_TRACE(c.y);
        // Washed away as a page change washes it, back on the page on show.
        salon->setPanel(2);
        salon->setPanel(1);
        pickTool(salon, 0);
        downOnPiece(piece, Point(20, c.y));
        frames(1);
        bool found = false;
        for (int k = 0; k < salon->frontFoamCount; ++k) {
            Sprite* foam = salon->frontFoamPool[std::size_t(k)];
            // Foam on other pieces is passed over. Only tag 1026, front piece 26, decides the
            // case.
            if (foam->getTag() != 1026) continue;
            found = true;
            EXPECT_NEAR(piece->convertToNodeSpace(salon->convertToWorldSpace(foam->getPosition())).y, c.at, 1e-2f);
        }
        EXPECT_EQ(found, c.foams);
        lift(salon);
    }
}

TEST_F(HairSalonPlayTest, TheTowelWipesFoamAndDropsNearTheFingerAndDriesTheirPieces) {
    hairSalon* salon = open();
    salon->frontHair[3]->setRotation(180.0f);
    salon->addShmpooBubbleFront(Point(700, 500), 3);
    // This drop lies 30 from the finger and is wiped too. The foam for piece 5 lies far off and
    // has to survive.
    salon->addShowerDropBack(Point(730, 500), 4);
    salon->addShmpooBubbleFront(Point(900, 200), 5);
    startAt(salon, 2, Point(700, 500));
    frames(1);
    EXPECT_EQ(salon->frontFoamCount, 1);
    // The live sprites fill the front of the pool, up to the count. After the wipe, the surviving
    // foam of piece 5 has moved into slot 0.
    EXPECT_EQ(salon->frontFoamPool[0]->getTag(), 1005);
    EXPECT_EQ(salon->backDropCount, 0);
    EXPECT_EQ(salon->frontHair[3]->getRotation(), hairSalon::kDryRotation);
    lift(salon);
}

TEST_F(HairSalonPlayTest, TheSteamerLaysSmallDropsAndDriesWhatItReaches) {
    hairSalon* salon = open();
    Sprite* piece = salon->backHair[40];
    // 180 is the rotation that wetting leaves, so the change to kDryRotation shows that the
    // steamer reached the piece.
    piece->setRotation(180.0f);
    pickTool(salon, 3);
    downOnPiece(piece, Point(20, 110));
    frames(1);
    EXPECT_EQ(piece->getRotation(), hairSalon::kDryRotation);
    ASSERT_GE(salon->backDropCount, 1);
    // Gives the drops time to reach their resting size before the upper limit of 0.2 is checked.
    advance(0.3);
    EXPECT_LE(salon->backDropPool[0]->getScale(), 0.2f + 1e-6f);
    EXPECT_EQ(salon->frontFoamCount + salon->backFoamCount, 0);
    lift(salon);
}

// ---- Cutting.

struct CutCase {
    int id;
    float floor;
    bool shaves;
};

class HairSalonCutTest : public HairSalonPlayTest, public testing::WithParamInterface<CutCase> {};

TEST_P(HairSalonCutTest, ACutShortensToTheFingerDownToTheFloorAndDropsItsPartOnlyWhenItCuts) {
    const CutCase& c = GetParam();
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    piece->setScaleY(1.0f);
    piece->setColor(kCutColour);
    pickTool(salon, c.id);
    downOnPiece(piece, Point(20, 160));
    frames(1);
    // The finger at 160 of 320 leaves half the length: 160 / 320 = 0.5.
    EXPECT_NEAR(piece->getScaleY(), 0.5f, 1e-4f);
    EXPECT_EQ(piece->getOpacity(), 255);
    EXPECT_EQ(cutOffs(salon), 1);
    lift(salon);

    // Near the root: down to the floor.
    downOnPiece(piece, Point(20, 13));
    frames(1);
    EXPECT_EQ(piece->getScaleY(), c.floor);
    // Tool 5 shortens the length alone. The other two cutters bring the width down to the floor as
    // well.
    EXPECT_EQ(piece->getScaleX(), c.id == 5 ? 1.0f : c.floor);
    EXPECT_EQ(piece->getOpacity(), c.shaves ? 0 : 255);
    EXPECT_EQ(cutOffs(salon), 2);
    // Held there: the piece stays at its floor and nothing more falls from it.
    frames(30);
    EXPECT_EQ(piece->getScaleY(), c.floor);
    EXPECT_EQ(cutOffs(salon), 2);
    lift(salon);
    advance(3.1);
    EXPECT_EQ(cutOffs(salon), 0) << "each cut-off removes itself after 3 s";
    // Neighbours under the finger may have dropped parts in the natural colour, and these have to
    // be gone by now too.
    EXPECT_EQ(cutOffs(salon, kNatural), 0);
}

INSTANTIATE_TEST_SUITE_P(Cutters, HairSalonCutTest,
                         testing::Values(CutCase{5, hairSalon::kShortLength, false},
                                         CutCase{6, hairSalon::kStubLength, false},
                                         CutCase{7, hairSalon::kStubLength, true}),
                         [](const testing::TestParamInfo<CutCase>& param) { return "Tool" + std::to_string(param.param.id); });

TEST_F(HairSalonPlayTest, TheCutOffCopiesThePieceAndFalls) {
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    piece->setScaleY(1.0f);
    piece->setColor(engine::Color3B{255, 0, 0});
    isolate(salon, piece);
    pickTool(salon, 5);
    const std::size_t before = salon->getChildrenCount();
    scriptRandom({0u, 0x80000000u});
    downOnPiece(piece, Point(20, 160));
    frames(1);
    ASSERT_GT(salon->getChildrenCount(), before);
    Sprite* cut = nullptr;
    for (engine::Node* child : salon->getChildren())
        if (child->getColor() == engine::Color3B{255, 0, 0} && child != piece) cut = static_cast<Sprite*>(child);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->imageName(), "HV_Straight_Hair_1.png");
    EXPECT_EQ(cut->getRotation(), piece->getRotation());
    EXPECT_EQ(cut->getAnchorPoint(), piece->getAnchorPoint());
    EXPECT_EQ(cut->getLocalZOrder(), 3);
    // The cut-off is as long as the part removed: 1.0 - 0.5 = 0.5.
    EXPECT_NEAR(cut->getScaleY(), 0.5f, 1e-4f);
    lift(salon);
    // Halfway through its 3 s life the cut-off still exists, so the pointer is valid, and it has
    // already fallen below the layer's lower edge.
    advance(1.5);
    EXPECT_LT(cut->getPositionY(), 0.0f);
}

// ---- Growing, combing, styling, dyeing.

TEST_F(HairSalonPlayTest, TheGrowerRegrowsAShavedPieceInFiveFramesInTheNaturalColour) {
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    // A shaved piece built by hand: stub size on both axes, invisible, and dyed blue so that the
    // return to the natural colour can be seen.
    piece->setScale(hairSalon::kStubLength);
    piece->setOpacity(0);
    piece->setColor(engine::Color3B{0, 0, 255});
    pickTool(salon, 8);
    const Point w = salon->convertToWorldSpace(piece->getPosition());
    // The down's own frame runs the first growth step.
    down(w.x, w.y);
    // Each frame adds 0.2, and the last step is capped: 0.85 + 0.2 = 1.05 becomes 1.0.
    const std::vector<float> lengths{0.25f, 0.45f, 0.65f, 0.85f, 1.0f};
    for (float length : lengths) {
        // Checked before the frame runs, since the down has already made the first step.
        EXPECT_NEAR(piece->getScaleY(), length, 1e-6f);
        frames(1);
    }
    EXPECT_EQ(piece->getColor(), kNatural);
    EXPECT_EQ(piece->getOpacity(), 255);
    EXPECT_EQ(piece->getScaleX(), 1.0f);
    EXPECT_EQ(salon->colorIndex, 0);
    lift(salon);
}

TEST_F(HairSalonPlayTest, TheCombTurnsAGrabbedPieceTowardTheFingerWithinSixtyDegrees) {
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    piece->setScaleY(1.0f);
    piece->setRotation(170.0f);
    const Point root = piece->getPosition();
    pickTool(salon, 9);
    downOnPiece(piece, Point(20, 100));
    ASSERT_FALSE(salon->frontGrabList.empty());
    // A grab entry is a Point used as a pair: x holds the piece's index and y its rotation when
    // grabbed. The 60 degree limit is measured from that stored rotation, not from the current
    // one.
    EXPECT_TRUE(std::any_of(salon->frontGrabList.begin(), salon->frontGrabList.end(),
                            [](const Point& e) { return e.x == 26.0f && e.y == 170.0f; }));
    // The finger's direction from the root, clockwise from straight up.
    const auto fingerAt = [&](float degrees) {
        const float r = 90.0f;
        const float rad = degrees * 3.14159265f / 180.0f;
        // Sine for x and cosine for y give the clockwise angle from straight up that rotations
        // use: 90 degrees puts the finger at (90, 0), to the right of the root.
        const Point at = salon->convertToWorldSpace(root + Point(r * std::sin(rad), r * std::cos(rad)));
        move(at.x, at.y);
        frames(1);
    };
    // Small steps of 5 degrees carry the piece along to 225, which is 55 from the grab at 170 and
    // so within the limit.
    for (float d = 175; d <= 225; d += 5) fingerAt(d);
    EXPECT_NEAR(piece->getRotation(), 225.0f, 0.05f);
    // 230 is exactly 60 from the grab and still turns the piece. 235 is 65 from it and is ignored,
    // so the piece keeps 230.
    fingerAt(230);
    fingerAt(235);
    EXPECT_NEAR(piece->getRotation(), 230.0f, 0.05f) << "65 degrees off the grab: it stays";
    lift(salon);
    // The grab lasts as long as the touch. A later touch has to grab again, with the rotations of
    // that moment.
    EXPECT_TRUE(salon->frontGrabList.empty());
}

// The tag on a hair piece is its kind, and image is the first frame of that kind.
struct StyleCase {
    int id;
    int tag;
    const char* image;
};

class HairSalonStyleToolTest : public HairSalonPlayTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(HairSalonStyleToolTest, SetsTheKindOfPiecesLongerThanTheShortLength) {
    const StyleCase& c = GetParam();
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    Sprite* stub = salon->frontHair[27];
    // The limit includes the short length: a piece at exactly kShortLength is styled, while the
    // stub keeps its kind.
    piece->setScaleY(hairSalon::kShortLength);
    stub->setScaleY(hairSalon::kStubLength);
    const int stubTag = stub->getTag();
    pickTool(salon, c.id);
    downOnPiece(piece, Point(20, 10));
    frames(1);
    EXPECT_EQ(piece->getTag(), c.tag);
    EXPECT_EQ(piece->imageName(), c.image);
    // Styling swaps the kind and the image and must not touch the length.
    EXPECT_EQ(piece->getScaleY(), hairSalon::kShortLength);
    lift(salon);
    downOnPiece(stub, Point(20, 10));
    frames(1);
    EXPECT_EQ(stub->getTag(), stubTag);
    lift(salon);
}

INSTANTIATE_TEST_SUITE_P(Stylers, HairSalonStyleToolTest,
                         testing::Values(StyleCase{12, 1, "HV_Straight_Hair_1.png"}, StyleCase{11, 2, "HV_Curl_Hair_1.png"},
                                         StyleCase{13, 3, "HV_Soft_Curl_Hair_1.png"}),
                         [](const testing::TestParamInfo<StyleCase>& param) { return "Tool" + std::to_string(param.param.id); });

struct BottleCase {
    int id;
    engine::Color3B color;
};

class HairSalonBottleTest : public HairSalonPlayTest, public testing::WithParamInterface<BottleCase> {};

TEST_P(HairSalonBottleTest, DyesThePieceUnderTheFingerButNotAShavedOne) {
    const BottleCase& c = GetParam();
    hairSalon* salon = open();
    Sprite* piece = salon->frontHair[26];
    Sprite* shaved = salon->frontHair[28];
    // Opacity alone makes the piece count as shaved here. Its length stays as it was, so the
    // finger below still lies on it.
    shaved->setOpacity(0);
    pickTool(salon, c.id);
    downOnPiece(piece, Point(20, 100));
    frames(1);
    // Index 0 goes with the natural colour, so bottle 14 gives 1 and bottle 27 gives 14.
    EXPECT_EQ(salon->colorIndex, c.id - 13);
    EXPECT_EQ(piece->getColor(), c.color);
    lift(salon);
    downOnPiece(shaved, Point(20, 100));
    frames(1);
    EXPECT_EQ(shaved->getColor(), kNatural);
    lift(salon);
}

INSTANTIATE_TEST_SUITE_P(Bottles, HairSalonBottleTest,
                         testing::Values(BottleCase{14, {255, 0, 0}}, BottleCase{20, {0, 255, 255}},
                                         BottleCase{26, {255, 255, 255}}, BottleCase{27, {30, 30, 30}}),
                         [](const testing::TestParamInfo<BottleCase>& param) { return "Bottle" + std::to_string(param.param.id); });

}  // namespace
