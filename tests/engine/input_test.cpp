// Touch and key delivery: dispatch order, claiming and swallowing, one finger at a time,
// listeners that change during a touch, the background, fades and pauses.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "engine/transition_fade.h"
#include "tests/support/game_fixture.h"

using engine::EventListener;
using engine::KeyCode;
using engine::KeyListener;
using engine::Node;
using engine::Point;
using engine::Size;
using engine::Touch;
using engine::TouchListener;

namespace {

using Log = std::vector<std::string>;

// The game's application as far as input cares: its background hook pauses the engine.
class PausingApp : public engine::Application {
public:
    // Holds the log by reference, so the log has to be declared before the app and outlive it.
    explicit PausingApp(Log& log) : m_log(log) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        // Logged before the engine is paused, so this line marks where the app hook ran. Any
        // "cancelled" line ahead of it in the log was delivered before the pause.
        m_log.push_back("app background");
        engine::runtime().sceneManager().pause();
    }
    void applicationWillEnterForeground() override {
        engine::runtime().sceneManager().resume();
        m_log.push_back("app foreground");
    }

private:
    Log& m_log;
};

// The log is captured by reference and must outlive the listener, while name and claims are copied
// into the callbacks. The claims value becomes the result of the began callback, so a listener
// made with false should log its "began" and then nothing more of that touch. The caller still has
// to register the listener.
TouchListener* recordingTouchListener(Log& log, const std::string& name, bool claims = true) {
    TouchListener* listener = TouchListener::create();
    listener->onTouchBegan = [&log, name, claims](Touch*, engine::Event*) {
        log.push_back(name + " began");
        return claims;
    };
    listener->onTouchMoved = [&log, name](Touch*, engine::Event*) { log.push_back(name + " moved"); };
    listener->onTouchEnded = [&log, name](Touch*, engine::Event*) { log.push_back(name + " ended"); };
    listener->onTouchCancelled = [&log, name](Touch*, engine::Event*) { log.push_back(name + " cancelled"); };
    return listener;
}

// ---- The dispatch table

// A node of the case's tree with one touch listener; parent null is the scene, "-" is no parent
// at all (the node is not part of the running scene).
struct NodeSetup {
    const char* name;
    // A named parent must come earlier in the case's node list, because it is looked up while the
    // tree is being built: "d" is listed before its child "e".
    const char* parent;
    int z;
    // When false the node gets no listener at the start. It then serves as a plain parent, like
    // "P", or as a place to add a listener during dispatch, like "X".
    bool listens = true;
    bool claims = true;
    bool swallows = false;
};

enum class Op {
    Down, Move, Up,        // the first finger
    Down2, Move2, Up2,     // a second finger
    Disable, Enable,       // the target's listener
    RemoveWithCleanup,     // the target node leaves its parent with cleanup
    Detach, Attach,        // the target node leaves the scene without cleanup, and comes back on top
    Raise,                 // the target node's z-order becomes 5
    Background, Foreground,
};

struct Step {
    Op op;
    // Stays null for the finger and app steps. The steps that act on a node or listener look this
    // name up with at(), so there it must be a name from the case's node list.
    const char* target = nullptr;
};

// Done inside the actor's touch began, the first time it is called.
struct Reaction {
    const char* actor;
    // DisableListenerOf needs a target that already has a listener in the table's map.
    // AddListenerTo makes a fresh claiming listener on the target node; it is not entered in that
    // map, so later Disable or Enable steps cannot address it.
    enum class Kind { DisableListenerOf, AddListenerTo } kind;
    const char* target;
};

struct DispatchCase {
    const char* id;
    std::vector<NodeSetup> nodes;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    // Kept last and given a default so that cases without reactions can leave it out.
    std::vector<Reaction> reactions = {};
};

