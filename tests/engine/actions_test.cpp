// Actions as the game sees them: a node in the running scene, stepped frame by frame. An
// action started in frame N first steps in frame N + 1; "frame k" below counts the frames
// stepped since the action was started.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/actions_composite.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/support/game_fixture.h"

using engine::Action;
using engine::Animate;
using engine::Animation;
using engine::CallFunc;
using engine::Color3B;
using engine::DelayTime;
using engine::EaseElasticIn;
using engine::EaseElasticOut;
using engine::FadeIn;
using engine::FadeOut;
using engine::FadeTo;
using engine::Hide;
using engine::JumpBy;
using engine::JumpTo;
using engine::MoveBy;
using engine::MoveTo;
using engine::Node;
using engine::Place;
using engine::Point;
using engine::RefPtr;
using engine::RemoveSelf;
using engine::Repeat;
using engine::RepeatForever;
using engine::RotateBy;
using engine::RotateTo;
using engine::ScaleBy;
using engine::ScaleTo;
using engine::Sequence;
using engine::Show;
using engine::Spawn;
using engine::Sprite;
using engine::TintTo;

namespace {

// Gives a test a running scene and a way to put nodes into it. The base fixture is set up first,
// since the scene is started through it; m_scene is a plain pointer and takes no reference of its
// own.
class ActionFixture : public engine_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_scene = startScene();
    }

    // Without a parent the node goes under the scene. The caller gets a plain pointer, usable only
    // while the tree or a RefPtr still holds the node; the callback tests below destroy nodes on
    // purpose.
    Node* addNode(Node* parent = nullptr) {
        Node* node = Node::create();
        (parent ? parent : m_scene)->addChild(node);
        return node;
    }

    engine::Scene* m_scene = nullptr;
};

// ---- One property over time -------------------------------------------------------------

using Values = std::vector<float>;

Values positionOf(const Node* n) { return {n->getPositionX(), n->getPositionY()}; }
Values scaleOf(const Node* n) { return {n->getScaleX(), n->getScaleY()}; }
Values rotationOf(const Node* n) { return {n->getRotationX(), n->getRotationY()}; }
Values opacityOf(const Node* n) { return {float(n->getOpacity())}; }
Values colorOf(const Node* n) {
    return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
}

// One check of a property. Frame 0 is the state right after runAction, before any step, so a probe
// there tells whether starting the action already changed something.
struct Probe {
    int frame;
    Values expected;
    bool exact;  // the end value must be hit bit for bit, not nearly
};

// One row of a property test: setUp gives the node its start state, make then builds the action,
// read picks the property to compare, and probes lists what it should be at chosen frames. The
// action is built by a function so that it is created inside the loop, just before it runs.
struct PropertyCase {
    const char* name;
    std::function<void(Node*)> setUp;
    std::function<Action*()> make;
    Values (*read)(const Node*);
    std::vector<Probe> probes;
    int endFrame;  // the frame whose action step ends it
};

// Runs tables of single actions. The shared loop checks values at the probed frames, but the
// number of running actions in every frame, so a row fails when its action ends a frame early or
// late even if its values are right.
class ActionPropertyTest : public ActionFixture {
protected:
    void run(const std::vector<PropertyCase>& cases) {
        for (const PropertyCase& c : cases) {
            SCOPED_TRACE(c.name);
            Node* node = addNode();
            c.setUp(node);
            node->runAction(c.make());
            // Goes at least two frames past the end, to catch an action that lingers or restarts,
            // and further when a probe asks for it: the first move ends at frame 60 but is probed
            // at 70, so its loop runs to 70, not 62.
            int last = c.endFrame + 2;
            for (const Probe& p : c.probes) last = std::max(last, p.frame);
            for (int frame = 0; frame <= last; ++frame) {
                if (frame > 0) frames(1);
                for (const Probe& p : c.probes) {
                    if (p.frame != frame) continue;
                    const Values actual = c.read(node);
                    ASSERT_EQ(actual.size(), p.expected.size());
                    for (std::size_t i = 0; i < actual.size(); ++i) {
                        if (p.exact) {
                            EXPECT_EQ(actual[i], p.expected[i]) << "frame " << frame << ", value " << i;
                        } else {
                            EXPECT_NEAR(actual[i], p.expected[i], 1e-3) << "frame " << frame << ", value " << i;
                        }
                    }
                }
                // The count must already be 0 in the end frame itself. With an end frame of 60 it
                // is 1 in frames 0 to 59 and 0 from 60 on.
                EXPECT_EQ(runningActions(node), frame < c.endFrame ? 1u : 0u) << "frame " << frame;
            }
            node->removeFromParent();
        }
    }
};

void at(Node* n, float x, float y) { n->setPosition(x, y); }

