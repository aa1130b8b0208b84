// The hair salon as it opens: its picture at every level, the start style of each look, the
// girl, the foam and drop pools, the tool panel with its page resets, and the finish with the
// Done button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/actions_composite.h"
#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "jobs/beauty/HairStyleTable.h"
#include "jobs/beauty/hairSalon.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/ScrollLayer.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/jobs/hair_salon_fixture.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
using engine::Sprite;
using hair_salon_test::HairSalonTest;
using hair_salon_test::kNatural;
using hair_salon_test::kPark;
namespace hs = hair_salon;

// ---- The salon built at each level.

struct LevelCase {
    // Counted from 1, while the stored setting counts from 0: openSalon(3) writes 2 and the salon
    // reads it back as level 3.
    int level;
    std::set<int> open;  // the open tool ids
    // All open bottles together count as one. Level 3 opens 0, 2, 3, 5, 6, 7, 8, 10, 11 and 13,
    // which is ten tools, and its bottles add one, so 11. Level 1 has no open bottle and stays at
    // 4.
    int finishCount;     // open tools among 0..13, plus one for the open bottles
};

// Joins the salon fixture to a parameter, so a TEST_P body can use openSalon and markSlots as well
// as GetParam. The salon is opened inside each test body, because the level comes from the
// parameter.
class HairSalonLevelTest : public HairSalonTest, public testing::WithParamInterface<LevelCase> {};

// Both ends are included: idRange(24, 27) gives 24, 25, 26 and 27. A range with from above to
// gives an empty set.
std::set<int> idRange(int from, int to) {
    std::set<int> ids;
    for (int id = from; id <= to; ++id) ids.insert(id);
    return ids;
}
// An id found in several parts is kept once, so the level sets may overlap without upsetting the
// counts.
std::set<int> unite(std::initializer_list<std::set<int>> parts) {
    std::set<int> all;
    for (const auto& p : parts) all.insert(p.begin(), p.end());
    return all;
}

// Each set up to level 4 is built from the one before it. Globals in one source file are
// constructed from top to bottom, so these must stay in rising order; a set placed above the one
// it uses would read an object not yet constructed.
const std::set<int> kLevel1{0, 3, 6, 10};
const std::set<int> kLevel2 = unite({kLevel1, {2, 7, 13}, idRange(24, 27)});
const std::set<int> kLevel3 = unite({kLevel2, {5, 8, 11}, idRange(14, 16)});
const std::set<int> kLevel4 = unite({kLevel3, {1, 9}, idRange(17, 20)});
const std::set<int> kLevel5 = idRange(0, 27);

TEST_P(HairSalonLevelTest, BuildsTheHairThePoolsAndThePanelLockedByLevel) {
    const LevelCase& c = GetParam();
    hairSalon* salon = openSalon(c.level);
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->level(), c.level);
    EXPECT_EQ(salon->getScaleX(), 0.8f);

    // The sizes are asserted, not just expected, because the loops below index up to 81 and 54 and
    // would run past the end of a shorter vector.
    ASSERT_EQ(salon->frontHair.size(), 82u);
    ASSERT_EQ(salon->backHair.size(), 55u);
    for (std::size_t i = 0; i < 82; ++i) {
        Sprite* piece = salon->frontHair[i];
        EXPECT_EQ(piece->getParent(), salon);
        EXPECT_EQ(piece->getPosition(), hs::posFrontHair[i]) << i;
        EXPECT_EQ(piece->getLocalZOrder(), 3);
        // The anchor lies close to the bottom edge of the picture, so a piece turns and stretches
        // from near its lower end and not from its middle.
        EXPECT_EQ(piece->getAnchorPoint(), Point(0.48f, 0.04f));
    }
    for (std::size_t i = 0; i < 55; ++i) {
        EXPECT_EQ(salon->backHair[i]->getPosition(), hs::posBackHair[i]) << i;
        // Back hair at 1 lies under the girl's layer at 2, and front hair at 3 lies over her. The
        // foam and drops of each side share the z order of their hair.
        EXPECT_EQ(salon->backHair[i]->getLocalZOrder(), 1);
    }
    // The loops compare the sprites with the same position tables, so a changed table would still
    // pass them. These two literal points pin one entry of each table.
    EXPECT_EQ(salon->frontHair[0]->getPosition(), Point(501, 477));
    EXPECT_EQ(salon->backHair[54]->getPosition(), Point(509, 424));

    // 4000 pool sprites wait at the park point, none active.
    for (auto* pool : {&salon->frontFoamPool, &salon->backFoamPool, &salon->frontDropPool, &salon->backDropPool}) {
        // Checked before the indexing below, which reaches entry 999. Each of the four pools holds
        // 1000 sprites.
        ASSERT_EQ(pool->size(), 1000u);
        EXPECT_TRUE(std::all_of(pool->begin(), pool->end(), [](Sprite* s) { return s->getPosition() == kPark; }));
    }
    EXPECT_EQ(salon->frontFoamPool[0]->imageName(), "HV_Bubble.png");
    EXPECT_EQ(salon->frontDropPool[0]->imageName(), "waterDrop.png");
    EXPECT_EQ(salon->frontDropPool[0]->getAnchorPoint(), Point(0.5f, 1.0f));
    EXPECT_EQ(salon->backFoamPool[999]->getLocalZOrder(), 1);
    EXPECT_EQ(salon->frontDropPool[999]->getLocalZOrder(), 3);
    EXPECT_EQ(salon->frontFoamCount + salon->backFoamCount + salon->frontDropCount + salon->backDropCount, 0);

    // The 28 tools, locked by level.
    ASSERT_EQ(salon->panelTools.size(), 28u);
    for (int id = 0; id < 28; ++id) {
        SCOPED_TRACE(id);
        Sprite* tool = salon->panelTools[std::size_t(id)];
        // Opacity is how a lock shows: 255 for an open tool, 150 for a locked one. The fixture's
        // openTools counts by the same 255.
        EXPECT_EQ(tool->getOpacity(), c.open.count(id) ? 255 : 150);
        EXPECT_EQ(tool->imageName(), hs::kPanelTools[std::size_t(id)].image);
        EXPECT_EQ(tool->getPosition(), Point(hs::kPanelTools[std::size_t(id)].xInFrame, 45));
        EXPECT_EQ(tool->getAnchorPoint(), Point(0.5f, 0.0f));
        // A tool's position is relative to its frame, so the table's xInFrame is checked on the
        // tool and its frameY on the parent.
        EXPECT_EQ(tool->getParent()->getPosition(), Point(179, hs::kPanelTools[std::size_t(id)].frameY));
    }

    // The first page: no tool picked, no colour, Done not shown.
    EXPECT_EQ(salon->currentPanel, 1);
    // No pick is -1 because 0 is a real tool id. For colours it is the other way round: 0 means
    // none and the bottles count from 1.
    EXPECT_EQ(salon->selectedTool, -1);
    EXPECT_EQ(salon->colorIndex, 0);
    EXPECT_FALSE(salon->isToolInUse);
    EXPECT_EQ(salon->doneButton()->getScale(), 0.0f);
    ScrollLayer* pager = pagerOf(salon);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->getPageCount(), 7);
    // The panel slides in after the build, so its resting place can be read only once that
    // movement has ended.
    advance(2.0);
    EXPECT_EQ(pager->getPosition(), Point(0, 0)) << "slid in, page 1 on show";
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_TRUE(salon->isUpdateScheduled());
}

