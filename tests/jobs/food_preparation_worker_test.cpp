// Food preparation played as a player plays it: a food picked from the strip, cut with the knife,
// plated, at every level to the popup; what the cut and the plating show; the busy locks, the
// home button and the back key at every stage.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/texture.h"
#include "jobs/household/FoodPreparationWorker.h"
#include "jobs/household/FoodPreparationWorkerData.h"
#include "tests/jobs/food_job_fixture.h"

namespace {

using engine::Point;
using food_jobs::FoodJobFixture;
namespace fp = food_preparation;

// Drives the food job through simulated touches and clock steps, and reads the outcome off the
// scene's nodes. Each food goes through a pick, the knife and the board in that order, and a tap
// out of turn has no effect. The background's tag holds the number of the picked food, the board's
// tag tells whether that food is cut or plated, and the strip's tints show what can be picked. The
// knife and board taps also start timed locks, so most tests wait out a lock before the next tap,
// or tap inside it on purpose.
constexpr int kJob = 14;

// Foods are numbered from 1 but strip items from 0, so strip item 2 is food(3) and, once cut,
// cutFood(3).
std::string food(int n) { return item_strip::numberedImage(fp::kItemPrefix, n); }
std::string cutFood(int n) { return item_strip::numberedImage(fp::kCutItemPrefix, n); }

class FoodPreparationTest : public FoodJobFixture {
protected:
    // Taps are ignored for the first 2.0 s, so a test that plays must wait them out. Tests that
    // look only at the opening state call openJob directly.
    FoodPreparationWorker* openWithInput(int level) {
        FoodPreparationWorker* job = openJob<FoodPreparationWorker>(kJob, level);
        advance(2.0);
        return job;
    }
    // Pick, knife, board for strip item i, each once the step before has played out; the
    // plate is back when it returns.
    void prepare(FoodPreparationWorker* job, int i) {
        tapItem(job, i);
        tapNode(job->knife());
        // The full lock is waited out, not just the sawing: a board tap inside it would be ignored
        // and the food would stay on the board, cut but not plated.
        advance(fp::kCuttingLockSeconds);
        tapNode(job->board());
        advance(fp::kPlatingLockSeconds);
    }
    // The tint is how the strip shows an item's state: kUsable can be picked, kLocked waits for
    // the food in work, and kUsedUp is done or not offered at this level.
    static engine::Color3B tint(const FoodPreparationWorker* job, int i) { return job->strip().item(i)->getColor(); }
};

class FoodPreparationLevelTest : public FoodPreparationTest, public ::testing::WithParamInterface<int> {};

// The offer grows by three foods a level: 4 at level 1, 7 at level 2, and 16 at level 5, which is
// the whole strip.
TEST_P(FoodPreparationLevelTest, OffersTheFirstThreeLPlusOneFoodsAndEndsAfterTheLastPlating) {
    const int level = GetParam();
    FoodPreparationWorker* job = openWithInput(level);
    const int usable = fp::usableItems(level);
    ASSERT_EQ(job->strip().count(), fp::kItemCount);
    for (int i = 0; i < fp::kItemCount; ++i)
        EXPECT_EQ(tint(job, i), i < usable ? item_strip::kUsable : item_strip::kUsedUp) << i;

    // Last offered first: the order is the player's.
    for (int i = usable - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        // Checked before every food, including the last, so an end that came one plating too early
        // would fail here.
        EXPECT_EQ(popup(), nullptr);
        prepare(job, i);
        EXPECT_EQ(tint(job, i), item_strip::kUsedUp);
        EXPECT_EQ(job->board()->getTag(), fp::kBoardPlated);
        EXPECT_EQ(job->board()->getOpacity(), 0);
        EXPECT_EQ(job->plate()->getPosition(), fp::kPlateHome);
        // Item 0 is prepared last, so until then it shows whether the lock was lifted. On the
        // final round it is used up itself and the check no longer applies.
        if (i > 0) {
            EXPECT_EQ(tint(job, 0), item_strip::kUsable) << "the locked foods come free after the plating";
        }
    }
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    // An opacity of 254 looks the same as 255 but can be told apart in a test. It goes with the
    // finished job, in which the home button no longer reacts.
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(1.0);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->reward(), economy::dressPrice(kJob) + 20 * level);
    // openJob stores level - 1 before the job starts, so reading back level means exactly one
    // completion was added: level 3 starts from a stored 2 and ends at 3.
    EXPECT_EQ(shopAndStoredLevel(kJob), level) << "one more completion stored";
}