// Middle values follow from a time of frame / 60 seconds. The first move covers (100, −50) in 60
// frames, so frame 59 gives 10 + 100 × 59/60 = 108.333. The end is compared exactly, so rounding
// gathered along the way must not remain in it.
TEST_F(ActionPropertyTest, IntervalActionsPassTheirMiddleAndEndExactlyOnTheirTarget) {
    // RotateTo takes the shorter way and corrects the angle at the end: from 350 to 10 it turns by
    // +20, reading 360 at frame 30 and 10, not 370, at frame 60. Opacity drops its fraction: from
    // 255 to 100, frame 30 gives 177.5, read as 177. That is why a fade from 254 to 255 reads 254
    // up to frame 119 and 255 at frame 120, the behaviour the exit popup's gate rests on.
    run({
        {"move to", [](Node* n) { at(n, 10, 20); }, [] { return MoveTo::create(1.0f, Point(110, -30)); },
         positionOf, {{0, {10, 20}, true}, {30, {60, -5}, false}, {59, {108.333f, -29.1667f}, false},
                      {60, {110, -30}, true}, {70, {110, -30}, true}}, 60},
        {"move to an awkward float target lands on it bit for bit",
         [](Node* n) { at(n, 0.1f, 0.3f); }, [] { return MoveTo::create(0.7f, Point(1234.567f, -0.7f)); },
         positionOf, {{42, {1234.567f, -0.7f}, true}}, 42},
        {"move by", [](Node* n) { at(n, 10, 20); }, [] { return MoveBy::create(1.0f, Point(90, 30)); },
         positionOf, {{15, {32.5f, 27.5f}, false}, {60, {100, 50}, true}}, 60},
        {"jump to, two hops", [](Node* n) { at(n, 0, 0); },
         [] { return JumpTo::create(1.0f, Point(100, 0), 40, 2); }, positionOf,
         {{15, {25, 40}, false}, {30, {50, 0}, false}, {45, {75, 40}, false}, {60, {100, 0}, true}}, 60},
        {"jump by nothing, one hop, ends where it started", [](Node* n) { at(n, 200.3f, 100.7f); },
         [] { return JumpBy::create(0.5f, Point(0, 0), 30, 1); }, positionOf,
         {{15, {200.3f, 130.7f}, false}, {30, {200.3f, 100.7f}, true}}, 30},
        {"scale to one value from unequal axes", [](Node* n) { n->setScale(1.0f, 2.0f); },
         [] { return ScaleTo::create(1.0f, 0.5f); }, scaleOf,
         {{30, {0.75f, 1.25f}, false}, {60, {0.5f, 0.5f}, true}}, 60},
        {"scale to per axis leaves the other axis", [](Node*) {},
         [] { return ScaleTo::create(1.0f, 0.9f, 1.0f); }, scaleOf,
         {{30, {0.95f, 1.0f}, false}, {60, {0.9f, 1.0f}, true}}, 60},
        {"scale by", [](Node* n) { n->setScale(0.5f); }, [] { return ScaleBy::create(1.0f, 3.0f); }, scaleOf,
         {{30, {1.0f, 1.0f}, false}, {60, {1.5f, 1.5f}, true}}, 60},
        {"rotate to 350 -> 10 goes up through 360", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1.0f, 10); }, rotationOf,
         {{30, {360, 360}, false}, {45, {365, 365}, false}, {60, {10, 10}, true}}, 60},
        {"rotate to 10 -> 350 goes down through 0", [](Node* n) { n->setRotation(10); },
         [] { return RotateTo::create(1.0f, 350); }, rotationOf,
         {{30, {0, 0}, false}, {60, {350, 350}, true}}, 60},
        {"rotate to 180.1 turns back the shorter way and ends on 180.1, not -179.9", [](Node*) {},
         [] { return RotateTo::create(1.0f, 180.1f); }, rotationOf,
         {{30, {-89.95f, -89.95f}, false}, {60, {180.1f, 180.1f}, true}}, 60},
        {"rotate to separate axis angles", [](Node*) {}, [] { return RotateTo::create(1.0f, -1.0f, 0.0f); },
         rotationOf, {{30, {-0.5f, 0}, false}, {60, {-1, 0}, true}}, 60},
        {"rotate by a full turn ends on 360", [](Node*) {}, [] { return RotateBy::create(1.0f, 360); },
         rotationOf, {{30, {180, 180}, false}, {60, {360, 360}, true}}, 60},
        {"fade to truncates", [](Node*) {}, [] { return FadeTo::create(1.0f, 100); }, opacityOf,
         {{1, {252}, true}, {30, {177}, true}, {60, {100}, true}}, 60},
        {"fade 254 -> 255 reads 254 until its end", [](Node* n) { n->setOpacity(254); },
         [] { return FadeTo::create(2.0f, 255); }, opacityOf,
         {{1, {254}, true}, {60, {254}, true}, {119, {254}, true}, {120, {255}, true}}, 120},
        {"fade in", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1.0f); }, opacityOf,
         {{30, {127}, true}, {59, {250}, true}, {60, {255}, true}}, 60},
        {"fade out", [](Node*) {}, [] { return FadeOut::create(1.0f); }, opacityOf,
         {{1, {250}, true}, {30, {127}, true}, {60, {0}, true}}, 60},
        {"tint to truncates each channel", [](Node*) {}, [] { return TintTo::create(1.0f, 0, 100, 255); },
         colorOf, {{30, {127, 177, 255}, true}, {60, {0, 100, 255}, true}}, 60},
        {"delay changes nothing for its duration", [](Node* n) { at(n, 5, 6); },
         [] { return DelayTime::create(0.5f); }, positionOf, {{15, {5, 6}, true}, {30, {5, 6}, true}}, 30},
        {"a 0.1 s float duration ends in frame 6, not 7", [](Node*) {}, [] { return ScaleTo::create(0.1f, 2); },
         scaleOf, {{5, {1.8333f, 1.8333f}, false}, {6, {2, 2}, true}}, 6},
    });
}