TEST_P(HairSalonLevelTest, TheDoneButtonComesAtTheLiftWhenTheUsedSlotsEqualTheOpenTools) {
    const LevelCase& c = GetParam();
    hairSalon* salon = openSalonWithInput(c.level);
    // One short of the finish. At level 5 this marks slots 0 to 13, the widest case, which leaves
    // slot 20 free for the next step.
    markSlots(salon, c.finishCount - 1);
    salon->checkViewDone();
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    EXPECT_EQ(salon->usedSlots[49], 0);

    // Slot 20 lies beyond those markSlots filled at any level, so setting it raises the sum by
    // exactly one. At level 1 the sum goes from 3 to 4, the finish count.
    salon->usedSlots[20] = 1;  // any slot counts
    salon->checkViewDone();
    // Slot 49 is the latch that records the finish. It is set in the call that plays the sound,
    // and later calls see it and do nothing more.
    EXPECT_EQ(salon->usedSlots[49], 1);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    advance(0.3);
    EXPECT_EQ(salon->doneButton()->getScale(), 1.0f) << "grown in";
    advance(0.3);
    EXPECT_EQ(salon->doneButton()->getScale(), 0.9f) << "then pulsing";

    // The latch holds: no second burst.
    salon->checkViewDone();
    EXPECT_EQ(played("ViewDone.mp3"), 1);
}

// The finish counts are written out as literals and not worked out from the sets, so a wrong set
// and a wrong count cannot hide each other.
INSTANTIATE_TEST_SUITE_P(Levels, HairSalonLevelTest,
                         testing::Values(LevelCase{1, kLevel1, 4}, LevelCase{2, kLevel2, 8}, LevelCase{3, kLevel3, 11},
                                         LevelCase{4, kLevel4, 13}, LevelCase{5, kLevel5, 15}),
                         [](const testing::TestParamInfo<LevelCase>& param) {
                             // A test name may hold only letters, digits and underscores, so the
                             // case is named by its number, as in Level3.
                             return "Level" + std::to_string(param.param.level);
                         });

TEST_F(HairSalonTest, ADamagedStoredLevelStillOpensALevelOfTheTable) {
    // The level is the stored value plus one, held within 1 to 5: -7 would give -6 and becomes 1,
    // 3 gives 4, and 99 would give 100 and becomes 5. The stored form of the opener is used
    // because openSalon takes a level.
    for (const auto& [stored, level] : {std::pair{-7, 1}, std::pair{-1, 1}, std::pair{3, 4}, std::pair{4, 5}, std::pair{99, 5}}) {
        SCOPED_TRACE(stored);
        hairSalon* salon = openSalonStored(stored);
        EXPECT_EQ(salon->level(), level);
        // Here the bottles count singly, unlike in the finish count: level 2 has seven tools and
        // four bottles, so 11. The list is indexed by level minus one.
        EXPECT_EQ(openTools(salon), (std::vector<int>{4, 11, 17, 23, 28}[std::size_t(level - 1)]));
    }
}

