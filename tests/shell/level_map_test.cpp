// The job map: the intro, locks and stars from the store, starting the chosen job through the
// job table, the wrong-house notice, panning, and the leave-map popup.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/particle_system.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/hairSalon.h"
#include "jobs/household/DishWasher.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/exitGame.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/refusal_notice.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;

// Opens the job map with chosen progress and plays on it by touch, drag and back key, checking
// houses, sounds, popups and the scene that follows. The global whichLevel names the job that was
// paid for, and the store supplies the unlocked count and the levels behind the stars. Most input
// tests first let the intro run out, because the map ignores input until then. Starting a job
// takes one second of delay and then a fade, so tests look for the new layer either inside the
// fade or after it.
class LevelMapTest : public engine_test::ShellFixture {
protected:
    // The map as the hub opens it after paying for dress `job`, with the stored progress.
    LevelMap* openMap(int job, int unlocked, const std::map<int, int>& storedLevels = {}) {
        whichLevel = job;
        // The progress goes into the store before the scene is created, because the map builds its
        // locks and stars from it.
        settings().setInteger(keys::kUnLockedLevelNo, unlocked);
        for (const auto& [n, level] : storedLevels) settings().setInteger(keys::userLevelAt(n), level);
        rt().sceneManager().replaceScene(LevelMap::createScene());
        // The replacement scene needs a frame to become the running one, and runningLayer looks
        // there.
        frames(1);
        LevelMap* map = runningLayer<LevelMap>();
        EXPECT_NE(map, nullptr);
        return map;
    }
    // The same, once the intro is over and the map takes input.
    LevelMap* openIdleMap(int job, int unlocked) {
        LevelMap* map = openMap(job, unlocked);
        advance(LevelMap::kIntroSeconds);
        return map;
    }
    Point centreOf(const engine::Node* node) const {
        // The box is in world space, so the centre includes the map's horizontal squeeze and the
        // current scroll offset. It goes stale once the map scrolls.
        const engine::Rect box = worldBox(node);
        return Point(box.midX(), box.midY());
    }
    // The job layer that the running scene or the fade into it holds, or null.
    template <class T>
    T* jobComing() const {
        // During a fade the running scene is the transition itself, so the search moves on to the
        // scene being faded in.
        engine::Scene* scene = runningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getInScene();
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    // Either sparkle sound may be picked at random, so the sum of both counts the bursts.
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
    exitGame* popup() {
        auto popups = nodesOfClass<exitGame>();
        return popups.empty() ? nullptr : popups.front();
    }
};

TEST_F(LevelMapTest, BuildsTheScrollingMapWithItsCloudIntro) {
    LevelMap* map = openMap(1, 1);
    EXPECT_EQ(map->getScaleX(), 0.8f);
    const auto clouds = nodesWithImage("LM_Cloud.png", map);
    ASSERT_EQ(clouds.size(), 4u);
    EXPECT_EQ(clouds[0]->getScale(), 20.0f);
    EXPECT_EQ(clouds[0]->getLocalZOrder(), 1000);

    engine::ScrollView* view = map->scrollView();
    // At a horizontal scale of 0.8 the 1284 units cover 1027.2 on the screen, just more than the
    // 1024 of the window.
    EXPECT_EQ(view->getViewSize(), engine::Size(1284, 768));
    EXPECT_EQ(view->getPosition(), Point(-130, 0));
    EXPECT_FALSE(view->isBounceable());
    EXPECT_FALSE(view->isDraggingEnabled());
    EXPECT_EQ(view->getContainerSize(), map->mapBackground()->getContentSize());
    EXPECT_EQ(map->mapBackground()->getScale(), 0.63f);
    EXPECT_TRUE(map->backButton()->isFlippedX());
    EXPECT_EQ(map->backButton()->getPosition(), Point(-75, 713));

    // The zoom from 0.63 to 1.0 is over after 4 seconds, but the clouds stay and dragging remains
    // off until the fifth.
    advance(4.0);
    EXPECT_EQ(map->mapBackground()->getScale(), 1.0f);
    EXPECT_EQ(view->getContentOffset(), Point(-512, -384));
    advance(1.0);
    EXPECT_TRUE(nodesWithImage("LM_Cloud.png", map).empty()) << "each cloud removes itself after 5.0 s";
    EXPECT_TRUE(view->isDraggingEnabled());
}

TEST_F(LevelMapTest, TheIntroTakesNoTouchNoDragAndNoKey) {
    LevelMap* map = openMap(1, 1);
    // Half a second before the end of the intro the zoom is finished and the houses are in place,
    // so the map looks ready while it must still ignore input.
    advance(4.5);
    tapNode(map->house(1));
    tapNode(map->backButton());
    backKey();
    drag({Point(600, 400), Point(700, 400)}, 0.2);
    advance(0.3);
    EXPECT_EQ(map->scrollView()->getContentOffset(), Point(-512, -384));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_EQ(sparkles(), 0);
    // Long enough for a job started by the earlier tap to have replaced the map, so a tap that was
    // merely delayed would show here.
    advance(2.0);
    EXPECT_EQ(runningLayer<LevelMap>(), map);

    tapNode(map->house(1));
    EXPECT_EQ(sparkles(), 1) << "the same tap works once the intro is over";
}

// The number of stars is the stored level held within 0 to 5: 7 and 1000000 give 5, and -3 gives
// 0. Whether a house is open depends on the unlocked count alone, which is 3 here.
struct HouseCase {
    int house;
    int stored;
    bool open;
    int stars;
};

TEST_F(LevelMapTest, LocksAndStarsComeFromTheStore) {
    const std::vector<HouseCase> cases{
        {1, 0, true, 0},  {2, 5, true, 5}, {3, 2, true, 2},
        {4, 1, false, 1},  // locked, its stars still shown
        {5, 7, false, 5},  // a damaged store: never more than the bar's five places
        {6, 1000000, false, 5},
        {7, -3, false, 0},
    };
    std::map<int, int> stored;
    for (const HouseCase& c : cases) stored[c.house] = c.stored;
    LevelMap* map = openMap(1, 3, stored);
    for (const HouseCase& c : cases) {
        SCOPED_TRACE(c.house);
        engine::Sprite* house = map->house(c.house);
        // A locked house is one step below full opacity. The eye cannot see that, so the grey tint
        // and the lock picture are what show the state.
        EXPECT_EQ(house->getOpacity(), c.open ? 255 : 254);
        EXPECT_EQ(house->getColor(), (c.open ? engine::kWhite3B : engine::Color3B{100, 100, 100}));
        EXPECT_EQ(nodesWithImage("LM_Lock.png", house).size(), c.open ? 0u : 1u);
        engine::Node* bar = nodeWithImage("LM_LevelStar.png", 1, house);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getColor(), house->getColor());
        EXPECT_EQ(nodesWithImage("LM_Star.png", bar).size(), std::size_t(c.stars));
    }
    std::vector<float> xs;
    for (engine::Node* star : nodesWithImage("LM_Star.png", map->house(2))) {
        xs.push_back(star->getPositionX());
        EXPECT_EQ(star->getPositionY(), 45.5f);
    }
    // The stars stand 41 apart from 23 on: 23 + 4 * 41 = 187 for the fifth. House 2 is used
    // because it has all five.
    EXPECT_EQ(xs, (std::vector<float>{23, 64, 105, 146, 187}));