// Built on the first call, so the suite instantiation below does not depend on the initialisation
// order of namespace-scope objects. In the first case the drawing order is N, d, e, L, a, b, c, M:
// a child with negative z is drawn before its parent, and equal z keeps the order of adding.
// Touches are offered in exactly the reverse order, so M hears first and N last.
const std::vector<DispatchCase>& dispatchCases() {
    // Claiming and swallowing are separate. With A above B, a swallowing claim by A leaves B with
    // nothing, a plain claim lets both follow the touch, and a swallowing A that returns false
    // still lets B begin, move and end. Each expected list is the complete log, so silence is
    // tested too: a listener that must not hear something simply has no line for it.
    static const std::vector<DispatchCase> cases = {
        {"TopmostDrawnNodeFirst",
         // Scene: L (z 0) {a 0, b 0, c 2, d -1 {e 0}}, M (z 0, after L), N (z -1).
         {{"L", nullptr, 0}, {"a", "L", 0}, {"b", "L", 0}, {"c", "L", 2}, {"d", "L", -1}, {"e", "d", 0},
          {"M", nullptr, 0}, {"N", nullptr, -1}},
         {{Op::Down}, {Op::Up}},
         {"M began", "c began", "b began", "a began", "L began", "e began", "d began", "N began",  //
          "M ended", "c ended", "b ended", "a ended", "L ended", "e ended", "d ended", "N ended"}},
        {"SwallowingClaimStopsLowerListeners",
         {{"A", nullptr, 1, true, true, true}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::Move}, {Op::Up}},
         {"A began", "A moved", "A ended"}},
        {"NonSwallowingClaimLetsLowerListenersClaim",
         {{"A", nullptr, 1}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::Move}, {Op::Up}},
         {"A began", "B began", "A moved", "B moved", "A ended", "B ended"}},
        {"SwallowingListenerThatDoesNotClaimSwallowsNothing",
         {{"A", nullptr, 1, true, false, true}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::Move}, {Op::Up}},
         {"A began", "B began", "B moved", "B ended"}},
        {"ListenerDisabledMidTouchHearsNothingMoreOfIt",
         {{"A", nullptr, 1}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::Disable, "A"}, {Op::Enable, "A"}, {Op::Move}, {Op::Up}, {Op::Down}},
         {"A began", "B began", "B moved", "B ended", "A began", "B began"}},
        {"ListenerDisabledByAnEarlierBeganIsNotAsked",
         {{"A", nullptr, 1}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::Move}},
         {"A began", "A moved"},
         {{"A", Reaction::Kind::DisableListenerOf, "B"}}},
        {"ListenerOfANodeRemovedWithItsParentHearsNothingMore",
         {{"P", nullptr, 1, false}, {"A", "P", 0}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::RemoveWithCleanup, "P"}, {Op::Move}, {Op::Up}},
         {"A began", "B began", "B moved", "B ended"}},
        {"ListenerAddedDuringDispatchMissesTheEventInFlight",
         {{"X", nullptr, 1, false}, {"A", nullptr, 0}},
         {{Op::Down}, {Op::Move}, {Op::Up}, {Op::Down}},
         {"A began", "A moved", "A ended", "X began", "A began"},
         {{"A", Reaction::Kind::AddListenerTo, "X"}}},
        {"SecondFingerIgnoredUntilTheFirstLifts",
         {{"A", nullptr, 0}},
         {{Op::Down}, {Op::Down2}, {Op::Move2}, {Op::Up2}, {Op::Move}, {Op::Up}, {Op::Down2}, {Op::Up2}},
         {"A began", "A moved", "A ended", "A began", "A ended"}},
        {"MovedAndEndedKeepTheOrderOfTheBegan",
         {{"A", nullptr, 1}, {"B", nullptr, 0}},
         {{Op::Down}, {Op::Raise, "B"}, {Op::Move}, {Op::Up}, {Op::Down}},
         {"A began", "B began", "A moved", "B moved", "A ended", "B ended", "B began", "A began"}},
        {"BackgroundCancelsTheTouchForEveryClaimantBeforeThePause",
         {{"A", nullptr, 2}, {"B", nullptr, 1}, {"C", nullptr, 0, true, false}},
         {{Op::Down}, {Op::Background}, {Op::Up}, {Op::Foreground}, {Op::Up}, {Op::Down}},
         {"A began", "B began", "C began", "A cancelled", "B cancelled", "app background", "app foreground",
          "A began", "B began", "C began"}},
        {"OnlyListenersOfNodesInTheRunningSceneHear",
         {{"O", "-", 9}, {"A", nullptr, 0}, {"B", nullptr, 0}},
         {{Op::Detach, "A"}, {Op::Down}, {Op::Up}, {Op::Attach, "A"}, {Op::Down}},
         {"B began", "B ended", "A began", "B began"}},
    };
    return cases;
}