TEST_F(HairSalonTest, TheChildrenComeInTheirOrderAndZOrders) {
    hairSalon* salon = openSalon(1);
    const auto& children = salon->getChildren();
    // A running index through the child list, which keeps the order of adding and not the z order:
    // the girl's layer at z 2 comes before the back hair at z 1.
    std::size_t k = 0;
    EXPECT_EQ(children[k], salon->soundPacer());
    EXPECT_EQ(salon->soundPacer()->getTexture(), nullptr);
    EXPECT_EQ(children[++k], salon->background());
    EXPECT_EQ(salon->background()->imageName(), "HSM_bg.jpg");
    EXPECT_EQ(salon->background()->getPosition(), Point(512, 384));
    EXPECT_EQ(children[++k], salon->girlLayer);
    EXPECT_EQ(salon->girlLayer->getLocalZOrder(), 2);
    EXPECT_EQ(children[++k], salon->frontHair.front());
    // From index 3, the first front piece, over 82 front and 55 back pieces to index 140, the
    // first child after the hair. The last back piece is therefore at k - 1.
    k += 82 + 55;
    EXPECT_EQ(children[k - 1], salon->backHair.back());
    ASSERT_NE(dynamic_cast<engine::SpriteBatchNode*>(children[k]), nullptr);
    EXPECT_NE(dynamic_cast<engine::SpriteBatchNode*>(children[k + 1]), nullptr);
    k += 2;
    // The pools are added in turns, one sprite from each of the four, so the first sprites of all
    // four stand side by side here. Adding one whole pool after another would break these indexes.
    EXPECT_EQ(children[k], salon->frontFoamPool[0]);
    EXPECT_EQ(children[k + 1], salon->backFoamPool[0]);
    EXPECT_EQ(children[k + 2], salon->frontDropPool[0]);
    EXPECT_EQ(children[k + 3], salon->backDropPool[0]);
    // Four pools of 1000 take the index from 142 to 4142, where the towel stands.
    k += 4000;
    EXPECT_EQ(children[k], salon->towelSprite());
    EXPECT_EQ(salon->towelSprite()->imageName(), "Spa_Towel_Use.png");
    EXPECT_EQ(salon->towelSprite()->getPosition(), kPark);
    EXPECT_EQ(salon->towelSprite()->getLocalZOrder(), 15);
    const std::vector<engine::ParticleSystem*> systems{salon->showerParticles(), salon->steamParticles(),
                                                       salon->blowerParticles(), salon->otherToolParticles()};
    for (engine::ParticleSystem* system : systems) {
        EXPECT_EQ(children[++k], system);
        EXPECT_EQ(system->getLocalZOrder(), 9);
        EXPECT_FALSE(system->isActive()) << "silent until a tool starts it";
    }
    EXPECT_EQ(salon->showerParticles()->getRotation(), -45.0f);
    EXPECT_EQ(salon->steamParticles()->getRotation(), -90.0f);
    EXPECT_EQ(salon->blowerParticles()->getGravity(), Point(-1000, 0));
    EXPECT_EQ(salon->blowerParticles()->getPosVar(), Point(0, 100));
    EXPECT_EQ(salon->otherToolParticles()->getScale(), 0.5f);
    EXPECT_EQ(salon->otherToolParticles()->getTotalParticles(), 150);
    EXPECT_EQ(salon->otherToolParticles()->getEndColorVar(), (engine::Color4F{1, 1, 1, 1}));
    EXPECT_EQ(static_cast<Sprite*>(children[++k])->imageName(), "HSM_PanelRod.png");
    EXPECT_EQ(children[++k], pagerOf(salon));
    EXPECT_EQ(children[++k], salon->homeButton());
    EXPECT_EQ(salon->homeButton()->getPosition(), Point(-75, 713));
    EXPECT_EQ(children[++k], salon->doneButton());
    EXPECT_EQ(salon->doneButton()->imageName(), "setting_Done.png");
    EXPECT_EQ(salon->doneButton()->getPosition(), Point(25, 713));
    EXPECT_EQ(salon->doneButton()->getLocalZOrder(), 100);
    // The index ends on the Done button, so this proves that nothing is added after it. Any new
    // child of the salon must get its place in this walk.
    EXPECT_EQ(children.size(), k + 1);
}

TEST_F(HairSalonTest, TheBottlesAreTintedWithTheirColoursUnderUntintedCaps) {
    hairSalon* salon = openSalon(5);
    for (int id = 14; id < 28; ++id) {
        SCOPED_TRACE(id);
        Sprite* bottle = salon->panelTools[std::size_t(id)];
        // Bottle ids start at 14 and the colour table at 0, so bottle 14 takes entry 0 and bottle
        // 27 takes entry 13, the natural colour.
        EXPECT_EQ(bottle->getColor(), hs::kHairColors[std::size_t(id - 14)]);
        ASSERT_EQ(bottle->getChildrenCount(), 1u);
        auto* cap = static_cast<Sprite*>(bottle->getChildren()[0]);
        EXPECT_EQ(cap->imageName(), "HV_Color_bottle_cap.png");
        EXPECT_EQ(cap->getPosition(), Point(25, 50));
        // The cap is a child of the tinted bottle and must stay white, so the bottle's colour must
        // not pass down to its children.
        EXPECT_EQ(cap->getColor(), engine::kWhite3B);
    }
    EXPECT_EQ(salon->panelTools[26]->getColor(), engine::kWhite3B);
    EXPECT_EQ(salon->panelTools[27]->getColor(), kNatural);
    for (const auto& [index, color] :
         {std::pair{0, engine::kWhite3B}, std::pair{1, engine::Color3B{255, 0, 0}}, std::pair{7, engine::Color3B{0, 255, 255}},
          std::pair{14, kNatural}, std::pair{15, engine::kWhite3B}, std::pair{-1, engine::kWhite3B}}) {
        // colorIndex counts from 1, so 14 is the last bottle's colour. Zero, which means none, and
        // values outside the range, such as -1 and 15, all give white and must not read past the
        // table.
        salon->colorIndex = index;
        EXPECT_EQ(salon->getHairColor(), color) << index;
    }
}