// An action without duration changes nothing when started; it jumps to its target in the first
// step and is no longer counted after it. The scale with a duration of −1.0 must behave the same,
// reaching 3 in frame 1.
TEST_F(ActionPropertyTest, ZeroSecondActionsEndOnTheirTargetAtTheirFirstStep) {
    run({
        {"fade to", [](Node*) {}, [] { return FadeTo::create(0, 100); }, opacityOf,
         {{0, {255}, true}, {1, {100}, true}}, 1},
        {"fade in", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0); }, opacityOf,
         {{0, {0}, true}, {1, {255}, true}}, 1},
        {"fade out", [](Node*) {}, [] { return FadeOut::create(0); }, opacityOf, {{1, {0}, true}}, 1},
        {"delay", [](Node*) {}, [] { return DelayTime::create(0); }, opacityOf, {{1, {255}, true}}, 1},
        {"tint", [](Node*) {}, [] { return TintTo::create(0, 1, 2, 3); }, colorOf, {{1, {1, 2, 3}, true}}, 1},
        {"move to", [](Node*) {}, [] { return MoveTo::create(0, Point(7, 8)); }, positionOf,
         {{0, {0, 0}, true}, {1, {7, 8}, true}}, 1},
        {"negative duration counts as 0", [](Node*) {}, [] { return ScaleTo::create(-1.0f, 3); }, scaleOf,
         {{1, {3, 3}, true}}, 1},
    });
}

// Elastic curves with period 1 have hand-checked points: out(0.5) = 1 + 2^-5, in(0.5) = -2^-5,
// out(0.25) = 1, in(0.75) = 0. With period 2, out(0.25) = 1 - 2^-3.
TEST_F(ActionPropertyTest, ElasticEasingsFollowTheirCurveAndLandExactly) {
    // The curve value scales the whole change. For the panel, 30 frames of 2 s are t = 0.25, where
    // the curve gives 0.875: −1500 + 1500 × 0.875 = −187.5. For the scale to 0.9, the ease-in is
    // −1/32 at half time, so the change of −0.1 becomes +0.003125 and the node first grows to
    // 1.003125.
    run({
        {"elastic out of a move by", [](Node*) {},
         [] { return EaseElasticOut::create(MoveBy::create(1.0f, Point(100, 0)), 1.0f); }, positionOf,
         {{0, {0, 0}, true}, {15, {100, 0}, false}, {30, {103.125f, 0}, false}, {60, {100, 0}, true}}, 60},
        {"elastic in of a move by", [](Node*) {},
         [] { return EaseElasticIn::create(MoveBy::create(1.0f, Point(100, 0)), 1.0f); }, positionOf,
         {{0, {0, 0}, true}, {30, {-3.125f, 0}, false}, {45, {0, 0}, false}, {60, {100, 0}, true}}, 60},
        {"elastic out swing-in of a panel to (0, 0)", [](Node* n) { at(n, -1500, 0); },
         [] { return EaseElasticOut::create(MoveTo::create(2.0f, Point(0, 0)), 2.0f); }, positionOf,
         {{30, {-187.5f, 0}, false}, {60, {0, 0}, false}, {120, {0, 0}, true}}, 120},
        {"elastic out of a scale from 0", [](Node* n) { n->setScale(0); },
         [] { return EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f), 1.0f); }, scaleOf,
         {{30, {1.03125f, 1.03125f}, false}, {60, {1, 1}, true}}, 60},
        {"elastic in of a scale to 0.9", [](Node*) {},
         [] { return EaseElasticIn::create(ScaleTo::create(1.0f, 0.9f), 1.0f); }, scaleOf,
         {{30, {1.003125f, 1.003125f}, false}, {60, {0.9f, 0.9f}, true}}, 60},
    });
}

