// Timers, per-frame updates and the frame's rules for held, paused and removed nodes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/node.h"
#include "engine/scene.h"
#include "tests/support/game_fixture.h"

using engine::Node;

namespace {

// Steps a running scene frame by frame and checks the exact frame in which each timer or update
// callback lands. Each test puts a node under the scene from startScene(), schedules work on it
// and advances with frames(n). A frame is 1/60 s, so a delay in seconds times 60 gives the frame
// in which it is due. Callbacks count into locals captured by reference, which therefore have to
// outlive the frames that run them.
class SchedulerTest : public engine_test::GameFixture {};

// A node that counts its per-frame updates.
class Ticker : public Node {
public:
    // The caller gets no reference of its own: unless a parent or a retain() holds the node, it
    // goes when the autorelease pool drains at the end of the frame.
    static Ticker* create() {
        auto* node = new Ticker();
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
        if (onUpdate) onUpdate();
    }
    int updates = 0;
    float lastDt = 0;
    std::function<void()> onUpdate;
};

TEST_F(SchedulerTest, TwoSecondOneShotFires120FramesAfterItWasScheduled) {
    Node* node = Node::create();
    startScene()->addChild(node);
    frames(3);
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 2.0f, "later");
    // 2.0 s × 60 is 120 frames from the call, whatever ran before it: after 119 the timer is still
    // pending, and the next frame fires it.
    frames(119);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(node->isScheduled("later"));
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("later"));
    frames(200);
    EXPECT_EQ(fired, 1) << "a one-shot fires once";
}

TEST_F(SchedulerTest, ReschedulingAPendingKeyRestartsItsDelay) {
    Node* node = Node::create();
    startScene()->addChild(node);
    std::vector<std::string> fired;
    node->scheduleOnce([&](float) { fired.push_back("first"); }, 1.0f, "key");
    frames(30);
    // The key is the same, so this replaces the callback and starts the delay over: due at frame
    // 30 + 60 = 90, not 60. The 59 frames below stop at 89.
    node->scheduleOnce([&](float) { fired.push_back("second"); }, 1.0f, "key");
    frames(59);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
}

TEST_F(SchedulerTest, AOneShotMayScheduleItsOwnKeyAgain) {
    Node* node = Node::create();
    startScene()->addChild(node);
    int fired = 0;
    // Held in a named function so that the lambda can pass itself on. By the time it runs, its key
    // must be free again, which gives firings at frames 30, 60 and 90.
    std::function<void(float)> again = [&](float) {
        ++fired;
        if (fired < 3) node->scheduleOnce(again, 0.5f, "tick");
    };
    node->scheduleOnce(again, 0.5f, "tick");
    frames(30 * 3);
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, RepeatingTimerFiresEveryIntervalUntilItsCountIsDone) {
    Node* node = Node::create();
    startScene()->addChild(node);
    std::vector<std::uint64_t> firedAt;
    // The 2 counts repeats after the first firing, so there are three in all: one after 1.0 s,
    // then two more 0.5 s apart.
    node->schedule([&](float) { firedAt.push_back(rt().frame()); }, 0.5f, 2, 1.0f, "r");
    const std::uint64_t start = rt().frame();
    frames(300);
    EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{start + 60, start + 90, start + 120}));
}

TEST_F(SchedulerTest, ZeroDelayAndIntervalFireEveryFrameFromTheNext) {
    Node* node = Node::create();
    startScene()->addChild(node);
    int fired = 0;
    float lastElapsed = 0;
    node->schedule(
        [&](float elapsed) {
            ++fired;
            lastElapsed = elapsed;
        },
        0.0f, "every");
    EXPECT_EQ(fired, 0);
    frames(5);
    EXPECT_EQ(fired, 5);
    EXPECT_FLOAT_EQ(lastElapsed, 1.0f / 60.0f) << "each firing is handed one frame's time";
    node->unschedule("every");
    frames(5);
    EXPECT_EQ(fired, 5);
}