// ---- Start styles.

class HairSalonStyleTest : public HairSalonTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(HairSalonStyleTest, EveryPieceStartsInTheRowOfItsLooksStyle) {
    const std::uint32_t random = GetParam();
    hairSalon* salon = openSalon(1, random);
    // The remainder is taken on the unsigned value. 0xFFFFFFFF divides evenly by 3 and gives look
    // 1; as a signed -1 it would give remainder -1 and look 0, which has no row in the table.
    const int look = int(random % 3) + 1;
    ASSERT_EQ(salon->girl, look);
    const auto& style = hair_style_table::HairStyleTable[std::size_t(look - 1)];
    // The front and back rows may differ in type, hence the generic lambda. An ASSERT in it leaves
    // just the lambda, so a wrong size on the front still lets the back be checked.
    const auto expectRows = [](const auto& rows, const std::vector<Sprite*>& pieces) {
        ASSERT_EQ(rows.size(), pieces.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            Sprite* piece = pieces[i];
            EXPECT_EQ(piece->getRotation(), rows[i].HairRotation);
            // The tables hold no width: a style stretches a piece along its length only, so scale
            // x is 1 whatever the row.
            EXPECT_EQ(piece->getScaleX(), 1.0f);
            EXPECT_EQ(piece->getScaleY(), rows[i].HairScaleY);
            EXPECT_EQ(piece->getOpacity(), 255);
            EXPECT_EQ(piece->getTag(), rows[i].HairTag);
            EXPECT_EQ(piece->getColor(), kNatural);
            EXPECT_EQ(piece->imageName(), hairSalon::hairImage(rows[i].HairTag, 1));
        }
    };
    expectRows(style.front, salon->frontHair);
    expectRows(style.back, salon->backHair);
}

// One value for each look, and the largest random value, which must land on look 1 without
// overflowing.
INSTANTIATE_TEST_SUITE_P(Looks, HairSalonStyleTest, testing::Values(0u, 1u, 2u, 0xFFFFFFFFu));

TEST_F(HairSalonTest, TheLooksStylesShowTheirKinds) {
    hairSalon* first = openSalon(1, 0);
    // Literal values from the style table. The test above reads its expectations from that table,
    // so by itself it would not notice a changed entry.
    EXPECT_EQ(first->frontHair[0]->getRotation(), 178.39f);
    EXPECT_EQ(first->frontHair[0]->getScaleY(), 0.45f);
    EXPECT_EQ(first->backHair[20]->getRotation(), 226.81f);
    for (Sprite* piece : first->frontHair) EXPECT_EQ(piece->imageName(), "HV_Straight_Hair_1.png");

    hairSalon* second = openSalon(1, 1);
    for (int i : {10, 38, 39, 59, 60, 61, 73, 74}) EXPECT_EQ(second->frontHair[std::size_t(i)]->imageName(), "HV_Curl_Hair_1.png");
    EXPECT_EQ(second->backHair[11]->imageName(), "HV_Curl_Hair_1.png");
    for (int i : {11, 26, 30, 40, 53, 56, 62, 75, 76})
        EXPECT_EQ(second->frontHair[std::size_t(i)]->imageName(), "HV_Soft_Curl_Hair_1.png") << i;
    EXPECT_EQ(second->backHair[25]->getScaleY(), 0.36f);

    hairSalon* third = openSalon(1, 2);
    for (Sprite* piece : third->frontHair) EXPECT_EQ(piece->imageName(), "HV_Curl_Hair_1.png");
    // Piece 48 is the one straight piece in the back of the third look; the rest there are curls.
    for (std::size_t i = 0; i < 55; ++i)
        EXPECT_EQ(third->backHair[i]->imageName(), i == 48 ? "HV_Straight_Hair_1.png" : "HV_Curl_Hair_1.png") << i;
}

TEST(HairSalonNamesTest, HairNamesByKind) {
    EXPECT_STREQ(hairSalon::getHairName(1), "HV_Straight_Hair_%d.png");
    EXPECT_STREQ(hairSalon::getHairName(2), "HV_Curl_Hair_%d.png");
    EXPECT_STREQ(hairSalon::getHairName(3), "HV_Soft_Curl_Hair_%d.png");
    // Kinds run from 1 to 3. A kind outside them gives an empty name and not a null pointer, and
    // hairImage then gives an empty string too.
    EXPECT_STREQ(hairSalon::getHairName(0), "");
    EXPECT_STREQ(hairSalon::getHairName(4), "");
    EXPECT_EQ(hairSalon::hairImage(2, 2), "HV_Curl_Hair_2.png");
    EXPECT_EQ(hairSalon::hairImage(4, 1), "");
}

// ---- The girl.