// ---- Position actions add up --------------------------------------------------------------

struct CombineCase {
    const char* name;
    std::vector<std::function<Action*()>> actions;
    std::function<void(Node*)> atFrame30;  // something else moves the node
    Point afterFrame31;
    Point atEnd;  // after frame 60
};

// Position actions have to add their own progress to wherever the node is, not write a position
// computed from the start. The first row moves 1 unit a frame: x is 30 at frame 30, the drag makes
// it 130, and the action goes on to 131 and then 160. Written as absolute positions, the drag
// would be lost, and of two moves running at once only the later would show.
TEST_F(ActionFixture, PositionActionsCarryAlongWhateverElseMovesTheNode) {
    const std::vector<CombineCase> cases = {
        {"move by, then a drag sets the position", {[] { return MoveBy::create(1.0f, Point(60, 0)); }},
         [](Node* n) { n->setPosition(n->getPositionX() + 100, 200); }, {131, 200}, {160, 200}},
        {"move to, then a drag", {[] { return MoveTo::create(1.0f, Point(120, 0)); }},
         [](Node* n) { n->setPosition(60, 40); }, {62, 40}, {120, 40}},
        {"two move bys at once", {[] { return MoveBy::create(1.0f, Point(60, 0)); },
                                  [] { return MoveBy::create(1.0f, Point(0, 30)); }},
         [](Node*) {}, {31, 15.5f}, {60, 30}},
        {"a jump by with a move by", {[] { return JumpBy::create(1.0f, Point(0, 0), 50, 1); },
                                      [] { return MoveBy::create(1.0f, Point(60, 0)); }},
         [](Node*) {}, {31, 49.9444f}, {60, 0}},
        {"move to with a move by lands off the target by the move", {[] { return MoveTo::create(1.0f, Point(120, 0)); },
                                                                     [] { return MoveBy::create(1.0f, Point(0, -60)); }},
         [](Node*) {}, {62, -31}, {120, -60}},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        for (const auto& make : c.actions) node->runAction(make());
        frames(30);
        c.atFrame30(node);
        frames(1);
        EXPECT_NEAR(node->getPositionX(), c.afterFrame31.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), c.afterFrame31.y, 1e-3);
        frames(29);
        EXPECT_NEAR(node->getPositionX(), c.atEnd.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), c.atEnd.y, 1e-3);
        EXPECT_EQ(runningActions(node), 0u);
        node->removeFromParent();
    }
}

// ---- Sequences, spawns and repeats -------------------------------------------------------

struct CarryCase {
    float partSeconds;
    bool firstInSpawn;  // the first move shares a spawn with a slightly shorter delay that
                        // ends in the same frame: the spawn must hand on the move's left-over
    int callFrame;      // the frame whose action step reaches the closing call
};

TEST_F(ActionFixture, ActionSequencePassesLeftOverTimeToTheNextPart) {
    // Two moves of 120 units, one along x and then one along y, then a call. Without the
    // left-over time the second move would start late whenever the first ends mid-frame.
    const CarryCase cases[] = {{0.25f, false, 30}, {0.125f, false, 15}, {0.1f, false, 12},
                               {0.125f, true, 15}, {0.05f, false, 6}};
    // With 0.125 s parts, frame 8 is at 0.1333 s: the first move is complete and the second has
    // already used 0.0083 s, so y is 120 × 0.0083 / 0.125 = 8. Both parts together last 0.25 s,
    // which puts the call in frame 15; starting the second move late would push it to frame 16.
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.partSeconds << " s parts" << (c.firstInSpawn ? " in a spawn" : ""));
        Node* node = addNode();
        int calledIn = -1;
        int calls = 0;
        int frame = 0;
        Action* first = MoveBy::create(c.partSeconds, Point(120, 0));
        // The delay of 0.96 × 0.125 = 0.12 s ends in frame 8 as well, but with more time left over
        // than the move. The spawn has to pass on the smaller remainder, that of its longest part;
        // the delay's would put y at 12.8 instead of 8.
        if (c.firstInSpawn) first = Spawn::create(first, DelayTime::create(c.partSeconds * 0.96f));
        // The call captures frame by reference and so records the loop's current frame; that is
        // why frame is declared before the loop and not in it.
        node->runAction(Sequence::create(first, MoveBy::create(c.partSeconds, Point(0, 120)), CallFunc::create([&] {
                                             ++calls;
                                             calledIn = frame;
                                         })));
        const double d = c.partSeconds;
        for (frame = 1; frame <= c.callFrame + 3; ++frame) {
            frames(1);
            const double t = frame / 60.0;
            const double x = 120.0 * std::min(t, d) / d;
            const double y = 120.0 * std::clamp(t - d, 0.0, d) / d;
            EXPECT_NEAR(node->getPositionX(), x, 1e-3) << "frame " << frame;
            EXPECT_NEAR(node->getPositionY(), y, 1e-3) << "frame " << frame;
            EXPECT_EQ(runningActions(node), frame < c.callFrame ? 1u : 0u) << "frame " << frame;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(calledIn, c.callFrame);
        EXPECT_EQ(node->getPosition(), Point(120, 120)) << "each move lands exactly";
        node->removeFromParent();
    }
}