TEST_F(SchedulerTest, UpdatesRunOncePerFrameFromTheNextFrame) {
    Ticker* ticker = Ticker::create();
    startScene()->addChild(ticker);
    ticker->scheduleUpdate();
    EXPECT_EQ(ticker->updates, 0);
    frames(10);
    EXPECT_EQ(ticker->updates, 10);
    EXPECT_FLOAT_EQ(ticker->lastDt, 1.0f / 60.0f);
    ticker->unscheduleUpdate();
    frames(10);
    EXPECT_EQ(ticker->updates, 10);
}

TEST_F(SchedulerTest, AnUpdateOrTimerStoppedEarlierInTheFrameIsNotCalledAgain) {
    engine::Scene* scene = startScene();
    Ticker* first = Ticker::create();
    Ticker* second = Ticker::create();
    scene->addChild(first);
    scene->addChild(second);
    // Added and scheduled before second, so first's update comes earlier in the frame and can stop
    // second's before its turn.
    first->scheduleUpdate();
    second->scheduleUpdate();
    int timerFired = 0;
    second->scheduleOnce([&](float) { ++timerFired; }, 0.0f, "soon");
    first->onUpdate = [&] {
        second->unscheduleUpdate();
        second->unschedule("soon");
    };
    frames(3);
    EXPECT_EQ(first->updates, 3);
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(timerFired, 0);
}

TEST_F(SchedulerTest, NodesOutsideTheRunningSceneAreHeldUntilTheyEnter) {
    engine::Scene* scene = startScene();
    Ticker* ticker = Ticker::create();
    // No parent holds the node yet, so without this reference it would not last through the 100
    // frames below.
    ticker->retain();
    ticker->scheduleUpdate();
    int fired = 0;
    ticker->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");
    frames(100);
    EXPECT_EQ(ticker->updates, 0);
    EXPECT_EQ(fired, 0);
    scene->addChild(ticker);
    EXPECT_EQ(ticker->updates, 0);
    frames(1);
    EXPECT_EQ(ticker->updates, 1);
    // 1 + 29 = 30 frames inside the scene make up the 0.5 s; the 100 held frames add nothing.
    frames(29);
    EXPECT_EQ(fired, 1) << "the timer counts only frames in which its node runs";
    ticker->release();
}

TEST_F(SchedulerTest, APausedRuntimeRunsNothingAndRemovedNodesRunNothing) {
    engine::Scene* scene = startScene();
    Ticker* ticker = Ticker::create();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    int fired = 0;
    ticker->scheduleOnce([&](float) { ++fired; }, 0.1f, "t");
    // 0.1 s is 6 frames, so if paused frames counted, the timer would fire during the 60 below.
    rt().sceneManager().pause();
    frames(60);
    EXPECT_EQ(ticker->updates, 0);
    EXPECT_EQ(fired, 0);
    rt().sceneManager().resume();
    frames(6);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(ticker->updates, 6);

    ticker->retain();
    ticker->scheduleOnce([&](float) { ++fired; }, 0.1f, "t");
    ticker->removeFromParent();  // with cleanup: its update and timer are gone
    scene->addChild(ticker);
    frames(60);
    EXPECT_EQ(ticker->updates, 6);
    EXPECT_EQ(fired, 1);
    ticker->release();
}

TEST_F(SchedulerTest, WorkHandedOverFromAnotherThreadRunsFirstInTheNextFrame) {
    Ticker* ticker = Ticker::create();
    startScene()->addChild(ticker);
    ticker->scheduleUpdate();
    std::vector<std::string> order;
    ticker->onUpdate = [&] { order.push_back("update"); };
    // join() returns only once the work is queued, so the empty check below proves that the other
    // thread did not run it itself.
    std::thread([&] { rt().runOnFrameThread([&] { order.push_back("handed over"); }); }).join();
    EXPECT_TRUE(order.empty());
    rt().sceneManager().pause();
    frames(3);
    EXPECT_TRUE(order.empty()) << "handed-over work waits while paused";
    rt().sceneManager().resume();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"handed over", "update"}));
}

TEST_F(SchedulerTest, ATimerMayRemoveItsOwnNode) {
    engine::Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->scheduleOnce(
        [&, node](float) {
            ++fired;
            // Takes the timer away while its own callback is still running; the later frames show
            // that it does not fire again.
            node->removeFromParent();
        },
        0.0f, "bye");
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