// Range leaves out its upper bound, so this runs levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, FoodPreparationLevelTest, ::testing::Range(1, 6));

// A damaged store's level stays within 1..5, so the strip offers at most its 16 foods.
TEST_F(FoodPreparationTest, AnyStoredLevelOffersOneToFiveLevelsOfFoods) {
    // openJob writes its level argument minus one, hence stored + 1 below: passing 100 stores 99,
    // which plays as level 5 with 16 foods, and passing -6 stores -7, which plays as level 1 with
    // 4.
    for (const auto& [stored, usable] : {std::pair{99, 16}, std::pair{-7, 4}}) {
        SCOPED_TRACE(stored);
        FoodPreparationWorker* job = openJob<FoodPreparationWorker>(kJob, stored + 1);
        int white = 0;
        for (int i = 0; i < job->strip().count(); ++i) white += tint(job, i) == item_strip::kUsable;
        EXPECT_EQ(white, usable);
    }
}

TEST_F(FoodPreparationTest, TheKitchenAsItOpens) {
    FoodPreparationWorker* job = openJob<FoodPreparationWorker>(kJob, 1);
    // The layer is squeezed sideways, so the 1024 wide screen shows 1280 units of the job's own
    // space. Touch points given in job space must therefore be converted to world space first.
    EXPECT_EQ(job->getScaleX(), 0.8f);
    ASSERT_NE(job->background(), nullptr);
    EXPECT_EQ(job->background()->imageName(), "FP_Bg.jpg");
    EXPECT_EQ(job->background()->getPosition(), Point(512, 384));
    EXPECT_EQ(job->board()->getPosition(), fp::kBoard);
    EXPECT_EQ(job->board()->getOpacity(), 0);
    // The board's tag stays -1 through a pick as well; it first changes when the cut is finished.
    EXPECT_EQ(job->board()->getTag(), -1);
    EXPECT_EQ(job->knife()->getPosition(), fp::kKnifeHome);
    EXPECT_EQ(job->knife()->getLocalZOrder(), fp::kKnifeZOrder);
    EXPECT_EQ(job->knife()->getColor(), item_strip::kUsedUp);
    EXPECT_EQ(job->plate()->getPosition(), fp::kPlateHome);
    // The food rides on the plate under its rim, both at the plate's centre.
    ASSERT_EQ(job->plate()->getChildrenCount(), 2u);
    EXPECT_EQ(job->plateFood()->getParent(), job->plate());
    EXPECT_EQ(job->plateFood()->getOpacity(), 0);
    EXPECT_EQ(job->plateFood()->getPosition(), Point(125, 75));
    EXPECT_EQ(nodeWithImage("FP_Plate_1.png", 1, job->plate())->getPosition(), Point(125, 75));
    EXPECT_EQ(nodesWithImage("FP_Plate_1.png", job)[0], allNodes(job->plate()).back()) << "the rim is drawn last";
    // The strip: 16 foods 204 apart at y 640, each 200 wide.
    EXPECT_EQ(stripX(job), 0.0f);
    for (int i = 0; i < fp::kItemCount; ++i) {
        const engine::Sprite* item = job->strip().item(i);
        EXPECT_EQ(item->imageName(), food(i + 1));
        // The last food is centred at 104 + 204 * 15 = 3164, far outside the visible width, so the
        // later foods can be reached only by scrolling.
        EXPECT_EQ(item->getPosition(), Point(104 + 204.0f * float(i), 640));
        EXPECT_EQ(item->getBoundingBox().size.width, 200.0f);
    }
    EXPECT_EQ(job->homeButton()->getPosition(), Point(-75, 713));
    // Longer than the 2.0 s before input opens, so an action started at that moment would be
    // caught too.
    advance(3.0);
    EXPECT_EQ(runningActions(job->background()), 0u) << "nothing starts before the first pick";
}