TEST_F(HairSalonTest, TheGirlStandsBetweenTheHairAndBlinksClosesAndSquints) {
    hairSalon* salon = openSalon(1, 1);  // look 2
    ASSERT_EQ(salon->girlParts.size(), 6u);
    const std::vector<const char*> images{"HSM_Girl_Body_2.png",  "HSM_Girl_White_Part.png",   "MV_UseItem_1_2.png",
                                          "HSM_Girl_Face_2.png",  "HSM_Girl_EyeClose_2_4.png", "HSM_Girl_Lip_2.png"};
    const std::vector<Point> positions{{703, 145}, {680, 447}, {680, 449}, {680, 467}, {681, 452}, {680, 278}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(salon->girlParts[i]->getParent(), salon->girlLayer);
        EXPECT_EQ(salon->girlParts[i]->imageName(), images[i]);
        EXPECT_EQ(salon->girlParts[i]->getPosition(), positions[i]);
    }
    // The resting place of the iris equals the position of part 2 in the list above, so moving
    // that part means changing both.
    EXPECT_EQ(salon->irisBasePos, Point(680, 449));
    Sprite* squint = salon->squintEyelid();
    EXPECT_EQ(salon->girlLayer->getChildren().back(), squint) << "drawn over every part";
    EXPECT_FALSE(squint->isVisible());
    EXPECT_EQ(squint->getPosition(), Point(681, 452));

    // The first blink starts on the first tick, 0.15 s after the build.
    Sprite* eye = salon->girlParts[4];
    // Random draws are fixed from here on, so that the timing of the blink is the same in each
    // run. A hundred values leave plenty for the seconds played below.
    scriptRandom(std::vector<std::uint32_t>(100, 15u));
    advance(0.15);
    EXPECT_EQ(eye->imageName(), "HSM_Girl_EyeClose_2_3.png");

    // Stopping with true does not freeze the eye where it is: the lids go on from picture 3 to
    // picture 1, the closed one, and stay there until the blink is started again.
    salon->stopEyeBlink(true);
    EXPECT_TRUE(salon->isBlinkStopped());
    advance(0.45);
    EXPECT_EQ(eye->imageName(), "HSM_Girl_EyeClose_2_1.png");
    advance(1.0);
    EXPECT_EQ(eye->imageName(), "HSM_Girl_EyeClose_2_1.png") << "held closed";
    salon->startEyeBlinkFromStop();
    EXPECT_FALSE(salon->isBlinkStopped());
    advance(0.45);
    EXPECT_EQ(eye->imageName(), "HSM_Girl_EyeClose_2_4.png");

    // The squint: the eye layer hidden, the half-closed lids in turn, the lips pulsing.
    Sprite* lips = salon->girlParts[5];
    // The squint has its own sprite, so the blinking eye is hidden while it runs. Showing both
    // would draw two pairs of lids at the same place.
    salon->LipAction(2);
    EXPECT_FALSE(eye->isVisible());
    EXPECT_TRUE(squint->isVisible());
    // The first squint picture is set by the running action, not by the call, so one frame must
    // pass before it can be read.
    frames(1);
    EXPECT_EQ(squint->imageName(), "HSM_Girl_EyeClose_2_3.png");
    advance(0.1);
    EXPECT_EQ(squint->imageName(), "HSM_Girl_EyeClose_2_2.png");
    EXPECT_LT(lips->getScaleY(), 1.0f);
    EXPECT_EQ(lips->getScaleX(), 1.0f);
    salon->LipAction(2);  // again: one squint at a time, the lips from 1.0
    // The first pulse had already shrunk the lips. Starting again without putting the scale back
    // would make the new pulse work from the shrunken height.
    EXPECT_EQ(lips->getScaleY(), 1.0f);
    EXPECT_EQ(runningActions(squint), 1u);
    EXPECT_EQ(runningActions(lips), 1u);

    // Zero ends the squint and must undo all of it: the eye back, the squint hidden, both actions
    // stopped, and the lips at full size even when cut off in mid pulse.
    salon->LipAction(0);
    EXPECT_TRUE(eye->isVisible());
    EXPECT_FALSE(squint->isVisible());
    EXPECT_EQ(runningActions(squint), 0u);
    EXPECT_EQ(runningActions(lips), 0u);
    EXPECT_EQ(lips->getScale(), 1.0f);
}

// ---- The pools.

struct Entry {
    Point position;
    int tag;
    bool operator==(const Entry&) const = default;
};
// Active sprites fill the front of a pool, from 0 up to the count, and the parked ones follow.
// Reading the first count entries therefore gives all active ones in their order; count must not
// exceed the pool's size.
std::vector<Entry> activeEntries(const std::vector<Sprite*>& pool, int count) {
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({pool[std::size_t(i)]->getPosition(), pool[std::size_t(i)]->getTag()});
    return entries;
}