class DispatchTable : public engine_test::GameFixture, public ::testing::WithParamInterface<DispatchCase> {};

// Builds the case's tree, registers a recording listener on each listening node, plays the steps
// one by one and compares the whole log at the end.
TEST_P(DispatchTable, DeliversToTheRightListenersInOrder) {
    const DispatchCase& c = GetParam();
    Log log;
    // Nothing below mentions the app again, yet the "app background" and "app foreground" lines
    // come from its hooks, so it has to stay alive through all steps.
    PausingApp app(log);
    engine::Scene* scene = startScene();
    std::map<std::string, Node*> nodes;
    // Raw pointers with no reference taken here. A case should therefore not enable or disable a
    // listener after its node was removed with cleanup.
    std::map<std::string, TouchListener*> listeners;
    std::vector<engine::RefPtr<Node>> keep;  // detached nodes stay alive
    std::map<std::string, bool> reacted;
    auto& dispatcher = rt().eventDispatcher();

    for (const NodeSetup& setup : c.nodes) {
        Node* node = Node::create();
        keep.emplace_back(node);
        nodes[setup.name] = node;
        // A null parent means the scene, and "-" matches neither branch. Such a node still gets
        // its listener below but stays outside the running scene, held only by the keep list.
        if (!setup.parent)
            scene->addChild(node, setup.z);
        else if (std::string(setup.parent) != "-")
            nodes.at(setup.parent)->addChild(node, setup.z);
        if (!setup.listens) continue;
        TouchListener* listener = recordingTouchListener(log, setup.name, setup.claims);
        listener->setSwallowTouches(setup.swallows);
        const std::string name = setup.name;
        // Copied out before the callback is replaced. If the wrapper called listener->onTouchBegan
        // instead of this copy, it would call itself without end.
        const auto began = listener->onTouchBegan;
        // name and began are locals of this loop pass and are captured by value. The rest is
        // captured by reference and lives until the end of the test body, which covers all the
        // steps.
        listener->onTouchBegan = [&, name, began](Touch* touch, engine::Event* event) {
            for (const Reaction& r : c.reactions) {
                // The flag belongs to the actor, not to the reaction, so an actor performs one
                // reaction per test even if several are listed for it. In the case with "X", the
                // second Down calls A's began again but adds no second listener.
                if (name != r.actor || reacted[name]) continue;
                reacted[name] = true;
                // The reaction runs before the actor's own line is logged. When A disables B here,
                // the same Down is still on its way to B, and the expected log shows that B is
                // skipped at once: "A began", "A moved".
                if (r.kind == Reaction::Kind::DisableListenerOf)
                    listeners.at(r.target)->setEnabled(false);
                else
                    dispatcher.addEventListenerWithSceneGraphPriority(recordingTouchListener(log, r.target),
                                                                      nodes.at(r.target));
            }
            // Hands over to the recorder, which logs the line and returns whether the touch is
            // claimed.
            return began(touch, event);
        };
        dispatcher.addEventListenerWithSceneGraphPriority(listener, node);
        listeners[setup.name] = listener;
    }

    for (const Step& step : c.steps) {
        switch (step.op) {
        // The recording callbacks do not look at the position, so the coordinates in these steps
        // do not decide who hears them.
        case Op::Down: down(100, 100); break;
        case Op::Move: move(120, 110); break;
        case Op::Up: up(130, 120); break;
        // The last argument tells this finger from the first one. While the first finger is down,
        // Down2, Move2 and Up2 leave no line; after it has lifted, the same finger is heard
        // normally and adds "A began", "A ended".
        case Op::Down2: down(600, 600, 1); break;
        case Op::Move2: move(610, 600, 1); break;
        case Op::Up2: up(620, 600, 1); break;
        // Disabling drops the listener from the touch in progress, and enabling it again does not
        // bring it back. With A disabled and enabled between Down and Move, only B gets the move
        // and the end; A is asked again at the next Down.
        case Op::Disable: listeners.at(step.target)->setEnabled(false); break;
        case Op::Enable: listeners.at(step.target)->setEnabled(true); break;
        // Cleanup reaches the children as well: removing P silences the listener on its child A in
        // the middle of the touch, while B goes on to the end.
        case Op::RemoveWithCleanup: nodes.at(step.target)->removeFromParentAndCleanup(true); break;
        // Without cleanup the listener stays registered but is not heard while its node is outside
        // the scene. That is why A can answer again after Attach without a new registration.
        case Op::Detach: nodes.at(step.target)->removeFromParentAndCleanup(false); break;
        // The node is added after its siblings, so among equal z it is now drawn last and hears
        // first: "A began" comes before "B began".
        case Op::Attach: scene->addChild(nodes.at(step.target)); break;
        // Raising B above A during a touch changes nothing for that touch, whose move and end
        // still go to A and then B. The next Down uses the new order, B before A.
        case Op::Raise: nodes.at(step.target)->setLocalZOrder(5); break;
        // The touch is cancelled for the claimants in began order, and only then does the app's
        // hook run. C did not claim, so it gets no "cancelled". The two later Up steps find no
        // touch to end, one while paused and one after the resume, and the next Down starts
        // afresh.
        case Op::Background: background(); break;
        case Op::Foreground: foreground(); break;
        }
    }
    EXPECT_EQ(log, c.expected);
}