TEST_F(FoodPreparationTest, APickPutsTheFoodOnTheBoardAndLocksTheOtherUsableFoods) {
    FoodPreparationWorker* job = openWithInput(2);
    tapItem(job, 2);
    EXPECT_EQ(job->board()->imageName(), food(3));
    EXPECT_EQ(job->board()->getOpacity(), 255);
    EXPECT_EQ(job->background()->getTag(), 3);
    EXPECT_EQ(job->knife()->getColor(), item_strip::kUsable);
    // Either of two sparkle sounds may play for a pick, so their sum is compared.
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 1);
    for (int i = 0; i < fp::kItemCount; ++i) {
        // Level 2 offers 7 foods: item 2 is the picked one, items 0, 1 and 3 to 6 are locked, and
        // items 7 to 15 were not on offer to begin with.
        const engine::Color3B expected = i == 2 ? item_strip::kUsedUp
                                         : i < fp::usableItems(2) ? item_strip::kLocked
                                                                  : item_strip::kUsedUp;
        EXPECT_EQ(tint(job, i), expected) << i;
    }

    // A locked food, a grey one and the picked one do nothing now.
    for (int i : {0, 2, 9}) tapItem(job, i);
    EXPECT_EQ(job->board()->imageName(), food(3));
    EXPECT_EQ(job->background()->getTag(), 3);
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 1);
}

TEST_F(FoodPreparationTest, TheKnifeBeforeAPickAndTheBoardBeforeACutDoNothing) {
    FoodPreparationWorker* job = openWithInput(1);
    tapNode(job->knife());
    tapNode(job->board());
    // An accepted knife or board tap plays this sound, so a count of 0 shows that both were
    // refused.
    EXPECT_EQ(played("TapItem.mp3"), 0);
    EXPECT_EQ(runningActions(job->background()), 0u);

    tapItem(job, 0);
    tapNode(job->board());
    EXPECT_EQ(played("TapItem.mp3"), 0) << "the food is not cut yet";
    EXPECT_EQ(job->board()->getTag(), -1);
}

TEST_F(FoodPreparationTest, TheKnifeSawsFourTimesInACloudAndLeavesTheCutFood) {
    FoodPreparationWorker* job = openWithInput(1);
    tapItem(job, 1);
    // The finger stays down here so that the state at the very start of the cut can be read; a
    // whole tap would let more time pass before the checks.
    press(job->knife());
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(played("KniefCutting.mp3"), 1);
    EXPECT_EQ(job->knife()->imageName(), fp::kSawingKnifeImage);
    EXPECT_EQ(job->knife()->getPosition(), fp::kSawLeft);

    const auto emitters = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(emitters.size(), 2u) << "the pick's sparkle and the cloud";
    // The search gives no promise about which emitter comes first, so the cloud is told from the
    // sparkle by its z order of 0.
    const engine::ParticleSystem* cloud = emitters[0]->getLocalZOrder() == 0 ? emitters[0] : emitters[1];
    EXPECT_EQ(cloud->getParent(), job);
    EXPECT_EQ(cloud->getTotalParticles(), fp::kCloudParticles);
    ASSERT_NE(cloud->getTexture(), nullptr);
    EXPECT_EQ(cloud->getTexture()->name(), "LM_Cloud.png");
    EXPECT_EQ(cloud->getPosition(), fp::kCloudAt);
    EXPECT_EQ(cloud->getDuration(), 4.0f);
    EXPECT_EQ(cloud->getPosVar(), Point(100, 70));
    EXPECT_EQ(cloud->getLife(), 0.5f);
    EXPECT_EQ(cloud->getStartSize(), 150.0f);
    EXPECT_EQ(cloud->getEndSize(), 300.0f);
    const engine::Color4F white{1, 1, 1, 1};
    EXPECT_EQ(cloud->getStartColor(), white);
    EXPECT_EQ(cloud->getEndColor(), white);
    EXPECT_EQ(cloud->getStartColorVar(), white);
    EXPECT_EQ(cloud->getEndColorVar(), white);
    // The rate does not follow the shorter life of 0.5 s checked above; worked out from that, it
    // would be 500 / 0.5 = 1000.
    EXPECT_EQ(cloud->getEmissionRate(), 125.0f) << "500 particles over the preset's life of 4 s";
    EXPECT_EQ(cloud->getSpeed(), 80.0f);
    EXPECT_EQ(cloud->getBlendFunc(), engine::kBlendAdditive);

    advance(0.5);
    EXPECT_EQ(job->knife()->getPosition(), fp::kSawRight);
    lift();
    // Lifting the finger takes one frame, which is subtracted to keep the clock exact: 0.5 + 3.4
    // puts this check 3.9 s into the cut, just before the change at 4.0 s.
    advance(3.4 - 1 / 60.0);
    EXPECT_EQ(job->board()->imageName(), food(2)) << "still sawing";
    advance(0.1);
    EXPECT_EQ(job->knife()->imageName(), fp::kKnifeImage);
    EXPECT_EQ(job->knife()->getPosition(), fp::kKnifeHome);
    EXPECT_EQ(job->knife()->getColor(), item_strip::kUsedUp);
    EXPECT_EQ(job->board()->imageName(), cutFood(2));
    EXPECT_EQ(job->board()->getTag(), fp::kBoardCut);
    advance(2.0);
    EXPECT_FALSE(cloud->isActive());
    // The pointer found during the cut is still read here, which works only while the job keeps
    // the emitter as its child after it has run out.
    EXPECT_EQ(cloud->getParent(), job) << "the spent cloud stays";
}