// Parts that take no time must run back to back: everything up to the second call happens in frame
// 1, and that call sees the node hidden because Hide has already run. The 0.5 s delay counts frame
// 1 too, so it ends after 1 + 29 = 30 frames, and Show and the last call follow in that same
// frame.
TEST_F(ActionFixture, ActionSequenceRunsInstantPartsWhenTheirTurnComesSeveralInOneFrame) {
    Node* node = addNode();
    std::vector<std::string> calls;
    node->runAction(Sequence::create(
        CallFunc::create([&] { calls.push_back("a"); }), Place::create(Point(5, 5)), Hide::create(),
        DelayTime::create(0), FadeTo::create(0, 10),
        CallFunc::create([&] { calls.push_back(node->isVisible() ? "b visible" : "b hidden"); }),
        DelayTime::create(0.5f), Show::create(), CallFunc::create([&] { calls.push_back("c"); })));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b hidden"}));
    EXPECT_EQ(node->getPosition(), Point(5, 5));
    EXPECT_EQ(node->getOpacity(), 10);
    frames(29);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b hidden", "c"}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(runningActions(node), 0u);
}

// The three parts end at frames 30, 60 and 15, and the call after the spawn has to wait for the
// longest. At frame 45 the fade is three quarters done: 255 × 0.25 = 63.75, read as 63.
TEST_F(ActionFixture, ActionSpawnLastsAsLongAsItsLongestPart) {
    Node* node = addNode();
    int calledIn = -1;
    int frame = 0;
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.5f, Point(30, 0)), FadeTo::create(1.0f, 0), RotateTo::create(0.25f, 90)),
        CallFunc::create([&] { calledIn = frame; })));
    for (frame = 1; frame <= 62; ++frame) {
        frames(1);
        if (frame == 15) {
            EXPECT_EQ(node->getRotation(), 90.0f);
        }
        if (frame == 30) {
            EXPECT_EQ(node->getPositionX(), 30.0f);
        }
        if (frame == 45) {
            EXPECT_EQ(node->getPositionX(), 30.0f) << "a part that ended keeps its end state";
            EXPECT_EQ(node->getOpacity(), 63);
        }
        EXPECT_EQ(runningActions(node), frame < 60 ? 1u : 0u) << "frame " << frame;
    }
    EXPECT_EQ(calledIn, 60);
    EXPECT_EQ(node->getOpacity(), 0);
}

// Each round of the first row takes 0.1 s, 6 frames, so the calls fall in frames 6, 12 and 18 and
// the node ends at 3 × 10 = 30: the inner move starts anew from where the last round left it. Zero
// rounds still need one step before the action is counted as ended.
TEST_F(ActionFixture, ActionRepeatRunsItsInnerActionNTimesRestartingItEachRound) {
    struct Case {
        const char* name;
        unsigned times;
        float moveSeconds;  // 0: the inner action is only the call
        std::vector<int> callFrames;
        int endFrame;
    };
    const Case cases[] = {
        {"three rounds of a 0.1 s move and a call", 3, 0.1f, {6, 12, 18}, 18},
        {"rounds of a call alone all run in the first frame", 4, 0, {1, 1, 1, 1}, 1},
        {"zero rounds end at once", 0, 0.1f, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        std::vector<int> calls;
        int frame = 0;
        Action* call = CallFunc::create([&] { calls.push_back(frame); });
        Action* inner = c.moveSeconds > 0 ? Sequence::create(MoveBy::create(c.moveSeconds, Point(10, 0)), call) : call;
        node->runAction(Repeat::create(inner, c.times));
        for (frame = 1; frame <= c.endFrame + 2; ++frame) {
            frames(1);
            EXPECT_EQ(runningActions(node), frame < c.endFrame ? 1u : 0u) << "frame " << frame;
        }
        EXPECT_EQ(calls, c.callFrames);
        // The row without a move leaves the node where it is, so 10 × times would be wrong for it;
        // with zero rounds the product is 0 and holds.
        if (c.moveSeconds > 0) {
            EXPECT_EQ(node->getPositionX(), 10.0f * float(c.times));
        }
        node->removeFromParent();
    }
}

// One pulse lasts 60 frames: 30 down to 0.9, then 15 to the halfway 0.95 and 15 more to 1.0.
// Sampling the same three points for 20 rounds would reveal time lost or gained at the restart, as
// the error would add up. The rays turn 10 degrees a round, reaching 200 at the end.
TEST_F(ActionFixture, ActionRepeatForeverPulsesWithoutDriftAndNeverEnds) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f))));
    Node* rays = addNode();
    rays->runAction(RepeatForever::create(RotateBy::create(1.0f, 10)));
    for (int second = 1; second <= 20; ++second) {
        frames(30);
        EXPECT_FLOAT_EQ(node->getScale(), 0.9f) << "second " << second;
        frames(15);
        EXPECT_NEAR(node->getScale(), 0.95f, 1e-4) << "second " << second;
        frames(15);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f) << "second " << second;
        EXPECT_FLOAT_EQ(rays->getRotation(), 10.0f * float(second));
    }
    EXPECT_EQ(runningActions(node), 1u);
    EXPECT_EQ(runningActions(rays), 1u);
}