TEST_F(HairSalonTest, FoamGoesOnAndOffSinglePiecesWithoutNewSpritesKeepingItsOrder) {
    hairSalon* salon = openSalon(1);
    // Taken after the salon is built, when the pools already exist. The same number at the end
    // shows that adding and removing only reuses sprites.
    const std::size_t nodes = rt().liveNodes();
    salon->addShmpooBubbleFront(Point(600, 600), 5);
    salon->addShmpooBubbleFront(Point(610, 600), 7);
    salon->addShmpooBubbleFront(Point(620, 600), 81);
    salon->addShmpooBubbleBack(Point(500, 500), 54);
    EXPECT_EQ(salon->frontFoamCount, 3);
    EXPECT_EQ(salon->backFoamCount, 1);
    Sprite* first = salon->frontFoamPool[0];
    EXPECT_EQ(first->getScale(), 0.0f) << "swells from nothing";
    advance(0.2);
    EXPECT_EQ(first->getScale(), 1.0f);
    advance(0.2);
    EXPECT_EQ(first->getScale(), 0.9f);
    // An active sprite's tag is 1000 plus the index of its hair piece, so piece 54 gives 1054.
    // Parked sprites carry tag 1, which cannot be mistaken for a piece.
    EXPECT_EQ(salon->backFoamPool[0]->getTag(), 1054);

    // The argument is a place in the pool, not a hair piece. The later entries close the gap in
    // order, so 1007 and 1081 move to places 0 and 1 and the parked sprite is found at 2, just
    // past the new count.
    salon->removeShmpooBubbleFront(0);
    EXPECT_EQ(salon->frontFoamCount, 2);
    EXPECT_EQ(activeEntries(salon->frontFoamPool, 2),
              (std::vector<Entry>{{Point(610, 600), 1007}, {Point(620, 600), 1081}}));
    EXPECT_EQ(salon->frontFoamPool[2]->getPosition(), kPark);
    EXPECT_EQ(salon->frontFoamPool[2]->getTag(), 1);
    EXPECT_EQ(runningActions(salon->frontFoamPool[2]), 1u) << "a parked foam keeps pulsing";

    salon->removeShmpooBubbleFront(1);  // the last: nothing else moves
    EXPECT_EQ(activeEntries(salon->frontFoamPool, 1), (std::vector<Entry>{{Point(610, 600), 1007}}));
    // Place 1 was freed a moment ago and its foam still pulses near full size. The add must
    // restart it from zero, or the new foam would pop up already grown.
    salon->addShmpooBubbleFront(Point(1, 2), 3);
    EXPECT_EQ(salon->frontFoamPool[1]->getScale(), 0.0f) << "a reused foam starts from nothing";
    EXPECT_EQ(rt().liveNodes(), nodes);

    // Removing from an empty pool does nothing.
    salon->removeShowerDropBack(0);
    EXPECT_EQ(salon->backDropCount, 0);
}

TEST_F(HairSalonTest, AFullPoolIgnoresFurtherAddsWhileTheOtherLayerStillTakesThem) {
    hairSalon* salon = openSalon(1);
    // Fills the pool to its last place, with the piece index going round through 0 to 81 so that
    // every tag stays valid.
    for (int i = 0; i < 1000; ++i) salon->addShmpooBubbleFront(Point(float(i), 1), i % 82);
    const Point lastPosition = salon->frontFoamPool[999]->getPosition();
    salon->addShmpooBubbleFront(Point(5, 5), 1);
    EXPECT_EQ(salon->frontFoamCount, 1000);
    EXPECT_EQ(salon->frontFoamPool[999]->getPosition(), lastPosition);
    // Each layer has its own count and its own limit, so a full front does not hold up the back.
    salon->addShmpooBubbleBack(Point(5, 5), 1);
    EXPECT_EQ(salon->backFoamCount, 1);
    for (int i = 0; i < 1000; ++i) {
        const int tag = salon->frontFoamPool[std::size_t(i)]->getTag();
        // Taking the tag modulo 1000 gives the piece back: sprite 999 sits on piece 999 % 82 = 15
        // and carries tag 1015.
        EXPECT_EQ(tag % 1000, i % 82);
        EXPECT_TRUE(tag >= 1000 && tag <= 1081);
    }
}

TEST_F(HairSalonTest, DropsPeakByTheirToolAndPauseBetweenTheirCycles) {
    hairSalon* salon = openSalon(1);
    // Shower drops peak at 0.4 + 0.15 r1, steamer drops at 0.1 + 0.1 r1; both pause 0.5 + 0.3 r2.
    salon->toolFlags.shower = true;
    // An add draws r1 and then r2, so the script is set anew before each one. Here r1 is 1 and r2
    // is 0: a peak of 0.4 + 0.15 = 0.55 and a pause of 0.5 s.
    scriptRandom({0xFFFFFFFFu, 0u});
    salon->addShowerDropFront(Point(600, 500), 4);
    // The kind of drop is settled by this flag at the moment of adding. The shower drop keeps its
    // peak after the flag is cleared, and the next drop becomes a steamer drop.
    salon->toolFlags.shower = false;
    scriptRandom({0u, 0xFFFFFFFFu});
    // With r1 at 0 and r2 at 1 this drop peaks at 0.1 and pauses 0.5 + 0.3 = 0.8 s, the opposite
    // corner of both ranges.
    salon->addShowerDropBack(Point(600, 500), 4);
    Sprite* shower = salon->frontDropPool[0];
    Sprite* steam = salon->backDropPool[0];
    EXPECT_EQ(shower->getScale(), 0.0f);
    // A drop grows for 0.3 s, shrinks for 0.1 s and then pauses. The shower drop starts again at
    // 0.9 s and the steam drop at 1.2 s, so the checks at 0.95 s and 1.25 s each fall just after a
    // restart.
    advance(0.3);
    EXPECT_FLOAT_EQ(shower->getScale(), 0.55f);
    EXPECT_FLOAT_EQ(steam->getScale(), 0.1f);
    advance(0.1);
    EXPECT_EQ(shower->getScale(), 0.0f);
    advance(0.55);
    EXPECT_GT(shower->getScale(), 0.0f) << "the shower drop's pause of 0.5 s is over";
    EXPECT_EQ(steam->getScale(), 0.0f) << "the steam drop pauses 0.8 s";
    advance(0.3);
    EXPECT_GT(steam->getScale(), 0.0f);

    salon->removeShowerDropFront(0);
    // Unlike foam, which goes on pulsing when parked, a drop has its action stopped on removal.
    EXPECT_EQ(runningActions(shower), 0u) << "a parked drop is still";
}