// The case id becomes part of the test's name, so ids must be unique and made of characters that
// GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchTable, ::testing::ValuesIn(dispatchCases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& param) { return param.param.id; });

// ---- Locations

struct Seen {
    std::string phase;
    // The first three points are in design space. inView is the same location as location, but in
    // the window's own coordinates.
    Point location, previous, start, inView;
};

// A square window with the portrait design space: x keeps its scale, y is squeezed to 3/4.
class SquareWindowInput : public engine_test::SquareFixture {};

TEST_F(SquareWindowInput, TouchCarriesItsLocationPreviousAndStartInDesignSpace) {
    auto* view = engine::WindowView::create("test");
    // ExactFit scales each axis on its own, which is what makes the x and y factors differ in this
    // window.
    view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
    rt().sceneManager().setView(view);
    engine::Scene* scene = startScene();
    std::vector<Seen> seen;
    TouchListener* listener = TouchListener::create();
    // Copies the points during the callback instead of keeping the Touch pointer, so the
    // comparison does not depend on the touch's state after the callback returns.
    auto record = [&seen](const char* phase, Touch* t) {
        seen.push_back({phase, t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getLocationInView()});
    };
    listener->onTouchBegan = [&](Touch* t, engine::Event*) {
        record("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, engine::Event*) { record("moved", t); };
    listener->onTouchEnded = [&](Touch* t, engine::Event*) { record("ended", t); };
    rt().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    down(100, 1000);
    move(110, 900);
    move(130, 700);
    up(140, 24);

    // In view space y runs downwards from the top edge, so the view's y is (1024 - y) * 3/4: 1000
    // gives 18, 900 gives 93, 700 gives 243 and 24 gives 750, while x is unchanged. The previous
    // point follows one event behind, and the start point stays at (100, 1000) throughout.
    const std::vector<Seen> expected = {
        {"began", {100, 1000}, {100, 1000}, {100, 1000}, {100, 18}},
        {"moved", {110, 900}, {100, 1000}, {100, 1000}, {110, 93}},
        {"moved", {130, 700}, {110, 900}, {100, 1000}, {130, 243}},
        {"ended", {140, 24}, {130, 700}, {100, 1000}, {140, 750}},
    };
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].phase + " #" + std::to_string(i));
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        for (auto [actual, wanted] : {std::pair{seen[i].location, expected[i].location},
                                      std::pair{seen[i].previous, expected[i].previous},
                                      std::pair{seen[i].start, expected[i].start},
                                      std::pair{seen[i].inView, expected[i].inView}}) {
            // The design points come back through a conversion to the view and back in floating
            // point, so they are compared with a small tolerance.
            EXPECT_NEAR(actual.x, wanted.x, 1e-3f);
            EXPECT_NEAR(actual.y, wanted.y, 1e-3f);
        }
    }
}

// ---- When nothing is delivered