TEST_F(FoodPreparationTest, ThePlateSwingsOutWithTheCutFoodAndComesBackEmpty) {
    FoodPreparationWorker* job = openWithInput(1);
    tapItem(job, 3);
    tapNode(job->knife());
    advance(fp::kCuttingLockSeconds);
    press(job->board());
    EXPECT_EQ(played("TapItem.mp3"), 2);
    // The food changes places at the touch itself: the board is emptied and the plate's food
    // appears before the plate starts to move.
    EXPECT_EQ(job->board()->getOpacity(), 0);
    EXPECT_EQ(job->board()->getTag(), fp::kBoardPlated);
    EXPECT_EQ(job->plateFood()->imageName(), cutFood(4));
    EXPECT_EQ(job->plateFood()->getOpacity(), 255);
    advance(0.7);
    EXPECT_EQ(job->plate()->getPosition(), fp::kPlateAway);
    // The food is hidden while the plate is away, so the plate returns empty. It is home 1.7 s
    // after the touch, before the 2.0 s lock ends.
    EXPECT_EQ(job->plateFood()->getOpacity(), 0);
    lift();
    advance(1.0 - 1 / 60.0);
    EXPECT_EQ(job->plate()->getPosition(), fp::kPlateHome);
    // Level 1 offers four foods and only item 3 is done, so the other three are free again and the
    // popup must not appear yet.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tint(job, i), item_strip::kUsable);
    EXPECT_EQ(popup(), nullptr);
}

// Every touch but the home button's is ignored for 5.0 s after the knife tap and 2.0 s after the
// board tap: picks, the knife, the board and the strip's scrolling.
TEST_F(FoodPreparationTest, TheCutAndThePlatingLockEveryTouchButHome) {
    FoodPreparationWorker* job = openWithInput(1);
    // Scrolling first means the pick below needs no drag of its own, so the noted strip position
    // stays a valid reference.
    scrollToItem(job, 0);
    const float scrolled = stripX(job);
    tapItem(job, 0);
    tapNode(job->knife());
    // The sawing ends at 4.0 s but the lock lasts until 5.0 s. The drag takes 0.2 s more, so the
    // board tap comes at about 4.7 s, when the food is already cut and only the lock can refuse
    // it.
    advance(4.5);
    dragInJob(job, Point(300, 600), Point(100, 600));
    EXPECT_EQ(stripX(job), scrolled) << "no scrolling while cutting";
    tapNode(job->board());
    EXPECT_EQ(job->board()->getTag(), fp::kBoardCut) << "the board waits for the lock";
    advance(0.5);
    tapNode(job->board());
    EXPECT_EQ(job->board()->getTag(), fp::kBoardPlated);

    // The plate is already home at 1.7 s, so what refuses this pick is the lock and not the
    // plate's movement.
    advance(1.8);
    tapItem(job, 1);
    EXPECT_EQ(job->board()->getOpacity(), 0) << "no pick while plating";
    advance(0.2);
    tapItem(job, 1);
    EXPECT_EQ(job->board()->getOpacity(), 255);
    EXPECT_EQ(job->board()->imageName(), food(2));
}