// ---- Page changes.

TEST_F(HairSalonTest, APageChangeWashesFoamAndDropsAwayAndDriesTheirWetPieces) {
    hairSalon* salon = openSalon(5);
    salon->frontHair[5]->setRotation(hairSalon::kWetRotation);
    // This piece carries a drop but does not have the wet rotation, so the wash must take the drop
    // and leave the rotation alone.
    salon->frontHair[7]->setRotation(150.0f);
    salon->backHair[2]->setRotation(hairSalon::kWetRotation);
    salon->addShowerDropFront(Point(1, 1), 5);
    // A second drop on the same piece: the first removal dries the piece, and the second must find
    // nothing left to change.
    salon->addShowerDropFront(Point(2, 2), 5);
    salon->addShowerDropFront(Point(3, 3), 7);
    salon->addShmpooBubbleBack(Point(4, 4), 2);
    salon->selectedTool = 5;
    salon->colorIndex = 3;
    // Stands for the pulse of a picked tool, which a page change must stop. The scale has to be
    // put back as well, since stopping an action leaves the tool at the size it had reached.
    salon->panelTools[5]->runAction(engine::RepeatForever::create(engine::ScaleTo::create(0.2f, 1.2f)));
    advance(0.1);

    // The page on show changes nothing.
    salon->setPanel(1);
    EXPECT_EQ(salon->frontDropCount, 3);
    EXPECT_EQ(salon->selectedTool, 5);
    EXPECT_EQ(salon->colorIndex, 3);
    EXPECT_EQ(runningActions(salon->panelTools[5]), 1u);

    // A page other than the one on show triggers the whole reset: foam, drops, wet pieces, pick
    // and colour.
    salon->setPanel(3);
    EXPECT_EQ(salon->currentPanel, 3);
    EXPECT_EQ(salon->frontDropCount, 0);
    EXPECT_EQ(salon->backFoamCount, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(salon->frontDropPool[std::size_t(i)]->getPosition(), kPark);
    EXPECT_EQ(salon->backFoamPool[0]->getPosition(), kPark);
    EXPECT_EQ(salon->frontHair[5]->getRotation(), hairSalon::kDryRotation);
    EXPECT_EQ(salon->frontHair[7]->getRotation(), 150.0f);
    EXPECT_EQ(salon->backHair[2]->getRotation(), hairSalon::kDryRotation);
    EXPECT_EQ(salon->selectedTool, -1);
    EXPECT_EQ(salon->colorIndex, 0);
    EXPECT_EQ(runningActions(salon->panelTools[5]), 0u);
    EXPECT_EQ(salon->panelTools[5]->getScale(), 1.0f);
}

TEST_F(HairSalonTest, ADragOnThePanelTurnsThePageAndResets) {
    hairSalon* salon = openSalonWithInput(5);
    salon->colorIndex = 4;
    const Point from = salon->convertToWorldSpace(Point(200, 600));
    drag({from, Point(from.x, from.y - 300)}, 0.2);
    // Checked straight after the drag, before the page has settled, so the reset comes with the
    // turn and does not wait for the slide to end.
    EXPECT_EQ(salon->currentPanel, 2);
    EXPECT_EQ(salon->colorIndex, 0);
    advance(0.3);
    // Page 2 rests one page height lower, at -768. The 300 points of the drag are just enough to
    // choose the page; the pager covers the rest by itself.
    EXPECT_EQ(pagerOf(salon)->getPosition(), Point(0, -768));
}

// ---- The finish and the Done button.

TEST_F(HairSalonTest, BeforeTheFinishATouchOnTheDonePointPressesNothing) {
    hairSalon* salon = openSalonWithInput(1);
    tapInSalon(salon, Point(25, 713));
    // The layer is scaled by 0.8 in x, so the point passes through a division and a product on its
    // way and may come back slightly off. The y value comes back exact.
    EXPECT_NEAR(salon->touchPoint().x, 25.0f, 1e-3f);
    EXPECT_EQ(salon->touchPoint().y, 713.0f);
    advance(1.0);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    // Opacity doubles as the sign of a press: 255 while the salon can still be left, 254 once
    // Done, home or the back key has been taken.
    EXPECT_EQ(salon->homeButton()->getOpacity(), 255);
    EXPECT_EQ(salon->currentPanel, 1);
    // The zero-size box holds not even its own point.
    EXPECT_FALSE(salon->doneButton()->getBoundingBox().containsPoint(Point(25, 713)));
}

TEST_F(HairSalonTest, TheDonePressResetsThePanelAndOpensThePopupAfterItsBounce) {
    hairSalon* salon = openSalonWithInput(1);
    salon->addShmpooBubbleFront(Point(600, 600), 3);
    markSlots(salon, 4);
    salon->checkViewDone();
    // The button must have grown before its box is read; at scale 0 the box is empty and cannot be
    // hit.
    advance(0.3);
    const std::size_t writes = settingsLog().size();

    const engine::Rect box = worldBox(salon->doneButton());
    const Point done(box.midX(), box.midY());
    down(done.x, done.y);
    EXPECT_EQ(played("TapButton.mp3"), 1);
    EXPECT_EQ(salon->homeButton()->getOpacity(), 254);
    // 100 is not a page of the panel. Because setPanel ignores the page already on show, moving to
    // a number that no page has makes the full reset run from any page.
    EXPECT_EQ(salon->currentPanel, 100);
    EXPECT_EQ(salon->frontFoamCount, 0);
    EXPECT_EQ(salon->selectedTool, -1);
    // Done leaves running sounds alone, while the back key stops them, as the next test shows.
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0);
    // The button stands in the panel's column, so the lift settles the pager, which reports
    // its page: one more reset, of nothing.
    up(done.x, done.y);
    EXPECT_EQ(salon->currentPanel, 1);

    // During the bounce: the back key, home and a second press do nothing.
    backKey();
    tapNode(salon->homeButton());
    // The first press has taken the exit, so none of these three may start a second one. One tap
    // sound in total proves it.
    tapNode(salon->doneButton());
    EXPECT_EQ(played("TapButton.mp3"), 1);
    advance(0.2);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    advance(0.1);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), salon);
    EXPECT_EQ(popups[0]->getLocalZOrder(), 1000);
    // The popup gets the salon's reward of 320, set by the opener, with 20 added on top.
    EXPECT_EQ(popups[0]->reward(), 320 + 20);
    advance(2.0);
    EXPECT_EQ(runningLayer<hairSalon>(), salon) << "the salon stays under the popup";
    EXPECT_TRUE(engine_test::writesSince(settingsLog(), writes).empty()) << "the popup does all saving";
}