class InputTest : public engine_test::GameFixture {
protected:
    // A touch listener that claims and a key listener, both recording, on the node.
    void listen(Node* node, const std::string& name) {
        rt().eventDispatcher().addEventListenerWithSceneGraphPriority(recordingTouchListener(log, name), node);
        KeyListener* keys = KeyListener::create();
        keys->onKeyReleased = [this, name](KeyCode code, engine::Event*) {
            // Keys are logged by number; the Back key shows up as 6 in the expected logs.
            log.push_back(name + " key " + std::to_string(int(code)));
        };
        rt().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    }

    Log log;
};

TEST_F(InputTest, NothingIsDeliveredWhileAFadeRuns) {
    listen(startScene(), "old");
    down(10, 10);  // goes down before the fade and lifts during it
    engine::Scene* incoming = engine::Scene::create();
    // The new scene's listeners are registered before that scene runs, so they are in place for
    // the whole fade.
    listen(incoming, "new");
    rt().sceneManager().replaceScene(engine::TransitionFade::create(1.0f, incoming));
    frames(1);
    // Without a running transition the silence checked below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(rt().sceneManager().isTransitionRunning());
    up(10, 10);
    tap(20, 20);
    backKey();
    while (rt().sceneManager().isTransitionRunning()) frames(1);
    // The lift during the fade is dropped for the old scene too: neither "old ended" nor "old
    // cancelled" follows the began.
    EXPECT_EQ(log, (Log{"old began"}));

    log.clear();
    tap(30, 30);  // the touch lifted during the fade no longer holds the finger
    backKey();
    EXPECT_EQ(log, (Log{"new began", "new ended", "new key 6"}));
}

TEST_F(InputTest, NothingIsDeliveredWhilePausedNorAfterTheResume) {
    listen(startScene(), "A");
    rt().sceneManager().pause();
    tap(10, 10);
    backKey();
    rt().sceneManager().resume();
    // Gives input that was merely held back a chance to arrive. The empty log after these frames
    // shows that input made during the pause is discarded, not postponed.
    frames(2);
    EXPECT_TRUE(log.empty());
    tap(10, 10);
    EXPECT_EQ(log, (Log{"A began", "A ended"}));
}

TEST_F(InputTest, EveryEnabledKeyListenerOfTheRunningSceneHearsEveryKey) {
    engine::Scene* scene = startScene();
    Node* low = Node::create();
    Node* high = Node::create();
    Node* detached = Node::create();
    // A node without a parent has no one else here to hold it, and the test runs a frame before it
    // ends.
    engine::RefPtr<Node> keepDetached(detached);
    scene->addChild(low, -1);
    scene->addChild(high, 3);
    auto& dispatcher = rt().eventDispatcher();
    auto keyListener = [this](const std::string& name) {
        KeyListener* listener = KeyListener::create();
        listener->onKeyReleased = [this, name](KeyCode code, engine::Event*) {
            log.push_back(name + " " + std::to_string(int(code)));
        };
        return listener;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener("low"), low);
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener("high"), high);
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener("scene"), scene);
    KeyListener* off = keyListener("disabled");
    // Disabled before registration, so this also checks that registering a listener does not
    // switch it on.
    off->setEnabled(false);
    dispatcher.addEventListenerWithSceneGraphPriority(off, scene);
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener("detached"), detached);
    // Sits on the topmost node to show that keys do not reach touch listeners.
    dispatcher.addEventListenerWithSceneGraphPriority(recordingTouchListener(log, "touch"), high);

    backKey();
    // Queued directly instead of through the harness, so a frame has to run before it is
    // delivered.
    dispatcher.queueKeyReleased(KeyCode(4));
    frames(1);
    // Keys go from the topmost node down, like touches, but have no claim: high (z 3), the scene
    // itself, then low (z -1) each hear both keys.
    EXPECT_EQ(log, (Log{"high 6", "scene 6", "low 6", "high 4", "scene 4", "low 4"}));
}