    // The bar sits 100 above the middle of the house. House 11 shifts it 10 to the right and house
    // 13 lowers it by 20; both are measured from the size of house 1.
    const engine::Size size = map->house(1)->getContentSize();
    const Point usual(size.width / 2, size.height / 2 + 100);
    EXPECT_EQ(nodeWithImage("LM_LevelStar.png", 1, map->house(1))->getPosition(), usual);
    EXPECT_EQ(nodeWithImage("LM_LevelStar.png", 1, map->house(11))->getPosition(), usual + Point(10, 0));
    EXPECT_EQ(nodeWithImage("LM_LevelStar.png", 1, map->house(13))->getPosition(), usual + Point(0, -20));
}

TEST_F(LevelMapTest, TheComingSoonHouseShowsItsSignAndNeverReacts) {
    // Everything favours house 17 here: it is chosen, unlocked and has a stored level. It must
    // still have the sign as its single child, without stars or lock.
    LevelMap* map = openMap(17, 17, {{17, 5}});
    engine::Sprite* house = map->house(17);
    ASSERT_EQ(house->getChildrenCount(), 1u);
    engine::Node* sign = nodeWithImage("comingsoon.png", 1, house);
    ASSERT_NE(sign, nullptr);
    const engine::Size size = house->getContentSize();
    EXPECT_EQ(sign->getPosition(), Point(size.width / 2 + 10, size.height / 2 - 20));
    EXPECT_EQ(house->getColor(), (engine::Color3B{50, 50, 50}));
    advance(LevelMap::kIntroSeconds);
    tapNode(house);
    // Longer than the start delay and the fade together, so a job that began anyway would have
    // replaced the map.
    advance(2.5);
    EXPECT_EQ(sparkles() + played("wrongActivity.mp3"), 0);
    EXPECT_EQ(runningLayer<LevelMap>(), map);
}