TEST_F(HairSalonTest, HomeAndTheBackKeyLeadToTheMapEvenAfterTheFinish) {
    hairSalon* salon = openSalon(1);
    // Input opens two seconds after the start, so a key at 1.9 s must have no effect and the same
    // key after 2.0 s would work.
    advance(1.9);
    backKey();
    EXPECT_EQ(salon->homeButton()->getOpacity(), 255) << "no key during the first two seconds";
    advance(0.1);
    // With the finish reached the Done button is on show too, but home must still lead to the map
    // and open no popup.
    markSlots(salon, 4);
    salon->checkViewDone();
    tapNode(salon->homeButton());
    EXPECT_EQ(played("TapButton.mp3"), 1);
    advance(0.4 + 1.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr) << "after the bounce and the fade";
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());

    hairSalon* again = openSalonWithInput(3);
    backKey();
    // The log covers the whole test, so a count of 1 also shows that the earlier exit by the home
    // button stopped no effects.
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 1);
    EXPECT_EQ(again->homeButton()->getOpacity(), 254);
    // The back key has no bounce, so there is just the fade of 1.0 s, with one more frame for the
    // new scene to take over.
    advance(1.0 + 1.0 / 60);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr) << "at once, through the fade";
}

// ---- Portrait.

class HairSalonPortraitTest : public engine_test::ShellFixture {
protected:
    // The window size goes to the base fixture before any scene is built, since the salon chooses
    // its layout from it while building.
    HairSalonPortraitTest() : ShellFixture(engine::Size(768, 1024)) {}
};

TEST_F(HairSalonPortraitTest, ThePortraitLayoutSqueezesTheHeightAndMovesTheCornerButtonsUp) {
    // This class does not derive from HairSalonTest, so it has no openSalon or pagerOf: the job is
    // set by hand and the pager is looked for below.
    whichLevel = 10;
    rt().sceneManager().replaceScene(hairSalon::createScene());
    frames(1);
    hairSalon* salon = runningLayer<hairSalon>();
    ASSERT_NE(salon, nullptr);
    // The scaled axis changes with the layout: landscape narrows x to 0.8 and leaves the height,
    // portrait squeezes y to 0.8 and leaves the width.
    EXPECT_EQ(salon->getScaleY(), 0.8f);
    EXPECT_EQ(salon->getScaleX(), 1.0f);
    EXPECT_EQ(salon->background()->getPosition(), Point(384, 512));
    // The corner buttons keep their distance from the top edge: the screen is 256 points taller
    // than in landscape, and 713 + 256 = 969. Their x values are the same in both layouts.
    EXPECT_EQ(salon->homeButton()->getPosition(), Point(-75, 969));
    EXPECT_EQ(salon->doneButton()->getPosition(), Point(25, 969));
    ScrollLayer* pager = nullptr;
    Sprite* rod = nullptr;
    for (engine::Node* child : salon->getChildren()) {
        if (auto* p = dynamic_cast<ScrollLayer*>(child)) pager = p;
        if (child->imageName() == "HSM_PanelRod.png") rod = static_cast<Sprite*>(child);
    }
    // Asserted because both pointers are used just below and stay null when the loop finds no
    // match.
    ASSERT_NE(pager, nullptr);
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(rod->getPosition(), Point(-1485, 512));
    // The touch area of the panel is its column at the left, 366 wide, and it takes the full
    // portrait height of 1024.
    EXPECT_EQ(pager->getTouchRect(), engine::Rect(0, 0, 366, 1024));
    EXPECT_EQ(salon->panelTools[0]->getParent()->getPosition(), Point(179, 100));
}

}  // namespace