// A round that takes no time would repeat without end inside a single frame unless the repeat
// stops after one round per step. With a 0.1 s delay the rounds are timed from the start, not from
// the first step, so after the call in frame 1 the next comes in frame 6, not 7.
TEST_F(ActionFixture, ActionRepeatForeverOfActionsThatTakeNoTimeRunsOneRoundPerFrame) {
    struct Case {
        const char* name;
        std::function<Action*(std::function<void()>)> inner;
        std::vector<int> callFrames;  // over the first 18 frames
    };
    const std::vector<Case> cases = {
        {"a call", [](auto f) { return CallFunc::create(f); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"a 0 s delay and a call", [](auto f) { return Sequence::create(DelayTime::create(0), CallFunc::create(f)); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"a call then a 0.1 s delay: a round every 0.1 s, counted from the start",
         [](auto f) { return Sequence::create(CallFunc::create(f), DelayTime::create(0.1f)); }, {1, 6, 12, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        std::vector<int> calls;
        int frame = 0;
        node->runAction(RepeatForever::create(c.inner([&] { calls.push_back(frame); })));
        for (frame = 1; frame <= 18; ++frame) frames(1);
        EXPECT_EQ(calls, c.callFrames);
        EXPECT_EQ(runningActions(node), 1u);
        node->removeFromParent();
    }
}

// The count that the game's own per-frame code and timers see, later in the same frame.
TEST_F(ActionFixture, ActionThatEndsIsNoLongerCountedLaterInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        int endFrame;
    };
    const std::vector<Case> cases = {
        {"move by 0.1 s", [] { return MoveBy::create(0.1f, Point(1, 1)); }, 6},
        {"delay then call", [] { return Sequence::create(DelayTime::create(0.05f), CallFunc::create([] {})); }, 3},
        {"a call", [] { return CallFunc::create([] {}); }, 1},
        {"0 s fade", [] { return FadeOut::create(0); }, 1},
        {"spawn", [] { return Spawn::create(DelayTime::create(0.1f), DelayTime::create(0.05f)); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        std::vector<std::size_t> seen;
        // Interval 0 makes the probe run once a frame. It samples from inside the frame, whereas a
        // check after frames() could not tell a count that falls to 0 at once from one cleared
        // later in that frame.
        node->schedule([&](float) { seen.push_back(node->getNumberOfRunningActions()); }, 0.0f, "probe");
        node->runAction(c.make());
        frames(c.endFrame + 1);
        // One sample a frame, up to the one after the end. For an end frame of 6 that is 1, 1, 1,
        // 1, 1, 0, 0: frame k sits at index k − 1, so the last 1 is at index 4 and the sample of
        // the end frame itself must be 0.
        std::vector<std::size_t> expected(std::size_t(c.endFrame + 1), 0);
        for (int i = 0; i + 1 < c.endFrame; ++i) expected[std::size_t(i)] = 1;
        EXPECT_EQ(seen, expected);
        node->removeFromParent();
    }
}

// ---- Callbacks that pull the ground from under their own action ---------------------------

enum class Hazard { RemoveOwnNode, RemoveSelfAction, RemoveAncestor, StopAllAndStartNew };

struct HazardCase {
    const char* name;
    Hazard hazard;
};

// A shape of action tree to put the hazard into. The after callback is given to wrap as well, so
// that a shape can place it behind or beside the hazard's own sequence, where a careless parent
// would still run it.
struct Nesting {
    const char* name;
    // Wraps the sequence that holds the hazard; `after` must never run once the hazard did.
    std::function<Action*(Action* sequence, std::function<void()> after)> wrap;
};

class ActionCallbackTest : public ActionFixture {};

// Tries four hazards in five shapes. The 0.05 s delay lasts 3 frames, so the hazard strikes in
// frame 3, and the parts behind it would follow in that very frame if the sequence went on. What
// must hold is that neither the rest of the sequence nor the enclosing action calls after, even
// when the node has just been destroyed.
TEST_F(ActionCallbackTest, ACallbackThatStopsOrRemovesItsOwnActionEndsItThereAtAnyNestingDepth) {
    const HazardCase hazards[] = {
        {"removes its own node", Hazard::RemoveOwnNode},
        {"remove self", Hazard::RemoveSelfAction},
        {"removes an ancestor", Hazard::RemoveAncestor},
        {"stops all actions of its node and starts a new one", Hazard::StopAllAndStartNew},
    };
    const std::vector<Nesting> nestings = {
        {"sequence", [](Action* s, auto) { return s; }},
        {"sequence in a sequence", [](Action* s, auto after) { return Sequence::create(s, CallFunc::create(after)); }},
        {"repeat forever", [](Action* s, auto) { return RepeatForever::create(s); }},
        {"repeat 3 times", [](Action* s, auto after) {
             return Sequence::create(Repeat::create(s, 3), CallFunc::create(after));
         }},
        {"spawn", [](Action* s, auto after) {
             return Spawn::create(s, Sequence::create(DelayTime::create(0.05f), CallFunc::create(after)),
                                  FadeTo::create(1.0f, 0));
         }},
    };
    for (const HazardCase& h : hazards) {
        for (const Nesting& n : nestings) {
            SCOPED_TRACE(testing::Message() << h.name << ", " << n.name);
            Node* ancestor = addNode();
            Node* holder = addNode(ancestor);
            Node* target = addNode(holder);
            target->setPosition(1, 1);
            bool afterRan = false;
            const auto after = [&afterRan] { afterRan = true; };
            Action* hazard = nullptr;
            switch (h.hazard) {
                case Hazard::RemoveOwnNode: hazard = CallFunc::create([target] { target->removeFromParent(); }); break;
                case Hazard::RemoveSelfAction: hazard = RemoveSelf::create(); break;
                case Hazard::RemoveAncestor: hazard = CallFunc::create([ancestor] { ancestor->removeFromParent(); }); break;
                case Hazard::StopAllAndStartNew:
                    // The new move is started while the old action is still running its callback.
                    // It must survive the old one's end and must not be stepped in the same frame.
                    hazard = CallFunc::create([target] {
                        target->stopAllActions();
                        target->runAction(MoveBy::create(0.1f, Point(10, 0)));
                    });
                    break;
            }
            // The delay lets the autorelease pool drop its references first, so only the
            // tree and the action manager keep these objects alive when the hazard runs.
            Action* sequence = Sequence::create(DelayTime::create(0.05f), hazard, Place::create(Point(-7, -7)),
                                                CallFunc::create(after), MoveBy::create(0.5f, Point(3, 3)));
            target->runAction(n.wrap(sequence, after));
            const std::size_t nodesBefore = rt().liveNodes();
            frames(3);
            EXPECT_FALSE(afterRan);
            if (h.hazard == Hazard::StopAllAndStartNew) {
                // Position (1, 1) proves two things at once: the Place to (−7, −7) was skipped and
                // the new move has not stepped. Six frames, 0.1 s, later it stands at 1 + 10 = 11.
                EXPECT_EQ(target->getPosition(), Point(1, 1)) << "the new action waits for the next frame";
                EXPECT_EQ(runningActions(target), 1u);
                frames(6);
                EXPECT_EQ(target->getPosition(), Point(11, 1));
                EXPECT_EQ(runningActions(target), 0u);
                EXPECT_FALSE(afterRan);
                ancestor->removeFromParent();
            } else {
                // Removing the ancestor destroys the ancestor, the holder and the target; the
                // other two hazards that reach this branch destroy just the target. The target
                // pointer is dangling from here on, so the branch checks the node count and does
                // not read the target.
                const std::size_t gone = h.hazard == Hazard::RemoveAncestor ? 3 : 1;
                EXPECT_EQ(rt().liveNodes(), nodesBefore - gone) << "the removed nodes are destroyed";
                frames(5);
                EXPECT_FALSE(afterRan);
                // The ancestor is already destroyed when it was the one removed; in the other
                // cases it is still in the scene and has to go before the next combination counts
                // nodes.
                if (h.hazard != Hazard::RemoveAncestor) ancestor->removeFromParent();
            }
            frames(1);
        }
    }
}

// Actions step node by node, in the order in which the nodes started theirs. The other node moves
// 1 unit a frame and the callback comes in frame 3, so a node that has not stepped yet stays at 2,
// while one that stepped before the callback keeps its 3.
TEST_F(ActionCallbackTest, ACallbackThatStopsAnotherNodesActionStopsItAtOnce) {
    struct Case {
        const char* name;
        bool otherStartedFirst;  // its action steps before the callback in each frame
        bool removeOther;        // remove the other node instead of stopping its actions
        float otherXAfterFrame3;
    };
    const Case cases[] = {
        {"stopped later in the same pass", false, false, 2},
        {"removed later in the same pass", false, true, 2},
        {"stopped after it already stepped in this frame", true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        Node* other = addNode();
        const auto runOther = [&] { other->runAction(Sequence::create(MoveBy::create(1.0f, Point(60, 0)))); };
        const auto stopper = [&, other] {
            if (c.removeOther) {
                other->removeFromParent();
            } else {
                other->stopAllActions();
            }
        };
        if (c.otherStartedFirst) runOther();
        node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create(stopper)));
        if (!c.otherStartedFirst) runOther();
        // In the removal row the tree drops its reference; this one keeps the node alive so that
        // its position and action count can still be read.
        RefPtr<Node> keep(other);
        frames(3);
        EXPECT_NEAR(other->getPositionX(), c.otherXAfterFrame3, 1e-3);
        EXPECT_EQ(runningActions(other), 0u);
        frames(3);
        EXPECT_NEAR(other->getPositionX(), c.otherXAfterFrame3, 1e-3);
        other->removeFromParent();
        node->removeFromParent();
    }
}

// ---- Frame animation -----------------------------------------------------------------------

struct Shown {
    int fromFrame, toFrame;  // inclusive
    const char* image;
};

struct AnimationCase {
    const char* name;
    std::vector<std::string> frames;
    float secondsPerFrame;
    unsigned loops;
    bool forever;
    std::vector<Shown> shown;
    int endFrame;  // -1: never ends
};

class ActionAnimationTest : public ActionFixture {};

// At 0.1 s a picture stays for 6 frames, and the first is already shown at frame 0, as soon as the
// action starts. Three pictures twice last 3 × 6 × 2 = 36 frames; box covers 12 to 23 there
// because the third picture of one round and the first of the next are the same. A blink round is
// 26 × 12 = 312 frames, which puts the closed picture at 300 to 311 and again at 612.
TEST_F(ActionAnimationTest, FrameAnimationShowsEachFrameFromItsStartAndEndsOnTheLast) {
    const char* red = "test_red.png";
    const char* box = "test_box.png";
    std::vector<std::string> blink(25, box);
    blink.push_back(red);
    const std::vector<AnimationCase> cases = {
        {"two frames once, keeping the last", {red, box}, 0.1f, 1, false, {{0, 5, red}, {6, 20, box}}, 12},
        {"three frames twice", {box, red, box}, 0.1f, 2, false,
         {{0, 5, box}, {6, 11, red}, {12, 23, box}, {24, 29, red}, {30, 45, box}}, 36},
        {"two frames forever", {red, box}, 0.1f, 1, true,
         {{0, 5, red}, {6, 11, box}, {12, 17, red}, {18, 23, box}, {24, 24, red}}, -1},
        {"a blink: 25 open frames and one closed, 0.2 s each, forever", blink, 0.2f, 1, true,
         {{0, 299, box}, {300, 311, red}, {312, 611, box}, {612, 623, red}, {624, 630, box}}, -1},
    };
    for (const AnimationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::create();
        m_scene->addChild(sprite);
        Animate* animate = Animate::create(Animation::create(c.frames, c.secondsPerFrame, c.loops));
        // The cast gives both branches one type; RepeatForever* and Animate* do not convert to
        // each other.
        sprite->runAction(c.forever ? static_cast<Action*>(RepeatForever::create(animate)) : animate);
        int last = 0;
        for (const Shown& s : c.shown) last = std::max(last, s.toFrame);
        for (int frame = 0; frame <= last; ++frame) {
            if (frame > 0) frames(1);
            for (const Shown& s : c.shown) {
                if (frame < s.fromFrame || frame > s.toFrame) continue;
                ASSERT_EQ(sprite->imageName(), s.image) << "frame " << frame;
                const engine::Size size = std::string(s.image) == red ? engine::Size(8, 8) : engine::Size(100, 50);
                ASSERT_EQ(sprite->getContentSize(), size) << "frame " << frame;
            }
            const bool running = c.endFrame < 0 || frame < c.endFrame;
            ASSERT_EQ(runningActions(sprite), running ? 1u : 0u) << "frame " << frame;
        }
        sprite->removeFromParent();
    }
}

}  // namespace