TEST_F(LevelMapTest, TheChosenHouseStartsItsJobThroughTheTableASecondLater) {
    LevelMap* map = openIdleMap(1, 1);
    const Point at = centreOf(map->house(1));
    tapNode(map->house(1));
    EXPECT_EQ(sparkles(), 1);
    const auto bursts = nodesOfClass<engine::ParticleSystem>(map);
    ASSERT_EQ(bursts.size(), 1u);
    // The burst's position is local to the squeezed map, so it is converted to the screen before
    // comparing. The tolerance absorbs float rounding from the scale.
    EXPECT_NEAR(map->convertToWorldSpace(bursts[0]->getPosition()).x, at.x, 0.01f);
    EXPECT_EQ(map->backButton()->getOpacity(), 254);
    EXPECT_FALSE(map->scrollView()->isDraggingEnabled());

    backKey();  // the map takes no more input
    // Brackets the one second delay: nothing at 0.9, and at 1.0 the job is in the fade. The 1.1
    // seconds after that let the fade finish.
    advance(0.9);
    EXPECT_EQ(jobComing<DishWasher>(), nullptr);
    EXPECT_EQ(popup(), nullptr);
    advance(0.1);
    EXPECT_NE(jobComing<DishWasher>(), nullptr);
    advance(1.1);
    EXPECT_NE(runningLayer<DishWasher>(), nullptr);
}

TEST_F(LevelMapTest, TheJobStartReadsWhichLevelWhenItRuns) {
    LevelMap* map = openIdleMap(1, 1);
    tapNode(map->house(1));
    // Changed between the tap and the delayed start. Job 2 follows although house 1 was tapped, so
    // whichLevel must keep its value until the start has run.
    whichLevel = 2;
    advance(2.2);
    JobScene* job = runningLayer<JobScene>();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->jobNumber(), 2);
}

TEST_F(LevelMapTest, AnotherUnlockedHouseShowsTheNoticeAndALockedOneNothing) {
    LevelMap* map = openIdleMap(3, 3);
    // With 3 unlocked and job 3 chosen, house 5 is locked and stays silent, while house 1 is open
    // but not the chosen one and brings the notice.
    tapNode(map->house(5));  // locked
    EXPECT_EQ(played("wrongActivity.mp3") + sparkles(), 0);
    EXPECT_TRUE(nodesWithTag(kPopupTag).empty());

    tapNode(map->house(1));
    EXPECT_EQ(played("wrongActivity.mp3"), 1);
    const auto notices = nodesWithTag(kPopupTag);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->imageName(), "anotherDress.png");
    EXPECT_EQ(notices[0]->getPosition(), Point(512, 384));
    EXPECT_EQ(notices[0]->getLocalZOrder(), 100);

    // While it shows the map ignores touches and the back key.
    tapNode(map->house(3));
    backKey();
    // The notice lasts between one and two seconds. The tap and the key sent meanwhile are
    // dropped, not saved for later.
    advance(1.0);
    EXPECT_EQ(sparkles(), 0);
    EXPECT_EQ(popup(), nullptr);
    advance(1.0);
    EXPECT_TRUE(nodesWithTag(kPopupTag).empty());

    tapNode(map->house(3));
    advance(2.2);
    JobScene* job = runningLayer<JobScene>();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->jobNumber(), 3);
}

