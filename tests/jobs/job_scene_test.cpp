// The frame every job stands on, tested once for all jobs with a small job of the test's own.

#include <gtest/gtest.h>

#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "jobs/JobScene.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/screen_factory.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

// A job with one thing to tap: the target counts the job's own touches and ends the job.
class TinyJob : public JobScene {
public:
    TinyJob() : JobScene(5) {}
    static engine::Scene* createScene() { return createSceneWith<TinyJob>(); }

    // The level is read here, while the job is being built, so a test can check what readLevel()
    // gives at that moment. The background goes into the frame's own m_background, which lockFor()
    // later runs its delay on.
    void buildJob() override {
        levelAtBuild = readLevel();
        m_background = createSprite(this, "DW_bg.jpg", engine::Point(512, 384), 0, 1, 1);
        target = createSprite(this, "DW_sponge.png", engine::Point(600, 400), 0, 1, 1);
    }
    // Counts a touch before testing where it landed, so jobTouches tells whether the frame let the
    // touch through at all. A touch off the target, such as the (900, 300) used below, is counted
    // without ending the job.
    void jobTouchBegan(const engine::Point& point) override {
        ++jobTouches;
        if (target->getBoundingBox().containsPoint(point)) endJob();
    }
    // Answers from a field, so a test can switch the lock on a job that is already running.
    bool usesBackgroundLock() const override { return lock; }

    // The delay changes nothing on screen; it just gives the background a running action for that
    // many seconds, which is what makes it busy.
    void lockFor(float seconds) { m_background->runAction(engine::DelayTime::create(seconds)); }
    float shift() const { return iphoneShift; }

    engine::Sprite* target = nullptr;
    int jobTouches = 0;
    int levelAtBuild = 0;
    bool lock = true;
};

class JobSceneTest : public engine_test::ShellFixture {
protected:
    // Opens the job at once, as a job table entry's scene would be run (no fade).
    TinyJob* openJob() {
        rt().sceneManager().replaceScene(TinyJob::createScene());
        // The new scene takes over with a frame, so one has to pass before the running layer can
        // be looked up.
        frames(1);
        TinyJob* job = runningLayer<TinyJob>();
        EXPECT_NE(job, nullptr);
        return job;
    }
    // For tests that are not about the opening delay: without this wait their taps and keys would
    // be ignored.
    TinyJob* openJobWithInput() {
        TinyJob* job = openJob();
        advance(JobScene::kInputDelaySeconds);
        return job;
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
};

TEST_F(JobSceneTest, TheFrameIsSqueezedWithTheHomeButtonNearTheLeftEdge) {
    TinyJob* job = openJob();
    EXPECT_EQ(job->getScaleX(), 0.8f);
    EXPECT_EQ(job->getScaleY(), 1.0f);
    EXPECT_EQ(job->shift(), 130.0f);
    ASSERT_NE(job->homeButton(), nullptr);
    EXPECT_EQ(job->homeButton()->getPosition(), engine::Point(-75, 713));
    EXPECT_EQ(job->homeButton()->getLocalZOrder(), JobScene::kHomeZOrder);
    // A layer 1024 wide squeezed to 0.8 about its middle draws x at 512 + 0.8 * (x - 512). For x =
    // -75 that is 512 - 469.6 = 42.4, so a negative x still lands on the screen.
    const engine::Rect box = worldBox(job->homeButton());
    EXPECT_NEAR(box.midX(), 42.4f, 0.01f) << "x = -75 is drawn near the left edge";
    EXPECT_GE(box.minX(), 0.0f);
}

TEST_F(JobSceneTest, NoTouchAndNoKeyReachTheJobDuringItsFirstTwoSeconds) {
    TinyJob* job = openJob();
    // Stays a little short of two seconds, leaving room for the frames that the taps and the key
    // take.
    advance(1.9);
    tapNode(job->target);
    backKey();
    tapNode(job->homeButton());
    frames(3);
    EXPECT_EQ(job->jobTouches, 0);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    EXPECT_EQ(runningLayer<TinyJob>(), job);
    EXPECT_EQ(played("TapButton.mp3"), 0);

    // The same tap on the same target now counts, so the earlier zero came from the delay and not
    // from a missed target.
    advance(0.1);
    tapNode(job->target);
    EXPECT_EQ(job->jobTouches, 1);
}

TEST_F(JobSceneTest, HomeBouncesThenFadesToTheMapAndClosesTheGateAtOnce) {
    TinyJob* job = openJobWithInput();
    // Remembers the length of the settings log, so that the check at the end looks just at writes
    // made after the home press.
    const std::size_t writes = settingsLog().size();
    tapNode(job->homeButton());
    EXPECT_EQ(played("TapButton.mp3"), 1);
    // An opacity of 254 looks the same as 255 but marks the job as being left or ended; the tests
    // here read it as that flag.
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);

    // During the 0.4 s bounce: a second press, the back key and the job's own taps do nothing.
    tapNode(job->homeButton());
    backKey();
    tapNode(job->target);
    EXPECT_EQ(played("TapButton.mp3"), 1);
    EXPECT_EQ(job->jobTouches, 0);
    EXPECT_FALSE(fadingTo<LevelMap>());