TEST_F(InputTest, ListenersLeaveWithTheirNode) {
    engine::Scene* scene = startScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    // Keeps the listener alive after the dispatcher lets go of it, so that isRegistered() can
    // still be asked at the end.
    engine::RefPtr<EventListener> onChild(recordingTouchListener(log, "child"));
    rt().eventDispatcher().addEventListenerWithSceneGraphPriority(onChild.get(), child);
    // A node that is never added and is released without cleanup.
    rt().eventDispatcher().addEventListenerWithSceneGraphPriority(recordingTouchListener(log, "loose"),
                                                                  Node::create());
    ASSERT_EQ(rt().eventDispatcher().listenerCount(), 2u);

    frames(1);  // the loose node goes with the frame's pool
    EXPECT_EQ(rt().eventDispatcher().listenerCount(), 1u);
    // Only the parent is removed, yet the count drops to 0 because cleanup also takes the listener
    // of its child.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(rt().eventDispatcher().listenerCount(), 0u);
    EXPECT_FALSE(onChild->isRegistered());
    tap(10, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, HostEventsMayBeQueuedFromAnotherThread) {
    listen(startScene(), "A");
    // The queue functions take view coordinates, unlike tap(), which takes design ones. The
    // conversion is done before the thread starts, so the thread itself only queues.
    const Point view = rt().sceneManager().convertDesignToView({10, 10});
    std::thread host([&] {
        rt().eventDispatcher().queueTouchBegan(0, view);
        rt().eventDispatcher().queueTouchEnded(0, view);
        rt().eventDispatcher().queueKeyReleased(KeyCode::Back);
    });
    // Joining first makes sure all three events are queued before the log is read, and that the
    // frame runs with the other thread finished.
    host.join();
    EXPECT_TRUE(log.empty());  // nothing before the frame's input step
    frames(1);
    // Touches and keys come out in the order in which they were queued.
    EXPECT_EQ(log, (Log{"A began", "A ended", "A key 6"}));
}

// The harness's gestures: what a listener sees is what the test asked for, in design space.
TEST_F(InputTest, HarnessGesturesArriveWhereTheTestPutThem) {
    engine::Scene* scene = startScene();
    std::vector<std::string> seen;
    TouchListener* listener = TouchListener::create();
    auto record = [&seen](const char* phase, Touch* t) {
        // Rounds instead of truncating, since a converted coordinate such as 199.9999 would
        // otherwise be logged as 199.
        seen.push_back(std::string(phase) + " " + std::to_string(int(std::lround(t->getLocation().x))) + "," +
                       std::to_string(int(std::lround(t->getLocation().y))));
    };
    listener->onTouchBegan = [&](Touch* t, engine::Event*) {
        record("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, engine::Event*) { record("moved", t); };
    listener->onTouchEnded = [&](Touch* t, engine::Event*) { record("ended", t); };
    rt().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    // 0.05 s is three frames: three moves spaced evenly along the path's 300 units.
    drag({{100, 100}, {200, 100}, {200, 300}}, 0.05);
    Node* button = Node::create();
    button->setContentSize(Size(100, 50));
    button->setAnchorPoint(Point(0.5f, 0.5f));
    // With the anchor in the middle, the position is also the button's centre, so the tap is
    // expected at 300,400. The button has no listener; the scene's listener records it.
    button->setPosition(300, 400);
    scene->addChild(button);
    tapNode(button);
    // The path is 100 units right and 200 up, so three even moves are 100 units apart: the corner
    // at 200,100, then 200,200 and 200,300. The end repeats the last point.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,100", "moved 200,100", "moved 200,200", "moved 200,300",
                                              "ended 200,300", "began 300,400", "ended 300,400"}));
}

TEST_F(InputTest, BadRegistrationsAreRefusedWithADiagnostic) {
    engine::Scene* scene = startScene();
    TouchListener* listener = recordingTouchListener(log, "A");
    auto& dispatcher = rt().eventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(listener, scene);
    // The same listener a second time is refused. With the null node and the null listener below,
    // that makes the three diagnostics.
    dispatcher.addEventListenerWithSceneGraphPriority(listener, scene);
    dispatcher.addEventListenerWithSceneGraphPriority(recordingTouchListener(log, "B"), nullptr);
    dispatcher.addEventListenerWithSceneGraphPriority(nullptr, scene);
    EXPECT_EQ(diagnostics(), 3u);
    EXPECT_EQ(dispatcher.listenerCount(), 1u);
    // A listener registered twice would log each line twice; one "began" and one "ended" show that
    // only the first registration counts.
    tap(10, 10);
    EXPECT_EQ(log, (Log{"A began", "A ended"}));
}

}  // namespace