TEST_F(LevelMapTest, ADragPansTheMapWithinItsEdges) {
    LevelMap* map = openIdleMap(1, 1);
    drag({Point(600, 400), Point(700, 300)}, 0.3);
    // 100 design units on the screen are 125 in the squeezed map.
    EXPECT_EQ(map->scrollView()->getContentOffset(), Point(-512 + 125, -384 - 100));
    // The finger moves 800 to the left, which is 1000 in the map, from -387 to -1387. The offset
    // stops at view width minus map width, 1284 - 2048 = -764.
    drag({Point(900, 400), Point(100, 400)}, 0.3);
    EXPECT_EQ(map->scrollView()->getContentOffset().x, 1284 - 2048) << "held at the right edge";
    EXPECT_EQ(sparkles() + played("wrongActivity.mp3"), 0);
}

struct DragCase {
    const char* name;
    // Offsets of the finger from house 3's centre on the screen.
    std::vector<Point> path;
    bool starts;
};

class LevelMapDragTest : public LevelMapTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LevelMapDragTest, OnlyATapThatBeganOnTheHouseStartsIt) {
    LevelMap* map = openIdleMap(3, 3);
    // Measured before the drag. The map scrolls with the finger, so the house may be elsewhere
    // when the finger lifts.
    const Point centre = centreOf(map->house(3));
    std::vector<Point> path;
    for (const Point& offset : GetParam().path) path.push_back(centre + offset);
    drag(path, 0.3);
    // Uses the house's box after scrolling. Without this check a case that should not start could
    // pass because the finger simply missed the house.
    ASSERT_TRUE(worldBox(map->house(3)).containsPoint(path.back())) << "the finger lifts over the house";
    advance(2.2);
    JobScene* job = runningLayer<JobScene>();
    EXPECT_EQ(job != nullptr, GetParam().starts);
    EXPECT_EQ(played("wrongActivity.mp3"), 0);
}

// A wobble of 10 still counts as a tap, while going 40 away and back does not. In the last case
// the finger travels 300 to the left and the map follows for 252 * 0.8 = 201.6, so the finger ends
// on the house centre after starting 98.4 beside it.
INSTANTIATE_TEST_SUITE_P(
    Paths, LevelMapDragTest,
    ::testing::Values(DragCase{"WobbleBelowTwenty", {Point(0, 0), Point(10, 0), Point(0, 0)}, true},
                      DragCase{"AwayAndBack", {Point(0, 0), Point(0, 40), Point(0, 0)}, false},
                      // The map stops at its right edge after 201.6 units, so the finger, which
                      // went down right of the house, lifts over it.
                      DragCase{"FromBesideOntoTheHouse", {Point(98.4f, 0), Point(-201.6f, 0)}, false}),
    [](const auto& param) { return std::string(param.param.name); });

struct PopupWayCase {
    const char* name;
    bool openByKey;
    bool closeByKey;
};

class LeaveMapPopupTest : public LevelMapTest, public ::testing::WithParamInterface<PopupWayCase> {};