    // The fade starts when the bounce is over, not at the press; the further second lets the fade
    // finish, so that the map is the running layer.
    advance(0.4);
    EXPECT_TRUE(fadingTo<LevelMap>());
    advance(1.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 0) << "the home press stops no sound";
    EXPECT_EQ(engine_test::writesSince(settingsLog(), writes).size(), 0u) << "a job that is left stores nothing";
}

TEST_F(JobSceneTest, TheBackKeyStopsAllEffectsAndFadesToTheMapAtOnce) {
    TinyJob* job = openJobWithInput();
    rt().eventDispatcher().queueKeyReleased(engine::KeyCode(82));  // not the back key
    frames(1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);

    backKey();
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    // Both listeners are off as soon as the key is handled, before the fade has begun, so no
    // second press can start another exit.
    EXPECT_FALSE(job->touchListener()->isEnabled());
    EXPECT_FALSE(job->keyListener()->isEnabled());
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), 1);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_EQ(job->homeButton()->getScale(), 1.0f) << "no bounce";
    frames(1);
    EXPECT_TRUE(fadingTo<LevelMap>());
    advance(1.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
}

TEST_F(JobSceneTest, TheJobReadsItsLevelFromTheStoreForWhichLevel) {
    struct Case {
        int stored;
        int level;
    };
    // The level is the stored count plus one, held at 5: 3 gives 4 and 4 gives 5, while 9 would
    // give 10 and is cut to 5.
    for (const Case c : {Case{0, 1}, Case{3, 4}, Case{4, 5}, Case{9, 5}}) {
        SCOPED_TRACE(c.stored);
        // Differs on purpose from the 5 that TinyJob passes to its base: the stored value is found
        // under whichLevel, not under the job's own number.
        whichLevel = 7;
        settings().setInteger(keys::userLevelAt(7), c.stored);
        EXPECT_EQ(openJob()->levelAtBuild, c.level);
    }
}

// The background busy lock holds the job's own touches, never the home press.
TEST_F(JobSceneTest, TheBackgroundLockHoldsOnlyTheJobsOwnTouches) {
    struct Case {
        bool lock;
        int touchesWhileBusy;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.lock);
        TinyJob* job = openJobWithInput();
        job->lock = c.lock;
        job->lockFor(1.0f);
        frames(1);
        // This point misses the target, so the touch can be counted without ending the job, and
        // the same job can be tapped again after the delay.
        tap(900, 300);
        EXPECT_EQ(job->jobTouches, c.touchesWhileBusy);
        advance(1.0);
        tap(900, 300);
        // Once the delay has run out the touch counts in both cases: 0 becomes 1 with the lock, 1
        // becomes 2 without it.
        EXPECT_EQ(job->jobTouches, c.touchesWhileBusy + 1);
    }
    TinyJob* job = runningLayer<TinyJob>();
    job->lockFor(5.0f);
    frames(1);
    tapNode(job->homeButton());
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
}

TEST_F(JobSceneTest, TouchesComeBackTSecondsAfterTheLatestHold) {
    TinyJob* job = openJobWithInput();
    job->HoldTouchOFF(1.0f);
    advance(0.5);
    // The second hold restarts the wait instead of leaving the first to run out. Touches return at
    // 0.5 + 1.0 = 1.5 s, so the tap at 1.4 s is still ignored although the first hold would have
    // ended at 1.0 s.
    job->HoldTouchOFF(1.0f);
    advance(0.9);
    tap(900, 300);
    EXPECT_EQ(job->jobTouches, 0) << "1.4 s after the first hold, 0.9 s after the second";
    advance(0.1);
    tap(900, 300);
    EXPECT_EQ(job->jobTouches, 1);
}

TEST_F(JobSceneTest, TheEndBurstsLatchesTheJobAndAddsThePopupASecondLater) {
    whichLevel = 5;
    rewardValue = 170;
    TinyJob* job = openJobWithInput();
    tapNode(job->target);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    const auto bursts = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), engine::Point(512, 384));
    EXPECT_EQ(bursts[0]->getLocalZOrder(), 1000);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);

    // Latched: the job's own touches, home and the back key are ignored from now on.
    advance(0.5);
    tapNode(job->target);
    backKey();
    // The one touch is the tap that ended the job; the second tap on the target was not passed on.
    EXPECT_EQ(job->jobTouches, 1);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    frames(25);  // the frame before the 1.0 s delay ends
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    frames(1);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    EXPECT_EQ(popups[0]->getLocalZOrder(), 1000);
    EXPECT_EQ(runningLayer<TinyJob>(), job) << "the back key under the end did not leave";
}

TEST_F(JobSceneTest, ABareJobShowsItsFrameAndLeavesByHomeAndBack) {
    for (bool byHome : {true, false}) {
        SCOPED_TRACE(byHome);
        // Each pass needs a fresh scene, because the one before it ended on the map. The frame is
        // opened here without a derived job, so it must work with no buildJob() of a job's own.
        rt().sceneManager().replaceScene(JobScene::createScene(4));
        frames(1);
        JobScene* job = runningLayer<JobScene>();
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->jobNumber(), 4);
        ASSERT_NE(nodeWithImage("setting_Menu.png"), nullptr);
        advance(2.0);
        if (byHome)
            tapNode(job->homeButton());
        else
            backKey();
        // Long enough for the slower way out: home bounces for 0.4 s before its fade, while the
        // back key starts the fade at once.
        advance(1.5);
        EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    }
}

}  // namespace