TEST_F(FoodPreparationTest, NoInputInTheFirstTwoSeconds) {
    FoodPreparationWorker* job = openJob<FoodPreparationWorker>(kJob, 1);
    advance(1.8);
    tapNode(job->strip().item(0));
    backKey();
    EXPECT_EQ(job->board()->getOpacity(), 0);
    EXPECT_FALSE(leavingToMap());
    advance(0.2);
    tapNode(job->strip().item(0));
    EXPECT_EQ(job->board()->getOpacity(), 255);
}

// The stages of one food, and the home button or the back key pressed there: both leave for
// the job map, busy lock or not, and nothing is stored.
enum class Stage { Waiting, Picked, Cutting, Cut, Plating };
struct LeaveCase {
    const char* name;
    Stage stage;
    bool backKey;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class FoodPreparationLeaveTest : public FoodPreparationTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FoodPreparationLeaveTest, LeavesForTheMapAndStoresNothing) {
    const LeaveCase& c = GetParam();
    FoodPreparationWorker* job = openWithInput(3);
    // The stages build on each other through the enum's order: Cut, for example, runs the pick,
    // the knife tap and the wait. Reordering the enumerators would change what each case plays.
    // Level 3 offers 10 foods, so item 5 can be picked.
    if (c.stage >= Stage::Picked) tapItem(job, 5);
    if (c.stage >= Stage::Cutting) tapNode(job->knife());
    if (c.stage >= Stage::Cut) advance(fp::kCuttingLockSeconds);
    if (c.stage >= Stage::Plating) tapNode(job->board());
    // Short enough to stay inside the 5.0 s cutting lock and the 2.0 s plating lock, so those two
    // stages are left while locked.
    advance(0.3);
    // Counted after the setup, because openJob itself writes the stored level.
    const std::size_t writes = settingsLog().size();
    if (c.backKey) {
        backKey();
        EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 1);
    } else {
        tapNode(job->homeButton());
        EXPECT_EQ(played("TapButton.mp3"), 1);
        // The home button leaves after a short delay, while the back key is expected to have
        // started the change to the map at once.
        advance(0.4);
    }
    EXPECT_TRUE(leavingToMap());
    // Outlasts the 1.0 s fade, so the map is the running scene afterwards.
    advance(1.5);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_EQ(settingsLog().size(), writes);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, FoodPreparationLeaveTest,
    ::testing::Values(LeaveCase{"HomeWaiting", Stage::Waiting, false}, LeaveCase{"BackWaiting", Stage::Waiting, true},
                      LeaveCase{"HomePicked", Stage::Picked, false}, LeaveCase{"BackPicked", Stage::Picked, true},
                      LeaveCase{"HomeCutting", Stage::Cutting, false}, LeaveCase{"BackCutting", Stage::Cutting, true},
                      LeaveCase{"HomeCut", Stage::Cut, false}, LeaveCase{"BackCut", Stage::Cut, true},
                      LeaveCase{"HomePlating", Stage::Plating, false}, LeaveCase{"BackPlating", Stage::Plating, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FoodPreparationTest, AfterTheEndTheHomeButtonAndTheBackKeyAreIgnored) {
    FoodPreparationWorker* job = openWithInput(1);
    // Preparing all four foods finishes the job, with the popup still up to 1.0 s away. The taps
    // below fall into that gap, and the popup must still arrive after them.
    for (int i = 0; i < fp::usableItems(1); ++i) prepare(job, i);
    tapNode(job->homeButton());
    backKey();
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_FALSE(leavingToMap());
    advance(1.0);
    EXPECT_NE(popup(), nullptr);
}

}  // namespace