TEST_P(LeaveMapPopupTest, OpensInertForTwoSecondsClosesAndLeavesTheMapIdle) {
    LevelMap* map = openIdleMap(1, 1);
    if (GetParam().openByKey) {
        backKey();
        // The button dims by one step as soon as the key is accepted and is back at 255 once the
        // popup is up.
        EXPECT_EQ(map->backButton()->getOpacity(), 254);
        advance(0.1);
    } else {
        tapNode(map->backButton());
        EXPECT_EQ(played("TapButton.mp3"), 1);
        // The button route needs more time than the key route before the popup appears, 0.5
        // against 0.1 seconds here.
        advance(0.5);
    }
    exitGame* leave = popup();
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->getParent(), map);
    EXPECT_EQ(leave->getTag(), kPopupTag);
    EXPECT_EQ(leave->getLocalZOrder(), 1000);
    EXPECT_EQ(map->backButton()->getOpacity(), 255);

    // Inert until Cancel has faded in; the map beneath gets nothing either.
    tapNode(leave->cancelButton());
    backKey();
    tapNode(map->house(1));
    advance(1.5);
    EXPECT_EQ(popup(), leave);
    EXPECT_EQ(sparkles(), 0);
    // Brings the wait to 2.1 seconds, just past the two in which the popup ignores input.
    advance(0.6);

    if (GetParam().closeByKey) {
        backKey();
        // The key closes the popup after a short delay: it is still there at 0.15 seconds and gone
        // by 0.25.
        advance(0.15);
        EXPECT_EQ(popup(), leave);
        advance(0.1);
    } else {
        tapNode(leave->cancelButton());
        advance(0.4);
    }
    EXPECT_EQ(popup(), nullptr);
    // The map opens the popup within 0.1 seconds of a back key, so half a second is enough to
    // expose a reopening.
    advance(0.5);
    EXPECT_EQ(popup(), nullptr) << "the map's own back key handler did not reopen it";

    tapNode(map->house(1));
    EXPECT_EQ(sparkles(), 1) << "idle again";
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveMapPopupTest,
                         ::testing::Values(PopupWayCase{"ButtonThenCancel", false, false},
                                           PopupWayCase{"ButtonThenKey", false, true},
                                           PopupWayCase{"KeyThenCancel", true, false},
                                           PopupWayCase{"KeyThenKey", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LevelMapTest, OkInTheLeaveMapPopupGoesToTheHubAfterTheInterstitial) {
    openIdleMap(1, 1);
    backKey();
    advance(2.2);
    exitGame* leave = popup();
    ASSERT_NE(leave, nullptr);
    tapNode(leave->okButton());
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
    tapNode(leave->cancelButton());  // closed from the first press on
    // The ad is requested at the press and shown a moment later, while the popup is still up. The
    // hub follows after that, so both host calls come before the scene change.
    advance(0.35);
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 1);
    EXPECT_EQ(popup(), leave);
    advance(1.6);
    EXPECT_NE(runningLayer<DressupView>(), nullptr) << "after the bounce, the wait and the fade";
    // The one sound belongs to OK. The popup was opened by key, and the press on Cancel was
    // ignored.
    EXPECT_EQ(played("TapButton.mp3"), 1);
}

TEST_F(LevelMapTest, TheJobTableHoldsSixteenJobsAndNothingElse) {
    for (int job = 1; job <= job_table::kJobCount; ++job) {
        SCOPED_TRACE(job);
        // The global and the argument are kept equal, so the job number read back has one right
        // answer.
        whichLevel = job;
        engine::Scene* scene = job_table::createJobScene(job);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        engine::Node* layer = scene->getChildren().front();
        if (job == 1)
            EXPECT_NE(dynamic_cast<DishWasher*>(layer), nullptr);
        else if (job == 10)
            EXPECT_NE(dynamic_cast<hairSalon*>(layer), nullptr);
        else {
            // This cast would also accept a class derived from JobScene, so the job number is what
            // tells these fourteen entries apart.
            auto* bare = dynamic_cast<JobScene*>(layer);
            ASSERT_NE(bare, nullptr);
            EXPECT_EQ(bare->jobNumber(), job);
        }
    }
    // Numbers on both sides of 1 to 16 give null instead of a scene, including 17, the house with
    // the sign. With whichLevel at 0, startChosenJob reports false.
    for (int job : {0, 17, -1}) EXPECT_EQ(job_table::createJobScene(job), nullptr);
    whichLevel = 0;
    EXPECT_FALSE(job_table::startChosenJob());
}

}  // namespace
